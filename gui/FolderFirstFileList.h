#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The list of a file panel's folder, folders first and in the order the menus use
// (FolderListing). The framework's own list of a juce::FileBrowserComponent puts folders among
// the files on this system; this list takes its place and its bounds, shows the same listing
// (the browser's filter and hidden-file setting, rescanned with it) and hands every selection,
// click and double-click to the browser as the framework's list would, so the browser and its
// listeners work unchanged.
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

    // The file shown in a row (from 0, top first), or none.
    juce::File getFileAtRow(int row) const;

private:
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
    void browserRootChanged(const juce::File&) override {}

    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;

    // Reads the listing again in this list's order.
    void reorder();
    // After the listing changed: the framework's list keeps its selection as a row number, which
    // a rescan that adds or removes rows points at another file; the highlight stays on its file.
    void keepHighlightAfterRescan();
    int rowOf(const juce::File& file) const;
    // Highlights the row of highlighted_, or none.
    void showHighlight();

    juce::FileBrowserComponent& browser_;
    juce::DirectoryContentsDisplayComponent& listing_;
    juce::Component* replacedList_;
    // The entries of the listing in row order, and the folder they are in, as last read: the
    // listing itself may grow and re-sort on its scanning thread in between.
    std::vector<juce::DirectoryContentsList::FileInfo> rows_;
    juce::File rowsFolder_;
    juce::File listedFolder_;
    // The entry the panel highlights, kept as a file: the one clicked here or selected through
    // the browser.
    juce::File highlighted_;
    // Set while a selection is being handed from one list to the other.
    bool syncing_ = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FolderFirstFileList)
};
