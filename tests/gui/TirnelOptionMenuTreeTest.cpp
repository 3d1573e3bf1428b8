#include "DialogTestSupport.h"
#include "FolderTree.h"
#include "MenuTestFolder.h"
#include "MouseEvents.h"
#include "PopupDriver.h"
#include "TirnelIrMenu.h"
#include "TirnelOptionMenuTree.h"
#include "TirnelPresetMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// The popup answers with a scripted choice instead of waiting for a user.
template <class Menu>
class ScriptedMenu : public Menu
{
public:
    using Menu::Menu;
    std::function<int(juce::PopupMenu&)> answer = [](juce::PopupMenu&) { return 0; };
    int timesShown = 0;
    // The entries a popup holds; the screen's when 0.
    int entries = 0;
    int entriesThatFit() const { return Menu::entriesPerPopup(); }

protected:
    int showRootMenu(juce::PopupMenu& rootMenu) override
    {
        ++timesShown;
        return answer(rootMenu);
    }
    int entriesPerPopup() const override { return entries > 0 ? entries : Menu::entriesPerPopup(); }
};

void click(juce::Component& component)
{
    mouse::press(component, 0.0f, 0.0f);
    mouse::release(component, 0.0f, 0.0f);
}

// Records each notification with what the menu reported at that moment.
struct RecordingListener : juce::Label::Listener
{
    struct Call
    {
        juce::String path, file, text;
    };
    std::vector<Call> calls;
    void labelTextChanged(juce::Label* label) override
    {
        auto* menu = dynamic_cast<TirnelOptionMenuTree*>(label);
        calls.push_back({ menu->getCurrentPath(), menu->getCurrentFile(), menu->getText() });
    }
};

struct MenuEntry
{
    juce::String text;
    int id;
    bool isSubMenu, enabled, ticked;
};

std::vector<MenuEntry> entriesOf(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back({ item.text, item.itemID, item.subMenu != nullptr, item.isEnabled, item.isTicked });
    }
    return entries;
}

// The id of the entry the popup shows with this text (searched through its sub-menus).
int idShownAs(const juce::PopupMenu& shown, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(shown, true); it.next();)
        if (it.getItem().text == text)
            return it.getItem().itemID;
    return 0;
}

class OptionMenuTreeTest : public ::testing::Test
{
protected:
    MenuTestFolder folder;
    ScriptedMenu<TirnelOptionMenuTree> menu { "menu" };

    void SetUp() override
    {
        menu.setRootFolder(folder.root().getFullPathName());
        menu.setWildcard("*.dwrp");
    }
    int idOf(const juce::String& relativePath) const { return folder.itemIdIn(menu, relativePath); }

    // Rebuilds, then checks the files in id order and the root menu's entries, top first.
    void expectTree(const std::vector<const char*>& inIdOrder, const std::vector<juce::String>& rootEntries)
    {
        menu.rebuild();
        ASSERT_EQ(menu.getNumItems(), static_cast<int>(inIdOrder.size()));
        for (int id = 1; id <= menu.getNumItems(); ++id)
            EXPECT_EQ(idOf(inIdOrder[static_cast<size_t>(id - 1)]), id) << inIdOrder[static_cast<size_t>(id - 1)];
        std::vector<juce::String> shown;
        for (const auto& entry : entriesOf(*menu.getRootMenu()))
            shown.push_back(entry.text);
        EXPECT_EQ(shown, rootEntries);
    }
};
}

TEST_F(OptionMenuTreeTest, SubFolderItemsComeFirstAndRootFilesFollowInNameOrder)
{
    folder.addFile("b.dwrp");
    folder.addFile("a.dwrp");
    folder.addFile("S/c.dwrp");
    folder.addFile("notes.txt");
    menu.rebuild();

    ASSERT_EQ(menu.getNumItems(), 3);
    EXPECT_EQ(idOf("S/c.dwrp"), 1);
    EXPECT_EQ(idOf("a.dwrp"), 2);
    EXPECT_EQ(idOf("b.dwrp"), 3);

    const auto entries = entriesOf(*menu.getRootMenu());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].isSubMenu);
    EXPECT_EQ(entries[0].text, "S");
    EXPECT_EQ(entries[1].text, "a.dwrp");
    EXPECT_EQ(entries[1].id, 2);
    EXPECT_EQ(entries[2].text, "b.dwrp");
    EXPECT_EQ(entries[2].id, 3);

    menu.selectItem(1);
    EXPECT_EQ(menu.getText(), "c");
    EXPECT_EQ(menu.getCurrentPath(), "S\\c.dwrp");
}

