#pragma once

#ifdef __linux__
#include <dlfcn.h>
#endif

#include <iterator>

// JUCE looks the window manager's names up without creating them, expecting a window manager to
// have done so; a private display without one (the tests' and the benchmarks') then kills a
// window with BadAtom. This connection creates them and, kept open until JUCE has gone, stops the
// server from resetting and forgetting them in between. It also keeps Xlib loaded to the end:
// JUCE loads it at run time and unloads it at shutdown, before the leak checker of the sanitizer
// build looks, and the memory Xlib still holds for an open window would then be reported.
class WindowManagerNames
{
public:
    WindowManagerNames()
    {
#ifdef __linux__
        using OpenDisplay = void* (*) (const char*);
        using InternAtoms = int (*) (void*, char**, int, int, unsigned long*);
        using Sync = int (*) (void*, int);
        xlib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (xlib_ == nullptr)
            return;
        const auto openDisplay = reinterpret_cast<OpenDisplay>(dlsym(xlib_, "XOpenDisplay"));
        const auto internAtoms = reinterpret_cast<InternAtoms>(dlsym(xlib_, "XInternAtoms"));
        const auto sync = reinterpret_cast<Sync>(dlsym(xlib_, "XSync"));
        closeDisplay_ = reinterpret_cast<CloseDisplay>(dlsym(xlib_, "XCloseDisplay"));
        if (openDisplay == nullptr || internAtoms == nullptr || sync == nullptr || closeDisplay_ == nullptr)
            return;
        display_ = openDisplay(nullptr);
        if (display_ == nullptr)
            return;
        char* names[] = { const_cast<char*>("WM_PROTOCOLS"), const_cast<char*>("WM_TAKE_FOCUS"),
                          const_cast<char*>("WM_DELETE_WINDOW"), const_cast<char*>("WM_CHANGE_STATE"),
                          const_cast<char*>("WM_STATE"), const_cast<char*>("_NET_WM_PING"),
                          const_cast<char*>("_NET_WM_WINDOW_TYPE"), const_cast<char*>("_NET_WM_STATE"),
                          const_cast<char*>("_NET_WM_STATE_HIDDEN") };
        unsigned long atoms[std::size(names)] = {};
        internAtoms(display_, names, static_cast<int>(std::size(names)), 0, atoms);
        sync(display_, 0);
#endif
    }
    // To be destroyed after JUCE's GUI has shut down.
    ~WindowManagerNames()
    {
        if (display_ != nullptr)
            closeDisplay_(display_);
    }
    WindowManagerNames(const WindowManagerNames&) = delete;
    WindowManagerNames& operator=(const WindowManagerNames&) = delete;

private:
    using CloseDisplay = int (*) (void*);
    void* display_ = nullptr;
    CloseDisplay closeDisplay_ = nullptr;
    void* xlib_ = nullptr; // deliberately never closed
};
