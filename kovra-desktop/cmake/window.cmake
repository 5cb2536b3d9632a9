# The desktop application `kovra`: the GTK window with its WebKit view, the desktop services and
# the bridge to the page, on top of the shell library. Built only when GTK 3, WebKitGTK 4.1,
# keybinder and libnotify are installed; the Xvfb smoke test runs it when xvfb-run is there too.
if(NOT TARGET kovra_shell)
  return()
endif()

pkg_check_modules(KOVRA_WINDOW_DEPS IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1 keybinder-3.0 libnotify)
if(NOT KOVRA_WINDOW_DEPS_FOUND)
  message(STATUS "kovra window: GTK 3, WebKitGTK 4.1, keybinder or libnotify missing; not built")
  return()
endif()

file(GLOB KOVRA_WINDOW_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/window/*.cpp)
add_executable(kovra ${KOVRA_WINDOW_SOURCES})
target_include_directories(kovra PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/window ${KOVRA_BRIDGE_GEN_DIR})
target_link_libraries(kovra PRIVATE kovra_shell PkgConfig::KOVRA_WINDOW_DEPS)

# The smoke test: the real binary under Xvfb, driven through the real bridge.
find_program(KOVRA_XVFB_RUN xvfb-run)
if(KOVRA_XVFB_RUN AND NOT KOVRA_SANITIZE)
  add_test(NAME window_smoke
           COMMAND ${KOVRA_XVFB_RUN} -a -s "-screen 0 1280x800x24"
                   ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/smoke.sh $<TARGET_FILE:kovra>
                   ${CMAKE_CURRENT_BINARY_DIR}/window-smoke)
  # Alone: the X drag-and-drop exchange it drives is timing-sensitive under load.
  set_tests_properties(window_smoke PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
  # The page's first path (paste, switch, copy, restore) in the real window.
  add_test(NAME window_first_path
           COMMAND ${KOVRA_XVFB_RUN} -a -s "-screen 0 1280x800x24"
                   ${CMAKE_CURRENT_SOURCE_DIR}/tests/window/first_path.sh $<TARGET_FILE:kovra>
                   ${CMAKE_CURRENT_BINARY_DIR}/window-first-path)
  set_tests_properties(window_first_path PROPERTIES TIMEOUT 180 RUN_SERIAL TRUE)
endif()
