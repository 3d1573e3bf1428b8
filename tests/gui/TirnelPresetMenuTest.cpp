/*
 * Tests the preset menu against real files: each test gets a fresh temporary folder that both the
 * menu and a real audio processor use as their preset root. Tests add files there, then drive the
 * menu by setting the current path, stepping, choosing popup items, loading, saving and checking
 * for changes. They read back the shown text, the '*' marker, the selected item id and the current
 * path. Current paths come back relative to the root with backslash separators, while inputs may
 * use either separator or a full path. Saves return a PresetFileWriter::Outcome, and a save that
 * fails must leave both the menu and the files as they were.
 */
#include "DurovexCorvantisAudioProcessor.h"
#include "FullDiskPresetMenu.h"
#include "MenuTestFolder.h"
#include "PresetFileWriter.h"
#include "ReadOnlyFolder.h"
#include "TirnelPresetMenu.h"

#include <gtest/gtest.h>

namespace
{
// Parameter the tests use to tell presets apart: writePreset stores a value here, and each load is
// checked by reading this parameter back.
constexpr int ampVolumeIndex = 14;

// The menu takes juce::Label listeners; each notification it sends adds one to calls, so a test
// can tell a reload from a choice that did nothing.
struct CountingListener : juce::Label::Listener
{
    int calls = 0;
    void labelTextChanged(juce::Label*) override { ++calls; }
};

// Members are built in declaration order, so the temporary folder exists before the menu and
// processor and is destroyed after them.
class PresetMenuTest : public ::testing::Test
{
protected:
    MenuTestFolder folder;
    // Setting its full flag makes a save report diskFull, but only where
    // FullDiskPresetMenu::isAvailable() holds (see the save-failure test).
    FullDiskPresetMenu menu { "presetMenu" };
    DurovexCorvantisAudioProcessor processor;

    void SetUp() override
    {
        // Menu and processor get the same root, so a relative path given to either resolves to the
        // same file; only names matching the wildcard are listed, and a later test shows the
        // extension matches in any letter case.
        menu.setRootFolder(folder.root().getFullPathName());
        menu.setWildcard("*.dwrp");
        processor.setPresetFolder(folder.root());
    }
    // A preset file holding the processor's current setting with ampVolumeIndex at the value.
    juce::File writePreset(const juce::String& relativePath, float volume)
    {
        // The processor's value is saved and put back, so only the written file carries the new
        // volume and later checks start from the processor's earlier state.
        const float before = processor.getParameter(ampVolumeIndex);
        processor.setParameter(ampVolumeIndex, volume);
        const juce::File file = folder.addFile(relativePath, processor.createStateXml(true)->toString());
        processor.setParameter(ampVolumeIndex, before);
        return file;
    }
    // Item id of a path in the menu's list; the tests treat 0 as "not listed".
    int idOf(const juce::String& relativePath) const { return folder.itemIdIn(menu, relativePath); }
};
}

// The second markModified must not add a second '*'.
TEST_F(PresetMenuTest, MarkModifiedAppendsOneMarker)
{
    folder.addFile("Clean.dwrp");
    menu.setCurrentPath("Clean.dwrp");
    menu.markModified();
    menu.markModified();
    EXPECT_EQ(menu.getText(), "Clean*");
    EXPECT_TRUE(menu.isModified());
}

// A current path that is not in the tree shows its bare name with the marker, while the selection
// stays on the id a.dwrp held (1, the only item).
TEST_F(PresetMenuTest, PresetNotInTheTreeShowsAsModified)
{
    folder.addFile("a.dwrp");
    menu.setCurrentPath("a.dwrp");
    menu.setCurrentPath("Lost/Lead.dwrp");
    EXPECT_EQ(menu.getText(), "Lead*");
    EXPECT_TRUE(menu.isModified());
    EXPECT_EQ(menu.getSelectedItemId(), 1);
    // Already marked, so the text keeps exactly one '*'.
    menu.markModified();
    EXPECT_EQ(menu.getText(), "Lead*");

    // Returning to a listed preset clears the marker.
    menu.setCurrentPath("a.dwrp");
    EXPECT_EQ(menu.getText(), "a");
    EXPECT_FALSE(menu.isModified());
}

