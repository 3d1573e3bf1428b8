#include "DialogTestSupport.h"
#include "TirnelFileBrowser.h"

#include <gtest/gtest.h>

using namespace DialogTestSupport;

namespace
{
// The names the panel lists in its folder once the background scan has finished.
juce::StringArray listedNames(TirnelFileBrowser& panel)
{
    const auto& list = panel.getBrowserComponent()->getDisplayComponent()->directoryContentsList;
    deliverUntil([&list] { return !list.isStillLoading(); });
    juce::StringArray names;
    for (int i = 0; i < list.getNumFiles(); ++i)
        names.add(list.getFile(i).getFileName());
    names.sort(true);
    return names;
}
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
