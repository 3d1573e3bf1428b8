/*
 * Checks how stored preset and impulse-response paths turn into files and back. Relative stored
 * forms are written with backslashes and read with either separator, while full paths keep a
 * backslash as part of a name. Preset paths from outside are cut down to a name inside the preset
 * folder. Impulse-response paths reach the loader only for existing .wav files, and are kept in
 * state only within a length and character rule. Each test gets an empty folder from the fixture,
 * ScopedHome sets the home folder that ~ expands to, and SmallStackThread runs path code on a
 * thread with a small stack.
 */
#include "PresetPaths.h"
#include "RegularFile.h"
#include "ScopedHome.h"
#include "SmallStackThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace
{
class PresetPathsTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temporary;
    // Declared after temporary, so its initialiser reads an already built TemporaryFile. The
    // file's unique name becomes a fresh directory in SetUp, and TearDown removes it with its
    // contents.
    juce::File folder = temporary.getFile();
    void SetUp() override { ASSERT_TRUE(folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }
};
}

TEST_F(PresetPathsTest, StoredRelativePathsUseEitherSeparator)
{
    // Either separator is a folder step in a relative stored path, while toStoredForm writes
    // backslashes.
    EXPECT_EQ(PresetPaths::toFile(folder, "Blues\\Warm.dwrp"), folder.getChildFile("Blues").getChildFile("Warm.dwrp"));
    EXPECT_EQ(PresetPaths::toFile(folder, "Blues/Warm.dwrp"), folder.getChildFile("Blues").getChildFile("Warm.dwrp"));
    EXPECT_EQ(PresetPaths::toStoredForm(folder, folder.getChildFile("Blues").getChildFile("Warm.dwrp")),
              juce::String("Blues\\Warm.dwrp"));
    // An absolute path is taken as it stands rather than joined to the folder.
    EXPECT_EQ(PresetPaths::toFile(folder, "/tmp/x.dwrp"), juce::File("/tmp/x.dwrp"));
}

// On this system a backslash is an ordinary character of a name ("AC\DC Room.wav"): in a full
// path it stays part of the name, while stored relative paths and paths written on Windows
// keep reading as they always did.
TEST_F(PresetPathsTest, BackslashesSeparateOnlyInRelativeAndWindowsPaths)
{
    const juce::String here = folder.getFullPathName();
    const juce::File home = folder.getChildFile("home");
    // Held in an optional so that reset can end it once the cases that start with ~ have run.
    std::optional<ScopedHome> scopedHome(home.getFullPathName().toStdString());
    struct Case
    {
        juce::String stored;
        juce::String file;
        juce::String name;
    };
    // In a full path only / separates: . drops out, and .. removes the whole preceding name,
    // Blues\Old included. ~ starts from the home folder. Relative paths also split at backslashes.
    // Drive-letter and \\server paths keep only their last name, placed in the folder, so
    // C:\Users\me\AC\DC.dwrp becomes DC.dwrp.
    const Case cases[] = {
        { here + "/AC\\DC Room.wav", here + "/AC\\DC Room.wav", "AC\\DC Room.wav" },
        { here + "/Blues\\Old/./Lead.dwrp", here + "/Blues\\Old/Lead.dwrp", "Lead.dwrp" },
        { here + "/Blues\\Old/../AC\\DC.dwrp", here + "/AC\\DC.dwrp", "AC\\DC.dwrp" },
        { "~/AC\\DC Room.wav", home.getFullPathName() + "/AC\\DC Room.wav", "AC\\DC Room.wav" },
        { "Blues\\Warm.dwrp", here + "/Blues/Warm.dwrp", "Warm.dwrp" },
        { "Blues\\..\\AC.dwrp", here + "/AC.dwrp", "AC.dwrp" },
        { "C:\\Users\\me\\AC\\DC.dwrp", here + "/DC.dwrp", "DC.dwrp" },
        { "c:/Impulses/Room.wav", here + "/Room.wav", "Room.wav" },
        { "\\\\studio\\share\\Lead.dwrp", here + "/Lead.dwrp", "Lead.dwrp" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PresetPaths::toFile(folder, c.stored).getFullPathName(), c.file) << c.stored;
        // fileNameOf splits by the same rule as toFile, so in each case it gives the name of the
        // file the path reads to.
        EXPECT_EQ(PresetPaths::fileNameOf(c.stored), c.name) << c.stored;
    }
    scopedHome.reset();

    // A folder with a backslash in its own name holds its files, and a file below the folder
    // whose names hold one is stored by its full path, which reads back as that file.
    const juce::File odd = folder.getChildFile("AC\\DC");
    // The folder's own backslash is not split, so its child is found directly under it.
    EXPECT_EQ(PresetPaths::toFile(odd, "Lead.dwrp"), odd.getChildFile("Lead.dwrp"));
    for (const juce::File& file : { folder.getChildFile("AC\\DC.dwrp"), odd.getChildFile("Lead.dwrp"),
                                    folder.getChildFile("Blues").getChildFile("Warm.dwrp") })
    {
        const juce::String stored = PresetPaths::toStoredForm(folder, file);
        EXPECT_EQ(PresetPaths::toFile(folder, stored), file) << stored;
        EXPECT_EQ(PresetPaths::sanitisePresetPath(stored, folder), stored) << stored;
    }
    // A relative form here would be AC\DC\Lead.dwrp, which reads back as AC/DC/Lead.dwrp, so the
    // full path is stored instead. A file whose names hold no backslash keeps the relative form.
    EXPECT_EQ(PresetPaths::toStoredForm(folder, odd.getChildFile("Lead.dwrp")), odd.getChildFile("Lead.dwrp").getFullPathName());
    EXPECT_EQ(PresetPaths::toStoredForm(folder, folder.getChildFile("Blues").getChildFile("Warm.dwrp")),
              juce::String("Blues\\Warm.dwrp"));
}

