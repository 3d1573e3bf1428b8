/*
 * These tests cover how FolderListing orders entries and reads folders. compareKeys takes a name
 * and a folder flag for each side, and the tests check only the sign of its result, in both
 * orders. read returns a Contents with separate sorted lists of folders and files. It leaves out
 * names that start with a dot unless one is given to show anyway. It can stop at a number of
 * entries listed or examined, and it reports counts and whether the reading is complete.
 */
#include "FolderListing.h"
#include "MenuTestFolder.h"

#include <gtest/gtest.h>

namespace
{
// Both keys are files, so only the names decide the order.
int compareNames(const juce::String& a, const juce::String& b)
{
    return FolderListing::compareKeys({ a, false }, { b, false });
}

int compareEntries(bool aIsFolder, const juce::String& a, bool bIsFolder, const juce::String& b)
{
    return FolderListing::compareKeys({ a, aIsFolder }, { b, bIsFolder });
}
}

TEST(FolderListing, NamesCompareNaturallyIgnoringCaseAndInAFixedOrder)
{
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        { "IR 2", "IR 10", -1 },   { "IR 10", "IR 11", -1 }, { "IR 1", "IR 2", -1 },
        { "ir 1", "IR 2", -1 },    { "b", "A", 1 },          { "Room", "room", -1 },
        { "Set 9", "Set 10", -1 }, { "a.wav", "a.wav", 0 },  { "a2b", "a10a", -1 },
    };
    // Numbers compare by value, so 2 precedes 10 and "a2b" precedes "a10a" before the letters
    // after the digits count. Case is ignored, so "b" follows "A". "Room" and "room" are equal
    // without case, so the exact text breaks the tie and the order stays fixed.
    for (const auto& c : cases)
    {
        const int order = compareNames(c.a, c.b);
        // (order > 0) - (order < 0) turns any int into -1, 0 or 1. Checking the reversed pair as
        // well shows that the comparison is antisymmetric.
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
        const int reverse = compareNames(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(FolderListing, AccentedLettersCompareAsTheirBaseLettersWithTheExactNameBreakingTies)
{
    const struct
    {
        const char* a; // UTF-8
        const char* b;
        int sign;
    } cases[] = {
        // Among the E's, not before every letter.
        { "\xc3\x89mile Cab 4x12.wav", "A very long name.wav", 1 },
        { "\xc3\x89mile Cab 4x12.wav", "BIG CAB.WAV", 1 },
        { "\xc3\x89mile", "Eddie", 1 },
        { "\xc3\x89mile", "Ford", -1 },
        { "\xc3\xa4rger", "Azur", -1 },
        { "Zo\xc3\xab", "Zoey", -1 },
        // Written with a separate combining accent, as some systems store names.
        { "E\xcc\x81mile", "Emilf", -1 },
        // Letters that stand for two: sharp s as ss, ligatures, thorn.
        { "Stra\xc3\x9f" "e", "Strassf", -1 },
        { "Stra\xc3\x9f" "e", "Strasa", 1 },
        { "\xc3\x86r\xc3\xb8", "Afton", -1 },
        { "\xc5\x92uvre", "Ofen", -1 },
        { "\xc3\x9e\xc3\xb3r", "Tiu", -1 },
        // Letters with strokes.
        { "\xc3\x98rsted", "Oslo", -1 },
        { "\xc5\x81\xc3\xb3" "d\xc5\xba", "Lodzia", -1 },
        { "\xc4\x90uro", "Dva", -1 },
        // Equal once folded: the exact text decides, so the order stays fixed.
        { "\xc3\x89mile", "Emile", 1 },
        { "\xc3\xa9mile", "\xc3\x89mile", 1 },
        { "Stra\xc3\x9f" "e", "Strasse", 1 },
        { "E\xcc\x81mile", "\xc3\x89mile", -1 },
        { "\xc3\x89mile", "\xc3\x89mile", 0 },
        // Numbers by value and letter case ignored, accents or not.
        { "\xc3\x89lan 2", "Elan 10", -1 },
        { "\xc3\x89LAN 9", "\xc3\xa9lan 10", -1 },
        { "\xc3\x89MILE", "emilf", -1 },
    };
    for (const auto& c : cases)
    {
        // fromUTF8 makes the escaped bytes be read as UTF-8 text before they are compared.
        const juce::String a = juce::String::fromUTF8(c.a), b = juce::String::fromUTF8(c.b);
        const int order = compareNames(a, b);
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
        const int reverse = compareNames(b, a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(FolderListing, FoldersComeBeforeFiles)
{
    // A folder comes first even when its name alone would sort after the file's name.
    EXPECT_LT(compareEntries(true, "Z", false, "a"), 0);
    EXPECT_GT(compareEntries(false, "a", true, "Z"), 0);
    // Between two folders the names decide, with numbers by value: 9 before 10.
    EXPECT_LT(compareEntries(true, "Set 9", true, "Set 10"), 0);
}

TEST(FolderListing, ChildrenComeInOrderWithoutHiddenOnesUnlessAsked)
{
    MenuTestFolder folder;
    // Two of the files and one folder start with a dot, so they are hidden. "._IR 1.wav" never
    // appears in any expected list.
    for (const char* name : { "IR 10.wav", "._IR 1.wav", "IR 2.wav", ".hidden.wav", "ir 1.wav" })
        folder.addFile(name);
    for (const char* name : { "Set 10", ".cache", "Set 9" })
        folder.addFolder(name);

    const struct
    {
        int whatToFind;
        const char* shownAnyway;
        juce::StringArray names;
    } cases[] = {
        { juce::File::findFiles, "", { "ir 1.wav", "IR 2.wav", "IR 10.wav" } },
        { juce::File::findFiles, ".hidden.wav", { ".hidden.wav", "ir 1.wav", "IR 2.wav", "IR 10.wav" } },
        { juce::File::findDirectories, "", { "Set 9", "Set 10" } },
    };
    for (const auto& c : cases)
    {
        // An empty name gives a default File, meaning that no hidden entry is shown anyway.
        const juce::File shownAnyway = juce::String(c.shownAnyway).isEmpty() ? juce::File()
                                                                            : folder.root().getChildFile(c.shownAnyway);
        juce::StringArray names;
        const FolderListing::Contents contents = FolderListing::read(folder.root(), shownAnyway);
        for (const auto& child : c.whatToFind == juce::File::findDirectories ? contents.folders : contents.files)
            names.add(child.getFileName());
        EXPECT_EQ(names, c.names) << c.names.joinIntoString(", ");
    }
}

// What the limit on listed entries leaves out is the end of the order, whatever order the system
// lists the folder in; the limit on entries read bounds the work.
TEST(FolderListing, AFolderIsReadInOnePassAndWhatTheLimitLeavesOutIsTheEndOfTheOrder)
{
    MenuTestFolder folder;
    // Made in an order that is not the listing's.
    for (const char* name : { "Zed.wav", "IR 10.wav", "Alpha.wav", ".hidden.wav", "IR 2.wav" })
        folder.addFile(name);
    for (const char* name : { "Set 10", ".cache", "Set 9" })
        folder.addFolder(name);

    // All 8 entries are examined, 5 files and 3 folders. Only the 6 without a leading dot are
    // listed, and nothing cut the reading short.
    const FolderListing::Contents whole = FolderListing::read(folder.root());
    EXPECT_EQ(whole.entriesExamined, 8);
    EXPECT_EQ(whole.entriesListed, 6);
    EXPECT_TRUE(whole.complete);

    const struct
    {
        int maxEntries;
        juce::StringArray folders, files;
    } cases[] = {
        { 6, { "Set 9", "Set 10" }, { "Alpha.wav", "IR 2.wav", "IR 10.wav", "Zed.wav" } },
        { 4, { "Set 9", "Set 10" }, { "Alpha.wav", "IR 2.wav" } },
        { 1, { "Set 9" }, {} },
        { 0, {}, {} },
    };
    // The limit counts folders before files. With 4 it keeps both folders and then the first 2
    // files; with 1 it keeps only "Set 9". The reading is complete only when all 6 entries fit.
    for (const auto& c : cases)
    {
        const FolderListing::Contents part = FolderListing::read(folder.root(), {}, c.maxEntries);
        juce::StringArray folders, files;
        for (const auto& child : part.folders)
            folders.add(child.getFileName());
        for (const auto& child : part.files)
            files.add(child.getFileName());
        EXPECT_EQ(folders, c.folders) << c.maxEntries;
        EXPECT_EQ(files, c.files) << c.maxEntries;
        EXPECT_EQ(part.entriesListed, folders.size() + files.size()) << c.maxEntries;
        EXPECT_EQ(part.complete, c.maxEntries >= 6) << c.maxEntries;
    }

    // The listing limit of 100 never binds here. The limit of 3 entries examined stops the reading
    // early, so it is incomplete and lists at most 3 entries.
    const FolderListing::Contents examined = FolderListing::read(folder.root(), {}, 100, 3);
    EXPECT_EQ(examined.entriesExamined, 3);
    EXPECT_FALSE(examined.complete);
    EXPECT_LE(examined.entriesListed, 3);
}
