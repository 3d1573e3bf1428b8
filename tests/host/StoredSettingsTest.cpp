/*
 * Tests StoredSettings, which checks the settings file before JUCE opens it.
 * StoredSettings::screen returns a Screening whose mayOpen says whether JUCE may open the path,
 * and whose message, when not empty, names the file in quotes. A file that cannot be read whole is
 * moved aside under the name plus ".unreadable" when the folder can be written, or left as it is
 * with JUCE kept away when it cannot. setAside, keepUnreadablePrograms and keepChangedPrograms
 * make copies beside the file and return the text that tells the user. Each test builds its entry
 * by hand and screens it, sometimes inside a ReadOnlyFolder scope.
 */
#include "DurovexCorvantisApplication.h"
#include "ReadOnlyFolder.h"
#include "StoredSettings.h"
#include "StoredStateText.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Every test gets a fresh, empty folder: the temporary file's path is created as a directory in
// SetUp and removed with everything in it in TearDown.
class StoredSettingsTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    juce::File settings = folder.getChildFile("DurovexCorvantis.settings");
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    // Plain XML storage without the program's own options, for files the test writes or reads with
    // JUCE directly rather than as the program would.
    juce::PropertiesFile::Options options() const
    {
        juce::PropertiesFile::Options o;
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        return o;
    }
};

// What a directory entry is, to compare before and after: a file's bytes, a link's target.
std::string snapshot(const juce::File& entry)
{
    // Zeroed so that no field is left uninitialised before lstat fills it.
    struct stat status
    {
    };
    // lstat describes the entry itself, so a link is reported as a link even when its target is
    // missing; only an absent entry gives "nothing".
    if (::lstat(entry.getFullPathName().toRawUTF8(), &status) != 0)
        return "nothing";
    if (S_ISLNK(status.st_mode))
        return "link to " + entry.getLinkedTarget().getFullPathName().toStdString();
    // A FIFO is reported before any read, since opening it for reading would wait for a writer.
    if (S_ISFIFO(status.st_mode))
        return "FIFO";
    if (S_ISDIR(status.st_mode))
        return "folder";
    // The load result is not checked; a file that cannot be read shows as "file " with no bytes.
    juce::MemoryBlock bytes;
    entry.loadFileAsData(bytes);
    return "file " + bytes.toString().toStdString();
}

// Clears whatever a case made: unlink takes a file, link or FIFO, and rmdir takes an empty folder;
// the call that does not apply just fails.
void removeEntry(const juce::File& entry)
{
    ::unlink(entry.getFullPathName().toRawUTF8());
    ::rmdir(entry.getFullPathName().toRawUTF8());
}
}

