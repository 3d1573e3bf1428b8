/*
 * Drives the impulse-response file panel as the editor builds it, with a real processor and menu,
 * and checks which files it accepts, how it refuses the rest and where it opens. A file is chosen
 * by opening the panel, pointing the browser at it and running the panel's timer callback by hand,
 * which is what sets OK enabled or disabled. Loading then goes through loadSelectedFile, an OK
 * click or a double-click in the list, followed by delivering pending messages. Accepted files
 * reach the processor, its text parameter and the menu and close the panel. Refused ones either
 * raise the panel's message box, naming the file above the reason, or are dropped silently.
 */
#include "DialogTestSupport.h"
#include "DurovexCorvantisAudioProcessor.h"
#include "MouseEvents.h"
#include "ParameterTable.h"
#include "TirnelIrBrowser.h"
#include "TirnelIrMenu.h"

#include <gtest/gtest.h>

#include <vector>

using namespace DialogTestSupport;

namespace
{
// A refusal as the panel and the editor's menu and arrows word it: the file's name in double
// quotes on a line of its own, above the reason.
juce::String named(const juce::File& file, const juce::String& reason)
{
    // For Room.wav and a reason R the text is "Room.wav" in quotes, a newline, then R.
    return "\"" + file.getFileName() + "\"\n" + reason;
}

// The impulse-response panel as the editor builds it.
struct IrBrowserFixture : public ::testing::Test
{
    IrBrowserFixture()
    {
        // Same wildcard as the panel's own *.wav filter.
        irMenu.setWildcard("*.wav");
        // Added hidden; the panel shows itself through show().
        host.addChildComponent(panel);
        panel.setBounds(20, 80, 610, 480);
        panel.setParentModal(false);
    }
    ~IrBrowserFixture() override
    {
        // The message box is hidden before the panel, and pending messages are delivered while the
        // panel, processor and menu still exist.
        panel.getAlert().hide();
        panel.hide();
        deliverPending();
    }

    juce::FileBrowserComponent& browser() { return *panel.getBrowserComponent(); }
    juce::Button& ok() { return *findChild<juce::Button>(panel, "OK"); }
    juce::String alertText() { return findChild<juce::Label>(panel.getAlert(), "titleText_")->getText(); }

    // Opens the panel and chooses a file as a click in the list does.
    void choose(const juce::File& file)
    {
        panel.show();
        browser().setRoot(file.getParentDirectory());
        browser().setFileName(file.getFileName());
        // Runs the check the panel's timer would make on the selection, so the state of OK is
        // settled at once.
        panel.timerCallback();
    }
    void load(const juce::File& file)
    {
        choose(file);
        // Delivering pending messages before returning lets callers read the outcome straight
        // away.
        panel.loadSelectedFile();
        deliverPending();
    }
    // A file whose full path has exactly this many characters; its folders and name are
    // padded with pad (in parts short enough for the file system in bytes).
    juce::File fileWithPathLength(int length, juce::juce_wchar pad = 'a')
    {
        const juce::String unit = juce::String::charToString(pad);
        juce::File dir = folder.get().getChildFile("long");
        // Each added folder is 80 characters, and folders are added only while the name would need
        // more than 100, so no part of the path is longer than 100 characters, at most 200 bytes
        // even with two-byte characters. Example: with a 150-character folder path, a target of
        // 259 leaves 108, so one folder is added (150 + 1 + 80 = 231) and the name gets 259 - 231
        // - 1 = 27 characters.
        while (length - dir.getFullPathName().length() - 1 > 100)
            dir = dir.getChildFile(juce::String::repeatedString(unit, 80));
        const int nameLength = length - dir.getFullPathName().length() - 1;
        // The name is nameLength - 4 pads plus ".wav", so with the separator counted by the 1
        // above, the full path has exactly length characters.
        const juce::String name = juce::String::repeatedString(unit, nameLength - 4) + ".wav";
        const juce::File file = dir.getChildFile(name);
        writeWavFile(file);
        return file;
    }

