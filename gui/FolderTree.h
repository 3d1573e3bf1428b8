#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// A folder tree as the menus list it, read in one bounded pass. Every folder is listed where it
// really is, reached from the root without a link; a link to a folder is listed where it is when
// that folder is not in the tree already (each real folder is read once, known by its device and
// file number), and a link to a folder that is in the tree is listed as a shortcut to it, under
// the link's own name. A link that leads back up to a folder that holds it is left out. Folders
// reached without a link are read before any that a link leads to, nearest the root first, so that
// what the limits leave out is what links lead to and the deepest part of the tree. A folder the
// limits left unread is not in the tree (the tree is then cut short), so that it never looks
// empty. Folders and files are in FolderListing's order.
class FolderTree
{
public:
    struct Limits
    {
        // Folders read, entries listed in all of them, and levels of sub-folders below the root.
        int folders;
        int entries;
        int depth;
        // Entries read from the folders, hidden ones included: a bound on the work however large
        // a folder is.
        int examined = 5 * entries;
    };
    // What a menu reads at a click, a step or the editor opening: far more than a preset folder
    // holds, little enough that the editor stays responsive.
    static const Limits menuLimits;

    struct SubFolder
    {
        // Index into folders(): the folder itself, or for a shortcut the folder it leads to.
        size_t index;
        // What the menus call it: the folder's name, or the shortcut's.
        juce::String name;
        // A link to a folder listed where it really is.
        bool isShortcut;
    };
    struct Folder
    {
        // As reached from the root: the path the menus show and store.
        juce::File file;
        // In listing order.
        std::vector<SubFolder> subFolders;
        juce::Array<juce::File> files;
        // The folder's modification time when it was read, in nanoseconds; -1 when it could not be
        // asked (a root that is not there).
        juce::int64 modified = -1;
    };

    // Reads the tree under root, or root alone without sub-folders. Hidden files and folders are
    // left out, except shownAnyway. A root with an empty path reads nothing.
    FolderTree(const juce::File& root, bool withSubFolders, const juce::File& shownAnyway,
               const Limits& limits = menuLimits);

    // The root first; every folder after the one it is in. Every folder here was read.
    const std::vector<Folder>& folders() const { return folders_; }
    // True when a limit left part of the tree unread or unlisted.
    bool isCutShort() const { return cutShort_; }
    // What saves cut short long ago left in the folders read (FolderListing).
    const juce::Array<juce::File>& oldSaveLeftovers() const { return oldSaveLeftovers_; }

    // A folder's modification time in nanoseconds, or -1 when it cannot be asked.
    static juce::int64 modificationTimeOf(const juce::File& folder);

private:
    std::vector<Folder> folders_;
    juce::Array<juce::File> oldSaveLeftovers_;
    bool cutShort_ = false;
};
