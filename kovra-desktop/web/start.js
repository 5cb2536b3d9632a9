// Start-up: runs last, once, when the page has loaded; wires every view in a fixed order, then listens
// to the core's events, takes the file named on the command line and starts the status poll.

(function startPage() {
  // Error dialog, the check of the user's own reports and the capture of script errors.
  callView('initErrorReports');
  initQuietRejections();
  initTabs();
  initStatusPills();
  // Mask view: detection, result pane and copying; review list and undo; page view; file buttons;
  // dropped files.
  initMaskView();
  initReview();
  initPageView();
  callView('initFileView');
  initDrop();
  callView('initBatchView');
  initRestoreView();
  initSettingsView();
  initMappingView();
  // About dialog and the update prompt, with the automatic update check.
  callView('initAbout');
  initShellEvents();
  openPending();
  refreshStatus();
  setInterval(refreshStatus, 3000);
})();
