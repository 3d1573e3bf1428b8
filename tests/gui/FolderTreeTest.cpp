#include "FolderTree.h"
#include "MenuTestFolder.h"

#include <gtest/gtest.h>

namespace
{
// Every folder of the tree as "path/from/root: file, file", in the tree's order.
juce::StringArray describe(const FolderTree& tree, const juce::File& root)
{
    juce::StringArray lines;
    for (const auto& folder : tree.folders())
    {
        juce::StringArray files;
        for (const auto& file : folder.files)
            files.add(file.getFileName());
        const juce::String path = folder.file == root ? juce::String() : folder.file.getRelativePathFrom(root);
        lines.add(path + ": " + files.joinIntoString(", "));
    }
    return lines;
}
}

// Links that lead back up, across, or into each other by any text: each real folder is read once,
// where it is nearest the root, under the path by which it was reached first.
TEST(FolderTree, EachRealFolderIsReadOnceWhereItIsNearestTheRoot)
{
    MenuTestFolder folder;
    MenuTestFolder outside;
    ASSERT_TRUE(folder.addFoldersLinkedIntoEachOther());
    const juce::File c = folder.root().getChildFile("c");
    // Back to the root through a link outside, whose own text names no folder of the tree.
    ASSERT_TRUE(folder.root().createSymbolicLink(outside.root().getChildFile("alias"), true));
    ASSERT_TRUE(outside.root().getChildFile("alias").createSymbolicLink(c.getChildFile("up"), true));

    const FolderTree tree(folder.root(), true, {});
    EXPECT_EQ(describe(tree, folder.root()), juce::StringArray({ ": ", "a: ", "b: Crunch.dwrp", "c: " }));
    EXPECT_FALSE(tree.isCutShort());
}

// The limits bound the work whatever the tree: what they leave out is the deepest part.
TEST(FolderTree, LimitsCutTheTreeShortFromTheDeepestPart)
{
    MenuTestFolder folder;
    for (const char* path : { "top.dwrp", "A/a.dwrp", "B/b.dwrp", "A/Deep/d.dwrp", "A/Deep/Deeper/e.dwrp" })
        folder.addFile(path);
    const struct
    {
        const char* what;
        FolderTree::Limits limits;
        juce::StringArray read;
        bool cutShort;
    } cases[] = {
        { "within the limits",
          { 10, 100, 16 },
          { ": top.dwrp", "A: a.dwrp", "B: b.dwrp", "A/Deep: d.dwrp", "A/Deep/Deeper: e.dwrp" },
          false },
        { "three folders", { 3, 100, 16 }, { ": top.dwrp", "A: a.dwrp", "B: b.dwrp", "A/Deep: " }, true },
        { "eight entries",
          { 10, 8, 16 },
          { ": top.dwrp", "A: a.dwrp", "B: b.dwrp", "A/Deep: d.dwrp", "A/Deep/Deeper: " },
          true },
        { "one level", { 10, 100, 1 }, { ": top.dwrp", "A: a.dwrp", "B: b.dwrp" }, true },
    };
    for (const auto& c : cases)
    {
        const FolderTree tree(folder.root(), true, {}, c.limits);
        EXPECT_EQ(describe(tree, folder.root()), c.read) << c.what;
        EXPECT_EQ(tree.isCutShort(), c.cutShort) << c.what;
    }
}
