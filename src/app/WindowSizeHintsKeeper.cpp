#include "app/WindowSizeHintsKeeper.h"

#if JUCE_LINUX || JUCE_BSD
 // After JUCE: the X headers define names that JUCE uses too.
 #include <X11/Xatom.h>
 #include <X11/Xlib.h>
 #include <X11/Xutil.h>

struct WindowSizeHintsKeeper::Watch
{
    juce::Component::SafePointer<juce::Component> component;
    Display* display = nullptr;
    ::Window window = 0;
    int fixedWidth = 0, fixedHeight = 0; // in the component's own units
    Atom netWmState = None;
    Atom refusedStates[3] = { None, None, None };

    ~Watch()
    {
        if (display != nullptr)
        {
            juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
            XCloseDisplay (display);
        }
    }

    /** Reads what the X server sent. Events that arrive while the hints are
        read back wait in the connection's queue, not on its socket, so the
        queue is emptied again until nothing is left. */
    void handleEvents()
    {
        while (XPending (display) > 0)
        {
            bool hintsChanged = false, stateChanged = false, resized = false;
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NORMAL_HINTS)
                    hintsChanged = true;
                else if (event.type == PropertyNotify && event.xproperty.atom == netWmState)
                    stateChanged = true;
                else if (event.type == ConfigureNotify && event.xconfigure.window == window)
                    resized = true;
            }
            if (hintsChanged)
                keepFixedSize();
            if (stateChanged || resized)
                keepNormalState();
        }
    }

    int scaled (int size) const
    {
        auto* peer = component != nullptr ? component->getPeer() : nullptr;
        return juce::roundToInt (size * (peer != nullptr ? peer->getPlatformScaleFactor() : 1.0));
    }

    /** Sets minimum and maximum to the fixed size unless they are;
        everything else in the hints stays. Setting them notifies the watch
        once more, which then finds them right. */
    void keepFixedSize()
    {
        if (component == nullptr || component->getPeer() == nullptr)
            return;

        const int width = scaled (fixedWidth);
        const int height = scaled (fixedHeight);

        XSizeHints* hints = XAllocSizeHints();
        if (hints == nullptr)
            return;

        long supplied = 0;
        if (XGetWMNormalHints (display, window, hints, &supplied) == 0)
            hints->flags = 0;

        const bool fixed = (hints->flags & PMinSize) != 0 && (hints->flags & PMaxSize) != 0
                           && hints->min_width == width && hints->max_width == width
                           && hints->min_height == height && hints->max_height == height;
        if (! fixed)
        {
            hints->flags |= PMinSize | PMaxSize;
            hints->min_width = hints->max_width = width;
            hints->min_height = hints->max_height = height;
            XSetWMNormalHints (display, window, hints);
            XFlush (display);
        }
        XFree (hints);
    }

    /** The window states of the window that change its size. */
    juce::Array<Atom> sizeChangingStates()
    {
        juce::Array<Atom> found;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, window, netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data)
                == Success
            && data != nullptr)
        {
            if (type == XA_ATOM && format == 32)
            {
                const auto* atoms = reinterpret_cast<const Atom*> (data);
                for (unsigned long i = 0; i < count; ++i)
                    for (auto refused : refusedStates)
                        if (atoms[i] == refused)
                            found.add (refused);
            }
            XFree (data);
        }
        return found;
    }

    /** A full-screen or maximised state, which the window manager may set
        whatever the hints say, is taken back at once; once the window has
        none, it gets its fixed size back should it have lost it. */
    void keepNormalState()
    {
        if (component == nullptr || component->getPeer() == nullptr)
            return;

        const auto states = sizeChangingStates();
        if (! states.isEmpty())
        {
            for (auto state : states)
            {
                XEvent event {};
                event.xclient.type = ClientMessage;
                event.xclient.window = window;
                event.xclient.message_type = netWmState;
                event.xclient.format = 32;
                event.xclient.data.l[0] = 0; // remove
                event.xclient.data.l[1] = (long) state;
                event.xclient.data.l[3] = 1; // asked by the application
                XSendEvent (display, DefaultRootWindow (display), False,
                            SubstructureRedirectMask | SubstructureNotifyMask, &event);
            }
            XFlush (display);
            return;
        }

        ::Window root = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;
        if (XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth) == 0)
            return;
        if ((int) width != scaled (fixedWidth) || (int) height != scaled (fixedHeight))
        {
            // The window manager allows this size; JUCE follows the window.
            XResizeWindow (display, window, (unsigned int) scaled (fixedWidth), (unsigned int) scaled (fixedHeight));
            XFlush (display);
        }
    }
};

WindowSizeHintsKeeper::WindowSizeHintsKeeper (juce::Component& windowComponent)
{
    auto* peer = windowComponent.getPeer();
    if (peer == nullptr)
        return;

    auto newWatch = std::make_unique<Watch>();
    newWatch->component = &windowComponent;
    newWatch->fixedWidth = windowComponent.getWidth();
    newWatch->fixedHeight = windowComponent.getHeight();
    newWatch->display = XOpenDisplay (nullptr);
    if (newWatch->display == nullptr)
        return;

    auto* d = newWatch->display;
    newWatch->netWmState = XInternAtom (d, "_NET_WM_STATE", False);
    newWatch->refusedStates[0] = XInternAtom (d, "_NET_WM_STATE_FULLSCREEN", False);
    newWatch->refusedStates[1] = XInternAtom (d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    newWatch->refusedStates[2] = XInternAtom (d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);

    newWatch->window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    XSelectInput (d, newWatch->window, PropertyChangeMask | StructureNotifyMask);

    auto* w = newWatch.get();
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (w->display), [w] (int) { w->handleEvents(); });
    watch = std::move (newWatch);

    w->keepFixedSize();
    w->keepNormalState();
    w->handleEvents();
}

#else

struct WindowSizeHintsKeeper::Watch
{
};

WindowSizeHintsKeeper::WindowSizeHintsKeeper (juce::Component&) {}

#endif

WindowSizeHintsKeeper::~WindowSizeHintsKeeper() = default;