TEST_F(PresetMenuTest, PresetsOfAnyLetterCaseAreListedAndSteppedInNameOrder)
{
    // Created out of order; a case-sensitive order would put the capitals first.
    for (const char* path : { "Echo.dwrp", "zulu/z.dwrp", "charlie.DWRP", "alpha.dwrp", "Mike/m.dwrp", "Delta.Dwrp",
                              "bravo.dwrp" })
        folder.addFile(path);
    // An upper-case extension still counts as a listed preset, so no marker is shown.
    menu.setCurrentPath("charlie.DWRP");

    EXPECT_EQ(menu.getText(), "charlie");
    EXPECT_FALSE(menu.isModified());
    // Ids put folder entries first, then root files, each group ordered ignoring case: Mike before
    // zulu, then alpha through Echo as ids 3 to 7.
    const char* const inIdOrder[] = { "Mike/m.dwrp", "zulu/z.dwrp", "alpha.dwrp", "bravo.dwrp",
                                      "charlie.DWRP", "Delta.Dwrp", "Echo.dwrp" };
    ASSERT_EQ(menu.getNumItems(), 7);
    for (int id = 1; id <= 7; ++id)
        EXPECT_EQ(idOf(inIdOrder[id - 1]), id) << inIdOrder[id - 1];

    // Starting from charlie (id 5), next goes to Delta (6) and Echo (7), then wraps to Mike (1);
    // previous from Mike wraps back to Echo and walks down to bravo (4).
    const struct
    {
        bool next;
        const char* path;
    } steps[] = { { true, "Delta.Dwrp" }, { true, "Echo.dwrp" }, { true, "Mike\\m.dwrp" }, { false, "Echo.dwrp" },
                  { false, "Delta.Dwrp" }, { false, "charlie.DWRP" }, { false, "bravo.dwrp" } };
    for (const auto& step : steps)
    {
        // The conditional is used only for its side effect on the menu.
        step.next ? menu.selectNext() : menu.selectPrevious();
        EXPECT_EQ(menu.getCurrentPath(), step.path);
    }
}

// Stepping to another preset drops the marker left on the one before.
TEST_F(PresetMenuTest, SteppingClearsTheMarker)
{
    folder.addFile("a.dwrp");
    folder.addFile("b.dwrp");
    menu.setCurrentPath("a.dwrp");
    menu.markModified();
    menu.selectNext();
    EXPECT_FALSE(menu.isModified());
    // The shown text must not end in the marker.
    EXPECT_EQ(menu.getText().getLastCharacter() == '*', false);
}

TEST_F(PresetMenuTest, ChoosingTheShownPresetWithTheMarkerNotifies)
{
    folder.addFile("a.dwrp");
    folder.addFile("b.dwrp");
    CountingListener listener;
    menu.addListener(&listener);
    // The list is built so the popup ids exist before any item is chosen.
    menu.rebuild();
    // The first choice loads a.dwrp and notifies once.
    menu.choosePopupItem(idOf("a.dwrp"));
    ASSERT_EQ(listener.calls, 1);

    // Unchanged and chosen again: nothing to reload.
    menu.choosePopupItem(idOf("a.dwrp"));
    EXPECT_EQ(listener.calls, 1);

    // Changed: choosing it again reloads it.
    menu.markModified();
    // Once marked, choosing the same item again reloads it: a second notification, and the marker
    // is cleared.
    menu.choosePopupItem(idOf("a.dwrp"));
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(menu.getText(), "a");
    EXPECT_FALSE(menu.isModified());
    menu.removeListener(&listener);
}