TEST_F(StoredSettingsTest, WhatTheScreenRefusesIsKeptAndNeverReachesJuce)
{
    struct Case
    {
        const char* name;
        std::function<void(const juce::File&)> make;
    };
    // Builds a maker that writes the given text into the settings path.
    const auto text = [](const char* t) { return [t](const juce::File& f) { ASSERT_TRUE(f.replaceWithText(t)); }; };
    const Case cases[] = {
        { "instruction inside the root", text("<PROPERTIES><?x?>a</PROPERTIES>") },
        { "not XML", text("\x01\x02\x03") },
        { "unclosed root", text("<PROPERTIES><VALUE name=\"filterState\" val=\"1.a\"/>") },
        { "another root element", text("<SETTINGS><VALUE name=\"filterState\" val=\"1.a\"/></SETTINGS>") },
        { "a link to nowhere",
          [](const juce::File& f) { ASSERT_TRUE(f.getSiblingFile("gone").createSymbolicLink(f, true)); } },
        { "a FIFO", [](const juce::File& f) { ASSERT_EQ(::mkfifo(f.getFullPathName().toRawUTF8(), 0600), 0); } },
        { "a folder", [](const juce::File& f) { ASSERT_TRUE(f.createDirectory()); } },
    };
    // Where screening is expected to move an entry it refuses when the folder can be written.
    const juce::File aside = folder.getChildFile("DurovexCorvantis.settings.unreadable");
    // Each case runs twice, once with a writable folder and once inside a ReadOnlyFolder scope.
    for (const bool readOnlyFolder : { false, true })
        for (const Case& c : cases)
        {
            SCOPED_TRACE(juce::String(c.name) + (readOnlyFolder ? " in a read-only folder" : ""));
            c.make(settings);
            const std::string before = snapshot(settings);
            StoredSettings::Screening screening;
            {
                // The guard covers only the screening, so the JUCE save and the cleanup below
                // still run in a folder that can be written.
                const ReadOnlyFolder readOnly(folder, readOnlyFolder);
                screening = StoredSettings::screen(settings);
            }
            EXPECT_TRUE(screening.message.contains("\"" + settings.getFullPathName() + "\"")) << screening.message;
            if (readOnlyFolder)
            {
                // JUCE is kept away from the file: the program runs on defaults and does not
                // save over it.
                EXPECT_FALSE(screening.mayOpen);
                // Nothing was moved, and no copy or link was made beside the entry.
                EXPECT_EQ(snapshot(settings), before);
                EXPECT_FALSE(aside.exists() || aside.isSymbolicLink());
            }
            else
            {
                EXPECT_TRUE(screening.mayOpen);
                EXPECT_TRUE(screening.message.contains("\"" + aside.getFullPathName() + "\"")) << screening.message;
                // The settings path is empty afterwards, not even holding a dangling link, so JUCE
                // finds nothing to read.
                EXPECT_FALSE(settings.exists() || settings.isSymbolicLink());
                EXPECT_EQ(snapshot(aside), before);
                // JUCE now starts from defaults, and saving at exit does not touch what was set
                // aside.
                juce::PropertiesFile properties(settings, options());
                EXPECT_TRUE(properties.getAllProperties().getAllKeys().isEmpty());
                properties.setValue("filterState", "1.a");
                // The save creates a new settings file, and the entry that was set aside must
                // still compare equal to its snapshot afterwards.
                EXPECT_TRUE(properties.saveIfNeeded());
                EXPECT_EQ(snapshot(aside), before);
            }
            // Both are removed with removeEntry because either one may be a folder, a FIFO or a
            // link.
            removeEntry(settings);
            removeEntry(aside);
        }
}