TEST_F(OptionMenuTreeTest, IdsRunDepthFirstThroughFoldersAndFilesInNameOrderIgnoringCase)
{
    // Created out of order, with names whose order depends on ignoring case ("b" between "A"
    // and "C", "w" before "x" before "Y"): each folder's items are one run of ids, those of its
    // sub-folders (each a run of its own) first, then its own files.
    for (const char* path : { "Y.dwrp", "C/c1.dwrp", "x.DWRP", "b/b1.dwrp", "A/D/E/e1.dwrp", "A/a2.dwrp",
                              "C/F/f1.dwrp", "A/a1.Dwrp", "w.dwrp", "A/D/d1.dwrp" })
        folder.addFile(path);
    expectTree({ "A/D/E/e1.dwrp", "A/D/d1.dwrp", "A/a1.Dwrp", "A/a2.dwrp", "b/b1.dwrp", "C/F/f1.dwrp", "C/c1.dwrp",
                 "w.dwrp", "x.DWRP", "Y.dwrp" },
               { "A", "b", "C", "w.dwrp", "x.DWRP", "Y.dwrp" });
}

TEST_F(OptionMenuTreeTest, NumbersInNamesCountByValueAndHiddenFilesAndFoldersAreLeftOut)
{
    // As the file panels and desktop file managers show them. Dot-files come with packs unpacked
    // from archives made on other systems ("._IR 3.dwrp").
    for (const char* path : { "IR 10.dwrp", "Set 10/x.dwrp", "IR 2.dwrp", "._IR 3.dwrp", "ir 1.dwrp", ".cache/z.dwrp",
                              "IR 11.dwrp", "Set 9/y.dwrp", ".hidden.dwrp", "Set 9/._y.dwrp" })
        folder.addFile(path);
    expectTree({ "Set 9/y.dwrp", "Set 10/x.dwrp", "ir 1.dwrp", "IR 2.dwrp", "IR 10.dwrp", "IR 11.dwrp" },
               { "Set 9", "Set 10", "ir 1.dwrp", "IR 2.dwrp", "IR 10.dwrp", "IR 11.dwrp" });
}

TEST_F(OptionMenuTreeTest, PatternMatchesFilesInAnyLetterCase)
{
    for (const char* path : { "Lead.DWRP", "clean.Dwrp", "crunch.dwrp", "Notes.txt", "dwrp", "Old.dwrp.bak" })
        folder.addFile(path);
    menu.setCurrentPath("Lead.DWRP");

    EXPECT_EQ(menu.getNumItems(), 3);
    EXPECT_EQ(menu.getSelectedItemId(), idOf("Lead.DWRP"));
    EXPECT_EQ(menu.getText(), "Lead");
    EXPECT_NE(idOf("clean.Dwrp"), 0);
}

TEST_F(OptionMenuTreeTest, EmptySubFolderIsAGreyedSubMenuWithoutIds)
{
    folder.addFolder("Empty");
    folder.addFile("Full/f.dwrp");
    menu.rebuild();

    EXPECT_EQ(menu.getNumItems(), 1);
    for (const auto& entry : entriesOf(*menu.getRootMenu()))
    {
        ASSERT_TRUE(entry.isSubMenu);
        EXPECT_EQ(entry.enabled, entry.text == "Full") << entry.text;
    }
}

TEST_F(OptionMenuTreeTest, CurrentFileIsTickedAndSelectedWithTheFolderItIsIn)
{
    folder.addFile("a.dwrp");
    folder.addFile("S/c.dwrp");
    folder.addFile("T/d.dwrp");
    menu.setCurrentPath("S\\c.dwrp");

    EXPECT_EQ(menu.getSelectedItemId(), 1);
    EXPECT_EQ(menu.getText(), "c");
    for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu(), true); it.next();)
        EXPECT_EQ(it.getItem().isTicked, it.getItem().text == "c.dwrp" || it.getItem().text == "S") << it.getItem().text;

    // A step moves the ticks with it.
    menu.selectNext();
    for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu(), true); it.next();)
        EXPECT_EQ(it.getItem().isTicked, it.getItem().text == "d.dwrp" || it.getItem().text == "T") << it.getItem().text;
}

