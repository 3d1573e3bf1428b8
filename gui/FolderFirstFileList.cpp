#include "FolderFirstFileList.h"

#include "FolderListing.h"

#include <algorithm>
#include <utility>

FolderFirstFileList::FolderFirstFileList(juce::FileBrowserComponent& browser)
    : juce::ListBox("folderFirstFileList", nullptr),
      browser_(browser),
      listing_(*browser.getDisplayComponent()),
      replacedList_(dynamic_cast<juce::Component*>(browser.getDisplayComponent()))
{
    // The model is this object, whose model part exists only now.
    setModel(this);
    setOutlineThickness(1);
    setTitle("Files");
    if (replacedList_ != nullptr)
    {
        replacedList_->setVisible(false);
        replacedList_->addComponentListener(this);
        setBounds(replacedList_->getBounds());
    }
    browser_.addAndMakeVisible(*this);
    browser_.addListener(this);
    listing_.directoryContentsList.addChangeListener(this);
    reorder();
}

FolderFirstFileList::~FolderFirstFileList()
{
    listing_.directoryContentsList.removeChangeListener(this);
    browser_.removeListener(this);
    if (replacedList_ != nullptr)
        replacedList_->removeComponentListener(this);
    setModel(nullptr);
}

juce::File FolderFirstFileList::getFileAtRow(int row) const
{
    if (row < 0 || row >= getNumRowsShown())
        return {};
    return rowsFolder_.getChildFile(rows_[static_cast<size_t>(row)].filename);
}

void FolderFirstFileList::reorder()
{
    const juce::DirectoryContentsList& listing = listing_.directoryContentsList;
    rowsFolder_ = listing.getDirectory();
    std::vector<std::pair<FolderListing::SortKey, juce::DirectoryContentsList::FileInfo>> entries;
    juce::DirectoryContentsList::FileInfo info;
    for (int i = 0; listing.getFileInfo(i, info); ++i)
        entries.emplace_back(FolderListing::SortKey(info.filename, info.isDirectory), info);
    // Stable: names come from outside, and a comparison that is not a strict order must not
    // take the sort out of bounds.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
        return FolderListing::compareKeys(x.first, y.first) < 0;
    });
    rows_.clear();
    for (auto& entry : entries)
        rows_.push_back(std::move(entry.second));
}

int FolderFirstFileList::getNumRowsShown() const { return static_cast<int>(rows_.size()); }

int FolderFirstFileList::getNumRows() { return getNumRowsShown(); }

juce::String FolderFirstFileList::getNameForRow(int row) { return getFileAtRow(row).getFileName(); }

// Drawn as the framework's list draws its rows (the desktop gives no file icons here).
void FolderFirstFileList::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    if (row < 0 || row >= getNumRowsShown())
        return;
    const auto& info = rows_[static_cast<size_t>(row)];
    getLookAndFeel().drawFileBrowserRow(g, width, height, getFileAtRow(row), info.filename, nullptr,
                                        juce::File::descriptionOfSizeInBytes(info.fileSize),
                                        info.modificationTime.formatted("%d %b '%y %H:%M"), info.isDirectory,
                                        isSelected, row, listing_);
}

void FolderFirstFileList::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    if (const juce::File file = getFileAtRow(row); file != juce::File())
        listing_.sendMouseClickMessage(file, event);
}

void FolderFirstFileList::listBoxItemDoubleClicked(int row, const juce::MouseEvent&) { returnKeyPressed(row); }

// A folder opens, a file is handed to the browser's listeners, as with the framework's list.
void FolderFirstFileList::returnKeyPressed(int row)
{
    if (const juce::File file = getFileAtRow(row); file != juce::File())
        listing_.sendDoubleClickMessage(file);
}

void FolderFirstFileList::selectedRowsChanged(int)
{
    if (syncing_)
        return;
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    highlighted_ = getFileAtRow(getSelectedRow());
    if (highlighted_ != juce::File())
        listing_.setSelectedFile(highlighted_);
    else
        listing_.deselectAllFiles();
}

// Called before the framework's list hears of the same change (the broadcaster calls the
// listener added last first), so that list is put back on the highlighted file before it can
// report the row it kept as a selection of its own.
void FolderFirstFileList::changeListenerCallback(juce::ChangeBroadcaster*)
{
    reorder();
    updateContent();
    if (const juce::File folder = listing_.directoryContentsList.getDirectory(); folder != listedFolder_)
    {
        listedFolder_ = folder;
        highlighted_ = juce::File();
        getVerticalScrollBar().setCurrentRangeStart(0);
    }
    keepHighlightAfterRescan();
    repaint();
}

void FolderFirstFileList::keepHighlightAfterRescan()
{
    if (syncing_)
        return;
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    const int row = rowOf(highlighted_);
    // Selecting a file in the framework's list writes its name into the name box: a file the
    // name box no longer names stays unselected, so that a rescan never changes what OK acts on.
    if (row >= 0 && !rows_[static_cast<size_t>(row)].isDirectory && browser_.getSelectedFile(0) != highlighted_)
    {
        highlighted_ = juce::File();
        // Also forgets the file if the framework's list still waits for the scan to select it.
        listing_.setSelectedFile(juce::File());
    }
    showHighlight();
    if (highlighted_ == juce::File() || row < 0)
    {
        if (listing_.getSelectedFile(0) != juce::File())
            listing_.deselectAllFiles();
    }
    else if (listing_.getSelectedFile(0) != highlighted_)
    {
        // While the folder is still being read, the framework's list selects it once it is done.
        listing_.setSelectedFile(highlighted_);
    }
}

void FolderFirstFileList::selectionChanged()
{
    if (syncing_)
        return;
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    highlighted_ = listing_.getSelectedFile(0);
    showHighlight();
}

int FolderFirstFileList::rowOf(const juce::File& file) const
{
    if (file == juce::File())
        return -1;
    for (int row = 0; row < getNumRowsShown(); ++row)
        if (getFileAtRow(row) == file)
            return row;
    return -1;
}

void FolderFirstFileList::showHighlight()
{
    if (const int row = rowOf(highlighted_); row >= 0)
        selectRow(row);
    else
        deselectAllRows();
}

void FolderFirstFileList::componentMovedOrResized(juce::Component& component, bool, bool)
{
    setBounds(component.getBounds());
}