namespace
{
// The settings file as the program writes it: changed programs, a device set-up, a position.
juce::StringPairArray writeProgramSettings(const juce::File& file)
{
    // Choosing program 3 and setting every parameter to 0.25 makes the stored state differ from a
    // fresh processor's.
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    processor->setCurrentProgram(3);
    for (auto* parameter : processor->getParameters())
        parameter->setValue(0.25f);
    juce::MemoryBlock state;
    processor->getStateInformation(state);

    juce::PropertiesFile::Options options = DurovexCorvantisApplication::settingsOptions();
    juce::PropertiesFile written(file, options);
    // The processor state is stored as text made by StoredStateText::encode.
    written.setValue("filterState", StoredStateText::encode(state));
    const auto device = juce::parseXML("<DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" "
                                       "audioDeviceRate=\"48000.0\"/>");
    written.setValue("audioDeviceState", device.get());
    written.setValue("mainWindowPos", "100 120 650 674");
    EXPECT_TRUE(written.saveIfNeeded());
    // The properties as JUCE held them when it saved, which later reads must match exactly.
    return written.getAllProperties();
}

// Writes each UTF-16 code unit of the text as two bytes in the chosen order, optionally led by the
// mark 0xfeff. For example 'A' (0x0041) gives 41 00 little-endian and 00 41 big-endian, and the
// mark gives FF FE or FE FF.
juce::MemoryBlock utf16(const juce::String& text, bool bigEndian, bool withMark)
{
    juce::MemoryOutputStream out;
    const auto unit = [&](juce::uint16 u) {
        out.writeByte(static_cast<char>(bigEndian ? u >> 8 : u & 0xff));
        out.writeByte(static_cast<char>(bigEndian ? u & 0xff : u >> 8));
    };
    if (withMark)
        unit(0xfeff);
    // Stops at the terminating zero, which is not written.
    for (auto p = text.toUTF16(); !p.isEmpty(); ++p)
        unit(static_cast<juce::uint16>(*p));
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf(const juce::String& text)
{
    // The UTF-8 bytes without a terminating zero.
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}
}

// Each form of a settings file the program wrote is either read with all its settings, the
// programs among them, or set aside whole with the user told; the program never starts on
// defaults over a file it took nothing from.
TEST_F(StoredSettingsTest, EachFormOfWrittenSettingsIsReadWholeOrSetAsideWhole)
{
    const juce::StringPairArray written = writeProgramSettings(settings);
    const juce::String text = settings.loadFileAsString();
    // Ensures the file is longer than the part JUCE reads of a UTF-16 file, as the assertion
    // message states.
    ASSERT_GT(text.getNumBytesAsUTF8(), 16 * 1024) << "larger than the part JUCE reads of a UTF-16 file";
    // The program-written text is kept in memory and the file removed, so each case writes its own
    // bytes.
    ASSERT_TRUE(settings.deleteFile());
    const juce::String stateValue = written["filterState"];

    // The three-byte UTF-8 byte-order mark placed before the text.
    juce::MemoryBlock withMark("\xef\xbb\xbf", 3);
    withMark.append(text.toRawUTF8(), text.getNumBytesAsUTF8());

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool read;
        bool readOnlyFolder = false;
    };
    // Cases marked as read must give back every property written; the rest must be refused,
    // whether they end up set aside or left in place.
    const Case cases[] = {
        { "UTF-8 as written", bytesOf(text), true },
        { "UTF-8 with a byte-order mark", withMark, true },
        { "UTF-16 LE with a byte-order mark", utf16(text, false, true), true },
        { "UTF-16 BE with a byte-order mark", utf16(text, true, true), true },
        { "CRLF line ends", bytesOf(text.replace("\n", "\r\n")), true },
        { "the programs in CDATA",
          bytesOf(text.replace("<VALUE name=\"filterState\" val=\"" + stateValue + "\"/>",
                               "<VALUE name=\"filterState\"><![CDATA[" + stateValue + "]]></VALUE>")),
          false },
        { "UTF-16 LE without a byte-order mark", utf16(text, false, false), false },
        { "UTF-16 LE with a byte-order mark in a read-only folder", utf16(text, false, true), false, true },
    };
    const juce::File aside = folder.getChildFile("DurovexCorvantis.settings.unreadable");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settings.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        StoredSettings::Screening screening;
        {
            const ReadOnlyFolder readOnly(folder, c.readOnlyFolder);
            screening = StoredSettings::screen(settings);
        }
        if (c.read)
        {
            EXPECT_TRUE(screening.mayOpen);
            EXPECT_TRUE(screening.message.isEmpty()) << screening.message;
            juce::PropertiesFile properties(settings, DurovexCorvantisApplication::settingsOptions());
            // Full equality with the written properties, so a partial read also fails the case.
            EXPECT_TRUE(properties.getAllProperties() == written);
            EXPECT_FALSE(aside.exists());
        }
        else
        {
            EXPECT_TRUE(screening.message.contains("\"" + settings.getFullPathName() + "\"")) << screening.message;
            juce::MemoryBlock kept;
            // In a read-only folder the file stays where it was, and the bytes checked below are
            // read from there.
            if (c.readOnlyFolder)
            {
                // Neither read nor overwritten: the program runs without the file.
                EXPECT_FALSE(screening.mayOpen);
                EXPECT_TRUE(settings.loadFileAsData(kept));
            }
            else
            {
                EXPECT_TRUE(screening.mayOpen);
                EXPECT_TRUE(screening.message.contains("\"" + aside.getFullPathName() + "\"")) << screening.message;
                EXPECT_FALSE(settings.exists());
                EXPECT_TRUE(aside.loadFileAsData(kept));
            }
            // In both refused paths the kept bytes are exactly the bytes written: nothing is
            // converted or cut short.
            EXPECT_TRUE(kept == c.bytes);
        }
        settings.deleteFile();
        aside.deleteFile();
    }
}

