#include "MenuTestFolder.h"
#include "PresetFileWriter.h"

#include <gtest/gtest.h>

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

TEST(PresetFileWriter, LeftoverTemporaryFilesAreRecognisedByJucesNamingExactly)
{
    const juce::File folder("/presets");
    // What JUCE's own temporary files are called.
    for (const char* target : { "Lead.dwrp", "Lead_temp.dwrp", "a.b.dwrp", "Crunch 2.DWRP" })
    {
        const juce::String name = PresetFileWriter::temporaryFileFor(folder.getChildFile(target)).getFileName();
        EXPECT_TRUE(PresetFileWriter::isLeftoverTemporary(name)) << name;
    }
    const struct
    {
        const char* name;
        bool leftover;
    } cases[] = {
        { "Lead_temp1a2b3c4d.dwrp", true },  { "Lead_temp0.dwrp", true },      { "Lead_tempffffffff.dwrp", true },
        { "Lead.v2_temp9e.dwrp", true },     { "Lead_temp12_2.dwrp", true },   { "Lead_tempab3.dwrp", true },
        { "Lead_temp_temp7.dwrp", true },    { "Lead.dwrp", false },           { "Lead_temp.dwrp", false },
        { "Lead_tempo.dwrp", false },        { "Lead_temp1A.dwrp", false },    { "Lead_temp01.dwrp", false },
        { "Lead_temp123456789.dwrp", false }, { "Lead_temp12_1.dwrp", false }, { "Lead_temp12_02.dwrp", false },
        { "Lead_temp12 2.dwrp", false },     { "Lead temp1.dwrp", false },     { "Lead_Temp1.dwrp", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetFileWriter::isLeftoverTemporary(c.name), c.leftover) << c.name;
}

// The file system takes names of up to 255 bytes, and the write goes through a temporary file
// whose name is 13 bytes longer: the longest preset name is 242 bytes, however many characters.
TEST(PresetFileWriter, ANameIsRefusedWhenItOrItsTemporaryFileWouldPassTheFileSystemsLimit)
{
    MenuTestFolder folder;
    const juce::String e = juce::String::fromUTF8("\xc3\xa9"); // two bytes
    const struct
    {
        juce::String path;
        Outcome outcome;
    } cases[] = {
        { juce::String::repeatedString("n", 237) + ".dwrp", Outcome::written },
        { juce::String::repeatedString("n", 238) + ".dwrp", Outcome::nameTooLong },
        { juce::String::repeatedString("n", 240) + ".dwrp", Outcome::nameTooLong },
        { juce::String::repeatedString(e, 118) + "n.dwrp", Outcome::written },
        { juce::String::repeatedString(e, 119) + ".dwrp", Outcome::nameTooLong },
        { juce::String::repeatedString(e, 128) + "/Lead.dwrp", Outcome::nameTooLong },
        { juce::String::repeatedString(e, 127) + "n/Lead.dwrp", Outcome::written },
        { "Lead\tTone.dwrp", Outcome::unstorablePath },
    };
    for (const auto& c : cases)
    {
        const juce::File target = folder.root().getChildFile(c.path);
        EXPECT_EQ(PresetFileWriter::checkName(folder.root(), target), c.outcome) << c.path;
        if (c.outcome == Outcome::written)
        {
            // The longest names allowed are written, through the longest temporary name.
            const juce::File temporary =
                target.getSiblingFile(target.getFileNameWithoutExtension() + "_tempffffffff.dwrp");
            EXPECT_EQ(PresetFileWriter::write(preset(), target, temporary), Outcome::written) << c.path;
            EXPECT_TRUE(target.existsAsFile()) << c.path;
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
