#include "FolderFirstFileList.h"

#include "FolderListing.h"

#include <algorithm>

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
    rows_.clear();
    juce::DirectoryContentsList::FileInfo info;
    for (int i = 0; listing.getFileInfo(i, info); ++i)
        if (info.isDirectory || !leftOut_ || !leftOut_(info.filename))
            rows_.push_back(info);
    // Stable: names come from outside, and a comparison that is not a strict order must not
    // take the sort out of bounds.
    std::stable_sort(rows_.begin(), rows_.end(), [](const auto& x, const auto& y) {
        return FolderListing::compareEntries(x.isDirectory, x.filename, y.isDirectory, y.filename) < 0;
    });
}

void FolderFirstFileList::leaveOutFiles(std::function<bool(const juce::String& fileName)> leftOut)
{
    leftOut_ = std::move(leftOut);
    reorder();
    updateContent();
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
    const juce::File file = getFileAtRow(getSelectedRow());
    if (file != juce::File())
        listing_.setSelectedFile(file);
    else
        listing_.deselectAllFiles();
}

void FolderFirstFileList::changeListenerCallback(juce::ChangeBroadcaster*)
{
    reorder();
    updateContent();
    if (const juce::File folder = listing_.directoryContentsList.getDirectory(); folder != listedFolder_)
    {
        listedFolder_ = folder;
        getVerticalScrollBar().setCurrentRangeStart(0);
    }
    showBrowserSelection();
    repaint();
}

void FolderFirstFileList::selectionChanged() { showBrowserSelection(); }

void FolderFirstFileList::showBrowserSelection()
{
    if (syncing_)
        return;
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    const juce::File highlighted = listing_.getSelectedFile(0);
    for (int row = 0; row < getNumRowsShown(); ++row)
        if (highlighted != juce::File() && getFileAtRow(row) == highlighted)
        {
            selectRow(row);
            return;
        }
    deselectAllRows();
}

void FolderFirstFileList::componentMovedOrResized(juce::Component& component, bool, bool)
{
    setBounds(component.getBounds());
}