TEST_F(OptionMenuTreeTest, SteppingWrapsAroundAtBothEnds)
{
    for (const char* path : { "a.dwrp", "b.dwrp", "S/c.dwrp" })
        folder.addFile(path);
    menu.rebuild();
    ASSERT_EQ(menu.getNumItems(), 3);

    struct Case
    {
        int from;
        bool next;
        int expected;
    };
    // From 0 no item is current yet.
    const Case cases[] = { { 0, true, 1 }, { 0, false, 3 }, { 1, false, 3 }, { 3, true, 1 }, { 1, true, 2 }, { 3, false, 2 } };
    for (const auto& c : cases)
    {
        if (c.from > 0)
            menu.selectItem(c.from);
        else
        {
            ScriptedMenu<TirnelOptionMenuTree> fresh("fresh");
            fresh.setRootFolder(folder.root().getFullPathName());
            fresh.setWildcard("*.dwrp");
            fresh.rebuild();
            ASSERT_EQ(fresh.getSelectedItemId(), 0);
            c.next ? fresh.selectNext() : fresh.selectPrevious();
            EXPECT_EQ(fresh.getSelectedItemId(), c.expected) << "from 0, next " << c.next;
            continue;
        }
        c.next ? menu.selectNext() : menu.selectPrevious();
        EXPECT_EQ(menu.getSelectedItemId(), c.expected) << "from " << c.from << ", next " << c.next;
        EXPECT_EQ(menu.getText(), menu.getItemName(c.expected));
        EXPECT_EQ(menu.getCurrentFile(), menu.getItemPath(c.expected));
    }
}

TEST_F(OptionMenuTreeTest, SelectItemIgnoresIdsOutOfRangeAndNeverNotifies)
{
    folder.addFile("a.dwrp");
    folder.addFile("b.dwrp");
    RecordingListener listener;
    menu.addListener(&listener);
    menu.rebuild();
    menu.selectItem(2);
    for (int id : { 0, -1, 3, 100 })
        menu.selectItem(id);
    EXPECT_EQ(menu.getSelectedItemId(), 2);
    EXPECT_EQ(menu.getText(), menu.getItemName(2));
    menu.selectNext();
    menu.setCurrentPath("a.dwrp");
    EXPECT_TRUE(listener.calls.empty());
    menu.removeListener(&listener);
}

TEST_F(OptionMenuTreeTest, SelectItemOnAnEmptyTreeChangesNothing)
{
    menu.rebuild();
    menu.setText("shown", juce::dontSendNotification);
    menu.selectNext();
    menu.selectPrevious();
    menu.selectItem(1);
    EXPECT_EQ(menu.getSelectedItemId(), 0);
    EXPECT_EQ(menu.getText(), "shown");
    EXPECT_EQ(menu.getCurrentPath(), "");
}

TEST_F(OptionMenuTreeTest, PathWrittenWithSlashesFindsTheFile)
{
    folder.addFile("Clean/Lead.dwrp");
    menu.setCurrentPath("Clean/Lead.dwrp");
    EXPECT_EQ(menu.getCurrentPath(), "Clean\\Lead.dwrp");
    EXPECT_EQ(menu.getSelectedItemId(), 1);
    EXPECT_EQ(menu.getText(), "Lead");
    EXPECT_EQ(menu.getCurrentFile(), folder.root().getChildFile("Clean/Lead.dwrp").getFullPathName());
}

TEST_F(OptionMenuTreeTest, MissingPathShowsItsNameAndKeepsTheSelection)
{
    folder.addFile("a.dwrp");
    menu.setCurrentPath("a.dwrp");
    ASSERT_EQ(menu.getSelectedItemId(), 1);
    menu.setCurrentPath("Gone\\Old Crunch.dwrp");
    EXPECT_EQ(menu.getText(), "Old Crunch");
    EXPECT_EQ(menu.getSelectedItemId(), 1);
    EXPECT_EQ(menu.getCurrentPath(), "Gone\\Old Crunch.dwrp");
}

TEST_F(OptionMenuTreeTest, RelativePathKeepsARootNameRepeatedInsideTheTree)
{
    // A sub-folder path that repeats the root's own full path must survive in the relative path.
    const juce::String rootText = folder.root().getFullPathName().substring(1);
    const juce::String inner = rootText + "/a.dwrp";
    folder.addFile(inner);
    menu.rebuild();
    ASSERT_EQ(menu.getNumItems(), 1);
    menu.selectItem(1);
    EXPECT_EQ(menu.getCurrentPath(), inner.replaceCharacter('/', '\\'));
    EXPECT_EQ(menu.getCurrentFile(), folder.root().getChildFile(inner).getFullPathName());
}

