#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
#include <dlfcn.h>
#endif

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
#endif
        initialiser_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override { initialiser_.reset(); }

private:
    void* xlib_ = nullptr; // deliberately never closed
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceGuiEnvironment);
}
