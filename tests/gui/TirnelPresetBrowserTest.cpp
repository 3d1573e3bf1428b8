/*
 * Drives the save panel through its buttons, name box and timer as a user would, against a real
 * temporary preset folder, a processor and a menu whose writes can be made to fail as if the disk
 * were full. After each save the tests check the file on disk, the path the processor keeps
 * (relative to the preset folder, with backslashes), the menu's text and modified mark, and which
 * of the panel, its overwrite question and its alert is showing. The OK and New Folder buttons
 * follow the listed folder and name on the panel's timer tick, so tests run timerCallback
 * themselves after each change. savePreset, newFolderClicked and cancelClicked are called directly
 * where a test must get past a disabled button.
 */
#include "DialogTestSupport.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "EditorOptionsMenu.h"
#include "FullDiskPresetMenu.h"
#include "MenuTestFolder.h"
#include "MouseEvents.h"
#include "PresetFileWriter.h"
#include "PresetPaths.h"
#include "TirnelAlertComponent.h"
#include "TirnelPresetBrowser.h"
#include "TirnelPresetMenu.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace DialogTestSupport;

namespace
{
// The save panel as the editor builds it, with the preset folder in a temporary folder.
struct PresetBrowserFixture : public ::testing::Test
{
    PresetBrowserFixture()
    {
        // The processor and the menu are pointed at the same folder the panel lists, so the paths
        // they keep after a save can be compared.
        processor.setPresetFolder(presetFolder);
        menu.setRootFolder(presetFolder.getFullPathName());
        menu.setWildcard("*.dwrp");
        host.addChildComponent(panel);
        panel.setBounds(20, 80, 610, 480);
        panel.setParentModal(false);
    }
    ~PresetBrowserFixture() override
    {
        // The question and the alert are closed before the panel. The alert is looked up by name
        // and exists only once a save has been refused, hence the null check. Queued messages are
        // then delivered while every member still exists.
        panel.getOverwriteComponent().hide();
        if (auto* box = alert())
            box->hide();
        panel.hide();
        deliverPending();
    }

    // These helpers return references, so each name passed to button() must be one the panel gives
    // a child.
    juce::FileBrowserComponent& browser() { return *panel.getBrowserComponent(); }
    juce::Button& button(const char* name) { return *findChild<juce::Button>(panel, name); }
    TirnelAlertComponent* alert() { return findChild<TirnelAlertComponent>(panel, "alert_"); }

    // Opens the panel in a folder with a name typed, as the user does.
    void choose(const juce::File& listedFolder, const juce::String& name)
    {
        // Setting the root and the name does not change the buttons by itself; the timer tick is
        // run at once so OK and New Folder match the new folder and name.
        panel.show();
        browser().setRoot(listedFolder);
        browser().setFileName(name);
        panel.timerCallback();
    }
    void pressOk()
    {
        // An ASSERT inside a helper only leaves the helper, and the calling test goes on; it still
        // reports the failure and keeps a click on a disabled OK from passing for a refused save.
        ASSERT_TRUE(button("OK").isEnabled());
        postClick(button("OK"));
    }

    TemporaryFolder folder;
    juce::File presets = folder.get().getChildFile("Presets");
    // Made before the panel, which starts listing it.
    juce::File presetFolder = createdFolder(presets.getChildFile("DurovexCorvantis"));
    DurovexCorvantisAudioProcessor processor;
    FullDiskPresetMenu menu { "presetMenu_" };
    DesktopHost host;
    // Declared last, so it is built after the processor and menu it points to and destroyed before
    // them.
    TirnelPresetBrowser panel { "savePresetBrowser_", "Save", presetFolder, "*.dwrp", &processor, &menu };
};
}

TEST_F(PresetBrowserFixture, IsAHiddenPanelWithItsButtonsInPlace)
{
    EXPECT_FALSE(panel.isVisible());
    // The panel is 610 by 480. The browser spans the full width from y 50 to 425, and the buttons
    // sit 10 below it. CANCEL ends at 602, and OK ends at 483, leaving an 11-pixel gap before
    // CANCEL.
    EXPECT_EQ(button("OK").getBounds(), juce::Rectangle<int>(375, 435, 108, 30));
    EXPECT_EQ(button("CANCEL").getBounds(), juce::Rectangle<int>(494, 435, 108, 30));
    EXPECT_EQ(button("New Folder").getBounds(), juce::Rectangle<int>(30, 435, 108, 30));
    EXPECT_EQ(browser().getBounds(), juce::Rectangle<int>(0, 50, 610, 375));
}

TEST_F(PresetBrowserFixture, ShowOpensModallyWithAnEmptyNameAndOkDisabled)
{
    panel.show();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isCurrentlyModal());
    // The name box starts empty, so OK stays disabled until a name is typed and the timer has
    // ticked.
    EXPECT_FALSE(button("OK").isEnabled());
    EXPECT_TRUE(button("New Folder").isEnabled());
    postClick(button("CANCEL"));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.isCurrentlyModal(false));
}