TEST_F(OptionMenuTreeTest, FolderLinkBackUpTheTreeDoesNotLoopForever)
{
    folder.addFile("S/c.dwrp");
    ASSERT_TRUE(folder.root().createSymbolicLink(folder.root().getChildFile("S/loop"), true));
    menu.rebuild();
    EXPECT_EQ(menu.getNumItems(), 1);
}

// Folders whose links lead into each other: each real folder is listed once, so one preset is
// one item, and the real folder of the root stays where it is.
TEST_F(OptionMenuTreeTest, EachRealFolderIsListedOnceHoweverManyLinksLeadToIt)
{
    ASSERT_TRUE(folder.addFoldersLinkedIntoEachOther());
    expectTree({ "b/Crunch.dwrp" }, { "a", "b", "c" });
    EXPECT_EQ(menu.getRootMenu()->getNumItems(), 3);
}

// More folders than a rebuild reads: the menu lists what was read, nearest the root first, and
// says in its last, disabled entry that not everything is listed.
TEST_F(OptionMenuTreeTest, ATreeTooLargeToListEndsTheRootMenuWithANote)
{
    folder.addFile("Lead.dwrp");
    for (int i = 0; i < FolderTree::menuLimits.folders; ++i)
        folder.addFolder("Many/" + juce::String(i));
    menu.rebuild();
    EXPECT_EQ(menu.getNumItems(), 1);
    const auto entries = entriesOf(*menu.getRootMenu());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].text, "Many");
    EXPECT_EQ(entries[1].text, "Lead.dwrp");
    EXPECT_EQ(entries[3].text, TirnelOptionMenuTree::cutShortNote);
    EXPECT_FALSE(entries[3].enabled);
    EXPECT_FALSE(entries[3].isSubMenu);

    folder.root().getChildFile("Many").deleteRecursively();
    menu.rebuild();
    EXPECT_EQ(entriesOf(*menu.getRootMenu()).size(), 1u);
}

juce::String range(const char* from, const char* to)
{
    return juce::String(from) + juce::String::fromUTF8(" \xe2\x80\x93 ") + to;
}

// The titles of the groups of a menu, with those of the groups inside them ("outer/inner").
std::vector<juce::String> groupTitles(const juce::PopupMenu& menu, const juce::String& outer = {})
{
    std::vector<juce::String> titles;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu == nullptr)
            continue;
        const juce::String title = outer.isEmpty() ? item.text : outer + "/" + item.text;
        titles.push_back(title);
        for (const auto& inner : groupTitles(*item.subMenu, title))
            titles.push_back(inner);
    }
    return titles;
}

// A folder longer than a popup holds is grouped into sub-menus by name, and those into sub-menus
// as far as it takes, none longer than a popup holds. A group is titled by where it starts and
// ends: the shortest starts of its first and last names that tell them from their neighbours in
// the folder, with a number shown whole (the order counts numbers by value). The ids, the order
// and the tick are those of the folder.
TEST_F(OptionMenuTreeTest, ALongFolderIsGroupedIntoSubMenusTitledByWhereTheyStartAndEnd)
{
    const struct
    {
        const char* what;
        juce::StringArray names; // in the folder's order
        int entriesPerPopup;
        std::vector<juce::String> titles;
    } cases[] = {
        { "fits", { "A1", "A2", "A3" }, 3, {} },
        { "shortest starts", { "Clean", "Crunch", "Lead Heavy", "Lead Light" }, 2,
          { range("Cl", "Cr"), range("Lead H", "Lead L") } },
        { "numbers whole",
          { "Preset 1", "Preset 2", "Preset 3", "Preset 4", "Preset 5", "Preset 6", "Preset 7", "Preset 8",
            "Preset 9", "Preset 10", "Preset 11", "Preset 12" },
          4, { range("Preset 1", "Preset 4"), range("Preset 5", "Preset 8"), range("Preset 9", "Preset 12") } },
        { "a name that starts its neighbour's", { "Preset 01", "Preset 010001", "Preset 010002", "Preset 010003" }, 2,
          { range("Preset 01", "Preset 010001"), range("Preset 010002", "Preset 010003") } },
        { "letter case aside", { "ab", "AC", "ad", "AE" }, 2, { range("ab", "AC"), range("ad", "AE") } },
        { "nested",
          { "n01", "n02", "n03", "n04", "n05", "n06", "n07", "n08", "n09", "n10", "n11", "n12" },
          3,
          { range("n01", "n06"), range("n01", "n06") + "/" + range("n01", "n03"),
            range("n01", "n06") + "/" + range("n04", "n06"), range("n07", "n12"),
            range("n07", "n12") + "/" + range("n07", "n09"), range("n07", "n12") + "/" + range("n10", "n12") } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        folder.root().deleteRecursively();
        folder.root().createDirectory();
        for (const auto& name : c.names)
            folder.addFile(name + ".dwrp");
        menu.entries = c.entriesPerPopup;
        const juce::String current = c.names[c.names.size() / 2] + ".dwrp";
        menu.setCurrentPath(current);
        ASSERT_EQ(menu.getNumItems(), c.names.size());
        EXPECT_EQ(groupTitles(*menu.getRootMenu()), c.titles);

        // Every file, in id order and name order, through the groups; the current one ticked.
        int expectedId = 1;
        for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu(), true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
            {
                EXPECT_LE(item.subMenu->getNumItems(), c.entriesPerPopup);
                continue;
            }
            EXPECT_EQ(item.itemID, expectedId);
            EXPECT_EQ(item.text, c.names[expectedId - 1] + ".dwrp");
            EXPECT_EQ(item.isTicked, item.text == current);
            ++expectedId;
        }
        EXPECT_LE(menu.getRootMenu()->getNumItems(), c.entriesPerPopup);
        EXPECT_EQ(expectedId, c.names.size() + 1);
    }
}

