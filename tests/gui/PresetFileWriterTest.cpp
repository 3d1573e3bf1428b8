#include "MenuTestFolder.h"
#include "PresetFileWriter.h"
#include "PresetPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using Outcome = PresetFileWriter::Outcome;

namespace
{
juce::XmlElement preset()
{
    juce::XmlElement xml("tirnelPatch");
    xml.setAttribute("volume", 0.5);
    return xml;
}
}

// The temporary file is hidden, so that what a save cut short leaves behind is never listed, and
// no name a user gives a preset is ever taken for one. For a name near the file system's limit it
// is shortened before the extension, a whole character at a time, to fit.
TEST(PresetFileWriter, TheTemporaryFileIsAHiddenFileBesideThePresetThatNoPresetNameCanBe)
{
    MenuTestFolder folder;
    const juce::String e = juce::String::fromUTF8("\xc3\xa9"); // two bytes
    const struct
    {
        juce::String target;
        juce::String start; // of the temporary file's name, before ".tmp"
    } cases[] = {
        { "Lead.dwrp", ".Lead.dwrp" },
        { "Lead_temp1.dwrp", ".Lead_temp1.dwrp" },
        { "a.b.dwrp", ".a.b.dwrp" },
        { "Crunch 2.DWRP", ".Crunch 2.DWRP" },
        { "Sub/Solo_tempfade.dwrp", ".Solo_tempfade.dwrp" },
        { juce::String::repeatedString("n", 237) + ".dwrp", "." + juce::String::repeatedString("n", 237) + ".dwrp" },
        { juce::String::repeatedString("n", 250) + ".dwrp", "." + juce::String::repeatedString("n", 237) + ".dwrp" },
        { juce::String::repeatedString(e, 125) + ".dwrp", "." + juce::String::repeatedString(e, 118) + ".dwrp" },
    };
    for (const auto& c : cases)
    {
        const juce::File preset = folder.root().getChildFile(c.target);
        const juce::File temporary = PresetFileWriter::temporaryFileFor(preset);
        const juce::String name = temporary.getFileName();
        EXPECT_EQ(name.upToLastOccurrenceOf(".tmp", false, false), c.start) << c.target;
        EXPECT_EQ(name.length(), c.start.length() + 12) << c.target;
        EXPECT_LE(name.getNumBytesAsUTF8(), 255u) << c.target;
        EXPECT_EQ(temporary.getParentDirectory(), preset.getParentDirectory()) << c.target;
        EXPECT_FALSE(PresetPaths::matchesPattern(name, PresetPaths::presetPattern)) << c.target;
        EXPECT_TRUE(PresetFileWriter::isTemporaryName(name)) << c.target;
    }
    // One that is there already is not taken again.
    const juce::File lead = folder.root().getChildFile("Lead.dwrp");
    const juce::File first = PresetFileWriter::temporaryFileFor(lead);
    first.replaceWithText("left behind");
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(PresetFileWriter::temporaryFileFor(lead), first);
}

// The file system takes names of up to 255 bytes: the longest preset name is 255 bytes, however
// many characters, and it is written whole through its temporary file.
TEST(PresetFileWriter, ANameIsRefusedWhenItWouldPassTheFileSystemsLimit)
{
    MenuTestFolder folder;
    const juce::String e = juce::String::fromUTF8("\xc3\xa9"); // two bytes
    const struct
    {
        juce::String path;
        Outcome outcome;
    } cases[] = {
        { juce::String::repeatedString("n", 238) + ".dwrp", Outcome::written },
        { juce::String::repeatedString("n", 250) + ".dwrp", Outcome::written },
        { juce::String::repeatedString("n", 251) + ".dwrp", Outcome::nameTooLong },
        { juce::String::repeatedString(e, 125) + ".dwrp", Outcome::written },
        { juce::String::repeatedString(e, 125) + "n.dwrp", Outcome::nameTooLong },
        { juce::String::repeatedString(e, 128) + "/Lead.dwrp", Outcome::nameTooLong },
        { juce::String::repeatedString(e, 127) + "n/Lead.dwrp", Outcome::written },
        { "Lead\tTone.dwrp", Outcome::unstorablePath },
        { ".hidden.dwrp", Outcome::hiddenName },
        { ".Sub/Lead.dwrp", Outcome::hiddenName },
        { "Sub/.Lead.dwrp", Outcome::hiddenName },
        { "Sub/Lead.v2.dwrp", Outcome::written },
    };
    for (const auto& c : cases)
    {
        const juce::File target = folder.root().getChildFile(c.path);
        EXPECT_EQ(PresetFileWriter::checkName(folder.root(), target), c.outcome) << c.path;
        if (c.outcome == Outcome::written)
        {
            EXPECT_EQ(PresetFileWriter::write(preset(), target, PresetFileWriter::temporaryFileFor(target)),
                      Outcome::written)
                << c.path;
            EXPECT_TRUE(target.existsAsFile()) << c.path;
            EXPECT_EQ(namesIn(target.getParentDirectory()).size(), 1) << c.path;
            target.deleteFile();
        }
    }
}

