#pragma once

#include "FolderTree.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// A label that shows the current file of a folder tree and, when clicked, offers the tree as
// popup menus: one sub-menu per sub-folder (a link to a folder of the tree is a shortcut to it,
// under its own name), one item per file matching the pattern (in any letter case). Folders and
// files are taken in the order the file panels show them (FolderListing: natural order ignoring
// case, hidden files left out); item ids run from 1 through the tree depth-first in that order.
// The tree is read as FolderTree reads it: each real folder once however many links lead to it,
// and within limits that keep a click quick; a tree too large to list whole ends the root menu
// with a note saying so. Listeners (juce::Label::Listener) hear of a file the user picks from the
// popup; every other way of changing the current file is silent, since its caller loads the file
// itself.
//
// The tree read is kept: it is read again only when a folder of it changed on disk since (its
// modification time), so that showing a file, a step and a click cost a look at each folder's
// time and nothing more. Every popup is one column that fits the label's screen: a folder longer
// than that is grouped into sub-menus by name, as deep as it takes, each titled by where it starts
// and ends; the entries on the way to the current file are ticked at every level.
//
// Relative paths are kept in their stored form, with '\\' separators, as preset files and
// states hold them; file-system paths are native.
class TirnelOptionMenuTree : public juce::Label
{
public:
    explicit TirnelOptionMenuTree(const juce::String& menuName);
    ~TirnelOptionMenuTree() override;

    // The root of the tree (a full path). Does not read it.
    virtual void setRootFolder(const juce::String& path);
    // Makes the file at the path relative to the root current and shows its name; the tree is
    // read again first only when it changed (refresh).
    virtual void setCurrentPath(const juce::String& relativePath);
    // Makes item id (1-based, ids of the last read) current and shows its name; out-of-range ids
    // are ignored.
    virtual void selectItem(int itemId);
    // The pattern of the files listed, e.g. "*.dwrp". Does not read the tree.
    virtual void setWildcard(const juce::String& pattern);
    // The current file relative to the root, with '\\' separators.
    virtual juce::String getCurrentPath();
    // The following / preceding item of the last read, wrapping around at both ends.
    virtual void selectNext();
    virtual void selectPrevious();

    // Reads the tree from disk again; true when the current file is in it.
    bool rebuild();
    // Reads the tree again only when it was never read, its root or pattern changed, or a folder
    // read changed on disk since (its modification time; one changed in the moments before it was
    // read counts as changed, since a change made in the same moment leaves the same time). True
    // when the current file is in it.
    bool refresh();
    // What the root menu ends with when the tree was too large to list whole.
    static constexpr const char* cutShortNote = "Too many folders and files: not all of them are listed";
    // The full path of the current file, or empty when there is no root or no current file.
    juce::String getCurrentFile();

    // The popup opens when a click on the label is released: no button is held while it is open,
    // which it would take, once let go, for a choice of the entry under the pointer. It shows the
    // root folder's menu modally and takes the choice, as an item of the list shown even when the
    // tree was read again meanwhile.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    // Takes a result of the popup as the user's choice and tells the listeners when it is a
    // new choice or brings back the name the label had lost (results of 0 or less: nothing).
    virtual void choosePopupItem(int itemId);

    // A step refused this file (its path as getCurrentPath or getCurrentFile gave it) and the
    // menu was put back on the file in use: the next step goes on from the refused file, so
    // that one file that cannot be loaded does not bar the way. A popup choice, or the menu
    // being put on another file, forgets it; showing the same file again keeps it.
    void rememberRefusedStep(const juce::String& refusedPath);
    // Puts the menu on the remembered refused file, if any, for the step that follows.
    void resumeFromRefusedStep();