TEST_F(StoredSettingsTest, AFifoIsSetAsideWithoutBlocking)
{
    // Screening must return instead of waiting on the FIFO; it is moved aside and JUCE may then
    // open the path.
    ASSERT_EQ(::mkfifo(settings.getFullPathName().toRawUTF8(), 0600), 0);
    const StoredSettings::Screening screening = StoredSettings::screen(settings);
    EXPECT_TRUE(screening.mayOpen);
    EXPECT_TRUE(screening.message.isNotEmpty());
    EXPECT_FALSE(settings.exists());
}

TEST_F(StoredSettingsTest, ReadableSettingsStayAndCopiesNeverReplaceEachOther)
{
    juce::PropertiesFile written(settings, options());
    written.setValue("mainWindowPos", "10 10 650 650");
    ASSERT_TRUE(written.saveIfNeeded());
    const juce::String text = settings.loadFileAsString();
    // Readable settings pass screening unchanged, whether or not the folder can be written.
    for (const bool readOnlyFolder : { false, true })
    {
        const ReadOnlyFolder readOnly(folder, readOnlyFolder);
        const StoredSettings::Screening screening = StoredSettings::screen(settings);
        EXPECT_TRUE(screening.mayOpen);
        EXPECT_TRUE(screening.message.isEmpty()) << screening.message;
        EXPECT_EQ(settings.loadFileAsString(), text);
    }

    // setAside copies rather than moves, since the settings stay. A second copy takes the suffix "
    // (2)" rather than replacing the first.
    const juce::File first = StoredSettings::setAside(settings);
    const juce::File second = StoredSettings::setAside(settings);
    EXPECT_EQ(first, folder.getChildFile("DurovexCorvantis.settings.unreadable"));
    EXPECT_EQ(second, folder.getChildFile("DurovexCorvantis.settings.unreadable (2)"));
    EXPECT_EQ(first.loadFileAsString(), text);
    EXPECT_EQ(second.loadFileAsString(), text);
    EXPECT_EQ(settings.loadFileAsString(), text);
}

TEST_F(StoredSettingsTest, ProgramsThatCannotBeReadAreCopiedAsideAndTheUserToldWhere)
{
    // A negative byte count, which StoredStateText::decode refuses, so the programs in this file
    // cannot be read.
    const juce::String text = "<PROPERTIES><VALUE name=\"filterState\" val=\"-5.AAAA\"/></PROPERTIES>";
    ASSERT_TRUE(settings.replaceWithText(text));
    const juce::File copy = folder.getChildFile("DurovexCorvantis.settings.unreadable");
    const juce::String quotedSettings = "\"" + settings.getFullPathName() + "\"";

    // The returned text names both the settings file and the copy, and the copy holds the same
    // text.
    const juce::String kept = StoredSettings::keepUnreadablePrograms(settings);
    EXPECT_TRUE(kept.contains(quotedSettings)) << kept;
    EXPECT_TRUE(kept.contains("\"" + copy.getFullPathName() + "\"")) << kept;
    EXPECT_EQ(copy.loadFileAsString(), text);
    ASSERT_TRUE(copy.deleteFile());

    juce::String notKept;
    {
        // When the folder cannot be written, no copy is made and the message says "no copy" while
        // still naming the settings file.
        const ReadOnlyFolder readOnly(folder, true);
        notKept = StoredSettings::keepUnreadablePrograms(settings);
    }
    EXPECT_TRUE(notKept.contains(quotedSettings)) << notKept;
    EXPECT_TRUE(notKept.contains("no copy")) << notKept;
    EXPECT_FALSE(copy.exists());
}

