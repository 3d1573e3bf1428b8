#include "DialogTestSupport.h"
#include "FolderFirstFileList.h"
#include "MouseEvents.h"
#include "TirnelFileBrowser.h"
#include "TirnelIrMenu.h"

#include <gtest/gtest.h>

#include <functional>

using namespace DialogTestSupport;

namespace
{
// The names the panel lists in its folder, sorted.
juce::StringArray listedNames(TirnelFileBrowser& panel)
{
    juce::StringArray names = rowNames(visibleFileList(*panel.getBrowserComponent()));
    names.sort(true);
    return names;
}

// The files the impulse-response menu offers in the folder of the current one, in its order.
juce::String irMenuOrder(const juce::File& current)
{
    TirnelIrMenu menu("menu");
    menu.setWildcard("*.wav");
    menu.setIrFile(current.getFullPathName());
    juce::StringArray names;
    for (int id = 1; id <= menu.getNumItems(); ++id)
        names.add(juce::File(menu.getItemPath(id)).getFileName());
    return names.joinIntoString(", ");
}

// Hands a shown panel of each mode in the window, listing the folder and placed as the editor
// places them, to the check.
void forEachPanel(DesktopHost& host, const juce::File& folder,
                  const std::function<void(TirnelFileBrowser&, int mode)>& check)
{
    for (const int mode : { TirnelFileBrowser::openMode, TirnelFileBrowser::saveMode })
    {
        TirnelFileBrowser panel { "panel", "Panel", folder, "*.wav", mode, 2, 6 };
        host.addChildComponent(panel);
        panel.setBounds(20, 80, 610, 480);
        panel.show();
        check(panel, mode);
        panel.hide();
    }
}

// Its rows, top first.
juce::StringArray shownRows(TirnelFileBrowser& panel) { return rowNames(visibleFileList(*panel.getBrowserComponent())); }
}

TEST(TirnelFileBrowser, ListsFilesOfItsPatternAndEveryFileForABlankPattern)
{
    TemporaryFolder folder;
    folder.get().getChildFile("Sub").createDirectory();
    folder.get().getChildFile("notes.txt").replaceWithText("x");
    writeWavFile(folder.get().getChildFile("Room.wav"));
    DesktopHost host;

    const struct
    {
        const char* pattern;
        juce::StringArray names;
    } cases[] = { { "*.wav", { "Room.wav", "Sub" } }, { "  ", { "notes.txt", "Room.wav", "Sub" } },
                  { "", { "notes.txt", "Room.wav", "Sub" } } };
    for (const auto& c : cases)
    {
        TirnelFileBrowser panel { "panel", "Load", folder.get(), c.pattern, TirnelFileBrowser::openMode, 2, 6 };
        host.addChildComponent(panel);
        panel.show();
        EXPECT_EQ(listedNames(panel), c.names) << "pattern '" << c.pattern << "'";
        panel.hide();
    }
}

TEST(TirnelFileBrowser, OtherModesBuildNothingAndNeverShow)
{
    DesktopHost host;
    TirnelFileBrowser panel { "panel", "Load", juce::File(), "*", 3, 1, 1 };
    host.addChildComponent(panel);
    EXPECT_EQ(panel.getNumChildComponents(), 0);
    EXPECT_EQ(panel.getBrowserComponent(), nullptr);
    panel.show();
    panel.timerCallback();
    panel.newFolderClicked();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.isCurrentlyModal(false));
}

TEST(TirnelFileBrowser, AModalParentIsSuspendedWhileShownAndRestoredAfter)
{
    TemporaryFolder folder;
    DesktopHost host;
    juce::Component parent;
    host.addAndMakeVisible(parent);
    parent.setBounds(host.getLocalBounds());
    TirnelFileBrowser panel { "panel", "Load", folder.get(), "*.wav", TirnelFileBrowser::openMode, 2, 6 };
    parent.addChildComponent(panel);
    parent.enterModalState(false);

    panel.setParentModal(true);
    panel.show();
    EXPECT_FALSE(parent.isCurrentlyModal(false));
    EXPECT_TRUE(panel.isCurrentlyModal());
    postClick(*findChild<juce::Button>(panel, "CANCEL"));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(parent.isCurrentlyModal());
    parent.exitModalState(0);
}

TEST(TirnelFileBrowser, BothPanelsShowFoldersFirstThenFilesInTheMenusOrderWithoutHiddenOnes)
{
    TemporaryFolder folder;
    for (const char* name : { "IR 10.wav", "._IR 2.wav", "IR 2.wav", "ir 1.wav", ".hidden.wav", "IR 11.wav" })
        writeWavFile(folder.get().getChildFile(name));
    for (const char* name : { "Set 10", ".cache", "Set 9", "b" })
        folder.get().getChildFile(name).createDirectory();
    const juce::StringArray files { "ir 1.wav", "IR 2.wav", "IR 10.wav", "IR 11.wav" };
    EXPECT_EQ(irMenuOrder(folder.get().getChildFile("IR 2.wav")), files.joinIntoString(", "));
    DesktopHost host;
    forEachPanel(host, folder.get(), [&](TirnelFileBrowser& panel, int mode) {
        juce::StringArray expected { "b", "Set 9", "Set 10" };
        expected.addArray(files);
        EXPECT_EQ(shownRows(panel).joinIntoString(", "), expected.joinIntoString(", ")) << mode;

        // A folder made while the panel is open takes its place among the folders.
        folder.get().getChildFile("Set 1").createDirectory();
        panel.rescan();
        expected.insert(1, "Set 1");
        EXPECT_EQ(shownRows(panel).joinIntoString(", "), expected.joinIntoString(", ")) << mode;
        folder.get().getChildFile("Set 1").deleteRecursively();
    });
}

