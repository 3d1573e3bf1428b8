#include "StoredSettings.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
class StoredSettingsTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    juce::File settings = folder.getChildFile("DurovexCorvantis.settings");
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::PropertiesFile::Options options() const
    {
        juce::PropertiesFile::Options o;
        o.storageFormat = juce::PropertiesFile::storeAsXML;
        return o;
    }
};
}

TEST_F(StoredSettingsTest, WhatTheScreenRefusesIsSetAsideBeforeJuceReadsIt)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        { "instruction inside the root", "<PROPERTIES><?x?>a</PROPERTIES>" },
        { "not XML", "\x01\x02\x03" },
        { "unclosed root", "<PROPERTIES><VALUE name=\"filterState\" val=\"1.a\"/>" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settings.replaceWithText(c.text));
        EXPECT_TRUE(StoredSettings::screen(settings));
        EXPECT_FALSE(settings.exists());
        const juce::File aside = folder.getChildFile("DurovexCorvantis.settings.unreadable");
        EXPECT_EQ(aside.loadFileAsString(), juce::String(c.text));
        // JUCE now starts from defaults, and the next save does not touch what was set aside.
        juce::PropertiesFile properties(settings, options());
        properties.setValue("filterState", "1.a");
        EXPECT_TRUE(properties.saveIfNeeded());
        EXPECT_EQ(aside.loadFileAsString(), juce::String(c.text));
        aside.deleteFile();
    }
}

TEST_F(StoredSettingsTest, AFifoIsSetAsideWithoutBlocking)
{
    ASSERT_EQ(::mkfifo(settings.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_TRUE(StoredSettings::screen(settings));
    EXPECT_FALSE(settings.exists());
}

TEST_F(StoredSettingsTest, ReadableSettingsStayAndCopiesNeverReplaceEachOther)
{
    juce::PropertiesFile written(settings, options());
    written.setValue("mainWindowPos", "10 10 650 650");
    ASSERT_TRUE(written.saveIfNeeded());
    const juce::String text = settings.loadFileAsString();
    EXPECT_FALSE(StoredSettings::screen(settings));
    EXPECT_EQ(settings.loadFileAsString(), text);

    const juce::File first = StoredSettings::setAside(settings, false);
    const juce::File second = StoredSettings::setAside(settings, false);
    EXPECT_EQ(first, folder.getChildFile("DurovexCorvantis.settings.unreadable"));
    EXPECT_EQ(second, folder.getChildFile("DurovexCorvantis.settings.unreadable (2)"));
    EXPECT_EQ(first.loadFileAsString(), text);
    EXPECT_EQ(second.loadFileAsString(), text);
    EXPECT_EQ(settings.loadFileAsString(), text);
}