    TemporaryFolder folder;
    DurovexCorvantisAudioProcessor processor;
    TirnelIrMenu irMenu { "irMenu_" };
    DesktopHost host;
    // Declared last, so it is built after, and destroyed before, the processor, menu and host it
    // is tied to.
    TirnelIrBrowser panel { "irBrowser_", "Load IR",
                            juce::File::getSpecialLocation(juce::File::userDocumentsDirectory), "*.wav", &processor,
                            &irMenu };
};
}

TEST_F(IrBrowserFixture, IsAHiddenOpenPanelWithoutNewFolderAndWithItsMessageBox)
{
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(findChild<juce::Button>(panel, "New Folder"), nullptr);
    // The box is 486 wide with 62 pixels on each side of it in the 610-wide panel.
    EXPECT_EQ(panel.getAlert().getBounds(), juce::Rectangle<int>(62, 130, 486, 200));
    EXPECT_FALSE(panel.getAlert().isVisible());
    // Before any file is refused, the box already holds the format message.
    EXPECT_EQ(alertText(), "Unrecognised *.wav format. Please use another file.");
}

TEST_F(IrBrowserFixture, AnAcceptedFileGoesToTheProcessorAndTheMenuAndClosesThePanel)
{
    const juce::File ir = folder.get().getChildFile("Room.wav");
    writeWavFile(ir);
    choose(ir);
    EXPECT_TRUE(ok().isEnabled());
    // The OK click is what commits the chosen file.
    postClick(ok());

    EXPECT_EQ(processor.getIrPath(), ir.getFullPathName());
    EXPECT_EQ(processor.getTextParameter(0), ir.getFullPathName());
    // The menu shows the file name without its extension.
    EXPECT_EQ(irMenu.getText(), "Room");
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::refreshAllControls));
    EXPECT_TRUE(processor.isRefreshFlagRaised(RefreshFlag::irPathChanged));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(panel.isCurrentlyModal(false));
}

