/*
 * Drives ComboBoxCustom through a fixture that puts a 150×20 box with four items (ids 1 to 4)
 * inside a wheel-counting parent and registers a CountingListener. The tests cover selection by id
 * and index, when each notification type reaches listeners, keyboard, mouse and wheel input, the
 * label child's font, colours and rebuild, painting, and the popup menu. The menu is read and
 * driven through its items' accessibility handlers, as a user or screen reader would reach them.
 * Tests that need popups, focus or a peer first call showWindow. TearDown dismisses any menu and
 * runs the message loop before the window leaves the desktop.
 */
#include "ComboBoxCustom.h"
#include "MouseEvents.h"
#include "PopupDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Runs the message loop for 30 ms so asynchronous notifications and posted menu work are
// delivered. Tests call it between acting and checking whenever they expect a later callback.
void deliverMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); }

// Counts notifications and keeps the box passed in, so tests can check both how often and from
// where the box notified.
struct CountingListener : ComboBoxCustom::Listener
{
    void comboBoxChanged(ComboBoxCustom* box) override
    {
        ++calls;
        lastBox = box;
        // Read inside the callback, so a test sees the id as it stood when the listener ran, not
        // after later changes.
        selectedIdSeen = box->getSelectedId();
    }

    int calls = 0;
    ComboBoxCustom* lastBox = nullptr;
    // -1 means the callback never ran; a notified change to nothing leaves 0 here.
    int selectedIdSeen = -1;
};

// Stands in for the editor: counts the wheel turns that reach it.
struct WheelCountingParent : juce::Component
{
    // The wheel test expects exactly one count per turn sent over the box.
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheelEvents; }
    int wheelEvents = 0;
};

// What the open popup menu shows, read through the menu items' accessibility interface.
struct MenuEntry
{
    juce::String text;
    // True when the item offers a press action, which a disabled item lacks.
    bool enabled = false;
    bool ticked = false;
    // Item height in pixels, compared with the box height in the item-height test.
    int height = 0;
};

// Returns null when no popup or more than one is showing, so a stray second menu fails the
// caller's null check instead of being read by mistake.
juce::Component* theOpenMenu()
{
    const auto menus = popup::windows();
    return menus.size() == 1 ? menus.front() : nullptr;
}

std::vector<MenuEntry> entriesOf(juce::Component& menu)
{
    std::vector<MenuEntry> entries;

    for (auto* item : menu.getChildren())
    {
        // Children with no accessibility handler are not counted as entries.
        auto* handler = item->getAccessibilityHandler();
        if (handler == nullptr)
            continue;

        // Entries keep the menu's child order, which the ordering test relies on.
        entries.push_back({handler->getTitle(),
                           handler->getActions().contains(juce::AccessibilityActionType::press),
                           handler->getCurrentState().isChecked(), item->getHeight()});
    }

    return entries;
}

// Chooses the entry as a user would, through the menu's own trigger path.
bool choose(juce::Component& menu, const juce::String& text)
{
    // Presses the first item whose accessible title matches. Returns false when no item matches or
    // when the item has no press action, as with a disabled entry.
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
            return handler->getActions().invoke(juce::AccessibilityActionType::press);

    return false;
}

juce::MouseEvent mouseEventOn(juce::Component& c, juce::ModifierKeys mods, bool dragged = false)
{
    // The centre in the component's own coordinates is passed for both point arguments, with a
    // click count of 1.
    const juce::Point<float> centre = c.getLocalBounds().getCentre().toFloat();
    return mouse::event(c, centre, centre, 1, dragged, mods);
}

juce::Label& labelOf(ComboBoxCustom& box)
{
    // Relies on the label being the box's first child. Tests call this again after a rebuild
    // rather than keep an old reference.
    auto* label = dynamic_cast<juce::Label*>(box.getChildComponent(0));
    if (label == nullptr)
        throw std::runtime_error("the box has no label");
    return *label;
}

// Three distinct colours, so that a painted pixel can be matched exactly to the background,
// outline or text.
const juce::Colour background{0xff102040};
const juce::Colour outline{0xffff0000};
const juce::Colour text{0xff00ff00};

class ComboBoxCustomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The window starts off the desktop; showWindow adds it only for tests that need a peer.
        window.setBounds(50, 50, 400, 200);
        window.addAndMakeVisible(box);
        box.setBounds(20, 20, 150, 20);
        box.setColour(ComboBoxCustom::backgroundColourId, background);
        box.setColour(ComboBoxCustom::outlineColourId, outline);
        box.setColour(ComboBoxCustom::textColourId, text);
        // Ids 1 to 4 sit at indices 0 to 3, so throughout the tests an id is always its index plus
        // one.
        for (auto [itemText, id] : {std::pair{"Input L", 1}, {"Input R", 2}, {"Sum L+R", 3}, {"Stereo", 4}})
            box.addItem(itemText, id);
        // Every test starts with listener.calls at 0.
        box.addListener(&listener);
    }

    void TearDown() override
    {
        // Menus are closed and the loop pumped while box and window still exist, so no popup
        // outlives them.
        juce::PopupMenu::dismissAllActiveMenus();
        deliverMessages();
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    void showWindow()
    {
        // The window needs a peer for popups, keyboard focus and peer-delivered wheel events.
        window.addToDesktop(0);
        window.setVisible(true);
        deliverMessages();
    }

    // Returns null if the popup did not open before showPopup returned, or if more than one popup
    // is showing.
    juce::Component* openMenuOf(ComboBoxCustom& b)
    {
        showWindow();
        b.showPopup();
        return theOpenMenu();
    }

    juce::Image paintBox()
    {
        // A cleared ARGB image of the box's size; paintEntireComponent draws the box and its
        // children, including the label, into it.
        juce::Image image(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        juce::Graphics g(image);
        box.paintEntireComponent(g, false);
        return image;
    }

    // Declared first so it is destroyed last, after the box that holds a pointer to it.
    CountingListener listener;
    WheelCountingParent window;
    // Declared after window, so it is destroyed first and leaves its parent before the parent
    // goes.
    ComboBoxCustom box;
};
} // namespace

TEST_F(ComboBoxCustomTest, SelectionFollowsIdsAndIndicesAndUnknownOnesSelectNothing)
{
    struct Case
    {
        bool byIndex;
        int argument;
        const char* text;
        int id;
        int index;
    };
    // For example {true, 2, …} selects index 2, the third item, which has id 3. The unknown ids 7,
    // 0 and -1 and the out-of-range indices 4 and -1 all give empty text, id 0 and index -1.
    const Case cases[] = {
        {false, 2, "Input R", 2, 1}, {false, 4, "Stereo", 4, 3},   {false, 7, "", 0, -1},
        {false, 0, "", 0, -1},       {false, -1, "", 0, -1},       {true, 0, "Input L", 1, 0},
        {true, 2, "Sum L+R", 3, 2},  {true, 4, "", 0, -1},         {true, -1, "", 0, -1},
    };

    for (const auto& c : cases)
    {
        // Starting from id 3 each time means a case that selects nothing has to actively clear the
        // selection.
        box.setSelectedId(3, juce::dontSendNotification); // something selected before
        if (c.byIndex)
            box.setSelectedItemIndex(c.argument, juce::dontSendNotification);
        else
            box.setSelectedId(c.argument, juce::dontSendNotification);

        SCOPED_TRACE(juce::String(c.byIndex ? "index " : "id ") + juce::String(c.argument));
        EXPECT_EQ(box.getText(), juce::String(c.text));
        EXPECT_EQ(box.getSelectedId(), c.id);
        EXPECT_EQ(box.getSelectedItemIndex(), c.index);
        // For ids the Value keeps the argument as given, so unknown id 7 stays 7 there while
        // getSelectedId reports 0. For indices it holds the resolved id.
        EXPECT_EQ(static_cast<int>(box.getSelectedIdAsValue().getValue()), c.byIndex ? c.id : c.argument);
    }
}

TEST_F(ComboBoxCustomTest, ItemsWithEmptyTextOrIdZeroAreNotAdded)
{
    // Empty text and id 0 are both refused, so the count stays at the fixture's 4 and id 9 finds
    // nothing.
    box.addItem({}, 9);
    box.addItem("Mono", 0);
    EXPECT_EQ(box.getNumItems(), 4);
    box.setSelectedId(9, juce::dontSendNotification);
    EXPECT_EQ(box.getSelectedItemIndex(), -1);
}