// The way to the current file is ticked at every level: the folders it is in, the groups that
// hold it, and a shortcut to a folder that holds it; nothing else.
TEST_F(OptionMenuTreeTest, TheEntriesOnTheWayToTheCurrentFileAreTickedAtEveryLevel)
{
    for (int i = 1; i <= 12; ++i)
        folder.addFile("Blues/Set/Blues " + juce::String(i).paddedLeft('0', 2) + ".dwrp");
    folder.addFile("Blues/Other.dwrp");
    folder.addFile("Clean/c.dwrp");
    ASSERT_TRUE(folder.root().getChildFile("Blues/Set").createSymbolicLink(folder.root().getChildFile("Shortcut"), true));
    menu.entries = 3;
    menu.setCurrentPath("Blues/Set/Blues 05.dwrp");
    ASSERT_TRUE(menu.getText() == "Blues 05");

    std::vector<juce::String> ticked;
    for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu(), true); it.next();)
        if (it.getItem().isTicked)
            ticked.push_back(it.getItem().text);
    // The shortcut shows the folder's entries again: the way through it is ticked too.
    EXPECT_EQ(ticked, std::vector<juce::String>({ "Blues", "Set", range("Blues 01", "Blues 06"),
                                                  range("Blues 04", "Blues 06"), "Blues 05.dwrp", "Shortcut",
                                                  range("Blues 01", "Blues 06"), range("Blues 04", "Blues 06"),
                                                  "Blues 05.dwrp" }));
}

// The largest folder a read lists: no popup holds more entries than fit in one column on the
// screen, and every file is a few choices away.
TEST_F(OptionMenuTreeTest, TheLargestFolderReadIsGroupedSoThatEveryPopupFitsTheScreen)
{
    for (int i = 0; i < FolderTree::menuLimits.entries; ++i)
        folder.root().getChildFile("Preset " + juce::String(i) + ".dwrp").create();
    menu.rebuild();
    ASSERT_EQ(menu.getNumItems(), FolderTree::menuLimits.entries);
    const int fits = menu.entriesThatFit();
    ASSERT_GE(fits, 8);
    std::function<int(const juce::PopupMenu&)> depthOf = [&](const juce::PopupMenu& popup) {
        EXPECT_LE(popup.getNumItems(), fits);
        int depth = 0;
        for (juce::PopupMenu::MenuItemIterator it(popup); it.next();)
            if (it.getItem().subMenu != nullptr)
                depth = juce::jmax(depth, depthOf(*it.getItem().subMenu));
        return depth + 1;
    };
    EXPECT_LE(depthOf(*menu.getRootMenu()), 4);
}

