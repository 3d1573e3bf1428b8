/*
 * Checks the question that asks before a preset is saved over. The fixture puts a processor, a
 * preset menu rooted at a temporary preset folder, and the question on a desktop host, and ask()
 * fills in the path and shows the question as the save panel would. OK must write the processor's
 * state over the file, keep the path relative to the preset folder with backslashes in both the
 * processor and the menu, and close. CANCEL, and any path that does not name a file inside the
 * preset folder, must leave every file as it was.
 */
#include "DialogTestSupport.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "TirnelOverwriteComponent.h"
#include "TirnelPresetMenu.h"

#include <gtest/gtest.h>

using namespace DialogTestSupport;

namespace
{
struct OverwriteFixture : public ::testing::Test
{
    OverwriteFixture()
    {
        // The processor and the menu get the same preset folder, so the relative path each keeps
        // after a save can be compared with one string.
        processor.setPresetFolder(presetFolder);
        presetFolder.getChildFile("Clean").createDirectory();
        existing.replaceWithText("old");
        menu.setRootFolder(presetFolder.getFullPathName());
        menu.setWildcard("*.dwrp");
        host.addChildComponent(question);
        question.setBounds(82, 225, 486, 200);
    }
    ~OverwriteFixture() override
    {
        // Hiding the question first and then delivering what is queued lets any posted click or
        // modal callback run while the question, menu and processor still exist.
        question.hide();
        deliverPending();
    }
    void ask(const juce::String& path)
    {
        // The question is given the full path of the preset, not the relative one it later stores.
        question.presetPath_ = path;
        question.setMessage("Are you sure you want to overwrite this preset?");
        question.show(2, 1);
    }

    // Members are built in this order and destroyed in reverse: the folder comes before the paths
    // built from it, and the question comes last because it holds pointers to the processor and
    // the menu.
    TemporaryFolder folder;
    juce::File presetFolder = folder.get().getChildFile("Presets").getChildFile("DurovexCorvantis");
    juce::File existing = presetFolder.getChildFile("Clean").getChildFile("Lead.dwrp");
    DurovexCorvantisAudioProcessor processor;
    TirnelPresetMenu menu { "presetMenu_" };
    DesktopHost host;
    TirnelOverwriteComponent question { "overwritePresetComponent_", &processor, &menu };
};
}

TEST_F(OverwriteFixture, OkSavesTheStateOverTheFileThroughTheMenuAndCloses)
{
    // The state is taken before the click so the file written can be compared with it as XML,
    // ignoring whitespace differences.
    const auto expected = processor.createStateXml(true);
    ask(existing.getFullPathName());
    postClick(*findChild<juce::Button>(question, "OK"));

    auto xml = juce::XmlDocument::parse(existing);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->isEquivalentTo(juce::XmlDocument::parse(expected->toString()).get(), false));
    // The stored path is relative to the preset folder and uses a backslash as its separator.
    EXPECT_EQ(processor.getCurrentPresetPath(), "Clean\\Lead.dwrp");
    EXPECT_EQ(menu.getCurrentPath(), "Clean\\Lead.dwrp");
    EXPECT_FALSE(question.isVisible());
    EXPECT_FALSE(question.isCurrentlyModal(false));
}

TEST_F(OverwriteFixture, CancelSavesNothing)
{
    const juce::String pathBefore = processor.getCurrentPresetPath();
    ask(existing.getFullPathName());
    postClick(*findChild<juce::Button>(question, "CANCEL"));
    EXPECT_EQ(existing.loadFileAsString(), "old");
    EXPECT_EQ(processor.getCurrentPresetPath(), pathBefore);
    EXPECT_FALSE(question.isVisible());
}

TEST_F(OverwriteFixture, APathOutsideThePresetFolderIsNeverWritten)
{
    const juce::File outside = folder.get().getChildFile("Presets").getChildFile("DurovexCorvantis2.dwrp");
    outside.replaceWithText("old");
    // A full path outside the preset folder and a bare relative path are both refused, yet OK
    // still closes the question each time.
    for (const juce::String& path : { outside.getFullPathName(), juce::String("Clean\\Lead.dwrp") })
    {
        ask(path);
        postClick(*findChild<juce::Button>(question, "OK"));
        EXPECT_FALSE(question.isVisible()) << path;
    }
    EXPECT_EQ(outside.loadFileAsString(), "old");
    EXPECT_EQ(existing.loadFileAsString(), "old");
}

// With no processor and no menu there is nothing to save from or select, so OK only hides the
// question.
TEST(TirnelOverwriteComponent, WithoutProcessorOrMenuOkOnlyCloses)
{
    TemporaryFolder folder;
    const juce::File file = folder.get().getChildFile("a.dwrp");
    file.replaceWithText("old");
    DesktopHost host;
    TirnelOverwriteComponent question { "question", nullptr, nullptr };
    host.addChildComponent(question);
    question.presetPath_ = file.getFullPathName();
    question.show(2, 1);
    postClick(*findChild<juce::Button>(question, "OK"));
    EXPECT_FALSE(question.isVisible());
    EXPECT_EQ(file.loadFileAsString(), "old");
}