TEST_F(PresetBrowserFixture, TheExtensionIsRecognisedInAnyLetterCaseAndAppendedOtherwise)
{
    const struct
    {
        const char* existing; // a preset already in the folder, or none
        const char* typed;
        const char* target;
        bool asks;
    } cases[] = {
        { "", "MyTone", "MyTone.dwrp", false },
        { "", "MyTone.dwrp", "MyTone.dwrp", false },
        { "", "MyTone.DWRP", "MyTone.DWRP", false },
        { "", "MyTone.Dwrp", "MyTone.Dwrp", false },
        // A preset there under the same name with the extension in another letter case is the
        // same preset: it is saved over, after the question, never doubled.
        { "c.DWRP", "c.DWRP", "c.DWRP", true },
        { "c.DWRP", "c", "c.DWRP", true },
        { "c.DWRP", "c.dwrp", "c.DWRP", true },
        // A name in another letter case is another preset.
        { "C.dwrp", "c", "c.dwrp", false },
    };
    // A case traced: with c.DWRP in the folder, typing "c" gets ".dwrp" appended, matches c.DWRP
    // regardless of letter case, asks about "c.DWRP" and writes over it, leaving one file. Typing
    // "c" beside C.dwrp makes a new c.dwrp with no question.
    for (const auto& c : cases)
    {
        const juce::String existing(c.existing);
        if (existing.isNotEmpty())
            presetFolder.getChildFile(existing).replaceWithText("old");
        choose(presetFolder, c.typed);
        pressOk();
        auto& question = panel.getOverwriteComponent();
        // The typed name goes into the failure message so the failing case can be told apart.
        EXPECT_EQ(question.isVisible(), c.asks) << c.typed;
        if (question.isVisible())
        {
            // The question names the target under its letter case on disk, in quotes after a blank
            // line.
            EXPECT_EQ(findChild<juce::Label>(question, "titleText_")->getText(),
                      "Are you sure you want to overwrite this preset?\n\n\"" + juce::String(c.target) + "\"")
                << c.typed;
            postClick(*findChild<juce::Button>(question, "OK"));
        }
        const juce::File saved = presetFolder.getChildFile(c.target);
        EXPECT_NE(juce::XmlDocument::parse(saved), nullptr) << c.typed;
        EXPECT_EQ(processor.getCurrentPresetPath(), c.target) << c.typed;
        EXPECT_FALSE(panel.isVisible()) << c.typed;
        EXPECT_FALSE(panel.isCurrentlyModal(false)) << c.typed;
        // Two files remain only when the preset already there has another name than the target, as
        // in the last case: C.dwrp beside the new c.dwrp.
        const int expectedFiles = existing.isNotEmpty() && existing != c.target ? 2 : 1;
        EXPECT_EQ(presetFolder.getNumberOfChildFiles(juce::File::findFiles), expectedFiles) << c.typed;
        // Files are removed after each case so the next one starts from a folder with no presets;
        // folders are kept.
        for (const auto& file : presetFolder.findChildFiles(juce::File::findFiles, false))
            file.deleteFile();
    }
}

TEST_F(PresetBrowserFixture, SavingIntoASubFolderStoresThePathRelativeToThePresetFolder)
{
    const juce::File clean = presetFolder.getChildFile("Clean");
    clean.createDirectory();
    choose(clean, "Lead");
    pressOk();
    EXPECT_TRUE(clean.getChildFile("Lead.dwrp").existsAsFile());
    // The stored path gets a backslash between folder and file, and the menu shows the file name
    // without its extension.
    EXPECT_EQ(processor.getCurrentPresetPath(), "Clean\\Lead.dwrp");
    EXPECT_EQ(menu.getCurrentPath(), "Clean\\Lead.dwrp");
    EXPECT_EQ(menu.getText(), "Lead");
    EXPECT_FALSE(panel.isVisible());
}

// On this system a backslash is part of a file name: the preset is written under the name typed,
// and the path kept for it names that file, which the menu then shows unmarked.
TEST_F(PresetBrowserFixture, SavingUnderANameWithABackslashKeepsThePathOfTheFileWritten)
{
    choose(presetFolder, "AC\\DC");
    pressOk();
    const juce::File written = presetFolder.getChildFile("AC\\DC.dwrp");
    EXPECT_TRUE(written.existsAsFile());
    EXPECT_FALSE(presetFolder.getChildFile("AC").exists());
    // Because stored paths use the backslash as their separator, the check runs the stored path
    // back through PresetPaths::toFile instead of comparing its text.
    EXPECT_EQ(PresetPaths::toFile(presetFolder, processor.getCurrentPresetPath()), written);
    EXPECT_EQ(menu.getText(), "AC\\DC");
    EXPECT_FALSE(menu.isModified());
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PresetBrowserFixture, OnlyThePresetFolderAndItsSubFoldersCanBeSavedTo)
{
    const struct
    {
        juce::File listed;
        bool inside;
    } cases[] = {
        { presetFolder, true },
        { presetFolder.getChildFile("Sub"), true },
        { presets.getChildFile("DurovexCorvantis2"), false },
        { presets.getChildFile("DurovexCorvantisX"), false },
        { presets.getChildFile("DurovexCorvantis Backup"), false },
        { presets.getChildFile("DurovexCorvantis-old"), false },
        { presets, false },
        { folder.get().getChildFile("copy").getChildFile(presetFolder.getFullPathName().substring(1)), false },
    };
    for (const auto& c : cases)
    {
        c.listed.createDirectory();
        choose(c.listed, "MyTone");
        // Outside the preset folder, OK and New Folder are disabled, and New Folder is drawn at
        // half opacity.
        EXPECT_EQ(button("OK").isEnabled(), c.inside) << c.listed.getFullPathName();
        EXPECT_EQ(button("New Folder").isEnabled(), c.inside) << c.listed.getFullPathName();
        EXPECT_NEAR(button("New Folder").getAlpha(), c.inside ? 1.0f : 0.5f, 0.01f) << c.listed.getFullPathName();
        // Called directly, past a possibly disabled OK, so the panel's own check is what keeps a
        // save from being written outside.
        panel.savePreset();
        EXPECT_EQ(c.listed.getChildFile("MyTone.dwrp").existsAsFile(), c.inside) << c.listed.getFullPathName();
        c.listed.getChildFile("MyTone.dwrp").deleteFile();
        // Hidden so the next choose() opens the panel afresh.
        panel.hide();
    }
}

TEST_F(PresetBrowserFixture, AParentFolderNameTypedInASubFolderSavesNothingOutside)
{
    const juce::File sub = presetFolder.getChildFile("Sub");
    sub.createDirectory();
    // Sub/.. is the preset folder itself. Appending the extension to that path would give
    // Presets/DurovexCorvantis.dwrp beside the preset folder, and that file must not appear. The
    // panel stays open instead.
    choose(sub, "..");
    panel.savePreset();
    EXPECT_FALSE(presets.getChildFile("DurovexCorvantis.dwrp").exists());
    EXPECT_TRUE(panel.isVisible());
}

