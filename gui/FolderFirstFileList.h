#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

// The list of a file panel's folder, folders first and in the order the menus use
// (FolderListing). It takes the place and the bounds of the framework's own list of a
// juce::FileBrowserComponent and hands every selection, click and double-click to the browser as
// that list would, so the browser and its listeners work unchanged.
//
// It reads the folder itself, in one pass and one sort, and only while the panel is shown: when
// it is shown, when the browser moves to another folder, when asked to (rescan), and when the
// folder changed since it was read (rescanIfChanged). The framework's list is kept on no folder:
// it would read the browser's folder on a thread of its own as soon as the browser is made, and
// again whenever the program comes back to the front, shown or not, and sort the whole listing
// again at every entry it adds.
class FolderFirstFileList : public juce::ListBox,
                            private juce::ListBoxModel,
                            private juce::ChangeListener,
                            private juce::FileBrowserListener,
                            private juce::ComponentListener
{
public:
    // Hides the browser's own list and shows this one as a child of the browser in its place.
    explicit FolderFirstFileList(juce::FileBrowserComponent& browser);
    ~FolderFirstFileList() override;

    // The list that shows this browser's folder, or null.
    static FolderFirstFileList* of(juce::FileBrowserComponent& browser);

    // Reads the browser's folder again now when the panel is shown; a panel that is not shown
    // reads nothing, and forgets what it listed until it is shown.
    void rescan();
    // Reads the folder again only when it changed since it was read (its modification time).
    void rescanIfChanged();
    // Highlights the entry for that file (a folder just made), or none when it is not listed.
    void highlight(const juce::File& file);

    // The file shown in a row (from 0, top first), or none.
    juce::File getFileAtRow(int row) const;

private:
    struct Row
    {
        Row(juce::File rowFile, bool rowIsFolder) : file(std::move(rowFile)), isFolder(rowIsFolder) {}

        juce::File file;
        bool isFolder;
        // Read when the row is first drawn: a listing of thousands is read without them.
        mutable bool detailsRead = false;
        mutable juce::int64 size = 0;
        mutable juce::Time modified;
    };

    int getNumRowsShown() const;
    int getNumRows() override;
    juce::String getNameForRow(int row) override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool isSelected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked(int row, const juce::MouseEvent& event) override;
    void returnKeyPressed(int row) override;
    void selectedRowsChanged(int lastRowSelected) override;

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void selectionChanged() override;
    void fileClicked(const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked(const juce::File&) override {}
    void browserRootChanged(const juce::File& newRoot) override;

    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    // Keeps the framework's list on no folder, stopping any reading it started.
    void parkFrameworkList();
    // Whether the panel this list is in is shown (the window may be minimised).
    bool isInShownPanel() const;
    // Reads the listed folder into rows_, keeping the highlight on its entry.
    void read();
    void forget();
    // After a rescan: the highlight stays on its entry while it is listed, and never on a file the
    // name box (which OK acts on) does not name.
    void keepHighlightAfterRescan();
    int rowOf(const juce::File& file) const;
    // Highlights the row of highlighted_, or none.
    void showHighlight();

    juce::FileBrowserComponent& browser_;
    juce::DirectoryContentsDisplayComponent& listing_;
    juce::Component* replacedList_;
    std::vector<Row> rows_;
    // The folder the rows are in and its modification time when read; none when nothing is read.
    juce::File rowsFolder_;
    juce::Time rowsFolderModified_;
    // The entry the panel highlights, kept as a file: the one clicked here or named through the
    // browser.
    juce::File highlighted_;
    // Set while a selection is being handed from the list to the browser.
    bool syncing_ = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FolderFirstFileList)
};