TEST_F(PresetMenuTest, LoadReadsBareNamesInTheRootAndFullPaths)
{
    // The two presets hold different volumes, so each load can be told apart by the value it
    // leaves.
    writePreset("Warm.dwrp", 0.9f);
    writePreset("Sub/Cold.dwrp", 0.2f);

    EXPECT_EQ(menu.loadPresetFile(&processor, "Warm.dwrp"), DurovexCorvantisAudioProcessor::presetLoaded);
    EXPECT_NEAR(processor.getParameter(ampVolumeIndex), 0.9f, 1e-4f);

    const juce::String full = folder.root().getChildFile("Sub/Cold.dwrp").getFullPathName();
    EXPECT_EQ(menu.loadPresetFile(&processor, full), DurovexCorvantisAudioProcessor::presetLoaded);
    EXPECT_NEAR(processor.getParameter(ampVolumeIndex), 0.2f, 1e-4f);

    // A relative path with a backslash separator loads the same file.
    EXPECT_EQ(menu.loadPresetFile(&processor, "Sub\\Cold.dwrp"), DurovexCorvantisAudioProcessor::presetLoaded);
}

TEST_F(PresetMenuTest, LoadOfWhatIsNoPresetFileLeavesTheProcessorUntouched)
{
    writePreset("Sub/Cold.dwrp", 0.2f);
    processor.setParameter(ampVolumeIndex, 0.7f);
    // The cases are an empty path, a folder given by relative name, the same folder by full path,
    // and a file that does not exist; each must return 0 and leave the volume at 0.7.
    const juce::String cases[] = { "", "Sub", folder.root().getChildFile("Sub").getFullPathName(), "Missing.dwrp" };
    for (const auto& path : cases)
    {
        EXPECT_EQ(menu.loadPresetFile(&processor, path), 0) << path;
        EXPECT_NEAR(processor.getParameter(ampVolumeIndex), 0.7f, 1e-6f) << path;
    }
    // A null processor loads nothing and also returns 0.
    EXPECT_EQ(menu.loadPresetFile(nullptr, "Sub/Cold.dwrp"), 0);
}

TEST_F(PresetMenuTest, LoadOfAFileThatIsNotXmlReportsTheProcessorsFailure)
{
    // The file exists and matches the wildcard, so the failure comes from the processor reading
    // it, not from the menu's path checks.
    folder.addFile("Broken.dwrp", "not xml at all");
    processor.setParameter(ampVolumeIndex, 0.7f);
    EXPECT_EQ(menu.loadPresetFile(&processor, "Broken.dwrp"), DurovexCorvantisAudioProcessor::readFailed);
    EXPECT_NEAR(processor.getParameter(ampVolumeIndex), 0.7f, 1e-6f);
}

TEST_F(PresetMenuTest, SaveToAFullPathInsideTheRootMakesItCurrent)
{
    folder.addFile("a.dwrp");
    // Lost.dwrp is not in the tree, so the menu starts out marked and the save must clear that.
    menu.setCurrentPath("Lost.dwrp");
    ASSERT_TRUE(menu.isModified());
    processor.setParameter(ampVolumeIndex, 0.33f);

    const juce::File target = folder.root().getChildFile("Crunch/Big.dwrp");
    // The Crunch folder does not exist yet, so the save must create it.
    menu.savePresetFile(&processor, target.getFullPathName());

    ASSERT_TRUE(target.existsAsFile());
    EXPECT_EQ(menu.getText(), "Big");
    EXPECT_FALSE(menu.isModified());
    // Given as a full path, the current path is stored relative to the root.
    EXPECT_EQ(menu.getCurrentPath(), "Crunch\\Big.dwrp");
    // The new file has an id, so the list was rebuilt after writing.
    EXPECT_EQ(menu.getSelectedItemId(), idOf("Crunch/Big.dwrp"));
    EXPECT_EQ(menu.getCurrentFile(), target.getFullPathName());

    // The volume is changed, then the saved file is loaded back to show that it holds 0.33.
    processor.setParameter(ampVolumeIndex, 0.8f);
    EXPECT_EQ(menu.loadPresetFile(&processor, menu.getCurrentPath()), DurovexCorvantisAudioProcessor::presetLoaded);
    EXPECT_NEAR(processor.getParameter(ampVolumeIndex), 0.33f, 1e-4f);
}