// A preset saved under a path the program cannot store would lose its name at the next
// restore: such a name is refused, named in a message, and nothing is written or overwritten.
TEST_F(PresetBrowserFixture, ANameWhosePathCannotBeStoredIsRefusedByName)
{
    const juce::String longFolder = juce::String::repeatedString("F", 200);
    const juce::String cp1252Folder = juce::String::fromUTF8("\x96 Live", 6);
    presetFolder.getChildFile("Old.dwrp").replaceWithText("old");
    presetFolder.getChildFile(juce::String::fromUTF8("Old\x96.dwrp", 9)).replaceWithText("old");
    // Each case gives the sub-folder listed (empty for the preset folder itself), the name typed,
    // the path relative to the preset folder that would be written, and whether the save may go
    // ahead. The two length cases count 200 for the folder, 1 for "/", 54 or 53 for the name and 5
    // for ".dwrp": 260 is refused and 259 saved.
    const struct
    {
        const char* what;
        juce::String folder, typed, relative;
        bool saved;
    } cases[] = {
        { "a control character", {}, "Lead\tTone", "Lead\tTone.dwrp", false },
        { "a path of 260 characters", longFolder, juce::String::repeatedString("n", 54),
          longFolder + "/" + juce::String::repeatedString("n", 54) + ".dwrp", false },
        { "a path of 259 characters", longFolder, juce::String::repeatedString("n", 53),
          longFolder + "/" + juce::String::repeatedString("n", 53) + ".dwrp", true },
        { "a folder named in Windows-1252", cp1252Folder, "Lead", cp1252Folder + "/Lead.dwrp", false },
        { "a preset named in Windows-1252", {}, juce::String::fromUTF8("Old\x96", 4),
          juce::String::fromUTF8("Old\x96.dwrp", 9), false },
        { "an existing preset named with a control character", {}, "Old\x16", "Old\x16.dwrp", false },
    };
    // Made so the last case is refused over a preset that is already there, whose content must
    // stay as it was.
    presetFolder.getChildFile("Old\x16.dwrp").replaceWithText("old");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const juce::File listed = c.folder.isEmpty() ? presetFolder : presetFolder.getChildFile(c.folder);
        listed.createDirectory();
        const juce::File target = presetFolder.getChildFile(c.relative);
        // Noted before the save so a refusal can be checked either as a kept file or as no file at
        // all.
        const bool existed = target.existsAsFile();
        // Reset each case so a refused save is seen to leave the preset in use as it was.
        processor.setCurrentPresetPath("Clean.dwrp");
        choose(listed, c.typed);
        panel.savePreset();
        if (c.saved)
        {
            EXPECT_TRUE(target.existsAsFile());
            // The relative path in the case uses "/", while the stored one uses backslashes.
            EXPECT_EQ(processor.getCurrentPresetPath(), c.relative.replace("/", "\\"));
            EXPECT_FALSE(alert() != nullptr && alert()->isVisible());
            target.deleteFile();
            continue;
        }
        if (existed)
            EXPECT_EQ(target.loadFileAsString(), "old");
        else
            EXPECT_FALSE(target.exists());
        EXPECT_EQ(processor.getCurrentPresetPath(), "Clean.dwrp");
        // A refused name is never asked about: the alert shows and the overwrite question does
        // not.
        EXPECT_FALSE(panel.getOverwriteComponent().isVisible());
        EXPECT_TRUE(panel.isVisible());
        auto* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        // The alert's text comes from EditorOptionsMenu::unstorablePathMessage for the relative
        // path that would have been written.
        EXPECT_EQ(findChild<juce::Label>(*box, "titleText_")->getText(),
                  EditorOptionsMenu::unstorablePathMessage(c.relative));
        // Both are hidden so the next case starts with neither showing.
        box->hide();
        panel.getOverwriteComponent().hide();
    }
}

