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
            bool hintsChanged = false;
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NORMAL_HINTS)
                    hintsChanged = true;
            }
            if (hintsChanged)
                keepFixedSize();
        }
    }

    /** Sets minimum and maximum to the window's size unless they are;
        everything else in the hints stays. Setting them notifies the watch
        once more, which then finds them right. */
    void keepFixedSize()
    {
        auto* peer = component != nullptr ? component->getPeer() : nullptr;
        if (peer == nullptr)
            return;

        const double scale = peer->getPlatformScaleFactor();
        const int width = juce::roundToInt (component->getWidth() * scale);
        const int height = juce::roundToInt (component->getHeight() * scale);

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
};

WindowSizeHintsKeeper::WindowSizeHintsKeeper (juce::Component& windowComponent)
{
    auto* peer = windowComponent.getPeer();
    if (peer == nullptr)
        return;

    auto newWatch = std::make_unique<Watch>();
    newWatch->component = &windowComponent;
    newWatch->display = XOpenDisplay (nullptr);
    if (newWatch->display == nullptr)
        return;

    newWatch->window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    XSelectInput (newWatch->display, newWatch->window, PropertyChangeMask);

    auto* w = newWatch.get();
    juce::LinuxEventLoop::registerFdCallback (ConnectionNumber (w->display), [w] (int) { w->handleEvents(); });
    watch = std::move (newWatch);

    w->keepFixedSize();
    w->handleEvents();
}

#else

struct WindowSizeHintsKeeper::Watch
{
};

WindowSizeHintsKeeper::WindowSizeHintsKeeper (juce::Component&) {}

#endif

WindowSizeHintsKeeper::~WindowSizeHintsKeeper() = default;
