#include "FolderListing.h"
#include "MenuTestFolder.h"

#include <gtest/gtest.h>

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
    for (const auto& c : cases)
    {
        const int order = FolderListing::compareNames(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " / " << c.b;
        const int reverse = FolderListing::compareNames(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(FolderListing, FoldersComeBeforeFiles)
{
    EXPECT_LT(FolderListing::compareEntries(true, "Z", false, "a"), 0);
    EXPECT_GT(FolderListing::compareEntries(false, "a", true, "Z"), 0);
    EXPECT_LT(FolderListing::compareEntries(true, "Set 9", true, "Set 10"), 0);
}

TEST(FolderListing, ChildrenComeInOrderWithoutHiddenOnesUnlessAsked)
{
    MenuTestFolder folder;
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
        const juce::File shownAnyway = juce::String(c.shownAnyway).isEmpty() ? juce::File()
                                                                            : folder.root().getChildFile(c.shownAnyway);
        juce::StringArray names;
        for (const auto& child : FolderListing::childrenOf(folder.root(), c.whatToFind, shownAnyway))
            names.add(child.getFileName());
        EXPECT_EQ(names, c.names) << c.names.joinIntoString(", ");
    }
}

TEST(FolderListing, AFolderIsReadInOnePassAndNoFurtherThanTheEntriesAllowed)
{
    MenuTestFolder folder;
    for (const char* name : { "IR 10.wav", "IR 2.wav", ".hidden.wav" })
        folder.addFile(name);
    for (const char* name : { "Set 10", ".cache", "Set 9" })
        folder.addFolder(name);

    const FolderListing::Contents whole = FolderListing::read(folder.root());
    EXPECT_EQ(whole.entriesRead, 6);
    EXPECT_TRUE(whole.complete);
    ASSERT_EQ(whole.folders.size(), 2);
    EXPECT_EQ(whole.folders[0].getFileName(), "Set 9");
    ASSERT_EQ(whole.files.size(), 2);
    EXPECT_EQ(whole.files[0].getFileName(), "IR 2.wav");

    const FolderListing::Contents part = FolderListing::read(folder.root(), {}, 4);
    EXPECT_EQ(part.entriesRead, 4);
    EXPECT_FALSE(part.complete);
    EXPECT_LE(part.folders.size() + part.files.size(), 4);
}
