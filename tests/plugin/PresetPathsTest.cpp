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

TEST_F(PresetPathsTest, ImpulseResponsePathsMustNameAShortExistingWavFile)
{
    const juce::File wav = folder.getChildFile("room.wav");
    ASSERT_TRUE(wav.replaceWithText("RIFF"));
    const juce::File text = folder.getChildFile("room.txt");
    ASSERT_TRUE(text.replaceWithText("RIFF"));
    EXPECT_EQ(PresetPaths::sanitiseIrPath(wav.getFullPathName()), wav.getFullPathName());
    const juce::File upper = folder.getChildFile("Hall.WAV");
    ASSERT_TRUE(upper.replaceWithText("RIFF"));
    EXPECT_EQ(PresetPaths::sanitiseIrPath(upper.getFullPathName()), upper.getFullPathName());
    EXPECT_EQ(PresetPaths::sanitiseIrPath(text.getFullPathName()), juce::String());
    EXPECT_EQ(PresetPaths::sanitiseIrPath(folder.getChildFile("missing.wav").getFullPathName()), juce::String());
    EXPECT_EQ(PresetPaths::sanitiseIrPath(folder.getFullPathName()), juce::String());
    EXPECT_EQ(PresetPaths::sanitiseIrPath("room.wav"), juce::String());
    EXPECT_EQ(PresetPaths::sanitiseIrPath("/" + juce::String::repeatedString("a", 300) + ".wav"), juce::String());
}