TEST_F(PresetMenuTest, SaveToARelativePathOverwritesAndCreatesFolders)
{
    // Old.dwrp starts at 0.1; saving over it at 0.6 and loading it back tells an overwrite apart
    // from a kept file.
    writePreset("Old.dwrp", 0.1f);
    processor.setParameter(ampVolumeIndex, 0.6f);
    menu.savePresetFile(&processor, "Old.dwrp");
    menu.savePresetFile(&processor, "New/Deeper/Fresh.dwrp");

    EXPECT_TRUE(folder.root().getChildFile("New/Deeper/Fresh.dwrp").existsAsFile());
    // Both missing folder levels are created, and the last save becomes the current path.
    EXPECT_EQ(menu.getCurrentPath(), "New\\Deeper\\Fresh.dwrp");
    processor.setParameter(ampVolumeIndex, 0.0f);
    menu.loadPresetFile(&processor, "Old.dwrp");
    EXPECT_NEAR(processor.getParameter(ampVolumeIndex), 0.6f, 1e-4f);
}

TEST_F(PresetMenuTest, SaveNeverWritesOutsideTheRoot)
{
    MenuTestFolder outside;
    folder.addFile("a.dwrp");
    menu.setCurrentPath("a.dwrp");
    // A full path that holds the root's path as text but lies elsewhere, a relative path
    // climbing out, and a plain outside path.
    const juce::File nested = outside.root().getChildFile(folder.root().getFullPathName().substring(1) + "/x.dwrp");
    // The second and third cases climb out of the root, the third by going into Sub and back up
    // twice.
    const juce::String cases[] = { nested.getFullPathName(), "..\\escaped.dwrp", "Sub/../../escaped.dwrp",
                                   outside.root().getChildFile("y.dwrp").getFullPathName() };
    for (const auto& path : cases)
    {
        menu.savePresetFile(&processor, path);
        // Each refused save keeps a.dwrp current.
        EXPECT_EQ(menu.getCurrentPath(), "a.dwrp") << path;
    }
    EXPECT_FALSE(nested.exists());
    EXPECT_FALSE(folder.root().getSiblingFile("escaped.dwrp").exists());
    // Searched recursively, the outside folder must hold no files at all.
    EXPECT_TRUE(outside.root().findChildFiles(juce::File::findFiles, true, "*").isEmpty());
}

TEST_F(PresetMenuTest, CheckModifiedComparesTheFileWithTheProcessor)
{
    processor.setParameter(ampVolumeIndex, 0.4f);
    menu.savePresetFile(&processor, "Mine.dwrp");
    // Right after saving, the file matches the processor, so no marker is added.
    menu.checkModified(&processor);
    EXPECT_FALSE(menu.isModified());
    EXPECT_EQ(menu.getText(), "Mine");

    processor.setParameter(ampVolumeIndex, 0.5f);
    // With a null processor nothing is compared, so the earlier change goes unmarked.
    menu.checkModified(nullptr);
    EXPECT_FALSE(menu.isModified());
    // Now the file (0.4) differs from the processor (0.5), so the marker appears.
    menu.checkModified(&processor);
    EXPECT_TRUE(menu.isModified());
    EXPECT_EQ(menu.getText(), "Mine*");
}

TEST_F(PresetMenuTest, CheckModifiedIgnoresAMissingFile)
{
    processor.setParameter(ampVolumeIndex, 0.4f);
    menu.savePresetFile(&processor, "Mine.dwrp");
    processor.setParameter(ampVolumeIndex, 0.5f);
    // With the file gone there is nothing to compare, so no marker is added even though the volume
    // differs.
    folder.root().getChildFile("Mine.dwrp").deleteFile();
    menu.checkModified(&processor);
    EXPECT_FALSE(menu.isModified());
    EXPECT_EQ(menu.getText(), "Mine");
}

