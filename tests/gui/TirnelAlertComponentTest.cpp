/*
 * Tests for the alert panel's behaviour: it stays hidden until show is called with a button count
 * of one or two and an icon type, lays out its buttons and message for that count, and closes on
 * either button. AlertFixture places a CountingAlert in a DesktopHost at the dialog's size, and
 * hides it and delivers pending messages on teardown. Further cases check that an enclosing modal
 * component is suspended or left modal according to setParentModal, and that the icon and a long
 * message are drawn inside the box.
 */
#include "DialogTestSupport.h"
#include "MessageText.h"
#include "TirnelAlertComponent.h"

#include <gtest/gtest.h>

using namespace DialogTestSupport;

namespace
{
// Counts each call of loadIcon before passing it on to the base, so a test can tell how often show
// reloaded the icon.
class CountingAlert : public TirnelAlertComponent
{
public:
    using TirnelAlertComponent::TirnelAlertComponent;
    int loads = 0;

protected:
    juce::Image loadIcon(int iconType) override
    {
        ++loads;
        return TirnelAlertComponent::loadIcon(iconType);
    }
};

struct AlertFixture : public ::testing::Test
{
    AlertFixture()
    {
        host.addChildComponent(alert);
        // The layout figures in the tests below depend on this width: a lone OK button 108 wide
        // sits at x = (486 - 108) / 2 = 189.
        alert.setBounds(82, 225, 486, 200);
    }
    ~AlertFixture() override
    {
        // Ends the alert's modal state and handles queued messages while the alert and host still
        // exist, so no test leaves a modal component or a pending click behind.
        alert.hide();
        deliverPending();
    }
    juce::Button& button(const char* name) { return *findChild<juce::Button>(alert, name); }
    // The alert as a child of a modal component that fills the host.
    void moveIntoModalParent(juce::Component& parent)
    {
        host.addAndMakeVisible(parent);
        parent.setBounds(0, 0, 650, 650);
        host.removeChildComponent(&alert);
        parent.addChildComponent(alert);
        // The parent enters modal state last, after the alert is inside it, so it is the modal
        // component the alert finds above it when shown.
        parent.enterModalState(false);
    }

    DesktopHost host;
    CountingAlert alert { "alert_" };
};
}

TEST_F(AlertFixture, IsAHiddenPanelOfTheDialogSizeUntilShown)
{
    EXPECT_EQ(alert.getWidth(), 486);
    EXPECT_EQ(alert.getHeight(), 200);
    EXPECT_FALSE(alert.isVisible());
    EXPECT_FALSE(alert.isCurrentlyModal(false));
}

TEST_F(AlertFixture, OneButtonCentresOkAndHidesCancelTwoButtonsShowBoth)
{
    alert.setMessage("Hello");
    // The first argument is the button count and the second the icon type, as getIconType reports
    // it.
    alert.show(1, 1);
    EXPECT_TRUE(alert.isVisible());
    EXPECT_TRUE(alert.isCurrentlyModal());
    EXPECT_EQ(button("OK").getBounds(), juce::Rectangle<int>(189, 154, 108, 30));
    EXPECT_FALSE(button("CANCEL").isVisible());
    EXPECT_EQ(findChild<juce::Label>(alert, "titleText_")->getBounds(), juce::Rectangle<int>(6, 56, 472, 92));
    EXPECT_EQ(findChild<juce::Label>(alert, "titleText_")->getText(), "Hello");

    alert.show(2, 1);
    EXPECT_EQ(button("OK").getBounds(), juce::Rectangle<int>(129, 154, 108, 30));
    EXPECT_EQ(button("CANCEL").getBounds(), juce::Rectangle<int>(248, 154, 108, 30));
    EXPECT_TRUE(button("CANCEL").isVisible());
    EXPECT_TRUE(alert.isCurrentlyModal());
}

TEST_F(AlertFixture, ButtonCountsOtherThanOneOrTwoChangeNothing)
{
    // Each count outside one or two leaves the alert hidden, not modal, and with icon type 1, the
    // type it started with, even though 4 was asked for.
    for (int count : { 0, 3, -1 })
    {
        alert.show(count, 4);
        EXPECT_FALSE(alert.isVisible()) << count;
        EXPECT_FALSE(alert.isCurrentlyModal(false)) << count;
        EXPECT_EQ(alert.getIconType(), 1) << count;
    }
}

TEST_F(AlertFixture, TheIconIsLoadedOnlyWhenItsTypeChanges)
{
    alert.show(1, 4);
    alert.show(1, 4);
    // Two shows with the same type load the icon once, and a later change to type 1 loads it
    // again.
    EXPECT_EQ(alert.loads, 1);
    EXPECT_EQ(alert.getIconType(), 4);
    alert.show(1, 1);
    EXPECT_EQ(alert.loads, 2);
    EXPECT_EQ(alert.getIconType(), 1);
    // A change of button count alone, with the icon type unchanged, loads nothing.
    alert.show(2, 1);
    EXPECT_EQ(alert.loads, 2);
}

