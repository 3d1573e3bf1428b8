#include "DurovexCorvantisApplication.h"
#include "ReadOnlyFolder.h"
#include "SettingsFileWriter.h"
#include "WholeFileWriter.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class SettingsFileWriterTest : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI messageThread;
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    juce::File settingsFolder = folder.getChildFile("Tirnel");
    juce::File settings = settingsFolder.getChildFile("DurovexCorvantis.settings");
    // The retries of these tests come quickly; the program's come every few seconds.
    static constexpr int delayMs = 10;
    static constexpr int retryMs = 10;

    void SetUp() override { ASSERT_TRUE(settingsFolder.createDirectory()); }
    void TearDown() override
    {
        ::chmod(settingsFolder.getFullPathName().toRawUTF8(), 0755);
        folder.deleteRecursively();
    }

    // The settings as the program opens them: saving is left to the writer.
    static juce::PropertiesFile::Options programOptions()
    {
        auto options = DurovexCorvantisApplication::settingsOptions();
        options.doNotSave = true;
        options.millisecondsBeforeSaving = -1;
        return options;
    }

    // Runs the message thread until the condition holds; the limit only guards against a hang.
    static bool dispatchUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000 && !condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return condition();
    }
};

// The file's bytes, or a link's target, to compare before and after.
juce::String contentOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    return file.loadFileAsData(bytes) ? bytes.toString() : juce::String("(unreadable)");
}

bool isLink(const juce::File& file)
{
    struct stat status
    {
    };
    return ::lstat(file.getFullPathName().toRawUTF8(), &status) == 0 && S_ISLNK(status.st_mode);
}

// What a write may leave behind: hidden temporary files.
int leftoversIn(const juce::File& folder)
{
    int hidden = 0;
    for (const auto& entry : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
        hidden += entry.getFileName().startsWithChar('.') ? 1 : 0;
    return hidden;
}
}

// The file the program writes is the one JUCE wrote, byte for byte, so that the program and
// every earlier version read it alike.
TEST_F(SettingsFileWriterTest, TheFileWrittenIsTheOneJuceWrites)
{
    const juce::File juceWritten = folder.getChildFile("juce.settings");
    juce::PropertiesFile reference(juceWritten, DurovexCorvantisApplication::settingsOptions());
    juce::PropertiesFile properties(settings, programOptions());
    for (auto* target : { &reference, &properties })
    {
        target->setValue("filterState", "12.ABCDEFGHIJ+.a");
        const auto device = juce::parseXML("<DEVICESETUP deviceType=\"JACK\" audioDeviceRate=\"48000.0\"/>");
        target->setValue("audioDeviceState", device.get());
        target->setValue("mainWindowPos", "100 120 650 674");
        target->setValue("quoted", "a \"b\" <c> & d");
    }
    ASSERT_TRUE(reference.saveIfNeeded());

    SettingsFileWriter writer(properties, {}, delayMs, retryMs);
    EXPECT_TRUE(writer.writeIfNeeded());
    EXPECT_FALSE(properties.needsToBeSaved());
    EXPECT_EQ(contentOf(settings), contentOf(juceWritten));
}

// A change is written a moment after it, without being asked; into the file a link leads to,
// by any chain of links, so that the link stays. Nothing is left beside either file.
TEST_F(SettingsFileWriterTest, AChangeIsWrittenSoonIntoTheFileALinkLeadsTo)
{
    const juce::File dotfiles = folder.getChildFile("dotfiles");
    ASSERT_TRUE(dotfiles.createDirectory());
    const juce::File real = dotfiles.getChildFile("DurovexCorvantis.settings");
    const juce::File chained = dotfiles.getChildFile("chained.settings");

    struct Case
    {
        const char* name;
        std::function<void()> make;
        juce::File written;
    };
    const Case cases[] = {
        { "a plain file", [&] { ASSERT_TRUE(settings.replaceWithText("<PROPERTIES/>")); }, settings },
        { "a link", [&] { ASSERT_TRUE(real.createSymbolicLink(settings, true)); }, real },
        { "a chain of links", [&] {
              ASSERT_TRUE(real.createSymbolicLink(chained, true));
              ASSERT_TRUE(chained.createSymbolicLink(settings, true));
          }, real },
        { "no file yet", [] {}, settings },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(real.replaceWithText("<PROPERTIES/>"));
        c.make();
        const bool link = isLink(settings);
        juce::PropertiesFile properties(settings, programOptions());
        const SettingsFileWriter writer(properties, {}, delayMs, retryMs);
        properties.setValue("mainWindowPos", "10 20 650 674");
        EXPECT_TRUE(dispatchUntil([&] { return !properties.needsToBeSaved(); }));

        EXPECT_EQ(isLink(settings), link);
        EXPECT_EQ(juce::PropertiesFile(c.written, DurovexCorvantisApplication::settingsOptions()).getValue("mainWindowPos"),
                  "10 20 650 674");
        EXPECT_EQ(leftoversIn(settingsFolder), 0);
        EXPECT_EQ(leftoversIn(dotfiles), 0);
        ::unlink(settings.getFullPathName().toRawUTF8());
        ::unlink(chained.getFullPathName().toRawUTF8());
    }
}

