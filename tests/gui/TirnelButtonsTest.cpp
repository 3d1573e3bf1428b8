/*
 * Tests how the two image buttons choose a frame of a two-frame vertical strip. Each frame of a
 * synthetic strip has its own colour, so frameShown reads the pixel at the button's centre and
 * names the frame drawn there. The plain button follows its toggle state when clicking toggles it
 * and otherwise shows frame 1 only while pressed; the kick button never toggles and shows frame 1
 * only while down.
 */
#include "DialogTestSupport.h"
#include "SyntheticStrips.h"
#include "Tirnel2StateButton.h"
#include "Tirnel2StateKickButton.h"

#include <gtest/gtest.h>

namespace
{
struct ClickCounter : juce::Button::Listener
{
    int clicks = 0;
    // Read in buttonClicked, this shows the toggle state has already flipped by the time listeners
    // hear of the click.
    bool stateAtClick = false;
    void buttonClicked(juce::Button* button) override
    {
        ++clicks;
        stateAtClick = button->getToggleState();
    }
};

template <typename ButtonType>
int frameShown(ButtonType& button)
{
    // Yields -1 when nothing opaque of a strip colour is at the centre, as for a button with no
    // picture.
    return synthetic::frameAt(synthetic::render(button), button.getWidth() / 2, button.getHeight() / 2);
}

TEST(Tirnel2StateButton, ShowsFrameOneWhileToggledOn)
{
    Tirnel2StateButton button("ampOnSwitch_");
    button.setBounds(0, 0, 30, 45);
    button.setImage(synthetic::strip(60, 45, 2));
    ClickCounter listener;
    button.addListener(&listener);

    EXPECT_TRUE(button.getClickingTogglesState());
    EXPECT_EQ(frameShown(button), 0);

    DialogTestSupport::postClick(button);
    EXPECT_EQ(listener.clicks, 1);
    EXPECT_TRUE(listener.stateAtClick);
    EXPECT_EQ(frameShown(button), 1);

    DialogTestSupport::postClick(button);
    EXPECT_EQ(listener.clicks, 2);
    EXPECT_FALSE(listener.stateAtClick);
    EXPECT_EQ(frameShown(button), 0);

    // Without notification the frame still changes, but no click reaches the listener, so the
    // count stays at 2.
    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(frameShown(button), 1);
    EXPECT_EQ(listener.clicks, 2);
    button.removeListener(&listener);
}

struct PressCase
{
    bool togglesOnClick;
    bool toggleState;
    juce::Button::ButtonState state;
    int frame;
};

class TwoStateButtonFrame : public ::testing::TestWithParam<PressCase>
{
};

TEST_P(TwoStateButtonFrame, FollowsTheToggleStateOrThePressWhenNotToggling)
{
    const auto& c = GetParam();
    Tirnel2StateButton button("button");
    button.setBounds(0, 0, 20, 40);
    button.setImage(synthetic::strip(20, 20, 2));
    // When clicking does not toggle, the pressed state alone picks the frame: buttonDown gives 1
    // even with the toggle off, and a toggle left on gives 0.
    button.setClickingTogglesState(c.togglesOnClick);
    button.setToggleState(c.toggleState, juce::dontSendNotification);
    button.setState(c.state);
    EXPECT_EQ(frameShown(button), c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    States, TwoStateButtonFrame,
    ::testing::Values(PressCase{true, false, juce::Button::buttonNormal, 0},
                      PressCase{true, false, juce::Button::buttonDown, 0},
                      PressCase{true, true, juce::Button::buttonNormal, 1},
                      PressCase{true, true, juce::Button::buttonOver, 1},
                      PressCase{false, false, juce::Button::buttonDown, 1},
                      PressCase{false, true, juce::Button::buttonNormal, 0},
                      PressCase{false, false, juce::Button::buttonOver, 0}));

class KickButtonFrame : public ::testing::TestWithParam<PressCase>
{
};

TEST_P(KickButtonFrame, ShowsFrameOneOnlyWhilePressed)
{
    const auto& c = GetParam();
    Tirnel2StateKickButton button("button");
    button.setBounds(0, 0, 20, 40);
    button.setImage(synthetic::strip(20, 20, 2));
    button.setToggleState(c.toggleState, juce::dontSendNotification);
    // The kick button ignores its toggle state: only buttonDown shows frame 1, as the last case
    // shows with the toggle on.
    button.setState(c.state);
    EXPECT_EQ(frameShown(button), c.frame);
}

INSTANTIATE_TEST_SUITE_P(States, KickButtonFrame,
                         ::testing::Values(PressCase{false, false, juce::Button::buttonNormal, 0},
                                           PressCase{false, false, juce::Button::buttonOver, 0},
                                           PressCase{false, false, juce::Button::buttonDown, 1},
                                           PressCase{false, true, juce::Button::buttonNormal, 0}));

TEST(Tirnel2StateKickButton, ClicksWithoutTogglingAndWorksWithoutAPicture)
{
    Tirnel2StateKickButton button("aboutArea_");
    button.setBounds(0, 0, 20, 20);
    ClickCounter listener;
    button.addListener(&listener);

    EXPECT_FALSE(button.getClickingTogglesState());
    DialogTestSupport::postClick(button);
    DialogTestSupport::postClick(button);
    EXPECT_EQ(listener.clicks, 2);
    EXPECT_FALSE(button.getToggleState());
    button.setState(juce::Button::buttonDown);
    // With no image set, pressing draws nothing at the centre, so the frame read is -1.
    EXPECT_EQ(frameShown(button), -1);
    button.removeListener(&listener);
}
}
