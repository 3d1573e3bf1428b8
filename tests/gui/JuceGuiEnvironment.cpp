#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

#include <iterator>

namespace
{
// JUCE's message manager and desktop for the whole test program. Asynchronous updates are
// delivered with juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds).
class JuceGuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
#if JUCE_LINUX
        // JUCE loads Xlib at run time and unloads it at shutdown, before the leak checker of the
        // sanitizer build looks: the memory Xlib still holds for an open window would then be
        // reported as leaked. Our own reference keeps the library loaded to the end.
        xlib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        internWindowManagerNames();
#endif
        initialiser_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        initialiser_.reset();
#if JUCE_LINUX
        if (display_ != nullptr)
            closeDisplay_(display_);
#endif
    }

private:
#if JUCE_LINUX
    // JUCE looks these names up without creating them, expecting a window manager to have done
    // so; the tests' private display has none, and a window on it then dies with BadAtom. Our
    // own connection creates them and stays open until JUCE has gone, so the server never
    // resets and forgets them in between.
    void internWindowManagerNames()
    {
        using OpenDisplay = void* (*) (const char*);
        using InternAtoms = int (*) (void*, char**, int, int, unsigned long*);
        using Sync = int (*) (void*, int);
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
    }

    using CloseDisplay = int (*) (void*);
    void* display_ = nullptr;
    CloseDisplay closeDisplay_ = nullptr;
#endif
    void* xlib_ = nullptr; // deliberately never closed
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceGuiEnvironment);
}