TEST_F(PresetMenuTest, SaveOntoAFolderKeepsTheFolder)
{
    // A folder named like a preset sits where the save would write.
    const juce::File empty = folder.addFolder("Empty.dwrp");
    folder.addFile("Clean.dwrp");
    menu.setCurrentPath("Clean.dwrp");
    EXPECT_EQ(menu.savePresetFile(&processor, "Empty.dwrp"), PresetFileWriter::Outcome::folderInTheWay);
    EXPECT_TRUE(empty.isDirectory());
    EXPECT_EQ(menu.getText(), "Clean");
}

// A save that does not write its file says why and leaves the menu on the preset in use, as it
// was shown (name and marker); the files keep what they held. A name longer than the file system
// takes is refused before anything is written.
TEST_F(PresetMenuTest, ASaveThatDoesNotWriteLeavesTheMenuAsItWasAndSaysWhy)
{
    using Outcome = PresetFileWriter::Outcome;
    // 251 letters plus ".dwrp" is 256 characters, one more than the 255 common file systems allow
    // in a name.
    const juce::String longName = juce::String::repeatedString("n", 251) + ".dwrp";
    const struct
    {
        const char* what;
        juce::String path;
        Outcome outcome;
        bool fullDisk;
    } cases[] = {
        { "a name too long for the file system", longName, Outcome::nameTooLong, false },
        { "a file in the place of its folder", "Blocked/Lead.dwrp", Outcome::folderNotWritable, false },
        { "a folder of that name", "Empty.dwrp", Outcome::folderInTheWay, false },
        { "a full disk", "Lead.dwrp", Outcome::diskFull, true },
    };
    folder.addFile("Clean.dwrp");
    // A plain file named Blocked stands where the Blocked folder would have to be made.
    folder.addFile("Blocked", "a file");
    folder.addFolder("Empty.dwrp");
    for (const auto& c : cases)
        for (const bool modified : { false, true })
        {
            SCOPED_TRACE(juce::String(c.what) + (modified ? ", shown modified" : ""));
            // The full-disk case runs only where it can be set up; elsewhere both of its runs are
            // skipped.
            if (c.fullDisk && !FullDiskPresetMenu::isAvailable())
                continue;
            const juce::File target = folder.root().getChildFile(c.path);
            // Where a file can be put at the target (not a folder, a parent that is not a file, a
            // name that fits), it is filled with "old" so the test can see that a failed save
            // leaves it alone.
            if (!target.isDirectory() && !target.getParentDirectory().existsAsFile() && c.outcome != Outcome::nameTooLong)
                target.replaceWithText("old");
            menu.setCurrentPath("Clean.dwrp");
            if (modified)
                menu.markModified();
            // The shown text and selection are taken before the save, so they can be compared
            // after it.
            const juce::String text = menu.getText();
            const int selected = menu.getSelectedItemId();

            // The full flag is on only around the save, so setup and the later checks see an
            // ordinary disk.
            menu.full = c.fullDisk;
            EXPECT_EQ(menu.savePresetFile(&processor, c.path), c.outcome);
            menu.full = false;

            EXPECT_EQ(menu.getText(), text);
            EXPECT_EQ(menu.isModified(), modified);
            EXPECT_EQ(menu.getCurrentPath(), "Clean.dwrp");
            EXPECT_EQ(menu.getSelectedItemId(), selected);
            if (target.existsAsFile())
            {
                EXPECT_EQ(target.loadFileAsString(), "old");
            }
            // Root entries are Clean.dwrp, Blocked and Empty.dwrp (3); only the full-disk case
            // also has the pre-written Lead.dwrp (4). Any extra entry would be something the
            // failed save left behind.
            EXPECT_EQ(folder.root().findChildFiles(juce::File::findFilesAndDirectories, true, "*").size(),
                      c.fullDisk ? 4 : 3);
            // Removing the pre-written file returns the root to its three entries for the next
            // run.
            if (target.existsAsFile())
                target.deleteFile();
        }
}