// On the display: the root popup of a library of thousands and the sub-menu of a group each show
// every entry in one column inside the screen, and the sub-menu opens beside the root popup, not
// over it.
TEST(OptionMenuTreePopup, EveryPopupOfALargeLibraryIsOneColumnOnTheScreenBesideItsParent)
{
    MenuTestFolder folder;
    for (int i = 0; i < 5000; ++i)
        folder.root().getChildFile("Preset " + juce::String(i).paddedLeft('0', 5) + ".dwrp").create();
    DialogTestSupport::DesktopHost host;
    TirnelPresetMenu menu("presetMenu_");
    host.addAndMakeVisible(menu);
    menu.setBounds(172, 5, 138, 20);
    menu.setRootFolder(folder.root().getFullPathName());
    menu.setWildcard("*.dwrp");
    menu.setCurrentPath("Preset 00000.dwrp");
    ASSERT_TRUE(popup::activate(host));
    popup::movePointer(host, menu.getScreenBounds().getCentre().toFloat());

    std::vector<juce::Rectangle<int>> shown;
    auto check = [&shown](juce::Component& window) {
        const auto user = juce::Desktop::getInstance().getDisplays().getDisplayForRect(window.getScreenBounds())->userArea;
        EXPECT_TRUE(user.contains(window.getScreenBounds())) << window.getScreenBounds().toString();
        const auto entries = popup::entriesOf(window);
        ASSERT_FALSE(entries.empty());
        for (auto* entry : entries)
        {
            EXPECT_EQ(entry->getX(), entries.front()->getX());
            EXPECT_TRUE(window.getLocalBounds().contains(entry->getBounds())) << entry->getBounds().toString();
        }
        shown.push_back(window.getScreenBounds());
    };
    popup::Script script;
    script.then(popup::openFor(100), [&] {
              check(*popup::windows().front());
              popup::pressKey(host, juce::KeyPress::downKey);
              popup::pressKey(host, juce::KeyPress::rightKey);
          })
        .then([] { return popup::windows().size() == 2; }, [&] { check(*popup::windows().back()); })
        .then([&] { popup::pressKey(host, juce::KeyPress::escapeKey); });
    script.start();
    mouse::press(menu, 5.0f, 5.0f);
    mouse::release(menu, 5.0f, 5.0f);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].intersects(shown[1])) << shown[0].toString() << " " << shown[1].toString();
    EXPECT_EQ(menu.getCurrentPath(), "Preset 00000.dwrp");
}

// The tree read is kept: showing a file, a step and a click read the disk again only when a folder
// of the tree changed since (its modification time). A folder changed in the moments before it was
// read is read again at the next look, since a change in the same moment leaves the same time.
TEST_F(OptionMenuTreeTest, TheTreeIsReadAgainOnlyWhenAFolderOfItChanged)
{
    folder.addFile("a.dwrp");
    folder.addFile("b.dwrp");
    const juce::File sub = folder.addFile("S/c.dwrp").getParentDirectory();
    const juce::Time hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
    for (const juce::File& f : { folder.root(), sub })
        ASSERT_TRUE(f.setLastModificationTime(hourAgo));
    menu.setCurrentPath("a.dwrp");
    ASSERT_EQ(menu.getNumItems(), 3);

    // A file the disk shows without a change of its folder's time is not seen: nothing is read.
    folder.addFile("S/d.dwrp");
    ASSERT_TRUE(sub.setLastModificationTime(hourAgo));
    menu.setCurrentPath("b.dwrp");
    menu.selectNext();
    EXPECT_TRUE(menu.refresh());
    EXPECT_EQ(menu.getNumItems(), 3);
    EXPECT_EQ(menu.getText(), "c");

    // Its folder's time changed: the tree is read again, and the current file found in it.
    ASSERT_TRUE(sub.setLastModificationTime(hourAgo + juce::RelativeTime::minutes(1)));
    EXPECT_TRUE(menu.refresh());
    EXPECT_EQ(menu.getNumItems(), 4);
    EXPECT_EQ(menu.getSelectedItemId(), idOf("S/c.dwrp"));

    // Read moments after a change: read again at the next look, whatever its time says.
    const juce::Time justNow = juce::Time::getCurrentTime();
    ASSERT_TRUE(sub.setLastModificationTime(justNow));
    menu.refresh();
    folder.addFile("S/e.dwrp");
    ASSERT_TRUE(sub.setLastModificationTime(justNow));
    menu.refresh();
    EXPECT_EQ(menu.getNumItems(), 5);
}