// A save that does not write its file is told, naming the preset and why, and the panel stays
// open with the name as typed, to be corrected; the preset in use, the menu and the files stay as
// they were. A name the file system cannot take, and a write-protected preset, are refused before
// anything is asked or written.
TEST_F(PresetBrowserFixture, ASaveThatFailsIsToldByNameAndWhyAndTheNameCanBeCorrected)
{
    // 251 characters plus the 5 of ".dwrp" make a 256-character file name.
    const juce::String longName = juce::String::repeatedString("n", 251);
    // "Blocked" starts as a plain file. The case that lists it turns it into a folder before
    // choosing and back into a file afterwards.
    presetFolder.getChildFile("Blocked").replaceWithText("a file");
    presetFolder.getChildFile("Lead.dwrp").replaceWithText("old");
    presetFolder.getChildFile("Clean.dwrp").replaceWithText("clean");
    const juce::File locked = presetFolder.getChildFile("Locked.dwrp");
    locked.replaceWithText("locked");
    // Mode 0444 makes the preset read-only for its owner, its group and everyone else. The
    // assertion ensures the write-protected case really meets such a file.
    ASSERT_EQ(::chmod(locked.getFullPathName().toRawUTF8(), 0444), 0);
    const struct
    {
        const char* what;
        juce::String listed; // the sub-folder listed, or the preset folder
        juce::String typed;
        bool fullDisk, asked;
        juce::String message;
    } cases[] = {
        { "a name too long for the file system", {}, longName, false, false,
          "\"" + longName
              + ".dwrp\"\ncannot be saved: the name is too long for the file system. Please use a shorter name." },
        { "a write-protected preset", {}, "Locked", false, false,
          "\"Locked.dwrp\"\ncould not be saved: the preset is write-protected. Nothing was saved." },
        // The listed folder was replaced by a file of its name while the panel was open.
        { "a file in the place of its folder", "Blocked", "Lead", false, false,
          "\"Blocked/Lead.dwrp\"\ncould not be saved: the folder cannot be written to. Nothing was saved." },
        { "a full disk", {}, "Crunch", true, false,
          "\"Crunch.dwrp\"\ncould not be saved: the disk is full. Nothing was saved." },
        { "a full disk, saving over a preset", {}, "Lead", true, true,
          "\"Lead.dwrp\"\ncould not be saved: the disk is full. Nothing was saved." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The full-disk cases are skipped where FullDiskPresetMenu::isAvailable() is false.
        if (c.fullDisk && !FullDiskPresetMenu::isAvailable())
            continue;
        // The preset in use is Clean.dwrp and the menu is marked modified, so after a failure the
        // menu must still read "Clean*", with the mark kept.
        processor.setCurrentPresetPath("Clean.dwrp");
        menu.setCurrentPath("Clean.dwrp");
        menu.markModified();
        // Snapshot of the folder's entries, compared after the failure to show that nothing was
        // made or removed.
        const juce::StringArray filesBefore = namesIn(presetFolder);

        const juce::File listed = c.listed.isEmpty() ? presetFolder : presetFolder.getChildFile(c.listed);
        // The folder must exist as a folder for choose() to list it. It is swapped for a file of
        // the same name only after the name is chosen, so the save meets a file where its folder
        // was.
        if (c.listed.isNotEmpty())
        {
            listed.deleteFile();
            listed.createDirectory();
        }
        choose(listed, c.typed);
        if (c.listed.isNotEmpty())
        {
            listed.deleteRecursively();
            listed.replaceWithText("a file");
        }
        // Writes fail only around OK and the question's OK, then are allowed again so the
        // corrected save later succeeds.
        menu.full = c.fullDisk;
        pressOk();
        // Only Lead.dwrp already exists, so only its case asks first; the failing write comes
        // after that question's OK.
        if (c.asked)
            postClick(*findChild<juce::Button>(panel.getOverwriteComponent(), "OK"));
        menu.full = false;

        auto* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(findChild<juce::Label>(*box, "titleText_")->getText(), c.message);
        EXPECT_FALSE(panel.getOverwriteComponent().isVisible());
        EXPECT_TRUE(panel.isVisible());
        // The name box keeps the name as typed, so the selected file is that name, without an
        // extension, in the listed folder.
        EXPECT_EQ(browser().getSelectedFile(0), listed.getChildFile(c.typed));
        EXPECT_EQ(processor.getCurrentPresetPath(), "Clean.dwrp");
        EXPECT_EQ(menu.getCurrentPath(), "Clean.dwrp");
        EXPECT_EQ(menu.getText(), "Clean*");
        EXPECT_EQ(presetFolder.getChildFile("Lead.dwrp").loadFileAsString(), "old");
        EXPECT_EQ(locked.loadFileAsString(), "locked");
        EXPECT_EQ(namesIn(presetFolder), filesBefore);

        // Told, the user corrects the name, which saves and closes the panel.
        postClick(*findChild<juce::Button>(*box, "OK"));
        EXPECT_FALSE(box->isVisible());
        // The root is set back to the preset folder because the listed folder may now be the file
        // "Blocked".
        browser().setRoot(presetFolder);
        browser().setFileName("Corrected");
        panel.timerCallback();
        pressOk();
        EXPECT_TRUE(presetFolder.getChildFile("Corrected.dwrp").existsAsFile());
        EXPECT_EQ(processor.getCurrentPresetPath(), "Corrected.dwrp");
        EXPECT_EQ(menu.getText(), "Corrected");
        EXPECT_FALSE(panel.isVisible());
        presetFolder.getChildFile("Corrected.dwrp").deleteFile();
    }
}

TEST_F(PresetBrowserFixture, PresetsNamedLikeTemporaryFilesAreListedAndWhatASaveCutShortLeftBehindIsNot)
{
    const juce::File lead = presetFolder.getChildFile("Lead.dwrp");
    // Lead_temp.dwrp and Lead_temp1.dwrp are ordinary presets and must be listed. The file from
    // PresetFileWriter::temporaryFileFor(lead) is what a cut-short save of Lead.dwrp leaves, and
    // only it is hidden.
    for (const juce::File& file : { lead, presetFolder.getChildFile("Lead_temp.dwrp"),
                                    presetFolder.getChildFile("Lead_temp1.dwrp"),
                                    PresetFileWriter::temporaryFileFor(lead) })
        file.replaceWithText("x");
    presetFolder.getChildFile("Sub_temp1a").createDirectory();
    panel.show();
    juce::ListBox& list = visibleFileList(browser());
    juce::StringArray rows;
    // Rows are read from the list's model. The expected order puts the folder before the presets.
    for (int row = 0; row < list.getModel()->getNumRows(); ++row)
        rows.add(list.getModel()->getNameForRow(row));
    EXPECT_EQ(rows, juce::StringArray({ "Sub_temp1a", "Lead.dwrp", "Lead_temp.dwrp", "Lead_temp1.dwrp" }));

    // Saved as "Solo_temp2", the preset shows as saved.
    browser().setFileName("Solo_temp2");
    panel.timerCallback();
    pressOk();
    EXPECT_TRUE(presetFolder.getChildFile("Solo_temp2.dwrp").existsAsFile());
    EXPECT_EQ(menu.getText(), "Solo_temp2");
    EXPECT_FALSE(menu.isModified());
    // A non-zero item id means the menu has an entry selected for the new preset.
    EXPECT_NE(menu.getSelectedItemId(), 0);
}

// Band names hold "/": a name with one is refused in words, with OK or with Return, and nothing
// is made; so is a name beginning with ".", which would be hidden. Folders are made only by New
// Folder; Return on the path of a folder that is there still opens it.
TEST_F(PresetBrowserFixture, ANameWithASlashOrALeadingDotIsRefusedInWordsAndNothingIsMade)
{
    const juce::File sub = createdFolder(presetFolder.getChildFile("Sub"));
    // Tails of the two refusal messages; each message starts with the quoted name and the
    // extension appended.
    const juce::String slash = "cannot be saved: a preset name cannot hold \"/\". Please use another name.";
    const juce::String dot =
        "cannot be saved: a name that begins with \".\" is hidden and never listed. Please use another name.";
    const struct
    {
        const char* typed;
        bool withReturn;
        juce::String message;
    } cases[] = {
        { "AC/DC Lead", false, "\"AC/DC Lead.dwrp\"\n" + slash },
        { "AC/DC Lead", true, "\"AC/DC Lead.dwrp\"\n" + slash },
        { "Sub/Lead", false, "\"Sub/Lead.dwrp\"\n" + slash },
        { "Sub/Lead", true, "\"Sub/Lead.dwrp\"\n" + slash },
        { ".hidden", false, "\".hidden.dwrp\"\n" + dot },
        { ".hidden", true, "\".hidden.dwrp\"\n" + dot },
        { ".Lead.dwrp", false, "\".Lead.dwrp\"\n" + dot },
    };
    const juce::StringArray before = namesIn(presetFolder);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.typed) + (c.withReturn ? " and Return" : " and OK"));
        processor.setCurrentPresetPath("Clean.dwrp");
        choose(presetFolder, c.typed);
        // Return is sent to the browser's name box rather than to OK, and the posted work it
        // starts is delivered before anything is checked.
        if (c.withReturn)
        {
            nameBox(browser()).keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
            deliverPending();
        }
        else
        {
            pressOk();
        }
        auto* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(findChild<juce::Label>(*box, "titleText_")->getText(), c.message);
        EXPECT_TRUE(panel.isVisible());
        // After a refusal the browser stays in the same folder and keeps the name as typed, so it
        // can be corrected.
        EXPECT_EQ(browser().getRoot(), presetFolder);
        EXPECT_EQ(nameBox(browser()).getText(), juce::String(c.typed));
        EXPECT_EQ(namesIn(presetFolder), before);
        EXPECT_EQ(processor.getCurrentPresetPath(), "Clean.dwrp");
        box->hide();
        panel.hide();
    }
    // ".." from a sub-folder names the folder above: refused as well.
    choose(sub, "..");
    // Called directly because the result of the timer tick on OK is not what this step checks.
    panel.savePreset();
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(alert()->isVisible());
    EXPECT_EQ(namesIn(presetFolder), before);
    alert()->hide();
    panel.hide();

    // The path of a folder that is there opens it.
    choose(presetFolder, "Sub/");
    nameBox(browser()).keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    deliverPending();
    EXPECT_EQ(browser().getRoot(), sub);
    // alert() is not null here, since earlier cases made the alert. Opening a folder must not show
    // it again.
    EXPECT_FALSE(alert()->isVisible());
}