TEST_F(AlertFixture, OkAndCancelCloseTheBoxAndEndItsModalState)
{
    for (const char* name : { "OK", "CANCEL" })
    {
        alert.show(2, 1);
        postClick(button(name));
        EXPECT_FALSE(alert.isVisible()) << name;
        EXPECT_FALSE(alert.isCurrentlyModal(false)) << name;
    }
}

TEST_F(AlertFixture, AModalParentIsSuspendedWhileShownAndRestoredAfter)
{
    juce::Component parent;
    moveIntoModalParent(parent);

    // With the flag set, show takes the parent out of modal state while the alert is modal, and
    // closing the alert makes the parent modal again.
    alert.setParentModal(true);
    alert.show(1, 1);
    EXPECT_FALSE(parent.isCurrentlyModal(false));
    EXPECT_TRUE(alert.isCurrentlyModal());
    EXPECT_TRUE(parent.isVisible());

    postClick(button("OK"));
    EXPECT_TRUE(parent.isCurrentlyModal());
    EXPECT_FALSE(alert.isVisible());
    // The parent is a local that dies before the fixture's alert, so the test ends its modal state
    // and takes the alert out of it first.
    parent.exitModalState(0);
    parent.removeChildComponent(&alert);
}

TEST_F(AlertFixture, WithoutTheParentFlagTheModalParentStaysModalUnderneath)
{
    juce::Component parent;
    moveIntoModalParent(parent);

    alert.show(1, 1);
    EXPECT_TRUE(parent.isCurrentlyModal(false));
    EXPECT_TRUE(alert.isCurrentlyModal());
    postClick(button("OK"));
    EXPECT_TRUE(parent.isCurrentlyModal());
    parent.exitModalState(0);
    parent.removeChildComponent(&alert);
}

TEST_F(AlertFixture, TheMessageStaysForTheNextShowUntilReplaced)
{
    alert.setMessage("First");
    alert.show(1, 1);
    alert.hide();
    alert.show(1, 1);
    EXPECT_EQ(findChild<juce::Label>(alert, "titleText_")->getText(), "First");
}

namespace
{
class RedIconAlert : public TirnelAlertComponent
{
public:
    using TirnelAlertComponent::TirnelAlertComponent;

protected:
    juce::Image loadIcon(int) override
    {
        juce::Image icon(juce::Image::ARGB, 50, 50, true);
        icon.clear(icon.getBounds(), juce::Colours::red);
        return icon;
    }
};
}

TEST(TirnelAlertComponent, TheIconIsDrawnCentredTwelvePixelsFromTheTop)
{
    DesktopHost host;
    RedIconAlert alert { "alert_" };
    host.addChildComponent(alert);
    alert.show(1, 4);
    const juce::Image snapshot = alert.createComponentSnapshot(alert.getLocalBounds(), false);
    const auto isRed = [&snapshot](int x, int y) { return snapshot.getPixelAt(x, y) == juce::Colours::red; };
    // The 50-pixel icon is centred in the 486-wide box, at x = (486 - 50) / 2 = 218, so red spans
    // x 218 to 267 and y 12 to 61; each false check lies one pixel outside an edge.
    EXPECT_TRUE(isRed(218, 12));
    EXPECT_TRUE(isRed(267, 61));
    EXPECT_FALSE(isRed(217, 30));
    EXPECT_FALSE(isRed(268, 30));
    EXPECT_FALSE(isRed(240, 11));
    EXPECT_FALSE(isRed(240, 62));
    alert.hide();
}

// A message that names a long preset is shown whole: every character of it on a line inside the
// box, the reason's last line too, whatever the length of the name.
TEST_F(AlertFixture, ALongMessageIsShownWholeInsideTheBox)
{
    // 251 characters plus ".dwrp" makes a 256-byte name, one byte past the limit the message is
    // about.
    const juce::String longName = juce::String::repeatedString("n", 251) + ".dwrp";
    const juce::String spacedName = juce::String::repeatedString("Blues Lead Tone ", 14) + ".dwrp";
    for (const juce::String& message :
         { juce::String("Please enter a name for the preset."),
           "\"" + longName + "\"\ncannot be saved: the name is too long for the file system. Please use a shorter name.",
           "\"" + spacedName + "\"\ncould not be saved: the folder cannot be written to. Nothing was saved." })
    {
        alert.setMessage(message);
        alert.show(1, 1);
        auto* text = findChild<MessageText>(alert, "titleText_");
        ASSERT_NE(text, nullptr);
        juce::GlyphArrangement glyphs = text->arrangement();
        juce::String drawn;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        {
            const auto& glyph = glyphs.getGlyph(i);
            if (glyph.isWhitespace())
                continue;
            drawn += glyph.getCharacter();
            EXPECT_TRUE(text->getLocalBounds().toFloat().contains(glyph.getBounds())) << message << " " << i;
        }
        // Joining the non-blank glyphs and comparing them with the message stripped of spaces and
        // newlines shows that every character was laid out, none dropped or replaced.
        EXPECT_EQ(drawn, message.removeCharacters(" \n")) << message;
        alert.hide();
    }
}