    // The root folder's menu as the popup shows it now (groups, ticks), or null before any read.
    const juce::PopupMenu* getRootMenu() const;
    int getSelectedItemId() const { return selectedIndex_; }
    int getNumItems() const { return nextItemId_ - 1; }
    juce::String getItemPath(int itemId) const { return itemPaths_[itemId - 1]; }
    juce::String getItemName(int itemId) const { return itemNames_[itemId - 1]; }
    juce::File getRootFolder() const { return rootFolder_; }

protected:
    // What setCurrentPath does; true when the file is in the tree.
    bool showCurrentPath(const juce::String& relativePath);
    void forgetRefusedStep() { refusedStep_.clear(); }
    // Makes the remembered refused file current again.
    virtual void returnToRefusedStep(const juce::String& refusedPath);
    // Shows the root menu modally at the label and returns the id the user chose: 0 when the popup
    // was dismissed, or took an entry the user did not choose (PopupChoiceWitness).
    virtual int showRootMenu(juce::PopupMenu& rootMenu);
    // The most entries a popup shows in one column on the label's screen (its user area, as the
    // popups' look and feel draws them).
    virtual int entriesPerPopup() const;
    // Each tree read from disk, before the menu takes it.
    virtual void treeRead(const FolderTree& tree);
    // The relative path (stored form) of item id.
    juce::String relativePathOfItem(int itemId) const;
    // The relative path (stored form) of a file under the root, or its full path when it lies
    // outside.
    juce::String relativePathOf(const juce::File& file) const;
    // The file a stored relative path (or a full path) names under the root.
    juce::File resolve(const juce::String& storedPath) const;
    // What the popup says when the tree holds no file to choose; without a note (empty) no popup
    // opens.
    virtual juce::String emptyTreeNote() const;
    // Whether a file of this name is an item: it matches the pattern.
    virtual bool listsFile(const juce::String& fileName) const;
    // The last component of a stored or full path without its extension.
    static juce::String nameWithoutExtension(const juce::String& storedPath);

    int nextItemId_ = 1;
    juce::StringArray itemPaths_;
    juce::StringArray itemNames_;
    juce::File rootFolder_;
    juce::String lastChosenPath_;
    juce::String currentPath_;
    int selectedIndex_ = 0;
    juce::String wildcard_ { "*" };
    bool includeSubfolders_ = true;

private:
    struct StringHash
    {
        size_t operator()(const juce::String& text) const { return static_cast<size_t>(text.hash()); }
    };
    // A folder of the tree as the menus show it.
    struct MenuFolder
    {
        std::vector<FolderTree::SubFolder> subFolders;
        // Its own files are items [firstItem, firstItem + itemCount); with everything below it,
        // [subtreeFirst, subtreeEnd).
        int firstItem = 1;
        int itemCount = 0;
        int subtreeFirst = 1;
        int subtreeEnd = 1;
    };
    // One read of the tree: what the menus show, and how to tell that the disk changed since.
    struct TreeRead
    {
        std::vector<MenuFolder> folders;
        std::unordered_map<juce::String, int, StringHash> itemIds;
        std::vector<std::pair<juce::File, juce::int64>> folderTimes;
        juce::int64 readAt = 0;
        juce::File root;
        juce::String wildcard;
        bool withSubFolders = true;
        juce::File hiddenShown;
        bool cutShort = false;
    };
    // The items of one read, kept while the popup is open.
    struct Build
    {
        std::shared_ptr<const TreeRead> tree;
        int nextItemId;
        juce::StringArray itemPaths;
        juce::StringArray itemNames;
        juce::File rootFolder;
    };
    Build currentBuild() const;
    // Makes a build taken earlier the last one again.
    void restoreBuild(Build build);

    // Whether the last read still shows the disk, for the current file.
    bool isReadCurrent(const juce::File& currentFile) const;
    // Gives the items of folder index (and of everything below it) their ids, depth-first.
    void numberItems(const FolderTree& tree, size_t folderIndex, TreeRead& read);
    // Makes the current file's item current; false when no item is that file.
    bool findCurrent();
    // Makes the item that is the same file as file (its path through a link) current; false when
    // no item is.
    bool findByIdentity(const juce::File& file);
    // The id the popup ticks: the current item's, when the current file is in the tree.
    int tickedItem() const { return currentFound_ ? selectedIndex_ : 0; }
    juce::PopupMenu buildPopup(int entriesPerMenu) const;
    // The menu of a folder; inside a shortcut, shortcuts are left out, so that links that lead
    // into each other end.
    juce::PopupMenu folderMenu(size_t folderIndex, bool withShortcuts, int entriesPerMenu, int firstMenuEntries) const;
    void showPopup();

    std::shared_ptr<const TreeRead> tree_;
    bool currentFound_ = false;
    // Set from a press on the label until its release.
    bool pressed_ = false;
    // The root menu last built for getRootMenu, and what it was built for.
    mutable std::optional<juce::PopupMenu> rootMenu_;
    mutable std::shared_ptr<const TreeRead> rootMenuTree_;
    mutable int rootMenuTicked_ = 0;
    mutable int rootMenuEntries_ = 0;

    // The file a refused step went to, from which the next step goes on; empty when none.
    juce::String refusedStep_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelOptionMenuTree)
};