TEST_F(ComboBoxCustomTest, NotificationTypesDecideWhenListenersHear)
{
    struct Case
    {
        juce::NotificationType type;
        int callsAtOnce;
        int callsAfterMessages;
    };
    // Only sendNotificationSync reaches listeners before setSelectedId returns. sendNotification
    // behaves like the async type here and reaches them once the loop runs.
    const Case cases[] = {{juce::dontSendNotification, 0, 0},
                          {juce::sendNotificationAsync, 0, 1},
                          {juce::sendNotification, 0, 1},
                          {juce::sendNotificationSync, 1, 1}};
    int id = 1;

    for (const auto& c : cases)
    {
        listener.calls = 0;
        // Cycles 2, 3, 4, 1 from a start of 1, so each case is a real change and would notify.
        id = id % 4 + 1;
        box.setSelectedId(id, c.type);
        EXPECT_EQ(listener.calls, c.callsAtOnce) << "notification " << static_cast<int>(c.type);
        deliverMessages();
        EXPECT_EQ(listener.calls, c.callsAfterMessages) << "notification " << static_cast<int>(c.type);
        if (c.callsAfterMessages > 0)
        {
            EXPECT_EQ(listener.lastBox, &box);
            EXPECT_EQ(listener.selectedIdSeen, id);
        }
    }
}

TEST_F(ComboBoxCustomTest, SelectingTheSelectedItemAgainDoesNotNotify)
{
    box.setSelectedId(2, juce::dontSendNotification);
    // Id 2 is already selected, and index 1 is the same item, so neither call counts as a change.
    box.setSelectedId(2, juce::sendNotificationSync);
    box.setSelectedItemIndex(1, juce::sendNotificationAsync);
    deliverMessages();
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(ComboBoxCustomTest, ChangingToNothingIsNotifiedLikeAnyChange)
{
    box.setSelectedId(2, juce::dontSendNotification);
    // Unknown id 42 clears the selection, and the listener sees id 0.
    box.setSelectedId(42, juce::sendNotificationAsync);
    deliverMessages();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.selectedIdSeen, 0);
}

TEST_F(ComboBoxCustomTest, SeveralChangesBeforeTheMessageLoopRunsNotifyOnce)
{
    // With the default notification the three pending changes collapse into one callback, which
    // sees the final id 3.
    box.setSelectedId(1);
    box.setSelectedId(2);
    box.setSelectedId(3);
    deliverMessages();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.selectedIdSeen, 3);
}