TEST_F(PresetPathsTest, PresetPathsFromOutsideStayInsideThePresetFolder)
{
    struct Case
    {
        juce::String stored;
        juce::String kept;
    };
    // Relative names and full paths inside the folder are kept, .DWRP included. A path that climbs
    // out with .., points elsewhere or names a file other than .dwrp is cut to the part after its
    // last separator of either kind, so /tmp/AC\..\..\Evil.dwrp gives Evil.dwrp. A bare .. and the
    // empty path give an empty result.
    const Case cases[] = {
        { "A Clean.dwrp", "A Clean.dwrp" },
        { "Blues\\Warm.dwrp", "Blues\\Warm.dwrp" },
        { "Blues\\Loud.DWRP", "Blues\\Loud.DWRP" },
        { folder.getChildFile("Lead.dwrp").getFullPathName(), folder.getChildFile("Lead.dwrp").getFullPathName() },
        { "..\\..\\.bashrc", ".bashrc" },
        { "Blues\\..\\..\\Evil.dwrp", "Evil.dwrp" },
        { "/etc/passwd", "passwd" },
        { "/tmp/Elsewhere.dwrp", "Elsewhere.dwrp" },
        { "/tmp/AC\\..\\..\\Evil.dwrp", "Evil.dwrp" },
        { folder.getChildFile("AC\\DC.dwrp").getFullPathName(), folder.getChildFile("AC\\DC.dwrp").getFullPathName() },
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
    // Four bytes of RIFF are enough here. Only an existing file whose name ends in .wav, in any
    // case, comes back. Other extensions, missing files, folders, relative paths, Windows paths
    // and a 300-character name give an empty string.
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
    // Each é is one character but two UTF-8 bytes, so a slash, 254 of them and .wav make 259
    // characters in 513 bytes: the longest path kept.
    const juce::String longest = "/" + juce::String::repeatedString(juce::String::charToString(0xe9), 254) + ".wav";
    ASSERT_EQ(longest.length(), 259);
    struct Case
    {
        const char* name;
        juce::String path;
        bool kept;
    };
    // keepableIrPath does not check the disk, the form or the extension, so empty, missing,
    // relative, Windows and non-.wav paths are all kept unchanged. It drops a 260-character path,
    // paths holding a line break, tab, delete or U+0085, and strings made from bytes that are not
    // valid UTF-8.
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

TEST_F(PresetPathsTest, PresetPathsAreHeldToTheStoredPathRule)
{
    const juce::String longest = juce::String::repeatedString(juce::String::charToString(0xe9), 254) + ".dwrp";
    // The same 259-character limit, counted in characters, now for a relative preset name.
    ASSERT_EQ(longest.length(), 259);
    struct Case
    {
        const char* name;
        juce::String stored;
        juce::String kept;
    };
    // Unlike paths that point outside the folder, these are not cut to a name: a path that breaks
    // the rule gives an empty string.
    const Case cases[] = {
        { "259 characters", longest, longest },
        { "260 characters", "x" + longest, "" },
        { "many components", juce::String::repeatedString("a\\", 32000) + "Lead.dwrp", "" },
        { "control character", "Live\x16.dwrp", "" },
        { "not UTF-8", juce::String(juce::CharPointer_UTF8("Room \x96 Hall.dwrp")), "" },
        { "encoded surrogate", juce::String(juce::CharPointer_UTF8("a\xed\xa0\x80.dwrp")), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetPaths::sanitisePresetPath(c.stored, folder), c.kept) << c.name;
}

TEST_F(PresetPathsTest, PathChecksNeedNoStackPerComponent)
{
    // Deeper than any real path, as a file name or a link may still give one.
    const juce::String deep = juce::String::repeatedString("a/", 8000) + "Lead.dwrp";
    juce::File file;
    bool inside = false;
    juce::String stored;
    // The three calls run on a small-stack thread over a path of 8001 names, and must finish with
    // the right file. The results are read only after runToEnd returns.
    SmallStackThread thread([&] {
        file = PresetPaths::toFile(folder, deep);
        inside = PresetPaths::isInside(folder, file);
        stored = PresetPaths::toStoredForm(folder, file);
    });
    thread.runToEnd();
    EXPECT_TRUE(inside);
    EXPECT_EQ(file.getFileName(), juce::String("Lead.dwrp"));
    // Every / of the deep path comes back as a backslash in the stored form.
    EXPECT_EQ(stored, deep.replaceCharacter('/', '\\'));
    // isInside is false for the folder itself and for a sibling whose name only starts with the
    // folder's name, while the root holds the folder.
    EXPECT_FALSE(PresetPaths::isInside(folder, folder));
    EXPECT_FALSE(PresetPaths::isInside(folder, juce::File(folder.getFullPathName() + "2").getChildFile("a.dwrp")));
    EXPECT_TRUE(PresetPaths::isInside(juce::File("/"), folder));
}

TEST_F(PresetPathsTest, TheLoaderIsGivenThePathItsCheckSaw)
{
    const juce::File wav = folder.getChildFile("cab.wav");
    ASSERT_TRUE(wav.replaceWithText("RIFF"));
    const juce::File elsewhere = folder.getChildFile("elsewhere").getChildFile("deeper");
    ASSERT_TRUE(elsewhere.createDirectory());
    // folder/link points into elsewhere/deeper, where no cab.wav exists, so link/../cab.wav
    // reaches the file only if .. is applied to the text rather than to the link target.
    ASSERT_TRUE(elsewhere.createSymbolicLink(folder.getChildFile("link"), true));
    const ScopedHome home(folder.getFullPathName().toStdString());
    const juce::String shapes[] = {
        "~/cab.wav",
        wav.getFullPathName() + "/",
        folder.getFullPathName() + "/link/../cab.wav",
        folder.getFullPathName() + "//./cab.wav",
    };
    for (const juce::String& stored : shapes)
    {
        // Each shape (~ at the start, a trailing slash, a link followed by .., a doubled slash
        // with .) comes back as the one full path. That exact string opens as a regular file, so
        // the loader reads the file the check looked at.
        const juce::String given = PresetPaths::loadableIrPath(stored);
        EXPECT_EQ(given, wav.getFullPathName()) << stored;
        EXPECT_TRUE(RegularFile(given.toRawUTF8()).isOpen()) << stored;
    }
}