// Each cause of a failed write is told once, naming the file and why; the old file stays whole
// and nothing is left beside it; the write is tried again until the cause is gone, and then the
// change is on disk.
TEST_F(SettingsFileWriterTest, AWriteThatFailsIsToldOnceAndTriedAgainUntilTheChangeIsOnDisk)
{
    const juce::File gone = folder.getChildFile("moved away").getChildFile("DurovexCorvantis.settings");
    bool full = false;
    std::optional<ReadOnlyFolder> readOnly;

    struct Case
    {
        const char* name;
        std::function<void()> cause;
        std::function<void()> mend;
        const char* reason;
        // Whether each attempt gets as far as the temporary file, where this test counts it.
        bool attemptsWrite;
    };
    const Case cases[] = {
        { "a full disk", [&] { full = true; }, [&] { full = false; }, "No space left on device", true },
        { "a read-only folder", [&] { readOnly.emplace(settingsFolder, true); }, [&] { readOnly.reset(); },
          "cannot be written to", true },
        { "a write-protected file", [&] { ::chmod(settings.getFullPathName().toRawUTF8(), 0444); },
          [&] { ::chmod(settings.getFullPathName().toRawUTF8(), 0644); }, "write-protected", true },
        { "a link to a file that was moved away", [&] {
              ASSERT_TRUE(settings.deleteFile());
              ASSERT_TRUE(gone.createSymbolicLink(settings, true));
          }, [&] {
              ASSERT_TRUE(gone.getParentDirectory().createDirectory());
              ASSERT_TRUE(gone.replaceWithText("<PROPERTIES/>"));
          }, "link to a file that is not there", false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::PropertiesFile properties(settings, programOptions());
        properties.setValue("mainWindowPos", "1 2 650 674");
        int attempts = 0;
        juce::StringArray told;
        SettingsFileWriter writer(
            properties, [&](const juce::String& message) { told.add(message); }, delayMs, retryMs,
            [&](const juce::File& destination) {
                ++attempts;
                const juce::File file = WholeFileWriter::temporaryFileFor(destination);
                if (full)
                    juce::File("/dev/full").createSymbolicLink(file, false);
                return file;
            });
        ASSERT_TRUE(writer.writeIfNeeded());
        const juce::String before = contentOf(settings);

        c.cause();
        properties.setValue("mainWindowPos", "300 400 650 674");
        EXPECT_FALSE(writer.writeIfNeeded());
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains("\"" + settings.getFullPathName() + "\"")) << told[0];
        EXPECT_TRUE(told[0].contains(c.reason)) << told[0];
        EXPECT_TRUE(told[0].contains("tries again")) << told[0];
        if (c.attemptsWrite)
        {
            const int triedBefore = attempts;
            EXPECT_TRUE(dispatchUntil([&] { return attempts >= triedBefore + 3; }));
            EXPECT_EQ(told.size(), 1) << "told once while the cause stays";
        }
        EXPECT_EQ(leftoversIn(settingsFolder), 0);
        if (!isLink(settings))
        {
            EXPECT_EQ(contentOf(settings), before);
        }

        c.mend();
        EXPECT_TRUE(dispatchUntil([&] { return !properties.needsToBeSaved(); }));
        EXPECT_EQ(juce::PropertiesFile(settings, DurovexCorvantisApplication::settingsOptions()).getValue("mainWindowPos"),
                  "300 400 650 674");
        EXPECT_EQ(told.size(), 1);
        EXPECT_EQ(leftoversIn(settingsFolder), 0);
        ::unlink(settings.getFullPathName().toRawUTF8());
        gone.getParentDirectory().deleteRecursively();
    }
}

// A cause that follows another is told too; the last write as the program ends tells nothing
// itself and gives the reason to the caller.
TEST_F(SettingsFileWriterTest, AnotherCauseIsToldAgainAndTheLastWriteGivesItsReason)
{
    juce::PropertiesFile properties(settings, programOptions());
    bool full = true;
    juce::StringArray told;
    SettingsFileWriter writer(
        properties, [&](const juce::String& message) { told.add(message); }, delayMs, retryMs,
        [&](const juce::File& destination) {
            const juce::File file = WholeFileWriter::temporaryFileFor(destination);
            if (full)
                juce::File("/dev/full").createSymbolicLink(file, false);
            return file;
        });
    properties.setValue("mainWindowPos", "1 2 650 674");
    EXPECT_FALSE(writer.writeIfNeeded());
    EXPECT_FALSE(writer.writeIfNeeded());
    EXPECT_EQ(told.size(), 1);

    full = false;
    {
        const ReadOnlyFolder readOnly(settingsFolder, true);
        EXPECT_FALSE(writer.writeIfNeeded());
        EXPECT_EQ(told.size(), 2);
        EXPECT_TRUE(told[1].contains("cannot be written to")) << told[1];

        const juce::String last = writer.writeBeforeEnd();
        EXPECT_TRUE(last.contains("\"" + settings.getFullPathName() + "\"")) << last;
        EXPECT_TRUE(last.contains("cannot be written to")) << last;
        EXPECT_EQ(told.size(), 2);
    }
    EXPECT_TRUE(writer.writeBeforeEnd().isEmpty());
    EXPECT_EQ(juce::PropertiesFile(settings, DurovexCorvantisApplication::settingsOptions()).getValue("mainWindowPos"),
              "1 2 650 674");
}