// A preset that is a link is saved by writing the file it leads to, through a temporary file in
// that file's own folder; where that cannot be done the save says why and changes nothing: the
// link leads nowhere, the file is write-protected, or its folder cannot be written to.
TEST_F(PresetMenuTest, ALinkedPresetIsSavedThroughItsLinkOrTheSaveSaysWhyNot)
{
    using Outcome = PresetFileWriter::Outcome;
    // The real file lives in a separate folder; the root only holds links. Crunch.dwrp links to
    // it, and Ghost.dwrp links to Gone.dwrp, which is never created.
    MenuTestFolder shared;
    const juce::File real = shared.addFile("Crunch.dwrp", "old");
    const juce::File link = folder.root().getChildFile("Crunch.dwrp");
    ASSERT_TRUE(real.createSymbolicLink(link, false));
    ASSERT_TRUE(shared.root().getChildFile("Gone.dwrp").createSymbolicLink(folder.root().getChildFile("Ghost.dwrp"), false));
    folder.addFile("Clean.dwrp");
    const struct
    {
        const char* what;
        const char* path;
        mode_t mode;
        bool readOnlyFolder;
        // The successful case comes last, so every failing case still finds "old" in the real
        // file.
        Outcome outcome;
    } cases[] = {
        { "a link to nowhere", "Ghost.dwrp", 0644, false, Outcome::linkLeadsNowhere },
        { "a write-protected file", "Crunch.dwrp", 0444, false, Outcome::writeProtected },
        { "a folder that cannot be written to", "Crunch.dwrp", 0644, true, Outcome::folderNotWritable },
        { "a link to a file", "Crunch.dwrp", 0644, false, Outcome::written },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case sets the real file's mode, so the 0444 from one case does not carry over into
        // the next.
        ASSERT_EQ(::chmod(real.getFullPathName().toRawUTF8(), c.mode), 0);
        menu.setCurrentPath("Clean.dwrp");
        Outcome outcome;
        {
            // The inner scope ends readOnly before the checks, so whatever it does to the shared
            // folder lasts only for the save.
            const ReadOnlyFolder readOnly(shared.root(), c.readOnlyFolder);
            outcome = menu.savePresetFile(&processor, c.path);
        }
        EXPECT_EQ(outcome, c.outcome);
        // A save must write through the link, never replace the link with a file.
        EXPECT_EQ(link.getLinkedTarget(), real);
        // Nothing left beside it, whatever happened.
        EXPECT_EQ(namesIn(shared.root()), juce::StringArray { "Crunch.dwrp" });
        if (c.outcome == Outcome::written)
        {
            // After a save that worked, the real file holds parseable XML and the menu shows the
            // linked preset unmarked.
            EXPECT_NE(juce::XmlDocument::parse(real), nullptr);
            EXPECT_EQ(menu.getText(), "Crunch");
            EXPECT_FALSE(menu.isModified());
        }
        else
        {
            // After a failed save, the real file still holds "old" and the menu stays on
            // Clean.dwrp.
            EXPECT_EQ(real.loadFileAsString(), "old");
            EXPECT_EQ(menu.getCurrentPath(), "Clean.dwrp");
        }
    }
}