// A library with "Favourites", a link to one of its own folders: a save into that folder, by its
// own path or through the link, shows the preset as saved.
TEST_F(PresetBrowserFixture, ASaveShowsThePresetAsSavedWhereverItWasWritten)
{
    const juce::File sub03 = createdFolder(presetFolder.getChildFile("Genre05/Sub03"));
    // A second Sub03 under another folder, so the stored path must name the right one.
    createdFolder(presetFolder.getChildFile("Genre06/Sub03"));
    presetFolder.getChildFile("Genre05/Sub02/Old.dwrp").create();
    // "Favourites" is a link inside the preset folder to Genre05/Sub03.
    ASSERT_TRUE(sub03.createSymbolicLink(presetFolder.getChildFile("Favourites"), true));
    const struct
    {
        juce::File listed;
        const char* typed;
        const char* stored;
    } cases[] = {
        { sub03, "NewOne", "Genre05\\Sub03\\NewOne.dwrp" },
        { presetFolder.getChildFile("Genre06/Sub03"), "NewTwo", "Genre06\\Sub03\\NewTwo.dwrp" },
        { presetFolder.getChildFile("Favourites"), "NewThree", "Favourites\\NewThree.dwrp" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        choose(c.listed, c.typed);
        pressOk();
        EXPECT_FALSE(panel.isVisible());
        // A save through the link keeps the link's name in the stored path, as in
        // Favourites\NewThree.dwrp.
        EXPECT_EQ(processor.getCurrentPresetPath(), c.stored);
        EXPECT_EQ(menu.getText(), c.typed);
        EXPECT_FALSE(menu.isModified());
        // The menu entry selected is the file under its real folder, so "Favourites" in the
        // expected path is replaced by "Genre05/Sub03".
        EXPECT_EQ(menu.getItemPath(menu.getSelectedItemId()),
                  c.listed.getChildFile(juce::String(c.typed) + ".dwrp").getFullPathName().replace("Favourites",
                                                                                                  "Genre05/Sub03"));
    }
}

// A preset that is a link to a preset in a shared folder is saved through the link, after the
// question, and the link stays; one that leads nowhere is refused in words, the panel staying open.
TEST_F(PresetBrowserFixture, SavingOverALinkedPresetWritesTheFileItLeadsToAndALinkToNowhereIsTold)
{
    const juce::File shared = createdFolder(folder.get().getChildFile("Shared"));
    const juce::File crunch = shared.getChildFile("Crunch.dwrp");
    crunch.replaceWithText("old");
    // presetFolder/Crunch.dwrp becomes a link to the preset in the shared folder.
    ASSERT_TRUE(crunch.createSymbolicLink(presetFolder.getChildFile("Crunch.dwrp"), false));
    // Ghost.dwrp links to Gone.dwrp, which is never made.
    ASSERT_TRUE(shared.getChildFile("Gone.dwrp").createSymbolicLink(presetFolder.getChildFile("Ghost.dwrp"), false));

    choose(presetFolder, "Crunch");
    pressOk();
    auto& question = panel.getOverwriteComponent();
    ASSERT_TRUE(question.isVisible());
    EXPECT_EQ(findChild<juce::Label>(question, "titleText_")->getText(),
              "Are you sure you want to overwrite this preset?\n\n\"Crunch.dwrp\"");
    postClick(*findChild<juce::Button>(question, "OK"));
    EXPECT_NE(juce::XmlDocument::parse(crunch), nullptr);
    // The link is still in place and still leads to the shared file, and no other file appears
    // beside that file.
    EXPECT_EQ(presetFolder.getChildFile("Crunch.dwrp").getLinkedTarget(), crunch);
    EXPECT_EQ(namesIn(shared), juce::StringArray { "Crunch.dwrp" });
    EXPECT_EQ(processor.getCurrentPresetPath(), "Crunch.dwrp");
    EXPECT_EQ(menu.getText(), "Crunch");
    EXPECT_FALSE(panel.isVisible());

    choose(presetFolder, "Ghost");
    pressOk();
    ASSERT_NE(alert(), nullptr);
    EXPECT_TRUE(alert()->isVisible());
    EXPECT_EQ(findChild<juce::Label>(*alert(), "titleText_")->getText(),
              "\"Ghost.dwrp\"\ncould not be saved: it is a link to a file that is not there. Nothing was saved.");
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(presetFolder.getChildFile("Ghost.dwrp").isSymbolicLink());
    // The refused save made nothing at the place the link points to.
    EXPECT_FALSE(shared.getChildFile("Gone.dwrp").exists());
}

TEST_F(PresetBrowserFixture, SavingOverAPresetAsksWithTheRelativePathInQuotes)
{
    const juce::File clean = presetFolder.getChildFile("Clean");
    clean.getChildFile("Lead.dwrp").create();
    clean.getChildFile("Lead.dwrp").replaceWithText("old");
    choose(clean, "Lead");
    pressOk();

    auto& question = panel.getOverwriteComponent();
    EXPECT_TRUE(question.isVisible());
    EXPECT_TRUE(question.isCurrentlyModal());
    EXPECT_FALSE(panel.isCurrentlyModal(false));
    // The question is centred across the panel's width: (610 - 486) / 2 = 62.
    EXPECT_EQ(question.getBounds(), juce::Rectangle<int>(62, 130, 486, 200));
    EXPECT_EQ(findChild<juce::Label>(question, "titleText_")->getText(),
              "Are you sure you want to overwrite this preset?\n\n\"Clean/Lead.dwrp\"");
    // The question's message shows the path relative to the preset folder with "/", while its
    // presetPath_ holds the full path.
    EXPECT_EQ(question.presetPath_, clean.getChildFile("Lead.dwrp").getFullPathName());
    EXPECT_EQ(clean.getChildFile("Lead.dwrp").loadFileAsString(), "old");
}

TEST_F(PresetBrowserFixture, CancellingTheQuestionReturnsToThePanelWithTheNameAsTyped)
{
    presetFolder.getChildFile("Lead.dwrp").replaceWithText("old");
    choose(presetFolder, "Lead");
    pressOk();
    auto& question = panel.getOverwriteComponent();
    postClick(*findChild<juce::Button>(question, "CANCEL"));
    EXPECT_FALSE(question.isVisible());
    EXPECT_TRUE(panel.isVisible());
    // Cancelling gives modality back to the panel, and the name box still holds "Lead" without the
    // extension.
    EXPECT_TRUE(panel.isCurrentlyModal());
    EXPECT_EQ(browser().getSelectedFile(0).getFileName(), "Lead");
    EXPECT_EQ(presetFolder.getChildFile("Lead.dwrp").loadFileAsString(), "old");
}

TEST_F(PresetBrowserFixture, ConfirmingTheQuestionOverwritesSelectsThePresetAndClosesBoth)
{
    presetFolder.getChildFile("Lead.dwrp").replaceWithText("old");
    choose(presetFolder, "Lead");
    pressOk();
    auto& question = panel.getOverwriteComponent();
    postClick(*findChild<juce::Button>(question, "OK"));

    EXPECT_NE(juce::XmlDocument::parse(presetFolder.getChildFile("Lead.dwrp")), nullptr);
    EXPECT_EQ(processor.getCurrentPresetPath(), "Lead.dwrp");
    EXPECT_EQ(menu.getText(), "Lead");
    EXPECT_FALSE(question.isVisible());
    EXPECT_FALSE(panel.isVisible());
    // Confirming closes the question and the panel together, and neither is left modal.
    EXPECT_FALSE(question.isCurrentlyModal(false));
    EXPECT_FALSE(panel.isCurrentlyModal(false));
}

TEST_F(PresetBrowserFixture, TheNewFolderButtonOpensTheDialogOnlyOverAnExistingFolder)
{
    panel.show();
    postClick(button("New Folder"));
    auto* dialog = findChild<TirnelNewFolderComponent>(panel, "newFolderComponent_");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->hide();

    // The listed folder is deleted after being opened, so the click finds it gone and the dialog
    // stays hidden.
    const juce::File gone = presetFolder.getChildFile("Gone");
    gone.createDirectory();
    browser().setRoot(gone);
    gone.deleteRecursively();
    panel.newFolderClicked();
    EXPECT_FALSE(dialog->isVisible());
}

// Double-click "Zed.dwrp", cancel the question, make a folder: the highlight must not stay on
// the row Zed.dwrp had (another entry once the new folder is listed), and OK must not then save
// over Zed.dwrp.
TEST_F(PresetBrowserFixture, AfterNewFolderTheNewFolderIsHighlightedAndOkSavesNothingChosenBefore)
{
    // Several folders are made so the new one is listed among others, shifting the rows below it.
    for (const char* name : { "Sub 1", "Sub 2", "Sub 10" })
        createdFolder(presetFolder.getChildFile(name));
    for (const char* name : { "Alpha.dwrp", "Zed.dwrp" })
        presetFolder.getChildFile(name).replaceWithText("old");
    panel.show();
    juce::ListBox& list = visibleFileList(browser());
    mouse::Pointer pointer(host);
    pointer.pause();
    // A double-click on a listed preset asks the overwrite question, just as OK with that name
    // does.
    pointer.doubleClick(rowCentre(list, rowNamed(list, "Zed.dwrp")));
    deliverPending();
    auto& question = panel.getOverwriteComponent();
    ASSERT_TRUE(question.isVisible());
    postClick(*findChild<juce::Button>(question, "CANCEL"));
    ASSERT_EQ(highlightedName(list), juce::String("Zed.dwrp"));

    postClick(button("New Folder"));
    auto* dialog = findChild<TirnelNewFolderComponent>(panel, "newFolderComponent_");
    ASSERT_TRUE(dialog->isVisible());
    findChild<juce::TextEditor>(*dialog, "textEditor_")->setText("Sub 3");
    juce::Button& create = *findChild<juce::Button>(*dialog, "OK");
    // The dialog's OK becomes enabled only after the typed name has been handled, so messages are
    // delivered until it is.
    ASSERT_TRUE(deliverUntil([&create] { return create.isEnabled(); }));
    postClick(create);
    ASSERT_TRUE(presetFolder.getChildFile("Sub 3").isDirectory());

    visibleFileList(browser());
    EXPECT_EQ(highlightedName(list), juce::String("Sub 3"));
    // The name box is empty after the new folder is made, so after the tick OK is disabled and its
    // click saves nothing.
    EXPECT_EQ(nameBox(browser()).getText(), juce::String());
    panel.timerCallback();
    EXPECT_FALSE(button("OK").isEnabled());
    postClick(button("OK"));
    EXPECT_FALSE(question.isVisible());
    EXPECT_EQ(presetFolder.getChildFile("Zed.dwrp").loadFileAsString(), "old");
}

TEST_F(PresetBrowserFixture, WithoutProcessorOrMenuNothingIsSaved)
{
    // With no processor and no menu, savePreset writes no file.
    TirnelPresetBrowser bare { "bare", "Save", presetFolder, "*.dwrp", nullptr, nullptr };
    host.addChildComponent(bare);
    bare.show();
    bare.getBrowserComponent()->setFileName("MyTone");
    bare.savePreset();
    EXPECT_FALSE(presetFolder.getChildFile("MyTone.dwrp").exists());
    bare.hide();
}

namespace
{
// A save panel built, as the editor builds it, for a preset folder that may not exist yet.
struct SavePanel
{
    // presetFolder is declared before the panel, so it is set by the time the panel is built from
    // it.
    explicit SavePanel(const juce::File& folder) : presetFolder(folder)
    {
        processor.setPresetFolder(presetFolder);
        menu.setRootFolder(presetFolder.getFullPathName());
        menu.setWildcard("*.dwrp");
        host.addChildComponent(panel);
        panel.setParentModal(false);
    }
    ~SavePanel() { panel.hide(); }

    // Types the name into the listed folder and presses OK.
    void save(const juce::String& name)
    {
        panel.getBrowserComponent()->setFileName(name);
        panel.timerCallback();
        // As in pressOk, this assertion leaves only this helper on failure.
        ASSERT_TRUE(findChild<juce::Button>(panel, "OK")->isEnabled());
        postClick(*findChild<juce::Button>(panel, "OK"));
    }

    juce::File presetFolder;
    DurovexCorvantisAudioProcessor processor;
    TirnelPresetMenu menu { "presetMenu_" };
    DesktopHost host;
    TirnelPresetBrowser panel { "savePresetBrowser_", "Save", presetFolder, "*.dwrp", &processor, &menu };
};
}

TEST(TirnelPresetBrowserFirstStart, OpensAtThePresetFolderMadeInADocumentsFolderWithoutTirnel)
{
    TemporaryFolder documents;
    SavePanel save(documents.get().getChildFile("Tirnel/Presets/DurovexCorvantis"));

    save.panel.show();
    // Showing the panel makes the preset folder when it is missing and lists it.
    EXPECT_TRUE(save.presetFolder.isDirectory());
    EXPECT_EQ(save.panel.getBrowserComponent()->getRoot(), save.presetFolder);
    EXPECT_TRUE(findChild<juce::Button>(save.panel, "New Folder")->isEnabled());

    save.save("First");
    EXPECT_TRUE(save.presetFolder.getChildFile("First.dwrp").existsAsFile());
    EXPECT_EQ(save.processor.getCurrentPresetPath(), "First.dwrp");
    EXPECT_FALSE(save.panel.isVisible());
}

TEST(TirnelPresetBrowserLinks, APresetFolderReachedThroughALinkStillTakesSaves)
{
    TemporaryFolder documents;
    const juce::File real = createdFolder(documents.get().getChildFile("Elsewhere/DurovexCorvantis"));
    const juce::File presets = createdFolder(documents.get().getChildFile("Tirnel/Presets"));
    // The preset folder path is a link to a folder elsewhere, and saves through it land in the
    // real folder.
    ASSERT_TRUE(real.createSymbolicLink(presets.getChildFile("DurovexCorvantis"), false));
    SavePanel save(presets.getChildFile("DurovexCorvantis"));

    save.panel.show();
    save.save("Linked");
    EXPECT_TRUE(real.getChildFile("Linked.dwrp").existsAsFile());
    EXPECT_EQ(save.processor.getCurrentPresetPath(), "Linked.dwrp");
}

TEST_F(PresetBrowserFixture, ReopensInTheSubFolderItWasLeftInButNeverOutsideOrInAFolderGone)
{
    const juce::File sub = presetFolder.getChildFile("Sub");
    const juce::File gone = presetFolder.getChildFile("Gone");
    const struct
    {
        juce::File leftIn;
        juce::File reopensIn;
    } cases[] = {
        { sub, sub },
        { presets, presetFolder },
        { folder.get(), presetFolder },
        { gone, presetFolder },
    };
    // Each case leaves the panel in one folder with Cancel and reopens it. A sub-folder is kept,
    // while the parent folder, the temporary root and a folder since deleted all send it back to
    // the preset folder.
    for (const auto& c : cases)
    {
        c.leftIn.createDirectory();
        panel.show();
        browser().setRoot(c.leftIn);
        panel.cancelClicked();
        // Deleted after the panel was left in it, so the reopening must notice that it has gone.
        gone.deleteRecursively();
        panel.show();
        EXPECT_EQ(browser().getRoot(), c.reopensIn) << c.leftIn.getFullPathName();
        panel.hide();
    }
}

TEST_F(PresetBrowserFixture, NewFolderChecksTheListedFolderAtTheClickNotOnlyAtTheTimersTick)
{
    panel.show();
    ASSERT_TRUE(button("New Folder").isEnabled());
    auto* dialog = findChild<TirnelNewFolderComponent>(panel, "newFolderComponent_");
    // Left for the parent folder since the last tick: the click comes before the next one.
    browser().setRoot(presets);
    // buttonClicked is called directly, so no timer tick runs between the change of folder and the
    // click.
    panel.buttonClicked(&button("New Folder"));
    EXPECT_FALSE(dialog->isVisible());
    // A click refused this way also disables New Folder at once.
    EXPECT_FALSE(button("New Folder").isEnabled());

    browser().setRoot(presetFolder);
    panel.buttonClicked(&button("New Folder"));
    EXPECT_TRUE(dialog->isVisible());
    dialog->hide();
}

// A link to a folder outside takes no save and no new folder, nor does a preset that is a link to
// nowhere; a preset that is a link to a file is saved through (see below).
TEST_F(PresetBrowserFixture, LinksInsideThePresetFolderThatLeadOutsideTakeNoSaveAndNoNewFolder)
{
    const juce::File outside = createdFolder(folder.get().getChildFile("Outside"));
    const juce::File sub = createdFolder(presetFolder.getChildFile("Sub"));
    outside.getChildFile("Taken.dwrp").replaceWithText("theirs");
    // Away links to a folder outside, Alias to a sub-folder inside, Taken to a file outside, and
    // Ghost to a file outside that does not exist.
    ASSERT_TRUE(outside.createSymbolicLink(presetFolder.getChildFile("Away"), false));
    ASSERT_TRUE(sub.createSymbolicLink(presetFolder.getChildFile("Alias"), false));
    ASSERT_TRUE(outside.getChildFile("Taken.dwrp").createSymbolicLink(presetFolder.getChildFile("Taken.dwrp"), false));
    ASSERT_TRUE(outside.getChildFile("Ghost.dwrp").createSymbolicLink(presetFolder.getChildFile("Ghost.dwrp"), false));
    auto* dialog = findChild<TirnelNewFolderComponent>(panel, "newFolderComponent_");

    const struct
    {
        juce::File listed;
        const char* name;
        juce::File landsIn; // where the save would land
        bool allowed;
    } cases[] = {
        { presetFolder.getChildFile("Away"), "MyTone", outside.getChildFile("MyTone.dwrp"), false },
        { presetFolder, "Ghost.dwrp", outside.getChildFile("Ghost.dwrp"), false },
        { presetFolder.getChildFile("Alias"), "MyTone", sub.getChildFile("MyTone.dwrp"), true },
    };
    for (const auto& c : cases)
    {
        const juce::String what = c.listed.getFullPathName() + " " + c.name;
        choose(c.listed, c.name);
        EXPECT_EQ(button("OK").isEnabled(), c.allowed) << what;
        // Called past OK, whose state has just been checked, so the panel's own check decides
        // whether anything is written.
        panel.savePreset();
        EXPECT_FALSE(panel.getOverwriteComponent().isVisible()) << what;
        EXPECT_EQ(juce::XmlDocument::parse(c.landsIn) != nullptr, c.allowed) << what;
        // New Folder is checked only for listed sub-folders, since the preset folder itself always
        // allows it.
        if (c.listed != presetFolder)
        {
            EXPECT_EQ(button("New Folder").isEnabled(), c.allowed) << what;
            panel.show();
            browser().setRoot(c.listed);
            panel.newFolderClicked();
            EXPECT_EQ(dialog->isVisible(), c.allowed) << what;
            dialog->hide();
        }
        panel.hide();
    }
    // The file behind Taken.dwrp keeps its content, and the outside folder still holds only that
    // one entry.
    EXPECT_EQ(outside.getChildFile("Taken.dwrp").loadFileAsString(), "theirs");
    EXPECT_EQ(outside.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

// White space around a name is left out, as no list would show it: "Clean   " is saved as
// "Clean.dwrp", not as a second "Clean". A name of white space alone is no name.
TEST_F(PresetBrowserFixture, WhiteSpaceAroundANameIsLeftOutAndANameOfWhiteSpaceAloneIsRefused)
{
    const struct
    {
        const char* typed;
        const char* saved; // nothing when refused
    } cases[] = {
        { "Clean   ", "Clean.dwrp" },
        { "  Lead Tone  ", "Lead Tone.dwrp" },
        { "Solo   .dwrp", "Solo.dwrp" },
        { "   ", "" },
        { "  .dwrp", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        choose(presetFolder, c.typed);
        pressOk();
        if (juce::String(c.saved).isEmpty())
        {
            ASSERT_NE(alert(), nullptr);
            EXPECT_TRUE(alert()->isVisible());
            // A refused blank name shows the text of EditorOptionsMenu::noPresetNameMessage, and
            // the folder stays empty.
            EXPECT_EQ(findChild<juce::Label>(*alert(), "titleText_")->getText(), EditorOptionsMenu::noPresetNameMessage());
            EXPECT_TRUE(panel.isVisible());
            EXPECT_TRUE(namesIn(presetFolder).isEmpty());
            postClick(*findChild<juce::Button>(*alert(), "OK"));
            panel.hide();
            continue;
        }
        EXPECT_EQ(namesIn(presetFolder), juce::StringArray { c.saved });
        EXPECT_EQ(processor.getCurrentPresetPath(), c.saved);
        EXPECT_FALSE(panel.isVisible());
        // Removed so the next case again starts from a folder with no presets.
        presetFolder.getChildFile(c.saved).deleteFile();
    }
}
