/*
 * Tests the splash screen inside a desktop host window. The fixture adds it hidden, sets its
 * bounds and version text, and hides it again at the end. Tests check its size, the version
 * label's text and place, that show() makes it modal, and that real mouse presses close it on the
 * picture but not on the version line.
 */
#include "DialogTestSupport.h"
#include "TirnelSplashScreen.h"

#include <gtest/gtest.h>

using namespace DialogTestSupport;

namespace
{
struct SplashFixture : public ::testing::Test
{
    SplashFixture()
    {
        // addChildComponent does not make it visible, so it stays hidden until show() is called,
        // as the first test checks.
        host.addChildComponent(splash);
        splash.setBounds(95, 135, 460, 381);
        splash.setVersionText("1.0.1 (64bit)");
    }
    // Hidden in the destructor so no test leaves it shown or modal.
    ~SplashFixture() override { splash.hide(); }

    // A real press and release at a point of the host window, routed by JUCE to whichever
    // component lies under it.
    void pressAt(juce::Point<int> pointInHost)
    {
        auto* peer = host.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto position = pointInHost.toFloat();
        const auto time = juce::Time::currentTimeMillis();
        // The press and release go through the host's peer, so JUCE routes them to whatever lies
        // under the point, as a user's click would be.
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position,
                               juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               time + 10);
        // Pending messages are delivered so the effects of the click are in place before the test
        // checks them.
        deliverPending();
    }

    DesktopHost host;
    TirnelSplashScreen splash { "aboutContainer_" };
};
}

TEST_F(SplashFixture, IsTheAboutPictureSizeAndShowsTheVersionLine)
{
    EXPECT_EQ(splash.getWidth(), 460);
    EXPECT_EQ(splash.getHeight(), 381);
    auto* label = findChild<juce::Label>(splash, "versionLabel_");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "1.0.1 (64bit)");
    // The version line covers x 85 to 184 and y 105 to 120 within the splash.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(85, 105, 100, 16));
    EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashFixture, ShowMakesItModalAndAPressOnThePictureClosesIt)
{
    splash.show();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.isCurrentlyModal());

    // (300, 300) is inside the 460 by 381 picture but well clear of the version line.
    pressAt(splash.getPosition() + juce::Point<int>(300, 300));
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.isCurrentlyModal(false));
}

TEST_F(SplashFixture, APressOnTheVersionLineDoesNotCloseIt)
{
    splash.show();
    // (90, 110) falls inside the version line's bounds (85 ≤ 90 < 185, 105 ≤ 110 < 121), so the
    // press lands on the label.
    pressAt(splash.getPosition() + juce::Point<int>(90, 110));
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.isCurrentlyModal());
}