// A preset save cut short (a power cut) leaves its temporary file, hidden, which is no preset;
// presets the user named like temporary files are presets like any other, saved and listed.
TEST_F(PresetMenuTest, PresetsNamedLikeTemporaryFilesAreListedAndWhatASaveCutShortLeftBehindIsNot)
{
    const char* const named[] = { "Lead_temp1.dwrp",    "Verse_temp2.dwrp",  "Solo_tempfade.dwrp",
                                  "Riff_tempbeef.dwrp", "Intro_temp12_2.dwrp", "Lead_temp.dwrp",
                                  "Sub/Crunch_temp7f3a09c2.dwrp" };
    // These two presets are what the leftover temporary files below stand beside, one in the root
    // and one in Sub.
    folder.addFile("Lead.dwrp");
    folder.addFile("Sub/Crunch.dwrp");
    for (const char* path : named)
        folder.addFile(path);
    for (const char* path : { "Lead.dwrp", "Sub/Crunch.dwrp" })
        PresetFileWriter::temporaryFileFor(folder.root().getChildFile(path)).replaceWithText("<tirnelPatch");
    menu.setCurrentPath("Lead.dwrp");

    // Nine items: Lead, Sub/Crunch and the seven names above. The two leftovers are not listed.
    ASSERT_EQ(menu.getNumItems(), 9);
    for (const char* path : named)
        EXPECT_NE(idOf(path), 0) << path;
    juce::StringArray stepped;
    // Nine steps visit every item, and no path reached may be a leftover.
    for (int i = 0; i < 9; ++i)
    {
        menu.selectNext();
        stepped.add(menu.getCurrentPath());
    }
    EXPECT_FALSE(stepped.joinIntoString(",").contains(".tmp"));

    // Saved under such a name, the preset shows as saved and is listed.
    processor.setParameter(ampVolumeIndex, 0.25f);
    // Lead_temp1 already exists, while New_temp3 is new and so also needs the list rebuilt to get
    // an id.
    for (const char* name : { "Lead_temp1.dwrp", "New_temp3.dwrp" })
    {
        EXPECT_EQ(menu.savePresetFile(&processor, name), PresetFileWriter::Outcome::written) << name;
        EXPECT_EQ(menu.getText(), juce::String(name).upToLastOccurrenceOf(".", false, false)) << name;
        EXPECT_FALSE(menu.isModified()) << name;
        EXPECT_EQ(menu.getSelectedItemId(), idOf(name)) << name;
        EXPECT_NE(idOf(name), 0) << name;
    }
}

// What saves cut short left behind (hidden temporary files) is removed when the menu reads its
// folders, once it is more than a day old; a save still under way, the user's own hidden files and
// a preset merely named like a temporary file are left alone.
TEST_F(PresetMenuTest, LeftoversOfSavesCutShortMoreThanADayAgoAreRemovedWhenTheFolderIsRead)
{
    // Two days is past the one-day age after which leftovers are removed.
    const juce::Time twoDaysAgo = juce::Time::getCurrentTime() - juce::RelativeTime::days(2);
    const struct
    {
        const char* path;
        bool old;
        bool removed;
    } cases[] = {
        { ".Lead.dwrp.tmp0123abcd", true, true },
        { "Sub/.Crunch 2.DWRP.tmpffffffff", true, true },
        { ".Lead.dwrp.tmp89abcdef", false, false },
        { ".notes", true, false },
        { ".Lead.dwrp.tmp0123ABCD", true, false },
        { "Solo.dwrp.tmp01234567", true, false },
        { ".Solo.txt.tmp01234567", true, false },
    };
    // A listed preset to make current, which makes the menu read the folders.
    folder.addFile("Lead.dwrp");
    for (const auto& c : cases)
    {
        const juce::File file = folder.addFile(c.path);
        if (c.old)
        {
            ASSERT_TRUE(file.setLastModificationTime(twoDaysAgo)) << c.path;
        }
    }
    // Reading the tree for this path is the only call made before the checks, so it is what
    // carries out the removal.
    menu.setCurrentPath("Lead.dwrp");
    for (const auto& c : cases)
        EXPECT_EQ(folder.root().getChildFile(c.path).existsAsFile(), !c.removed) << c.path;
    // Leftovers beside Lead.dwrp do not mark it as modified.
    EXPECT_EQ(menu.getText(), "Lead");
}
