// Asks for what a user asks the window manager for, as a pager or a title
// bar menu does: a window state added or removed, or the window closed.
//
//   WindowManagerRequest WINDOW add|remove fullscreen|maximize
//   WindowManagerRequest WINDOW close
//   WindowManagerRequest WINDOW state      prints the window's states
//   WindowManagerRequest protocols         makes the close protocol's atoms
//                                          and keeps them until it is ended
//
// JUCE offers a window the close protocol only when its atoms exist when it
// starts. Any window manager makes them, a bare X server has none: without a
// window manager they must be made before the editor starts, or nothing can
// close its window as a close button does. A bare server drops its atoms when
// its last client leaves, so the maker stays connected.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace
{
int usage()
{
    std::fprintf (stderr, "usage: WindowManagerRequest WINDOW add|remove fullscreen|maximize\n"
                          "       WindowManagerRequest WINDOW close|state\n"
                          "       WindowManagerRequest protocols\n");
    return 2;
}

void sendToRoot (Display* display, Window window, Atom type, long a0, long a1, long a2, long a3)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a0;
    event.xclient.data.l[1] = a1;
    event.xclient.data.l[2] = a2;
    event.xclient.data.l[3] = a3;
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

int printStates (Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_STATE", False), 0, 64, False, XA_ATOM,
                            &type, &format, &count, &after, &data) != Success)
        return 1;
    auto* atoms = reinterpret_cast<Atom*> (data);
    for (unsigned long i = 0; i < count; ++i)
        if (char* name = XGetAtomName (display, atoms[i]))
        {
            std::printf ("%s\n", name);
            XFree (name);
        }
    if (data != nullptr)
        XFree (data);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return usage();

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 1;
    }
    if (argc == 2 && std::strcmp (argv[1], "protocols") == 0)
    {
        XInternAtom (display, "WM_PROTOCOLS", False);
        XInternAtom (display, "WM_DELETE_WINDOW", False);
        XSync (display, False);
        std::printf ("ready\n");
        std::fflush (stdout);
        for (;;)
            pause();
    }

    const Window window = (Window) std::strtoul (argv[1], nullptr, 0);
    if (argc < 3)
    {
        XCloseDisplay (display);
        return usage();
    }
    const char* what = argv[2];
    int result = 0;

    if (std::strcmp (what, "state") == 0)
    {
        result = printStates (display, window);
    }
    else if (std::strcmp (what, "close") == 0)
    {
        // What a close button does: the window's own WM_DELETE_WINDOW protocol.
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent (display, window, False, NoEventMask, &event);
    }
    else if ((std::strcmp (what, "add") == 0 || std::strcmp (what, "remove") == 0) && argc == 4)
    {
        const long action = std::strcmp (what, "add") == 0 ? 1 : 0;
        const Atom netState = XInternAtom (display, "_NET_WM_STATE", False);
        constexpr long fromApplication = 1;
        if (std::strcmp (argv[3], "fullscreen") == 0)
            sendToRoot (display, window, netState, action, (long) XInternAtom (display, "_NET_WM_STATE_FULLSCREEN", False), 0,
                        fromApplication);
        else if (std::strcmp (argv[3], "maximize") == 0)
            sendToRoot (display, window, netState, action,
                        (long) XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                        (long) XInternAtom (display, "_NET_WM_STATE_MAXIMIZED_HORZ", False), fromApplication);
        else
            result = usage();
    }
    else
    {
        result = usage();
    }

    XFlush (display);
    XCloseDisplay (display);
    return result;
}