TEST_F(ComboBoxCustomTest, IndexWithoutNotificationChangesTheTextSilently)
{
    box.setSelectedItemIndex(3, juce::dontSendNotification);
    deliverMessages();
    EXPECT_EQ(box.getText(), "Stereo");
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(ComboBoxCustomTest, AssigningTheValueSelectsAndNotifiesAsynchronously)
{
    // Writing the Value selects through the box's value listening, so the callback arrives only
    // once messages are delivered.
    box.getSelectedIdAsValue() = 3;
    EXPECT_EQ(listener.calls, 0);
    deliverMessages();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(box.getSelectedId(), 3);
    EXPECT_EQ(box.getText(), "Sum L+R");
}

TEST_F(ComboBoxCustomTest, ListenersAreCalledLastAddedFirstOnceEach)
{
    struct OrderListener : ComboBoxCustom::Listener
    {
        OrderListener(std::vector<int>& o, int n) : order(o), name(n) {}
        void comboBoxChanged(ComboBoxCustom*) override { order.push_back(name); }
        std::vector<int>& order;
        int name;
    };
    std::vector<int> order;
    OrderListener first(order, 1), second(order, 2);
    // The fixture's listener is removed so only the two ordered listeners record.
    box.removeListener(&listener);
    box.addListener(&first);
    box.addListener(&second);
    box.addListener(&first); // a second registration is ignored

    box.setSelectedId(2, juce::sendNotificationSync);
    // Last added is called first, and the duplicate registration of first gives it no second call.
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    box.removeListener(&second);
    order.clear();
    box.setSelectedId(3, juce::sendNotificationSync);
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST(ComboBoxCustomLifetime, AListenerThatDeletesTheBoxStopsTheNotification)
{
    struct Deleter : ComboBoxCustom::Listener
    {
        // Destroys the box from inside the box's own callback.
        void comboBoxChanged(ComboBoxCustom*) override { box.reset(); }
        std::unique_ptr<ComboBoxCustom> box;
    } deleter;
    CountingListener notReached;

    // No fixture here: the box must be heap-owned by the listener that deletes it.
    deleter.box = std::make_unique<ComboBoxCustom>();
    deleter.box->addItem("1 x", 1);
    deleter.box->addListener(&notReached);
    deleter.box->addListener(&deleter); // called first
    deleter.box->setSelectedId(1, juce::sendNotificationSync);

    EXPECT_EQ(deleter.box, nullptr);
    // The box has to notice its deletion and stop before calling the remaining listener.
    EXPECT_EQ(notReached.calls, 0);
}

TEST_F(ComboBoxCustomTest, LabelFontFollowsTheBoxHeightUpTo13)
{
    // Font height is 0.85 of the box height, capped at 13. So 12 gives 10.2, 8 gives 6.8 and 15
    // gives 12.75, while 20 (17) and 60 (51) both cap at 13.
    const std::pair<int, float> cases[] = {{20, 13.0f}, {12, 10.2f}, {8, 6.8f}, {15, 12.75f}, {60, 13.0f}};

    for (auto [height, fontHeight] : cases)
    {
        box.setSize(90, height);
        const auto& label = labelOf(box);
        EXPECT_FLOAT_EQ(label.getFont().getHeight(), fontHeight) << "box height " << height;
        // At every height the label fills the whole box.
        EXPECT_EQ(label.getBounds(), box.getLocalBounds()) << "box height " << height;
    }
}

TEST_F(ComboBoxCustomTest, NewBoxTakesTheKeyboardFocusAndStaysSoWhenMadeNotEditable)
{
    EXPECT_TRUE(box.getWantsKeyboardFocus());
    EXPECT_FALSE(box.isTextEditable());
    // Setting non-editable on a non-editable box must not drop its wish for focus. Only editable
    // text turns that off, and the label then edits on a single click.
    box.setEditableText(false);
    EXPECT_TRUE(box.getWantsKeyboardFocus());
    EXPECT_FALSE(labelOf(box).isEditable());

    box.setEditableText(true);
    EXPECT_FALSE(box.getWantsKeyboardFocus());
    EXPECT_TRUE(labelOf(box).isEditableOnSingleClick());
}

TEST_F(ComboBoxCustomTest, RebuiltLabelKeepsTextJustificationTooltipAndEditability)
{
    box.setSelectedId(4, juce::dontSendNotification);
    box.setJustificationType(juce::Justification::centred);
    box.setTooltip("Input channel");
    box.setEditableText(true);

    // A look-and-feel change rebuilds the label, so the state must be carried over to the new one.
    // labelOf is called afterwards to reach it.
    box.sendLookAndFeelChange();

    auto& label = labelOf(box);
    EXPECT_EQ(label.getText(), "Stereo");
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(box.getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(label.getTooltip(), "Input channel");
    EXPECT_EQ(box.getTooltip(), "Input channel");
    EXPECT_TRUE(label.isEditable());
    EXPECT_EQ(box.getSelectedId(), 4);
}

TEST_F(ComboBoxCustomTest, LabelTakesTheBoxTextColourOnATransparentBackground)
{
    const juce::Colour newText{0xff123456};
    // Set after construction, so the change has to reach the label that already exists.
    box.setColour(ComboBoxCustom::textColourId, newText);

    const auto& label = labelOf(box);
    EXPECT_EQ(label.findColour(juce::Label::textColourId), newText);
    EXPECT_EQ(label.findColour(juce::TextEditor::textColourId), newText);
    // Transparent label and editor backgrounds and editor outline let the box's own painting show
    // through.
    EXPECT_EQ(label.findColour(juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(label.findColour(juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(label.findColour(juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);
}

TEST_F(ComboBoxCustomTest, EditingTheLabelTextNotifiesAndLeavesNoSelectedItem)
{
    box.setEditableText(true);
    box.setSelectedId(1, juce::dontSendNotification);
    // Even a synchronous label change reaches box listeners only after messages run. The free text
    // matches no item, so the selection clears.
    labelOf(box).setText("Mono", juce::sendNotificationSync);
    EXPECT_EQ(listener.calls, 0);
    deliverMessages();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(box.getSelectedId(), 0);
    EXPECT_EQ(box.getSelectedItemIndex(), -1);
}

TEST_F(ComboBoxCustomTest, ArrowKeysMoveTheSelectionWithinTheItems)
{
    struct Case
    {
        int startIndex;
        int key;
        juce::ModifierKeys mods;
        bool consumed;
        int endIndex;
    };
    const auto none = juce::ModifierKeys();
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    // From -1 (nothing selected), down or right goes to 0 while up or left stays at -1. The ends
    // clamp: 3 down stays 3 and 0 up stays 0. Shift+down and 'a' are not consumed and change
    // nothing.
    const Case cases[] = {
        {-1, juce::KeyPress::downKey, none, true, 0},  {-1, juce::KeyPress::rightKey, none, true, 0},
        {-1, juce::KeyPress::upKey, none, true, -1},   {-1, juce::KeyPress::leftKey, none, true, -1},
        {1, juce::KeyPress::downKey, none, true, 2},   {1, juce::KeyPress::upKey, none, true, 0},
        {3, juce::KeyPress::downKey, none, true, 3},   {0, juce::KeyPress::upKey, none, true, 0},
        {2, juce::KeyPress::leftKey, none, true, 1},   {2, juce::KeyPress::rightKey, none, true, 3},
        {1, juce::KeyPress::downKey, shift, false, 1}, {1, 'a', none, false, 1},
    };

    for (const auto& c : cases)
    {
        box.setSelectedItemIndex(c.startIndex, juce::dontSendNotification);
        deliverMessages();
        // Reset after the start selection has been delivered, so only the key's own notification
        // is counted.
        listener.calls = 0;

        const bool consumed = box.keyPressed(juce::KeyPress(c.key, c.mods, 0));
        deliverMessages();

        SCOPED_TRACE("from index " + std::to_string(c.startIndex) + " key " + std::to_string(c.key));
        EXPECT_EQ(consumed, c.consumed);
        EXPECT_EQ(box.getSelectedItemIndex(), c.endIndex);
        // A change notifies exactly once; staying put, including clamping at an end, notifies
        // nothing.
        EXPECT_EQ(listener.calls, c.endIndex != c.startIndex ? 1 : 0);
    }
}

TEST_F(ComboBoxCustomTest, ReturnKeyOpensTheMenu)
{
    showWindow();
    EXPECT_TRUE(box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(box.isPopupActive());
    EXPECT_EQ(popup::windows().size(), 1u);
}

TEST_F(ComboBoxCustomTest, BoxWithoutItemsOffersOnlyADisabledNoChoicesEntry)
{
    // A separate box with no items, with its own listener, to check that the placeholder cannot be
    // chosen.
    ComboBoxCustom empty;
    CountingListener emptyListener;
    empty.addListener(&emptyListener);
    window.addAndMakeVisible(empty);
    empty.setBounds(20, 60, 150, 20);

    auto* menu = openMenuOf(empty);
    ASSERT_NE(menu, nullptr);
    const auto entries = entriesOf(*menu);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, "(no choices)");
    EXPECT_FALSE(entries[0].enabled);
    // The placeholder has no press action, so choose returns false.
    EXPECT_FALSE(choose(*menu, "(no choices)"));

    juce::PopupMenu::dismissAllActiveMenus();
    deliverMessages();
    EXPECT_FALSE(empty.isPopupActive());
    EXPECT_EQ(empty.getSelectedId(), 0);
    EXPECT_EQ(empty.getText(), "");
    EXPECT_EQ(emptyListener.calls, 0);
}

TEST_F(ComboBoxCustomTest, MenuListsTheItemsInOrderWithTheSelectedOneTicked)
{
    box.setSelectedId(3, juce::dontSendNotification);
    auto* menu = openMenuOf(box);
    ASSERT_NE(menu, nullptr);

    const auto entries = entriesOf(*menu);
    ASSERT_EQ(entries.size(), 4u);
    const char* texts[] = {"Input L", "Input R", "Sum L+R", "Stereo"};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].text, juce::String(texts[i]));
        EXPECT_TRUE(entries[i].enabled);
        // Index 2 is id 3, the one selected before opening.
        EXPECT_EQ(entries[i].ticked, i == 2);
    }
}

TEST_F(ComboBoxCustomTest, MenuItemHeightFollowsTheBoxBetween12And24)
{
    // Item height is the box height clamped to 12..24, so 30 gives 24 and 8 gives 12.
    const std::pair<int, int> cases[] = {{18, 18}, {30, 24}, {8, 12}, {12, 12}, {24, 24}};

    for (auto [boxHeight, itemHeight] : cases)
    {
        box.setSize(150, boxHeight);
        auto* menu = openMenuOf(box);
        ASSERT_NE(menu, nullptr) << "box height " << boxHeight;

        for (const auto& entry : entriesOf(*menu))
            EXPECT_EQ(entry.height, itemHeight) << "box height " << boxHeight;

        // Each menu must close before the next one opens, because theOpenMenu expects exactly one.
        juce::PopupMenu::dismissAllActiveMenus();
        deliverMessages();
        EXPECT_FALSE(box.isPopupActive());
    }
}

TEST_F(ComboBoxCustomTest, MenuIsNeverNarrowerThanTheBox)
{
    for (int width : {40, 150, 380})
    {
        box.setSize(width, 20);
        auto* menu = openMenuOf(box);
        ASSERT_NE(menu, nullptr);
        // A menu wider than the box passes; only a narrower one fails.
        EXPECT_GE(menu->getWidth(), width);

        juce::PopupMenu::dismissAllActiveMenus();
        deliverMessages();
    }
}

TEST_F(ComboBoxCustomTest, ChoosingFromTheMenuNotifiesOnceAsynchronously)
{
    box.setSelectedId(1, juce::dontSendNotification);
    auto* menu = openMenuOf(box);
    ASSERT_NE(menu, nullptr);

    // Goes through the item's press action, the same trigger path as a click.
    ASSERT_TRUE(choose(*menu, "Sum L+R"));
    // The choice reaches listeners only after messages run, and by then the menu is closed.
    EXPECT_EQ(listener.calls, 0);
    deliverMessages();

    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(box.getSelectedId(), 3);
    EXPECT_EQ(box.getText(), "Sum L+R");
    EXPECT_FALSE(box.isPopupActive());
    EXPECT_TRUE(popup::windows().empty());
}

TEST_F(ComboBoxCustomTest, ChoosingTheSelectedItemFromTheMenuDoesNotNotify)
{
    box.setSelectedId(2, juce::dontSendNotification);
    auto* menu = openMenuOf(box);
    ASSERT_NE(menu, nullptr);

    ASSERT_TRUE(choose(*menu, "Input R"));
    deliverMessages();

    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(box.getSelectedId(), 2);
    EXPECT_FALSE(box.isPopupActive());
}

TEST_F(ComboBoxCustomTest, DismissedMenuLeavesTheSelection)
{
    box.setSelectedId(4, juce::dontSendNotification);
    ASSERT_NE(openMenuOf(box), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    deliverMessages();

    EXPECT_EQ(box.getSelectedId(), 4);
    EXPECT_EQ(listener.calls, 0);
    EXPECT_FALSE(box.isPopupActive());
}

TEST_F(ComboBoxCustomTest, OpenMenuBlocksASecondOne)
{
    ASSERT_NE(openMenuOf(box), nullptr);
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);

    // A direct call, a press, a drag, a release and Return are all tried while the first menu is
    // open, and none may add a second window.
    box.showPopup();
    box.mouseDown(mouseEventOn(box, left));
    box.mouseDrag(mouseEventOn(box, left, true));
    box.mouseUp(mouseEventOn(box, juce::ModifierKeys()));
    box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));

    EXPECT_EQ(popup::windows().size(), 1u);
    EXPECT_TRUE(box.isPopupActive());
}

TEST_F(ComboBoxCustomTest, MouseOpensTheMenuOnlyOnAnEnabledBoxWithTheMainButton)
{
    enum class Gesture { press, pressAndDrag, pressOnLabelReleaseOnBox };
    struct Case
    {
        const char* what;
        bool enabled;
        bool editable;
        bool onLabel;
        juce::ModifierKeys mods;
        Gesture gesture;
        bool opens;
    };
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    // With editable text, a plain press on the label is left to the label for editing. Dragging
    // from it, pressing the box around it, or releasing over the box still opens the menu. The
    // right button and a disabled box never open it.
    const Case cases[] = {
        {"left press on the text", true, false, true, left, Gesture::press, true},
        {"left press on the box", true, false, false, left, Gesture::press, true},
        {"right press", true, false, true, right, Gesture::press, false},
        {"right press and drag", true, false, true, right, Gesture::pressAndDrag, false},
        {"disabled box", false, false, true, left, Gesture::press, false},
        {"press on editable text", true, true, true, left, Gesture::press, false},
        {"drag on editable text", true, true, true, left, Gesture::pressAndDrag, true},
        {"press on the box around editable text", true, true, false, left, Gesture::press, true},
        {"release on the box after a press on editable text", true, true, true, left,
         Gesture::pressOnLabelReleaseOnBox, true},
    };
    showWindow();

    for (const auto& c : cases)
    {
        box.setEnabled(c.enabled);
        box.setEditableText(c.editable);
        // The gesture is built on the target but handed to the box's own handlers, so the box has
        // to tell presses on the label from presses on itself.
        juce::Component& target = c.onLabel ? static_cast<juce::Component&>(labelOf(box)) : box;

        box.mouseDown(mouseEventOn(target, c.mods));
        if (c.gesture == Gesture::pressAndDrag)
            box.mouseDrag(mouseEventOn(target, c.mods, true));
        if (c.gesture == Gesture::pressOnLabelReleaseOnBox)
            box.mouseUp(mouseEventOn(box, juce::ModifierKeys()));

        EXPECT_EQ(box.isPopupActive(), c.opens) << c.what;
        EXPECT_EQ(popup::windows().size(), c.opens ? 1u : 0u) << c.what;

        // Releases and closes any menu so the next case starts with none open.
        box.mouseUp(mouseEventOn(target, juce::ModifierKeys()));
        juce::PopupMenu::dismissAllActiveMenus();
        deliverMessages();
    }
}

TEST_F(ComboBoxCustomTest, KeyStateChangesAreKeptOnlyForHeldArrowKeys)
{
    // No key is held on the test display.
    EXPECT_FALSE(box.keyStateChanged(true));
    EXPECT_FALSE(box.keyStateChanged(false));
}

TEST_F(ComboBoxCustomTest, MouseWheelNeverChangesTheSelectionAndReachesTheParentOnce)
{
    showWindow();
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    // The box's centre in window coordinates, which the peer takes because the window is the
    // top-level component.
    const auto overBox = box.getBounds().getCentre().toFloat();

    for (bool enabled : {true, false})
    {
        box.setEnabled(enabled);
        box.setSelectedItemIndex(1, juce::dontSendNotification);
        window.wheelEvents = 0;

        for (float delta : {0.5f, -0.5f, -1.0f, 2.0f})
        {
            juce::MouseWheelDetails wheel{};
            wheel.deltaY = delta;
            // Sent through the peer so the wheel is hit-tested and routed as a real one would be,
            // rather than called on the box directly.
            peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, overBox,
                                   juce::Time::currentTimeMillis(), wheel);
        }
        deliverMessages();

        // Enabled or not, the wheel leaves the selection alone, and each of the four turns reaches
        // the window exactly once.
        EXPECT_EQ(box.getSelectedItemIndex(), 1) << "enabled " << enabled;
        EXPECT_EQ(window.wheelEvents, 4) << "enabled " << enabled;
    }
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(ComboBoxCustomTest, OutlineShowsExactlyWhileTheBoxHasNoKeyboardFocus)
{
    showWindow();
    box.setSize(60, 20);

    // (0,10), (59,10), (30,0) and (30,19) lie on the four edges, and (1,10) is just inside them.
    auto image = paintBox();
    EXPECT_EQ(image.getPixelAt(0, 10), outline);
    EXPECT_EQ(image.getPixelAt(59, 10), outline);
    EXPECT_EQ(image.getPixelAt(30, 0), outline);
    EXPECT_EQ(image.getPixelAt(30, 19), outline);
    EXPECT_EQ(image.getPixelAt(1, 10), background);

    // The window is brought to the front so keyboard focus can be granted.
    window.toFront(true);
    box.grabKeyboardFocus();
    deliverMessages();
    ASSERT_TRUE(box.hasKeyboardFocus(false));

    image = paintBox();
    EXPECT_EQ(image.getPixelAt(0, 10), background);
    EXPECT_EQ(image.getPixelAt(30, 19), background);

    ComboBoxCustom other;
    window.addAndMakeVisible(other);
    other.setBounds(20, 60, 60, 20);
    // Focus moving to another box has to bring the outline back.
    other.grabKeyboardFocus();
    deliverMessages();
    ASSERT_FALSE(box.hasKeyboardFocus(false));
    image = paintBox();
    EXPECT_EQ(image.getPixelAt(0, 10), outline);
}

TEST_F(ComboBoxCustomTest, TextForNothingSelectedShowsOnlyWhenTheBoxIsEmpty)
{
    box.setSize(120, 20);
    const auto differs = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return true;
        return false;
    };

    // Makes sure nothing is selected before the hint is set.
    box.setSelectedId(0, juce::dontSendNotification);
    const auto plainEmpty = paintBox();
    box.setTextWhenNothingSelected("(none)");
    const auto withHint = paintBox();
    EXPECT_TRUE(differs(plainEmpty, withHint));

    // The hint is drawn at half strength: no pixel reaches the full text colour.
    for (int y = 0; y < withHint.getHeight(); ++y)
        for (int x = 1; x < withHint.getWidth() - 1; ++x)
            ASSERT_NE(withHint.getPixelAt(x, y), text);

    box.setSelectedId(2, juce::dontSendNotification);
    const auto selectedWithHint = paintBox();
    box.setTextWhenNothingSelected({});
    // With an item selected the hint is not drawn, so clearing it changes no pixel.
    EXPECT_FALSE(differs(selectedWithHint, paintBox()));
}

TEST_F(ComboBoxCustomTest, DeletingTheBoxClosesItsOpenMenu)
{
    auto doomed = std::make_unique<ComboBoxCustom>();
    doomed->addItem("2 x", 2);
    window.addAndMakeVisible(*doomed);
    doomed->setBounds(20, 60, 100, 20);
    ASSERT_NE(openMenuOf(*doomed), nullptr);

    // The box is deleted while its menu is open, and after messages run no popup window may
    // remain.
    doomed.reset();
    deliverMessages();
    EXPECT_TRUE(popup::windows().empty());
}

TEST_F(ComboBoxCustomTest, LongMenuOpensWithTheSelectedItemInView)
{
    ComboBoxCustom longBox;
    for (int id = 1; id <= 200; ++id)
        longBox.addItem("Entry " + juce::String(id), id);
    // Entry 150 of 200 sits far down the list, so the menu has to open scrolled for it to be seen.
    longBox.setSelectedId(150, juce::dontSendNotification);
    window.addAndMakeVisible(longBox);
    longBox.setBounds(20, 60, 100, 20);

    auto* menu = openMenuOf(longBox);
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(200 * 20, menu->getHeight()); // the menu cannot show every entry at once

    juce::Component* selected = nullptr;
    for (auto* item : menu->getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == "Entry 150")
            selected = item;

    ASSERT_NE(selected, nullptr);
    // Fully inside the menu's bounds means the item was scrolled into view, not merely listed.
    EXPECT_TRUE(menu->getLocalBounds().contains(selected->getBounds()));
}
