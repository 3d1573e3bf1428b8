#include "DialogTestSupport.h"
#include "MenuTestFolder.h"
#include "MouseEvents.h"
#include "PopupDriver.h"
#include "TirnelPresetMenu.h"

#include <gtest/gtest.h>

using namespace DialogTestSupport;

namespace
{
struct CountingListener : juce::Label::Listener
{
    int calls = 0;
    void labelTextChanged(juce::Label*) override { ++calls; }
};

// The preset menu in a window, on "B" with unsaved edits ("B*"), its real popup shown on the
// display at a click on the label.
class PopupChoiceTest : public ::testing::Test
{
protected:
    PopupChoiceTest()
    {
        for (const char* name : { "A.dwrp", "B.dwrp", "C.dwrp" })
            folder.addFile(name, "<tirnelPatch/>");
        host.addAndMakeVisible(menu);
        menu.setBounds(172, 5, 138, 20);
        menu.setRootFolder(folder.root().getFullPathName());
        menu.setWildcard("*.dwrp");
        menu.setCurrentPath("B.dwrp");
        menu.markModified();
        menu.addListener(&listener);
    }
    void SetUp() override { ASSERT_TRUE(popup::activate(host)); }
    ~PopupChoiceTest() override
    {
        menu.removeListener(&listener);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    // A point of the screen below the label, where the popup's first entry is drawn.
    juce::Point<float> belowTheLabel() const
    {
        return menu.getScreenBounds().getBottomLeft().toFloat() + juce::Point<float>(30.0f, 10.0f);
    }
    juce::Point<float> onTheLabel() const { return menu.getScreenBounds().getCentre().toFloat(); }
    // The centre of an entry of the root popup on the screen.
    static juce::Point<float> entryCentre(int index)
    {
        auto* window = popup::windows().front();
        return window->localPointToGlobal(popup::entriesOf(*window)[static_cast<size_t>(index)]->getBounds().getCentre()).toFloat();
    }
    void clickTheLabel()
    {
        mouse::press(menu, 5.0f, 5.0f);
        mouse::release(menu, 5.0f, 5.0f);
    }
    void expectNothingChosen()
    {
        EXPECT_EQ(listener.calls, 0);
        EXPECT_EQ(menu.getText(), "B*");
        EXPECT_TRUE(menu.isModified());
        EXPECT_EQ(menu.getCurrentPath(), "B.dwrp");
    }

    MenuTestFolder folder;
    DesktopHost host;
    TirnelPresetMenu menu { "presetMenu_" };
    CountingListener listener;
};
}

// The popup opens under a pointer that has not moved, over its first entry, and believes a button
// is held, as when the release of the click reached the program late: when it learns that the
// button is up (as it does at a key press) it takes the entry under the pointer. Escape then must
// not load it: the preset and its marker stay.
TEST_F(PopupChoiceTest, EscapeOverAMenuOpenedUnderThePointerKeepsThePresetAndItsMarker)
{
    popup::movePointer(host, belowTheLabel());
    popup::Script script;
    script.then(popup::openFor(400), [] { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); })
        .then(popup::openFor(600), [this] { popup::pressKey(host, juce::KeyPress::escapeKey); });
    script.start();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    clickTheLabel();

    EXPECT_TRUE(popup::windows().empty());
    expectNothingChosen();
}

// A click outside the popup closes it and changes nothing.
TEST_F(PopupChoiceTest, AClickOutsideTheMenuClosesItAndChangesNothing)
{
    popup::movePointer(host, onTheLabel());
    popup::Script script;
    script.then(popup::openFor(300), [this] {
        const auto outside = host.getScreenBounds().getBottomRight().toFloat() - juce::Point<float>(20.0f, 20.0f);
        popup::movePointer(host, outside);
        popup::clickAt(host, outside);
    });
    script.start();
    clickTheLabel();

    EXPECT_TRUE(popup::windows().empty());
    expectNothingChosen();
}

// What the user does choose is taken: an entry the pointer moved to and clicked, and an entry
// reached with the arrow keys and taken with Return; a click on the entry that happens to be under
// a pointer that never moved is not.
TEST_F(PopupChoiceTest, AnEntryTheUserMovesToAndTakesIsLoadedAndOneUnderAStillPointerIsNot)
{
    const struct
    {
        const char* what;
        std::function<void(popup::Script&)> act;
        bool chosen;
    } cases[] = {
        { "moved and clicked", [](popup::Script& script) {
              script.then(popup::openFor(300), [] {
                  auto* window = popup::windows().front();
                  popup::movePointer(*window, entryCentre(0) + juce::Point<float>(0.0f, 5.0f));
                  popup::movePointer(*window, entryCentre(0));
              }).then(popup::openFor(400), [] { popup::clickAt(*popup::windows().front(), entryCentre(0)); });
          },
          true },
        { "arrow keys and Return", [this](popup::Script& script) {
              script.then(popup::openFor(300), [this] { popup::pressKey(host, juce::KeyPress::downKey); })
                  .then(popup::openFor(400), [this] { popup::pressKey(host, juce::KeyPress::returnKey); });
          },
          true },
        { "clicked without moving", [this](popup::Script& script) {
              script.then(popup::openFor(300), [this] { popup::clickAt(*popup::windows().front(), belowTheLabel()); });
          },
          false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        menu.setCurrentPath("B.dwrp");
        menu.markModified();
        listener.calls = 0;
        // Still: over the first entry once the popup opens; else on the label.
        popup::movePointer(host, c.chosen ? onTheLabel() : belowTheLabel());
        popup::Script script;
        c.act(script);
        script.start();
        clickTheLabel();

        EXPECT_TRUE(popup::windows().empty());
        if (c.chosen)
        {
            EXPECT_EQ(listener.calls, 1);
            EXPECT_EQ(menu.getCurrentPath(), "A.dwrp");
        }
        else
        {
            expectNothingChosen();
        }
    }
}
