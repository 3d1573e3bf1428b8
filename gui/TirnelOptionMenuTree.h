#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class FolderTree;

// A label that shows the current file of a folder tree and, when clicked, offers the tree as
// popup menus: one sub-menu per sub-folder, one item per file matching the pattern (in any
// letter case); a folder too long for one popup is grouped into sub-menus by name. Folders and files are taken in the order the file panels show them
// (FolderListing: natural order ignoring case, hidden files left out); item ids run from 1
// through the tree depth-first in that order. The tree is read as FolderTree reads it: each
// real folder once however many links lead to it, and within limits that keep a click quick; a
// tree too large to list whole ends the root menu with a note saying so. Listeners
// (juce::Label::Listener) hear of a file the user picks from the popup; every other way of
// changing the current file is silent, since its caller loads the file itself.
//
// Relative paths are kept in their stored form, with '\\' separators, as preset files and
// states hold them; file-system paths are native.
class TirnelOptionMenuTree : public juce::Label
{
public:
    explicit TirnelOptionMenuTree(const juce::String& menuName);
    ~TirnelOptionMenuTree() override;

    // The root of the tree (a full path). Does not rebuild.
    virtual void setRootFolder(const juce::String& path);
    // Makes the file at the path relative to the root current (rebuilding the tree) and shows
    // its name.
    virtual void setCurrentPath(const juce::String& relativePath);
    // Makes item id (1-based, ids of the last build) current and shows its name; out-of-range
    // ids are ignored.
    virtual void selectItem(int itemId);
    // The pattern of the files listed, e.g. "*.dwrp". Does not rebuild.
    virtual void setWildcard(const juce::String& pattern);
    // The current file relative to the root, with '\\' separators.
    virtual juce::String getCurrentPath();
    // The following / preceding item, wrapping around at both ends.
    virtual void selectNext();
    virtual void selectPrevious();

    // Reads the tree from disk again; true when the current file is in it.
    bool rebuild();
    // The most entries one popup shows: a longer folder is grouped into sub-menus by name, so that
    // any folder opens at once and every file of the largest tree read is two choices away.
    static constexpr int maxMenuEntries = 150;
    // What the root menu ends with when the tree was too large to list whole.
    static constexpr const char* cutShortNote = "Too many folders and files: not all of them are listed";
    // The full path of the current file, or empty when there is no root or no current file.
    juce::String getCurrentFile();

    // The popup: rebuilds, shows the root folder's menu modally and takes the choice, as an item
    // of the list shown even when the tree was read again meanwhile.
    void mouseDown(const juce::MouseEvent& event) override;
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

    // The menu of the root folder from the last build, or null before any build.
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
    // Shows the root menu modally at the label and returns the chosen id (0: dismissed).
    virtual int showRootMenu(juce::PopupMenu& rootMenu);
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

    // One menu per folder, every sub-folder's before its parent's, into which it is moved; the
    // root's, the last, holds them all.
    std::vector<juce::PopupMenu> menus_;
    int menuCount_ = 0;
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
    // What one build produced: the menus, the items and the root they are relative to.
    struct Build
    {
        std::vector<juce::PopupMenu> menus;
        int menuCount;
        int nextItemId;
        juce::StringArray itemPaths;
        juce::StringArray itemNames;
        juce::File rootFolder;
    };
    Build currentBuild() const;
    // Makes a build taken earlier the last one again.
    void restoreBuild(Build build);

    // Fills the menu of one folder of the tree (sub-folders first) and returns its index in menus_.
    int buildMenu(const FolderTree& tree, size_t folderIndex, const juce::String& currentFullPath, bool& found);
    // Makes the item that is the same file as file (its path through a link) current and ticks
    // it; false when no item is.
    bool findByIdentity(const juce::File& file, juce::PopupMenu& rootMenu);

    // The file a refused step went to, from which the next step goes on; empty when none.
    juce::String refusedStep_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelOptionMenuTree)
};
