#include "FolderTree.h"
#include "MenuTestFolder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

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
        // A folder left unread is not listed, so that it never looks empty.
        { "three folders", { 3, 100, 16 }, { ": top.dwrp", "A: a.dwrp", "B: b.dwrp" }, true },
        { "eight entries", { 10, 8, 16 }, { ": top.dwrp", "A: a.dwrp", "B: b.dwrp", "A/Deep: d.dwrp" }, true },
        // Within a folder, what the limit leaves out is the end of the order.
        { "two entries", { 10, 2, 16 }, { ": " }, true },
        { "four entries", { 10, 4, 16 }, { ": top.dwrp", "A: " }, true },
        { "one level", { 10, 100, 1 }, { ": top.dwrp", "A: a.dwrp", "B: b.dwrp" }, true },
    };
    for (const auto& c : cases)
    {
        const FolderTree tree(folder.root(), true, {}, c.limits);
        EXPECT_EQ(describe(tree, folder.root()), c.read) << c.what;
        EXPECT_EQ(tree.isCutShort(), c.cutShort) << c.what;
    }
}

namespace
{
// The sub-folders of a folder by the names the menus give them, a shortcut as "name -> the path
// of the folder it leads to from root".
std::vector<juce::String> subFolderNames(const FolderTree& tree, size_t index, const juce::File& root = {})
{
    std::vector<juce::String> names;
    for (const auto& subFolder : tree.folders()[index].subFolders)
        names.push_back(subFolder.isShortcut
                            ? subFolder.name + " -> " + tree.folders()[subFolder.index].file.getRelativePathFrom(root)
                            : subFolder.name);
    return names;
}
}

// A library with a link to one of its own folders ("Favourites"), links back up and a link to a
// shared folder outside: every folder is listed where it really is, a link to a folder listed
// already is a shortcut to it under its own name, links back up are left out, and the shared
// folder is listed where its first link is.
TEST(FolderTree, EveryFolderIsListedWhereItIsHoweverLinksLeadToIt)
{
    MenuTestFolder folder;
    const juce::File presets = folder.addFolder("Presets");
    for (const char* path : { "Presets/Genre05/Sub02/a.dwrp", "Presets/Genre05/Sub03/b.dwrp",
                              "Presets/Genre05/Sub04/c.dwrp", "Presets/Genre06/Sub03/d.dwrp", "Shared/e.dwrp" })
        folder.addFile(path);
    const juce::File shared = folder.root().getChildFile("Shared");
    for (const auto& [link, target] : { std::pair("Favourites", presets.getChildFile("Genre05/Sub03")),
                                        std::pair("Shared", shared), std::pair("Shared again", shared),
                                        std::pair("Genre06/Here", presets.getChildFile("Genre06")),
                                        std::pair("Genre06/Top", presets), std::pair("Above", folder.root()) })
        ASSERT_TRUE(target.createSymbolicLink(presets.getChildFile(link), true)) << link;

    const FolderTree tree(presets, true, {});
    EXPECT_EQ(describe(tree, presets),
              juce::StringArray({ ": ", "Genre05: ", "Genre06: ", "Genre05/Sub02: a.dwrp", "Genre05/Sub03: b.dwrp",
                                  "Genre05/Sub04: c.dwrp", "Genre06/Sub03: d.dwrp", "Shared: e.dwrp" }));
    EXPECT_EQ(subFolderNames(tree, 0, presets),
              std::vector<juce::String>({ "Favourites -> Genre05/Sub03", "Genre05", "Genre06", "Shared",
                                          "Shared again -> Shared" }));
    EXPECT_EQ(subFolderNames(tree, 2), std::vector<juce::String>({ "Sub03" }));
    EXPECT_FALSE(tree.isCutShort());
}

// Folders reached without a link are read before any that a link leads to: a limit leaves out
// what links lead to first, and a folder it leaves unread is not listed.
TEST(FolderTree, TheLimitsLeaveOutWhatLinksLeadToBeforeAnyFolderOfTheTree)
{
    MenuTestFolder folder;
    const juce::File presets = folder.addFolder("Presets");
    folder.addFile("Outside/o.dwrp");
    for (const char* path : { "Presets/A/S1/p.dwrp", "Presets/A/S2/p.dwrp", "Presets/B/S1/p.dwrp" })
        folder.addFile(path);
    ASSERT_TRUE(folder.root().getChildFile("Outside").createSymbolicLink(presets.getChildFile("0 Linked"), true));

    const FolderTree all(presets, true, {}, { 10, 100, 16 });
    EXPECT_EQ(describe(all, presets), juce::StringArray({ ": ", "A: ", "B: ", "A/S1: p.dwrp", "A/S2: p.dwrp",
                                                          "B/S1: p.dwrp", "0 Linked: o.dwrp" }));
    EXPECT_EQ(subFolderNames(all, 0), std::vector<juce::String>({ "0 Linked", "A", "B" }));

    const FolderTree five(presets, true, {}, { 5, 100, 16 });
    EXPECT_EQ(describe(five, presets), juce::StringArray({ ": ", "A: ", "B: ", "A/S1: p.dwrp", "A/S2: p.dwrp" }));
    EXPECT_EQ(subFolderNames(five, 2), std::vector<juce::String>());
    EXPECT_TRUE(five.isCutShort());
}
