#include "FolderFirstFileList.h"

#include "FolderListing.h"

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
    parkFrameworkList();
}

FolderFirstFileList::~FolderFirstFileList()
{
    listing_.directoryContentsList.removeChangeListener(this);
    browser_.removeListener(this);
    if (replacedList_ != nullptr)
        replacedList_->removeComponentListener(this);
    setModel(nullptr);
}

FolderFirstFileList* FolderFirstFileList::of(juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* list = dynamic_cast<FolderFirstFileList*>(child))
            return list;
    return nullptr;
}

void FolderFirstFileList::parkFrameworkList()
{
    auto& list = listing_.directoryContentsList;
    if (list.getDirectory() != juce::File())
        list.setDirectory(juce::File(), true, true);
}

bool FolderFirstFileList::isInShownPanel() const
{
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return true;
}

void FolderFirstFileList::rescan()
{
    if (isInShownPanel())
        read();
    else
        forget();
}

void FolderFirstFileList::rescanIfChanged()
{
    if (!isInShownPanel())
        return;
    const juce::File folder = browser_.getRoot();
    if (folder != rowsFolder_ || folder.getLastModificationTime() != rowsFolderModified_)
        read();
}

void FolderFirstFileList::read()
{
    const juce::File folder = browser_.getRoot();
    if (folder != rowsFolder_)
    {
        highlighted_ = juce::File();
        getVerticalScrollBar().setCurrentRangeStart(0);
    }
    rowsFolder_ = folder;
    // Taken before the folder is read, so that a change made while it is read is seen next time.
    rowsFolderModified_ = folder.getLastModificationTime();
    FolderListing::Contents contents = FolderListing::read(folder);
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    rows_.clear();
    rows_.reserve(static_cast<size_t>(contents.folders.size() + contents.files.size()));
    for (auto& subFolder : contents.folders)
        rows_.emplace_back(std::move(subFolder), true);
    // The browser's filter: the panel's pattern.
    for (auto& file : contents.files)
        if (browser_.isFileSuitable(file))
            rows_.emplace_back(std::move(file), false);
    updateContent();
    keepHighlightAfterRescan();
    repaint();
}

void FolderFirstFileList::forget()
{
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    rows_.clear();
    rowsFolder_ = juce::File();
    rowsFolderModified_ = juce::Time();
    highlighted_ = juce::File();
    updateContent();
    deselectAllRows();
}

juce::File FolderFirstFileList::getFileAtRow(int row) const
{
    if (row < 0 || row >= getNumRowsShown())
        return {};
    return rows_[static_cast<size_t>(row)].file;
}

int FolderFirstFileList::getNumRowsShown() const { return static_cast<int>(rows_.size()); }

int FolderFirstFileList::getNumRows() { return getNumRowsShown(); }

juce::String FolderFirstFileList::getNameForRow(int row) { return getFileAtRow(row).getFileName(); }

// Drawn as the framework's list draws its rows (the desktop gives no file icons here).
void FolderFirstFileList::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool isSelected)
{
    if (row < 0 || row >= getNumRowsShown())
        return;
    const Row& entry = rows_[static_cast<size_t>(row)];
    if (!entry.detailsRead)
    {
        entry.detailsRead = true;
        entry.size = entry.isFolder ? 0 : entry.file.getSize();
        entry.modified = entry.file.getLastModificationTime();
    }
    getLookAndFeel().drawFileBrowserRow(g, width, height, entry.file, entry.file.getFileName(), nullptr,
                                        juce::File::descriptionOfSizeInBytes(entry.size),
                                        entry.modified.formatted("%d %b '%y %H:%M"), entry.isFolder, isSelected, row,
                                        listing_);
}

// The browser hears of clicks as from its own list; it would not take them from that list while
// it lists no folder.
void FolderFirstFileList::listBoxItemClicked(int row, const juce::MouseEvent& event)
{
    if (const juce::File file = getFileAtRow(row); file != juce::File())
        browser_.fileClicked(file, event);
}

void FolderFirstFileList::listBoxItemDoubleClicked(int row, const juce::MouseEvent&) { returnKeyPressed(row); }

// A folder opens, a file is handed to the browser's listeners, as with the framework's list.
void FolderFirstFileList::returnKeyPressed(int row)
{
    if (const juce::File file = getFileAtRow(row); file != juce::File())
        browser_.fileDoubleClicked(file);
}

// A file chosen here is named in the name box, as the framework's list does; a folder is only
// highlighted (these panels choose files).
void FolderFirstFileList::selectedRowsChanged(int)
{
    if (syncing_)
        return;
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    highlighted_ = getFileAtRow(getSelectedRow());
    if (highlighted_ != juce::File() && !rows_[static_cast<size_t>(getSelectedRow())].isFolder)
        browser_.setFileName(highlighted_.getFileName());
}

// The framework's list was pointed at a folder (the browser does so at every move, and may set
// the folder it lists already): it is parked again, and this list reads that folder instead,
// unless it has just read it.
void FolderFirstFileList::changeListenerCallback(juce::ChangeBroadcaster*)
{
    if (listing_.directoryContentsList.getDirectory() == juce::File())
        return;
    parkFrameworkList();
    if (browser_.getRoot() != rowsFolder_)
        rescan();
}

void FolderFirstFileList::browserRootChanged(const juce::File&)
{
    parkFrameworkList();
    rescan();
}

// The name box changed (typed, or set through the browser): a file it names is highlighted, and
// a highlighted file it no longer names is not.
void FolderFirstFileList::selectionChanged()
{
    if (syncing_)
        return;
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    const juce::File named = browser_.getSelectedFile(0);
    const int row = rowOf(named);
    if (row >= 0 && !rows_[static_cast<size_t>(row)].isFolder)
        highlighted_ = named;
    else if (const int shown = rowOf(highlighted_); shown >= 0 && !rows_[static_cast<size_t>(shown)].isFolder)
        highlighted_ = juce::File();
    showHighlight();
}

void FolderFirstFileList::highlight(const juce::File& file)
{
    const juce::ScopedValueSetter<bool> guard(syncing_, true);
    highlighted_ = rowOf(file) >= 0 ? file : juce::File();
    showHighlight();
}

void FolderFirstFileList::keepHighlightAfterRescan()
{
    const int row = rowOf(highlighted_);
    if (row < 0 || (!rows_[static_cast<size_t>(row)].isFolder && browser_.getSelectedFile(0) != highlighted_))
        highlighted_ = juce::File();
    showHighlight();
}

int FolderFirstFileList::rowOf(const juce::File& file) const
{
    if (file == juce::File())
        return -1;
    for (int row = 0; row < getNumRowsShown(); ++row)
        if (rows_[static_cast<size_t>(row)].file == file)
            return row;
    return -1;
}

void FolderFirstFileList::showHighlight()
{
    if (const int row = rowOf(highlighted_); row >= 0)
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
