#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A folder tree as the menus list it, read in one bounded pass: each real folder once (known by
// its device and file number, however many links lead to it), nearest the root first, and no
// more folders and entries than the limits allow, so that a link to a large tree, or links that
// lead into each other, cost a bounded time. Folders and files are in FolderListing's order.
class FolderTree
{
public:
    struct Limits
    {
        // Folders read, entries read in all of them, and levels of sub-folders below the root.
        int folders;
        int entries;
        int depth;
    };
    // What a menu reads at a click, a step or the editor opening: far more than a preset folder
    // holds, little enough that the editor stays responsive.
    static const Limits menuLimits;

    struct Folder
    {
        // As reached from the root: the path the menus show and store.
        juce::File file;
        // Indices into folders(), in order.
        std::vector<size_t> subFolders;
        juce::Array<juce::File> files;
    };

    // Reads the tree under root, or root alone without sub-folders. Hidden files and folders are
    // left out, except shownAnyway. A root with an empty path reads nothing.
    FolderTree(const juce::File& root, bool withSubFolders, const juce::File& shownAnyway,
               const Limits& limits = menuLimits);

    // The root first; every folder after the one it is in.
    const std::vector<Folder>& folders() const { return folders_; }
    // True when a limit left part of the tree unread.
    bool isCutShort() const { return cutShort_; }

private:
    std::vector<Folder> folders_;
    bool cutShort_ = false;
};