TEST_F(IrBrowserFixture, AFullPathOf259CharactersIsAcceptedAnd260IsTooLong)
{
    const juce::File accepted = fileWithPathLength(259);
    // ASSERT stops the test if the helper could not build a path of exactly this length.
    ASSERT_EQ(accepted.getFullPathName().length(), 259);
    load(accepted);
    EXPECT_EQ(processor.getIrPath(), accepted.getFullPathName());
    EXPECT_FALSE(panel.getAlert().isVisible());

    const juce::File tooLong = fileWithPathLength(260);
    ASSERT_EQ(tooLong.getFullPathName().length(), 260);
    load(tooLong);
    // The refused file leaves the earlier accepted path in place and the panel open.
    EXPECT_EQ(processor.getIrPath(), accepted.getFullPathName());
    EXPECT_TRUE(panel.getAlert().isVisible());
    EXPECT_EQ(alertText(), named(tooLong, "The Impulse Response file path is too long, it won't be loaded."));
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(IrBrowserFixture, APathIsCountedInCharactersWhateverItsLengthInBytes)
{
    // 259 characters, nearly all of them two bytes long in UTF-8: accepted, and the loader
    // takes it too.
    const juce::File file = fileWithPathLength(259, 0xe9);
    ASSERT_EQ(file.getFullPathName().length(), 259);
    // More than 400 bytes against 259 characters shows the limit is counted in characters, not
    // bytes.
    ASSERT_GT(file.getFullPathName().getNumBytesAsUTF8(), 400u);
    load(file);
    EXPECT_EQ(processor.getIrPath(), file.getFullPathName());
    EXPECT_EQ(processor.getIrLoader().getTextParameter(0), file.getFullPathName());
    EXPECT_FALSE(panel.getAlert().isVisible());

    const juce::File tooLong = fileWithPathLength(260, 0xe9);
    ASSERT_EQ(tooLong.getFullPathName().length(), 260);
    load(tooLong);
    EXPECT_EQ(processor.getIrPath(), file.getFullPathName());
    EXPECT_TRUE(panel.getAlert().isVisible());
    EXPECT_EQ(alertText(), named(tooLong, "The Impulse Response file path is too long, it won't be loaded."));
}

TEST_F(IrBrowserFixture, AfterATooLongPathABrokenHeaderShowsTheFormatMessage)
{
    load(fileWithPathLength(260));
    // Hiding the first box lets the checks below see the broken file raise it again with new text.
    panel.getAlert().hide();
    const juce::File broken = folder.get().getChildFile("Broken.wav");
    writeWavFile(broken, false);
    load(broken);
    EXPECT_TRUE(panel.getAlert().isVisible());
    EXPECT_TRUE(panel.getAlert().isCurrentlyModal());
    EXPECT_EQ(alertText(), named(broken, "Unrecognised *.wav format. Please use another file."));
    // Nothing has loaded in this test, since the too-long file was refused.
    EXPECT_TRUE(processor.getIrPath().isEmpty());
    EXPECT_TRUE(panel.isVisible());

    // Dismissing the box hands modality back to the panel, which stays open for another choice.
    postClick(*findChild<juce::Button>(panel.getAlert(), "OK"));
    EXPECT_FALSE(panel.getAlert().isVisible());
    EXPECT_TRUE(panel.isCurrentlyModal());
}

TEST_F(IrBrowserFixture, AFileRefusedOnADoubleClickInTheListIsNamedAboveTheReason)
{
    const juce::File broken = folder.get().getChildFile("Sub").getChildFile("Broken Cab.wav");
    writeWavFile(broken, false);
    writeWavFile(broken.getSiblingFile("Another Cab.wav"));
    const struct
    {
        juce::File file;
        juce::String reason;
    } cases[] = {
        { broken, "Unrecognised *.wav format. Please use another file." },
        { fileWithPathLength(260), "The Impulse Response file path is too long, it won't be loaded." },
    };
    mouse::Pointer pointer(host);
    for (const auto& c : cases)
    {
        panel.show();
        browser().setRoot(c.file.getParentDirectory());
        juce::ListBox& list = visibleFileList(browser());
        // Rows are found by name in the list the browser is showing, and the assert names the file
        // if it is missing.
        const int row = rowNamed(list, c.file.getFileName());
        ASSERT_GE(row, 0) << c.file.getFileName();
        pointer.pause();
        pointer.doubleClick(rowCentre(list, row));
        deliverPending();
        EXPECT_TRUE(panel.getAlert().isVisible()) << c.reason;
        EXPECT_EQ(alertText(), named(c.file, c.reason));
        EXPECT_TRUE(processor.getIrPath().isEmpty()) << c.reason;
        // Both are hidden so the next case opens the panel afresh.
        panel.getAlert().hide();
        panel.hide();
    }
}

TEST_F(IrBrowserFixture, MissingFilesFoldersAndOtherExtensionsAreRefusedSilently)
{
    const juce::File dotless = folder.get().getChildFile("Roomwav");
    writeWavFile(dotless);
    const juce::File text = folder.get().getChildFile("Room.txt");
    writeWavFile(text);
    const juce::File sub = folder.get().getChildFile("Sub.wav");
    sub.createDirectory();
    // A file without the dot, one with another extension, a folder named like a .wav file and a
    // missing file are each dropped with no box, leaving the panel open.
    for (const juce::File& file : { dotless, text, sub, folder.get().getChildFile("Missing.wav") })
    {
        load(file);
        EXPECT_TRUE(processor.getIrPath().isEmpty()) << file.getFullPathName();
        EXPECT_FALSE(panel.getAlert().isVisible()) << file.getFullPathName();
        EXPECT_TRUE(panel.isVisible()) << file.getFullPathName();
    }
    // The *.wav match ignores letter case, so ROOM.WAV loads.
    const juce::File upper = folder.get().getChildFile("ROOM.WAV");
    writeWavFile(upper);
    load(upper);
    EXPECT_EQ(processor.getIrPath(), upper.getFullPathName());
}

TEST_F(IrBrowserFixture, ADoubleClickLoadsOnlyWhenOkIsEnabled)
{
    const juce::File missing = folder.get().getChildFile("Missing.wav");
    choose(missing);
    // A missing file leaves OK disabled, and then a double-click must not load it either.
    ASSERT_FALSE(ok().isEnabled());
    panel.fileDoubleClicked(missing);
    deliverPending();
    EXPECT_TRUE(processor.getIrPath().isEmpty());
    EXPECT_TRUE(panel.isVisible());

    const juce::File ir = folder.get().getChildFile("Room.wav");
    writeWavFile(ir);
    choose(ir);
    ASSERT_TRUE(ok().isEnabled());
    panel.fileDoubleClicked(ir);
    deliverPending();
    EXPECT_EQ(processor.getIrPath(), ir.getFullPathName());
}

TEST_F(IrBrowserFixture, OneDoubleClickInTheListOpensAFolderOrLoadsAFile)
{
    const juce::File sub = createdFolder(folder.get().getChildFile("Sub"));
    const juce::File room = sub.getChildFile("Room.wav");
    writeWavFile(room);
    panel.show();
    browser().setRoot(folder.get());
    // The panel's timer has not looked at the selection yet when the double-click arrives.
    panel.stopTimer();

    const struct
    {
        juce::String name;
        juce::File listedAfter;
        juce::String loaded;
    } cases[] = { { "Sub", sub, {} }, { "Room.wav", sub, room.getFullPathName() } };
    mouse::Pointer pointer(host);
    for (const auto& c : cases)
    {
        juce::ListBox& list = visibleFileList(browser());
        int row = 0;
        // Scans the list model for the row with this name, since rows come in the browser's own
        // order.
        while (row < list.getModel()->getNumRows() && list.getModel()->getNameForRow(row) != c.name)
            ++row;
        ASSERT_LT(row, list.getModel()->getNumRows()) << c.name;
        // The row centre is converted from list to host coordinates, where the pointer clicks.
        const auto at = host.getLocalPoint(&list, list.getRowPosition(row, true).getCentre()).toFloat();
        pointer.pause();
        pointer.doubleClick(at);
        deliverPending();
        // Double-clicking the folder makes it the root without loading; double-clicking the file
        // then loads it and leaves the root at that folder.
        EXPECT_EQ(browser().getRoot(), c.listedAfter) << c.name;
        EXPECT_EQ(processor.getIrPath(), c.loaded) << c.name;
    }
    // Only the load closes the panel; opening the folder kept it up.
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(IrBrowserFixture, OpensAtTheCurrentImpulseResponsesFolderOrTheDocumentsFolder)
{
    const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    const juce::File irs = folder.get().getChildFile("Irs");
    const juce::File ir = irs.getChildFile("Room.wav");
    writeWavFile(ir);

    // Only an existing file's folder is used; a missing file, an empty path, a path in another
    // system's form and a bare name all fall back to the documents folder.
    const struct
    {
        juce::String irPath;
        juce::File root;
    } cases[] = {
        { ir.getFullPathName(), irs },
        { irs.getChildFile("Gone.wav").getFullPathName(), documents },
        { {}, documents },
        { "C:\\Impulses\\Room.wav", documents },
        { "Room.wav", documents },
    };
    for (const auto& c : cases)
    {
        processor.setIrPath(c.irPath);
        panel.show();
        EXPECT_EQ(browser().getRoot(), c.root) << c.irPath;
        // Every show makes the panel modal, whatever folder it opens at.
        EXPECT_TRUE(panel.isCurrentlyModal()) << c.irPath;
        panel.hide();
    }
}

TEST_F(IrBrowserFixture, TheOwnersFlagIsRaisedOnceThenForgotten)
{
    bool pathSetByEditor = false;
    // The owner hands the panel a pointer to its own flag.
    panel.pathSetFlag_ = &pathSetByEditor;
    const juce::File first = folder.get().getChildFile("First.wav");
    const juce::File second = folder.get().getChildFile("Second.wav");
    writeWavFile(first);
    writeWavFile(second);

    load(first);
    EXPECT_TRUE(pathSetByEditor);
    // The pointer is cleared once used, so the flag goes up for one accepted load only.
    EXPECT_EQ(panel.pathSetFlag_, nullptr);

    pathSetByEditor = false;
    load(second);
    EXPECT_EQ(processor.getIrPath(), second.getFullPathName());
    // With the pointer gone, the second load sets the path without touching the flag.
    EXPECT_FALSE(pathSetByEditor);
}

TEST_F(IrBrowserFixture, RefusedFilesLeaveTheOwnersFlagDown)
{
    bool pathSetByEditor = false;
    panel.pathSetFlag_ = &pathSetByEditor;
    const juce::File broken = folder.get().getChildFile("Broken.wav");
    writeWavFile(broken, false);
    load(broken);
    EXPECT_FALSE(pathSetByEditor);
    // A refusal keeps the pointer, so a later accepted load can still raise the flag.
    EXPECT_EQ(panel.pathSetFlag_, &pathSetByEditor);
}

namespace
{
// A mono 32-bit float WAV file holding the given samples.
void writeFloatWavFile(const juce::File& file, const std::vector<float>& samples, int rate)
{
    juce::MemoryOutputStream out;
    const int bytes = static_cast<int>(samples.size()) * 4;
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 for WAVE, 24 for the fmt chunk and 8 for the data
    // header, 36 in all, plus the samples; 1000 samples give 4036.
    out.writeInt(36 + bytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    out.writeInt(16);
    // Format 3 is IEEE float, followed by a channel count of 1.
    out.writeShort(3);
    out.writeShort(1);
    out.writeInt(rate);
    // Byte rate and block align follow from one channel of 4-byte samples.
    out.writeInt(rate * 4);
    out.writeShort(4);
    out.writeShort(32);
    out.write("data", 4);
    out.writeInt(bytes);
    for (float v : samples)
        out.writeFloat(v);
    // JUCE output streams write these integers little-endian, as WAV expects.
    file.replaceWithData(out.getData(), out.getDataSize());
}
}  // namespace

TEST_F(IrBrowserFixture, FilesWithHugeSamplesShowTheFormatMessageAndKeepThePreviousFile)
{
    // Automatic resampling is switched on before any load.
    processor.setParameter(ParameterTable::autoIrResampleOn, 1.0f);
    const juce::File room = folder.get().getChildFile("Room.wav");
    writeWavFile(room);
    load(room);
    ASSERT_EQ(processor.getIrPath(), room.getFullPathName());

    std::vector<float> loudStart(1000, 0.01f);
    // A single huge sample at the start of an otherwise quiet file.
    loudStart[0] = 1e30f;
    const juce::File loud = folder.get().getChildFile("Loud.wav");
    writeFloatWavFile(loud, loudStart, 48000);
    const juce::File overflowing = folder.get().getChildFile("Overflowing.wav");
    // 3.4e38 is close to the largest float, so adding or scaling such samples can overflow to
    // infinity.
    writeFloatWavFile(overflowing, { 3.4e38f, 3.4e38f }, 3000);
    for (const juce::File& file : { loud, overflowing })
    {
        // The box is hidden first, so each file must raise it anew.
        panel.getAlert().hide();
        load(file);
        EXPECT_TRUE(panel.getAlert().isVisible()) << file.getFileName();
        EXPECT_EQ(alertText(), named(file, "Unrecognised *.wav format. Please use another file."));
        // Each refusal keeps Room.wav as the loaded file.
        EXPECT_EQ(processor.getIrPath(), room.getFullPathName());
        EXPECT_TRUE(panel.isVisible());
    }
}

TEST(TirnelIrBrowser, WithoutProcessorOrMenuShowDoesNothing)
{
    DesktopHost host;
    // With a null processor and menu, show() leaves the panel hidden and not modal.
    TirnelIrBrowser bare { "bare", "Load IR", juce::File(), "*.wav", nullptr, nullptr };
    host.addChildComponent(bare);
    bare.show();
    EXPECT_FALSE(bare.isVisible());
    EXPECT_FALSE(bare.isCurrentlyModal(false));
}