// Each failure keeps the preset that was there and leaves nothing behind, and says why. Root
// writes into any folder, so the failures are those that stop root too; the full disk is a
// device that is always full, written through as the temporary file.
TEST(PresetFileWriter, AWriteThatFailsKeepsThePreviousPresetAndSaysWhy)
{
    const struct
    {
        const char* what;
        const char* target;
        Outcome outcome;
    } cases[] = {
        { "disk full", "Lead.dwrp", Outcome::diskFull },
        { "folder in the place of a file", "Folder.dwrp", Outcome::folderInTheWay },
        { "a file in the place of its folder", "Blocked/Lead.dwrp", Outcome::folderNotWritable },
        { "a file in the place of a folder above it", "Blocked/Deeper/Lead.dwrp", Outcome::folderNotWritable },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MenuTestFolder folder;
        folder.addFile("Lead.dwrp", "old");
        folder.addFile("Blocked", "a file");
        folder.addFolder("Folder.dwrp");
        const juce::StringArray before = namesIn(folder.root());
        const juce::File target = folder.root().getChildFile(c.target);
        juce::File temporary = PresetFileWriter::temporaryFileFor(target);
        if (c.outcome == Outcome::diskFull)
        {
            if (!juce::File("/dev/full").exists())
                GTEST_SKIP() << "no /dev/full on this system";
            ASSERT_TRUE(juce::File("/dev/full").createSymbolicLink(temporary, false));
        }
        EXPECT_EQ(PresetFileWriter::write(preset(), target, temporary), c.outcome);
        EXPECT_EQ(folder.root().getChildFile("Lead.dwrp").loadFileAsString(), "old");
        EXPECT_EQ(namesIn(folder.root()), before);
    }
}

TEST(PresetFileWriter, AWriteReplacesThePresetWhole)
{
    MenuTestFolder folder;
    const juce::File target = folder.addFile("Lead.dwrp", juce::String::repeatedString("old ", 10000));
    EXPECT_EQ(PresetFileWriter::write(preset(), target, PresetFileWriter::temporaryFileFor(target)), Outcome::written);
    const auto xml = juce::XmlDocument::parse(target);
    ASSERT_NE(xml, nullptr);
    const juce::XmlElement expected = preset();
    EXPECT_TRUE(xml->isEquivalentTo(&expected, false));
    EXPECT_EQ(namesIn(folder.root()), juce::StringArray { "Lead.dwrp" });
}

namespace
{
mode_t modeOf(const juce::File& file)
{
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 0;
}
}

// A preset replaced keeps the permissions the user gave it; one without write permission is
// write-protected and left as it is. The mode is what counts, so that this holds for root too,
// whom the system lets write anything.
TEST(PresetFileWriter, AReplacedPresetKeepsItsPermissionsAndAWriteProtectedOneIsLeftAsItIs)
{
    const struct
    {
        mode_t mode;
        Outcome outcome;
    } cases[] = {
        { 0644, Outcome::written }, { 0600, Outcome::written },        { 0640, Outcome::written },
        { 0664, Outcome::written }, { 0444, Outcome::writeProtected }, { 0400, Outcome::writeProtected },
        { 0, Outcome::writeProtected },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        MenuTestFolder folder;
        const juce::File target = folder.addFile("Lead.dwrp", "old");
        ASSERT_EQ(::chmod(target.getFullPathName().toRawUTF8(), c.mode), 0);
        EXPECT_EQ(PresetFileWriter::write(preset(), target, PresetFileWriter::temporaryFileFor(target)), c.outcome);
        EXPECT_EQ(modeOf(target), c.mode);
        EXPECT_EQ(namesIn(folder.root()), juce::StringArray { "Lead.dwrp" });
        ::chmod(target.getFullPathName().toRawUTF8(), 0644);
        if (c.outcome == Outcome::written)
            EXPECT_NE(juce::XmlDocument::parse(target), nullptr);
        else
            EXPECT_EQ(target.loadFileAsString(), "old");
    }
}

// What a save of a preset replaces: the preset itself, or for a link the file it leads to (by
// any chain of links), so that the link stays; nothing for a link that leads nowhere.
TEST(PresetFileWriter, ASaveOfALinkReplacesTheFileItLeadsTo)
{
    MenuTestFolder folder;
    MenuTestFolder shared;
    const juce::File real = shared.addFile("Crunch.dwrp", "old");
    const juce::File link = folder.root().getChildFile("Crunch.dwrp");
    const juce::File chained = folder.root().getChildFile("Chained.dwrp");
    const juce::File nowhere = folder.root().getChildFile("Nowhere.dwrp");
    const juce::File loop = folder.root().getChildFile("Loop.dwrp");
    ASSERT_TRUE(real.createSymbolicLink(link, false));
    ASSERT_TRUE(link.createSymbolicLink(chained, false));
    ASSERT_TRUE(shared.root().getChildFile("Gone.dwrp").createSymbolicLink(nowhere, false));
    ASSERT_TRUE(loop.createSymbolicLink(loop, false));
    const juce::File plain = folder.addFile("Plain.dwrp");

    const struct
    {
        juce::File target;
        Outcome outcome;
        juce::File destination;
    } cases[] = {
        { plain, Outcome::written, plain },
        { link, Outcome::written, real },
        { chained, Outcome::written, real },
        { nowhere, Outcome::linkLeadsNowhere, nowhere },
        { loop, Outcome::linkLeadsNowhere, loop },
        // A name not saved yet is saved where it is.
        { folder.root().getChildFile("Fresh.dwrp"), Outcome::written, folder.root().getChildFile("Fresh.dwrp") },
    };
    for (const auto& c : cases)
    {
        juce::File destination;
        EXPECT_EQ(PresetFileWriter::destinationOf(c.target, destination), c.outcome) << c.target.getFileName();
        EXPECT_EQ(destination, c.destination) << c.target.getFileName();
    }
}