// A link the user made to a folder of the tree is a shortcut under its own name: it shows that
// folder's entries, and a file chosen there is the file where it really is.
TEST_F(OptionMenuTreeTest, AShortcutShowsTheFolderItLeadsToAndAChoiceThereIsTheRealFile)
{
    folder.addFile("Genre/Deep/Lead.dwrp");
    folder.addFile("Genre/Clean.dwrp");
    ASSERT_TRUE(folder.root().getChildFile("Genre/Deep").createSymbolicLink(folder.root().getChildFile("Shared"), true));
    menu.rebuild();
    ASSERT_EQ(menu.getNumItems(), 2);
    const auto root = entriesOf(*menu.getRootMenu());
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root[0].text, "Genre");
    EXPECT_EQ(root[1].text, "Shared");
    EXPECT_TRUE(root[1].isSubMenu && root[1].enabled);

    int shownInShortcut = 0;
    for (juce::PopupMenu::MenuItemIterator it(*menu.getRootMenu()); it.next();)
        if (it.getItem().text == "Shared")
            shownInShortcut = idShownAs(*it.getItem().subMenu, "Lead.dwrp");
    ASSERT_EQ(shownInShortcut, idOf("Genre/Deep/Lead.dwrp"));
    RecordingListener listener;
    menu.addListener(&listener);
    menu.answer = [shownInShortcut](juce::PopupMenu&) { return shownInShortcut; };
    click(menu);
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].path, "Genre\\Deep\\Lead.dwrp");
    menu.removeListener(&listener);
}

TEST_F(OptionMenuTreeTest, GetCurrentFileIsEmptyWithoutRootOrPath)
{
    folder.addFile("a.dwrp");
    EXPECT_EQ(menu.getCurrentFile(), "");
    menu.setCurrentPath("a.dwrp");
    EXPECT_NE(menu.getCurrentFile(), "");
    menu.setRootFolder("");
    EXPECT_EQ(menu.getCurrentFile(), "");
}

TEST_F(OptionMenuTreeTest, RootFolderDefaultsToTheDocumentsFolder)
{
    TirnelOptionMenuTree fresh("fresh");
    EXPECT_EQ(fresh.getRootFolder(), juce::File::getSpecialLocation(juce::File::userDocumentsDirectory));
    EXPECT_EQ(fresh.getName(), "fresh");
    EXPECT_EQ(fresh.getText(), "");
    EXPECT_EQ(fresh.findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_FALSE(fresh.isEditableOnSingleClick());
    EXPECT_FALSE(fresh.isEditableOnDoubleClick());
}

// --- the popup choice

TEST_F(OptionMenuTreeTest, ChoosingAnotherFileNotifiesBeforeTheTextChanges)
{
    folder.addFile("a.dwrp");
    folder.addFile("S/c.dwrp");
    menu.setCurrentPath("a.dwrp");
    RecordingListener listener;
    menu.addListener(&listener);

    menu.answer = [&](juce::PopupMenu&) { return idOf("S/c.dwrp"); };
    click(menu);

    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].path, "S\\c.dwrp");
    EXPECT_EQ(listener.calls[0].file, folder.root().getChildFile("S/c.dwrp").getFullPathName());
    EXPECT_EQ(listener.calls[0].text, "a");
    EXPECT_EQ(menu.getText(), "c");
    menu.removeListener(&listener);
}

TEST_F(OptionMenuTreeTest, ChoosingTheLastChosenFileAgainNotifiesOnlyWhenTheTextChanges)
{
    folder.addFile("a.dwrp");
    folder.addFile("b.dwrp");
    RecordingListener listener;
    menu.addListener(&listener);
    menu.answer = [&](juce::PopupMenu&) { return idOf("b.dwrp"); };
    click(menu);
    click(menu);
    EXPECT_EQ(listener.calls.size(), 1u);

    // After stepping away the label shows another name: picking the file again brings it back
    // and tells the listeners, this time after the text changed.
    menu.selectItem(idOf("a.dwrp"));
    click(menu);
    ASSERT_EQ(listener.calls.size(), 2u);
    EXPECT_EQ(listener.calls[1].text, "b");
    EXPECT_EQ(menu.getText(), "b");
    menu.removeListener(&listener);
}


TEST_F(OptionMenuTreeTest, AChoiceLoadsTheFileShownEvenWhenTheTreeWasReadAgainMeanwhile)
{
    folder.addFile("b.dwrp");
    folder.addFile("S/c.dwrp");
    menu.setCurrentPath("S\\c.dwrp");
    RecordingListener listener;
    menu.addListener(&listener);

    menu.answer = [&](juce::PopupMenu& shown) {
        // While the popup is open a new file that sorts first arrives and the editor's timer
        // reads the tree again: every id of the new list is one above the shown one.
        folder.addFile("A/a.dwrp");
        menu.setCurrentPath("S\\c.dwrp");
        EXPECT_EQ(idOf("b.dwrp"), 3);
        return idShownAs(shown, "b.dwrp");
    };
    click(menu);

    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].path, "b.dwrp");
    EXPECT_EQ(listener.calls[0].file, folder.root().getChildFile("b.dwrp").getFullPathName());
    EXPECT_EQ(menu.getText(), "b");
    menu.removeListener(&listener);
}

