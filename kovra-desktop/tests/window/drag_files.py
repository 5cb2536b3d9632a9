"""A drag source for the window smoke test: drags a file from outside the application onto the
kovra window over the X drag-and-drop protocol (XDND), the way a file manager does. It repeats, a
second apart, one drag that enters and leaves and one that enters and drops, until the stop file
appears (the smoke script's result) or 100 seconds have passed.

    drag_files.py STOP_FILE PATH
"""
import ctypes
import ctypes.util
import os
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
Window = Atom = Time = ctypes.c_ulong


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", Window), ("requestor", Window),
                ("selection", Atom), ("target", Atom), ("property", Atom), ("time", Time)]


class SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", Time)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", Window), ("window_class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("request", SelectionRequest),
                ("notify", SelectionNotify), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31
IS_VIEWABLE = 2
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window] + [ctypes.c_int] * 2 + \
    [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(WindowAttributes)]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window),
                           ctypes.POINTER(Window), ctypes.POINTER(ctypes.POINTER(Window)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, Atom, ctypes.POINTER(Atom),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p)]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(Window)]
x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, Atom, Window, Time]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(Event)]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                ctypes.c_char_p, ctypes.c_int]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(Event)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]

stop_file, path = sys.argv[1], sys.argv[2]
uri_list = ("file://" + "".join(
    c if c.isalnum() or c in "/-._~" else "".join("%%%02X" % b for b in c.encode())
    for c in os.path.abspath(path)) + "\r\n").encode()

# A window that goes away between finding and sending is tried again on the next round, instead of
# ending the process through Xlib's default error handler.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, event: 0)
x11.XSetErrorHandler(ignore_errors)

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("drag_files: no display")
root = x11.XDefaultRootWindow(display)
atom = {name: x11.XInternAtom(display, name.encode(), 0) for name in (
    "XdndAware", "XdndSelection", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
    "XdndDrop", "XdndFinished", "XdndActionCopy", "text/uri-list", "_NET_WM_NAME")}
source = x11.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)


def property_of(window, name):
    kind, form = Atom(), ctypes.c_int()
    count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, atom[name], 0, 1024, 0, 0, ctypes.byref(kind),
                              ctypes.byref(form), ctypes.byref(count), ctypes.byref(after),
                              ctypes.byref(data)) != 0 or not data.value:
        return None
    value = ctypes.string_at(data.value, count.value * max(form.value // 8, 1)) \
        if form.value == 8 else count.value
    x11.XFree(data)
    return value


def area_shown(window):
    """The window's area in pixels; 0 when it is not shown."""
    attributes = WindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)) or \
            attributes.map_state != IS_VIEWABLE:
        return 0
    return attributes.width * attributes.height


def find_window():
    """The application's main window: of the drop targets named after the application, the largest
    shown. The toolkit also maps a 1×1 helper window of that name off screen once a drag has been
    taken in; it is no drop target for the page."""
    parent, root_back = Window(), Window()
    children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
    x11.XQueryTree(display, root, ctypes.byref(root_back), ctypes.byref(parent),
                   ctypes.byref(children), ctypes.byref(count))
    found, largest = None, 0
    for i in range(count.value):
        window = children[i]
        name = property_of(window, "_NET_WM_NAME")
        if property_of(window, "XdndAware") and name and "拓岚护卷".encode() in name:
            area = area_shown(window)
            if area > largest:
                found, largest = window, area
    if count.value:
        x11.XFree(children)
    return found


def send(target, message, *data):
    event = Event()
    event.client.type = CLIENT_MESSAGE
    event.client.window = target
    event.client.message_type = atom[message]
    event.client.format = 32
    for i, value in enumerate(data):
        event.client.l[i] = value
    x11.XSendEvent(display, target, 0, 0, ctypes.byref(event))
    x11.XFlush(display)


def pump(until, seconds):
    """Answers selection requests until everything in `until` happened ("served": a request was
    answered; otherwise the name of a client message that arrived) or time runs out; answers what
    happened."""
    seen = set()
    deadline = time.time() + seconds
    while time.time() < deadline and not (until and until <= seen):
        while x11.XPending(display):
            event = Event()
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == SELECTION_REQUEST:
                request = event.request
                x11.XChangeProperty(display, request.requestor, request.property,
                                    atom["text/uri-list"], 8, 0, uri_list, len(uri_list))
                reply = Event()
                reply.notify.type = SELECTION_NOTIFY
                reply.notify.requestor = request.requestor
                reply.notify.selection = request.selection
                reply.notify.target = request.target
                reply.notify.property = request.property
                reply.notify.time = request.time
                x11.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
                x11.XFlush(display)
                seen.add("served")
            elif event.type == CLIENT_MESSAGE:
                seen.update(name for name in ("XdndStatus", "XdndFinished")
                            if event.client.message_type == atom[name])
        time.sleep(0.01)
    return seen


def drag(target, x, y, drop):
    x11.XSetSelectionOwner(display, atom["XdndSelection"], source, 0)
    send(target, "XdndEnter", source, 5 << 24, atom["text/uri-list"], 0, 0)
    send(target, "XdndPosition", source, 0, (x << 16) | y, 0, atom["XdndActionCopy"])
    # The window answers the position and asks for the paths on entering, in either order.
    seen = pump({"served", "XdndStatus"}, 10)
    print("drag", "drop" if drop else "leave", sorted(seen), file=sys.stderr, flush=True)
    if seen != {"served", "XdndStatus"}:
        # Not taken up yet (the page is still loading): try again on the next round.
        send(target, "XdndLeave", source, 0)
        pump(set(), 0.2)
        return
    pump(set(), 0.2)
    if drop:
        send(target, "XdndDrop", source, 0, 0)
        pump({"XdndFinished"}, 10)
    else:
        send(target, "XdndLeave", source, 0)
        # The window decides on a leave a moment later, unless a new drag has entered by then;
        # give it that moment even on a busy machine before the next drag enters.
        pump(set(), 2.0)


deadline = time.time() + 100
while time.time() < deadline and not os.path.exists(stop_file):
    target = find_window()
    if target:
        x, y, child = ctypes.c_int(), ctypes.c_int(), Window()
        x11.XTranslateCoordinates(display, target, root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                  ctypes.byref(child))
        drag(target, x.value + 400, y.value + 400, drop=False)
        drag(target, x.value + 400, y.value + 400, drop=True)
    time.sleep(1)