// A file of no bytes (touched, or cut short on a full disk) holds no settings to lose: the program
// starts on defaults without a word and sets nothing aside, also when it is reached by a link.
TEST_F(StoredSettingsTest, AnEmptySettingsFileStartsOnDefaultsWithoutAWord)
{
    const juce::File empty = folder.getChildFile("empty");
    for (const bool throughALink : { false, true })
    {
        SCOPED_TRACE(throughALink ? "through a link" : "the file itself");
        if (throughALink)
        {
            ASSERT_TRUE(empty.create());
            // Makes the settings path a link to the empty file.
            ASSERT_TRUE(empty.createSymbolicLink(settings, true));
        }
        else
        {
            ASSERT_TRUE(settings.create());
        }
        const StoredSettings::Screening screening = StoredSettings::screen(settings);
        EXPECT_TRUE(screening.mayOpen);
        EXPECT_TRUE(screening.message.isEmpty()) << screening.message;
        // Nothing whose name holds ".unreadable" was set aside.
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "*.unreadable*"), 0);
        juce::PropertiesFile properties(settings, DurovexCorvantisApplication::settingsOptions());
        EXPECT_TRUE(properties.getAllProperties().getAllKeys().isEmpty());
        removeEntry(settings);
        removeEntry(empty);
    }
}

// UTF-16 settings kept through a link are written again as UTF-8 where the link leads: the link
// stays.
TEST_F(StoredSettingsTest, SettingsWrittenAgainAsUtf8ThroughALinkKeepTheLink)
{
    // The program's own settings are written, kept as text, and then stored as UTF-16 LE with a
    // mark in another folder, with the settings path made a link to that file.
    const juce::StringPairArray written = writeProgramSettings(settings);
    const juce::String text = settings.loadFileAsString();
    ASSERT_TRUE(settings.deleteFile());
    const juce::File dotfiles = folder.getChildFile("dotfiles");
    ASSERT_TRUE(dotfiles.createDirectory());
    const juce::File real = dotfiles.getChildFile("DurovexCorvantis.settings");
    const juce::MemoryBlock bytes = utf16(text, false, true);
    ASSERT_TRUE(real.replaceWithData(bytes.getData(), bytes.getSize()));
    ASSERT_TRUE(real.createSymbolicLink(settings, true));

    const StoredSettings::Screening screening = StoredSettings::screen(settings);
    EXPECT_TRUE(screening.mayOpen);
    EXPECT_TRUE(screening.message.isEmpty()) << screening.message;
    // Screening rewrote the target as UTF-8 text equal to the original, and the settings path is
    // still the same link.
    EXPECT_EQ(snapshot(settings), "link to " + real.getFullPathName().toStdString());
    EXPECT_EQ(real.loadFileAsString(), text);
    EXPECT_TRUE(juce::PropertiesFile(settings, DurovexCorvantisApplication::settingsOptions()).getAllProperties() == written);
}

TEST_F(StoredSettingsTest, ProgramsWithValuesChangedToBeReadAreCopiedAsideAndTheUserToldWhich)
{
    ASSERT_TRUE(settings.replaceWithText("<PROPERTIES/>"));
    const juce::File copy = folder.getChildFile("DurovexCorvantis.settings.unreadable");
    // Five changes are given; the message must quote the first three whole and sum up the other
    // two as "and 2 more".
    const juce::StringArray changed { "ampVolume \"banana\" (program 1, channel A)", "ampType \"7\" (program 1, channel A)",
                                      "gateOn \"1\" (program 2, channel B)", "ampBass \"-1\" (program 3, channel A)",
                                      "ampMid \"x\" (program 3, channel B)" };

    const juce::String told = StoredSettings::keepChangedPrograms(settings, changed);
    EXPECT_TRUE(told.contains("\"" + settings.getFullPathName() + "\"")) << told;
    EXPECT_TRUE(told.contains("\"" + copy.getFullPathName() + "\"")) << told;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(told.contains(changed[i])) << told;
    EXPECT_TRUE(told.contains("and 2 more")) << told;
    // The copy holds the settings file's text as it was.
    EXPECT_EQ(copy.loadFileAsString(), "<PROPERTIES/>");
}