TEST(IrMenuPopup, AChoiceLoadsTheFileShownEvenWhenTheMenuMovedToAnotherFolderMeanwhile)
{
    MenuTestFolder folder;
    const juce::File first = folder.addFile("Cabs/First.wav");
    const juce::File room = folder.addFile("Cabs/Room.wav");
    const juce::File other = folder.addFile("Other/Hall.wav");
    folder.addFile("Other/Room.wav");
    ScriptedMenu<TirnelIrMenu> menu("irMenu_");
    menu.setWildcard("*.wav");
    menu.setIrFile(first.getFullPathName());
    RecordingListener listener;
    menu.addListener(&listener);

    menu.answer = [&](juce::PopupMenu& shown) {
        // A program change by the host moves the menu to its own impulse response's folder.
        menu.setIrFile(other.getFullPathName());
        return idShownAs(shown, "Room.wav");
    };
    click(menu);

    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].file, room.getFullPathName());
    EXPECT_EQ(menu.getCurrentFile(), room.getFullPathName());
    EXPECT_EQ(menu.getText(), "Room");
    menu.removeListener(&listener);
}

TEST_F(OptionMenuTreeTest, DismissedPopupChangesNothing)
{
    folder.addFile("a.dwrp");
    folder.addFile("b.dwrp");
    menu.setCurrentPath("a.dwrp");
    RecordingListener listener;
    menu.addListener(&listener);
    for (int result : { 0, -1 })
    {
        menu.answer = [result](juce::PopupMenu&) { return result; };
        click(menu);
    }
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(menu.getText(), "a");
    EXPECT_EQ(menu.getCurrentPath(), "a.dwrp");
    menu.removeListener(&listener);
}

TEST_F(OptionMenuTreeTest, ClickReadsTheTreeFromDiskAgain)
{
    folder.addFile("a.dwrp");
    menu.setCurrentPath("a.dwrp");
    folder.addFile("New/n.dwrp");
    menu.answer = [&](juce::PopupMenu& shown) {
        EXPECT_EQ(entriesOf(shown).size(), 2u);
        return idOf("New/n.dwrp");
    };
    click(menu);
    EXPECT_EQ(menu.timesShown, 1);
    EXPECT_EQ(menu.getCurrentPath(), "New\\n.dwrp");
}

TEST_F(OptionMenuTreeTest, TreeWithoutFilesShowsNoPopup)
{
    folder.addFolder("Empty");
    click(menu);
    EXPECT_EQ(menu.timesShown, 0);
}

// The preset menu of a folder without presets (or of one not made yet) opens on a disabled entry
// that says so and names the folder, and a click on it changes nothing.
TEST(PresetMenuPopup, APresetFolderWithoutPresetsOpensOnANoteNamingIt)
{
    MenuTestFolder folder;
    folder.addFolder("Empty");
    folder.addFile("notes.txt");
    for (const juce::File& root : { folder.root(), folder.root().getChildFile("Not made yet") })
    {
        ScriptedMenu<TirnelPresetMenu> presets { "presetMenu_" };
        presets.setRootFolder(root.getFullPathName());
        presets.setWildcard("*.dwrp");
        presets.setCurrentPath("A Clean.dwrp");
        std::vector<MenuEntry> shown;
        presets.answer = [&shown](juce::PopupMenu& popup) {
            shown = entriesOf(popup);
            return 0;
        };
        click(presets);
        ASSERT_EQ(presets.timesShown, 1);
        ASSERT_FALSE(shown.empty());
        const MenuEntry& note = shown.back();
        EXPECT_EQ(note.text, "The preset folder holds no presets: \"" + root.getFullPathName() + "\"");
        EXPECT_FALSE(note.enabled);
        EXPECT_EQ(presets.getText(), "A Clean*");
        EXPECT_EQ(presets.getCurrentPath(), "A Clean.dwrp");
    }
}

TEST_F(OptionMenuTreeTest, MenuDeletedWhileItsPopupIsOpenIsLeftAlone)
{
    folder.addFile("a.dwrp");
    auto owned = std::make_unique<ScriptedMenu<TirnelOptionMenuTree>>("owned");
    owned->setRootFolder(folder.root().getFullPathName());
    owned->setWildcard("*.dwrp");
    RecordingListener listener;
    owned->addListener(&listener);
    auto* raw = owned.get();
    raw->answer = [&](juce::PopupMenu&) {
        owned.reset();
        return 1;
    };
    click(*raw);
    EXPECT_EQ(owned, nullptr);
    EXPECT_TRUE(listener.calls.empty());
}
