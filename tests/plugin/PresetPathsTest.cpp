#include "PresetPaths.h"

#include <gtest/gtest.h>

namespace
{
class PresetPathsTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
    juce::File folder = temporary.getFile();
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};
}

TEST_F(PresetPathsTest, StoredRelativePathsUseEitherSeparator)
{
    EXPECT_EQ(PresetPaths::toFile(folder, "Blues\\Warm.dwrp"), folder.getChildFile("Blues").getChildFile("Warm.dwrp"));
    EXPECT_EQ(PresetPaths::toFile(folder, "Blues/Warm.dwrp"), folder.getChildFile("Blues").getChildFile("Warm.dwrp"));
    EXPECT_EQ(PresetPaths::toStoredForm(folder, folder.getChildFile("Blues").getChildFile("Warm.dwrp")),
              juce::String("Blues\\Warm.dwrp"));
    EXPECT_EQ(PresetPaths::toFile(folder, "/tmp/x.dwrp"), juce::File("/tmp/x.dwrp"));
}

TEST_F(PresetPathsTest, PresetPathsFromOutsideStayInsideThePresetFolder)
{
    struct Case
    {
        juce::String stored;
        juce::String kept;
    };
    const Case cases[] = {
        { "A Clean.dwrp", "A Clean.dwrp" },
        { "Blues\\Warm.dwrp", "Blues\\Warm.dwrp" },
        { "Blues\\Loud.DWRP", "Blues\\Loud.DWRP" },
        { folder.getChildFile("Lead.dwrp").getFullPathName(), folder.getChildFile("Lead.dwrp").getFullPathName() },
        { "..\\..\\.bashrc", ".bashrc" },
        { "Blues\\..\\..\\Evil.dwrp", "Evil.dwrp" },
        { "/etc/passwd", "passwd" },
        { "/tmp/Elsewhere.dwrp", "Elsewhere.dwrp" },
        { "C:\\Users\\me\\Presets\\Lead.dwrp", "Lead.dwrp" },
        { "Blues\\Notes.txt", "Notes.txt" },
        { "..", "" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetPaths::sanitisePresetPath(c.stored, folder), c.kept) << c.stored;
}

TEST_F(PresetPathsTest, TheLoaderIsGivenOnlyPathsOfExistingWavFiles)
{
    const juce::File wav = folder.getChildFile("room.wav");
    ASSERT_TRUE(wav.replaceWithText("RIFF"));
    const juce::File text = folder.getChildFile("room.txt");
    ASSERT_TRUE(text.replaceWithText("RIFF"));
    EXPECT_EQ(PresetPaths::loadableIrPath(wav.getFullPathName()), wav.getFullPathName());
    const juce::File upper = folder.getChildFile("Hall.WAV");
    ASSERT_TRUE(upper.replaceWithText("RIFF"));
    EXPECT_EQ(PresetPaths::loadableIrPath(upper.getFullPathName()), upper.getFullPathName());
    EXPECT_EQ(PresetPaths::loadableIrPath(text.getFullPathName()), juce::String());
    EXPECT_EQ(PresetPaths::loadableIrPath(folder.getChildFile("missing.wav").getFullPathName()), juce::String());
    EXPECT_EQ(PresetPaths::loadableIrPath(folder.getFullPathName()), juce::String());
    EXPECT_EQ(PresetPaths::loadableIrPath("room.wav"), juce::String());
    EXPECT_EQ(PresetPaths::loadableIrPath("C:\\Impulses\\room.wav"), juce::String());
    EXPECT_EQ(PresetPaths::loadableIrPath("/" + juce::String::repeatedString("a", 300) + ".wav"), juce::String());
}

TEST_F(PresetPathsTest, StoredImpulseResponsePathsAreKeptUnlessUnsafeToKeep)
{
    const juce::String longest = "/" + juce::String::repeatedString(juce::String::charToString(0xe9), 254) + ".wav";
    ASSERT_EQ(longest.length(), 259);
    struct Case
    {
        const char* name;
        juce::String path;
        bool kept;
    };
    const Case cases[] = {
        { "empty", "", true },
        { "missing file", "/no such folder/room.wav", true },
        { "relative", "room.wav", true },
        { "written on Windows", juce::String::fromUTF8("C:\\Impulses\\Hall \xc3\xa9t\xc3\xa9.wav"), true },
        { "not a .wav name", "/impulses/room.aiff", true },
        { "259 characters, 513 bytes", longest, true },
        { "260 characters", longest + "x", false },
        { "line break", "/impulses/a\nb.wav", false },
        { "tab", "/impulses/a\tb.wav", false },
        { "delete", "/impulses/a\x7f" "b.wav", false },
        { "C1 control", juce::String::fromUTF8("/impulses/a\xc2\x85" "b.wav"), false },
        { "not UTF-8", juce::String(juce::CharPointer_UTF8("/impulses/a\xff\xfe.wav")), false },
        { "lone surrogate", juce::String(juce::CharPointer_UTF8("/impulses/a\xed\xa0\x80.wav")), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetPaths::keepableIrPath(c.path), c.kept ? c.path : juce::String()) << c.name;
}