TEST(TirnelFileBrowser, AccentedNamesAreListedAmongTheirBaseLettersInTheMenuAndBothPanels)
{
    TemporaryFolder folder;
    const juce::StringArray files { "A very long name for a cabinet.wav", "BIG CAB.WAV", "Eddie.wav",
                                    juce::String(juce::CharPointer_UTF8("\xc3\x89mile Cab 4x12.wav")), "Fane.wav" };
    for (const auto& name : files)
        writeWavFile(folder.get().getChildFile(name));
    EXPECT_EQ(irMenuOrder(folder.get().getChildFile("Eddie.wav")), files.joinIntoString(", "));
    DesktopHost host;
    forEachPanel(host, folder.get(), [&files](TirnelFileBrowser& panel, int mode) {
        EXPECT_EQ(shownRows(panel).joinIntoString(", "), files.joinIntoString(", ")) << mode;
    });
}

// The framework's list keeps its selection as a row number, which a rescan that adds rows
// points at another entry; the panel's highlight must stay on the entry the user chose, and
// never show one file while the name box, which OK acts on, names another.
TEST(TirnelFileBrowser, ARescanKeepsTheHighlightOnItsEntryAndNeverOnAFileTheNameBoxDoesNotName)
{
    TemporaryFolder folder;
    for (const char* name : { "b.wav", "c.wav" })
        writeWavFile(folder.get().getChildFile(name));
    createdFolder(folder.get().getChildFile("Sub"));
    const struct
    {
        const char* clicked;
        const char* typedAfter; // typed into the name box after the click, or nothing
        const char* highlighted;
        const char* name;
    } cases[] = {
        { "c.wav", "", "c.wav", "c.wav" },
        { "c.wav", "new.wav", "", "new.wav" },
        { "Sub", "", "Sub", "" },
    };
    DesktopHost host;
    mouse::Pointer pointer(host);
    for (const auto& c : cases)
        forEachPanel(host, folder.get(), [&folder, &c, &pointer](TirnelFileBrowser& panel, int mode) {
            juce::FileBrowserComponent& browser = *panel.getBrowserComponent();
            juce::ListBox& list = visibleFileList(browser);
            pointer.pause();
            pointer.click(rowCentre(list, rowNamed(list, c.clicked)));
            deliverPending();
            ASSERT_EQ(highlightedName(list), juce::String(c.clicked)) << mode;
            if (juce::String(c.typedAfter).isNotEmpty())
            {
                nameBox(browser).setText(c.typedAfter);
                deliverPending();
            }

            // Entries that sort before both, among the folders and among the files.
            writeWavFile(folder.get().getChildFile("a.wav"));
            createdFolder(folder.get().getChildFile("Aaa"));
            panel.rescan();
            visibleFileList(browser);
            EXPECT_EQ(highlightedName(list), juce::String(c.highlighted)) << mode << " " << c.clicked << " " << c.typedAfter;
            EXPECT_EQ(nameBox(browser).getText(), juce::String(c.name)) << mode << " " << c.clicked << " " << c.typedAfter;

            folder.get().getChildFile("a.wav").deleteFile();
            folder.get().getChildFile("Aaa").deleteRecursively();
        });
}

// A panel hidden in the editor costs nothing whatever its folder holds: neither it nor the
// framework's own list behind it reads the folder, not when it is made, nor when the framework
// rereads at the program's return to the front. Shown, it lists its folder at once, and the folder
// it moves to.
TEST(TirnelFileBrowser, AHiddenPanelReadsNothingAndAShownOneListsItsFolderAtOnce)
{
    TemporaryFolder folder;
    for (const char* name : { "b.wav", "a.wav" })
        writeWavFile(folder.get().getChildFile(name));
    writeWavFile(folder.get().getChildFile("Sub/c.wav"));
    DesktopHost host;
    for (const int mode : { TirnelFileBrowser::openMode, TirnelFileBrowser::saveMode })
    {
        TirnelFileBrowser panel { "panel", "Panel", folder.get(), "*.wav", mode, 2, 6 };
        host.addChildComponent(panel);
        panel.setBounds(20, 80, 610, 480);
        juce::FileBrowserComponent& browser = *panel.getBrowserComponent();
        const auto& frameworkList = browser.getDisplayComponent()->directoryContentsList;
        auto readsNothing = [&] {
            deliverPending();
            EXPECT_EQ(frameworkList.getNumFiles(), 0) << mode;
            EXPECT_FALSE(frameworkList.isStillLoading()) << mode;
            EXPECT_TRUE(rowNames(*FolderFirstFileList::of(browser)).isEmpty()) << mode;
        };
        readsNothing();
        browser.refresh();
        panel.rescan();
        readsNothing();

        panel.show();
        juce::ListBox& list = *FolderFirstFileList::of(browser);
        EXPECT_EQ(rowNames(list), juce::StringArray({ "Sub", "a.wav", "b.wav" })) << mode;
        browser.setRoot(folder.get().getChildFile("Sub"));
        EXPECT_EQ(rowNames(list), juce::StringArray({ "c.wav" })) << mode;
        EXPECT_EQ(frameworkList.getNumFiles(), 0) << mode;

        panel.hide();
        browser.setRoot(folder.get());
        readsNothing();
    }
}
