#include "WindowManagerNames.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
// JUCE's message manager and desktop for the whole test program. Asynchronous updates are
// delivered with juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds).
class JuceGuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        names_ = std::make_unique<WindowManagerNames>();
        initialiser_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        initialiser_.reset();
        names_.reset();
    }

private:
    std::unique_ptr<WindowManagerNames> names_;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceGuiEnvironment);
}
