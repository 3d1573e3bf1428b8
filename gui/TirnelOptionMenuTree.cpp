#include "TirnelOptionMenuTree.h"

#include "PopupChoiceWitness.h"
#include "PresetPaths.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <utility>

namespace
{
// The entries that say a tree was too large to list whole, or holds nothing to choose; they
// cannot be chosen.
constexpr int cutShortItemId = -1;
constexpr int emptyTreeItemId = -2;
// The rows the root menu keeps for the note of a tree cut short, and its separator.
constexpr int noteRows = 2;
// Below this a popup would nest too deep to be of use; a screen that small scrolls instead.
constexpr int minimumEntriesPerPopup = 8;
// Where there is no screen to ask (no display yet).
constexpr int entriesWithoutScreen = 40;
// A folder changed this shortly before it was read may change again with the same time: file
// systems keep times as coarse as two seconds.
constexpr juce::int64 sameTimeWindow = 2000000000;

juce::int64 nanosecondsNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<juce::int64>(now.tv_sec) * 1000000000 + static_cast<juce::int64>(now.tv_nsec);
}

bool isDigit(juce::juce_wchar c) { return c >= '0' && c <= '9'; }

int commonStartIgnoringCase(const juce::String& a, const juce::String& b)
{
    int common = 0;
    for (auto p = a.getCharPointer(), q = b.getCharPointer();
         !p.isEmpty() && !q.isEmpty()
         && juce::CharacterFunctions::toLowerCase(p.getAndAdvance()) == juce::CharacterFunctions::toLowerCase(q.getAndAdvance());)
        ++common;
    return common;
}

// The shortest start of name i that tells it apart (letter case aside) from its neighbours in the
// folder's order, with a number it ends in shown whole: the order counts numbers by value, and a
// number cut short would read as another.
juce::String distinguishingStart(const juce::StringArray& names, int i)
{
    const juce::String& name = names[i];
    int length = 1;
    if (i > 0)
        length = juce::jmax(length, commonStartIgnoringCase(name, names[i - 1]) + 1);
    if (i + 1 < names.size())
        length = juce::jmax(length, commonStartIgnoringCase(name, names[i + 1]) + 1);
    length = juce::jmin(length, name.length());
    while (length < name.length() && isDigit(name[length - 1]) && isDigit(name[length]))
        ++length;
    return name.substring(0, length);
}

bool isTickedEntry(const juce::PopupMenu::Item& entry) { return entry.isTicked; }

// Adds the entries in [begin, end) of a folder's entries to the menu, in sub-menus of at most
// limit entries each (and sub-menus of those, as many levels as it takes), titled by where they
// start and end (names: the entries' names without extension); a group holding the ticked entry
// is ticked. The first level takes at most firstLimit entries.
void addGrouped(juce::PopupMenu& menu, std::vector<juce::PopupMenu::Item>& entries, const juce::StringArray& names,
                size_t begin, size_t end, size_t limit, size_t firstLimit)
{
    const size_t count = end - begin;
    if (count <= firstLimit)
    {
        for (size_t i = begin; i < end; ++i)
            menu.addItem(std::move(entries[i]));
        return;
    }
    size_t perGroup = limit;
    while (perGroup * firstLimit < count)
        perGroup *= limit;
    // At least two: a single group would only add a level.
    const size_t groups = juce::jmax(size_t { 2 }, (count + perGroup - 1) / perGroup);
    const auto firstOf = [&](size_t group) { return begin + count * group / groups; };
    // Titled and ticked before any entry is moved into its group.
    std::vector<juce::PopupMenu::Item> groupEntries;
    for (size_t group = 0; group < groups; ++group)
    {
        const size_t first = firstOf(group), last = firstOf(group + 1) - 1;
        juce::PopupMenu::Item entry(distinguishingStart(names, static_cast<int>(first))
                                    + juce::String::fromUTF8(" \xe2\x80\x93 ")
                                    + distinguishingStart(names, static_cast<int>(last)));
        entry.isTicked = std::any_of(entries.begin() + static_cast<std::ptrdiff_t>(first),
                                     entries.begin() + static_cast<std::ptrdiff_t>(last + 1), isTickedEntry);
        groupEntries.push_back(std::move(entry));
    }
    for (size_t group = 0; group < groups; ++group)
    {
        juce::PopupMenu groupMenu;
        addGrouped(groupMenu, entries, names, firstOf(group), firstOf(group + 1), limit, limit);
        groupEntries[group].subMenu = std::make_unique<juce::PopupMenu>(std::move(groupMenu));
        menu.addItem(std::move(groupEntries[group]));
    }
}

bool identityOf(const juce::File& file, struct stat& info)
{
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0;
}

// A hidden file is listed only while it is the current one.
juce::File hiddenOrNone(const juce::File& file)
{
    return file.getFileName().startsWithChar('.') ? file : juce::File();
}
}

juce::String TirnelOptionMenuTree::nameWithoutExtension(const juce::String& storedPath)
{
    const juce::String name = PresetPaths::fileNameOf(storedPath);
    const int dot = name.lastIndexOfChar('.');
    return dot < 0 ? name : name.substring(0, dot);
}

TirnelOptionMenuTree::TirnelOptionMenuTree(const juce::String& menuName)
    : juce::Label(menuName, {}),
      rootFolder_(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory))
{
    setColour(juce::Label::textColourId, juce::Colours::white);
    setJustificationType(juce::Justification::centred);
    setEditable(false, false, false);
}

TirnelOptionMenuTree::~TirnelOptionMenuTree()
{
    // A popup still open would refer to a menu that is about to go.
    juce::PopupMenu::dismissAllActiveMenus();
}

void TirnelOptionMenuTree::setRootFolder(const juce::String& path)
{
    if (path.isEmpty())
        rootFolder_ = juce::File();
    else if (juce::File::isAbsolutePath(path))
        rootFolder_ = juce::File(path);
    else
        rootFolder_ = juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

void TirnelOptionMenuTree::setWildcard(const juce::String& pattern)
{
    wildcard_ = pattern;
}

void TirnelOptionMenuTree::setCurrentPath(const juce::String& relativePath)
{
    showCurrentPath(relativePath);
}

bool TirnelOptionMenuTree::showCurrentPath(const juce::String& relativePath)
{
    // A full path of this system keeps its backslashes: they are part of its names.
    const juce::String path = juce::File::isAbsolutePath(relativePath) ? relativePath
                                                                       : relativePath.replaceCharacter('/', '\\');
    // The editor shows the file in use again for a while after every load: that is no detour.
    if (path != currentPath_)
        forgetRefusedStep();
    currentPath_ = path;
    const bool found = refresh();
    if (found)
        setText(itemNames_[selectedIndex_ - 1], juce::dontSendNotification);
    else
        setText(nameWithoutExtension(currentPath_), juce::dontSendNotification);
    return found;
}

void TirnelOptionMenuTree::selectItem(int itemId)
{
    if (itemId < 1 || itemId > nextItemId_ - 1)
        return;
    selectedIndex_ = itemId;
    currentFound_ = true;
    currentPath_ = relativePathOfItem(itemId);
    setText(itemNames_[itemId - 1], juce::dontSendNotification);
    // A listed item exists, whatever was shown as missing before.
    setColour(juce::Label::textColourId, juce::Colours::white);
}

juce::String TirnelOptionMenuTree::getCurrentPath()
{
    return currentPath_;
}

void TirnelOptionMenuTree::selectNext()
{
    selectItem(selectedIndex_ < nextItemId_ - 1 ? selectedIndex_ + 1 : 1);
}

void TirnelOptionMenuTree::selectPrevious()
{
    selectItem(selectedIndex_ > 1 ? selectedIndex_ - 1 : nextItemId_ - 1);
}

juce::String TirnelOptionMenuTree::getCurrentFile()
{
    if (rootFolder_.getFullPathName().isEmpty() || currentPath_.isEmpty())
        return {};
    return resolve(currentPath_).getFullPathName();
}

bool TirnelOptionMenuTree::refresh()
{
    if (!isReadCurrent(resolve(currentPath_)))
        return rebuild();
    return findCurrent();
}

bool TirnelOptionMenuTree::isReadCurrent(const juce::File& currentFile) const
{
    if (tree_ == nullptr || tree_->root != rootFolder_ || tree_->wildcard != wildcard_
        || tree_->withSubFolders != includeSubfolders_ || tree_->hiddenShown != hiddenOrNone(currentFile))
        return false;
    for (const auto& [folder, modified] : tree_->folderTimes)
        if (modified >= tree_->readAt - sameTimeWindow || FolderTree::modificationTimeOf(folder) != modified)
            return false;
    return true;
}

bool TirnelOptionMenuTree::rebuild()
{
    const juce::File currentFile = resolve(currentPath_);
    auto read = std::make_shared<TreeRead>();
    read->readAt = nanosecondsNow();
    read->root = rootFolder_;
    read->wildcard = wildcard_;
    read->withSubFolders = includeSubfolders_;
    read->hiddenShown = hiddenOrNone(currentFile);
    const FolderTree tree(rootFolder_, includeSubfolders_, currentFile);
    treeRead(tree);
    read->cutShort = tree.isCutShort();
    read->folders.resize(tree.folders().size());
    for (const auto& folder : tree.folders())
        read->folderTimes.emplace_back(folder.file, folder.modified);
    itemPaths_.clear();
    itemNames_.clear();
    nextItemId_ = 1;
    numberItems(tree, 0, *read);
    tree_ = std::move(read);
    return findCurrent();
}

void TirnelOptionMenuTree::numberItems(const FolderTree& tree, size_t folderIndex, TreeRead& read)
{
    const FolderTree::Folder& folder = tree.folders()[folderIndex];
    MenuFolder& menuFolder = read.folders[folderIndex];
    menuFolder.subFolders = folder.subFolders;
    menuFolder.subtreeFirst = nextItemId_;
    // A folder's items come after those of all of its sub-folders.
    for (const auto& subFolder : folder.subFolders)
        if (!subFolder.isShortcut)
            numberItems(tree, subFolder.index, read);
    menuFolder.firstItem = nextItemId_;
    for (const auto& file : folder.files)
    {
        if (!listsFile(file.getFileName()))
            continue;
        const juce::String fullPath = file.getFullPathName();
        read.itemIds.emplace(fullPath, nextItemId_);
        itemPaths_.add(fullPath);
        itemNames_.add(file.getFileNameWithoutExtension());
        ++nextItemId_;
    }
    menuFolder.itemCount = nextItemId_ - menuFolder.firstItem;
    menuFolder.subtreeEnd = nextItemId_;
}

bool TirnelOptionMenuTree::findCurrent()
{
    currentFound_ = false;
    if (tree_ == nullptr || currentPath_.isEmpty())
        return false;
    const juce::File currentFile = resolve(currentPath_);
    if (const auto item = tree_->itemIds.find(currentFile.getFullPathName()); item != tree_->itemIds.end())
    {
        selectedIndex_ = item->second;
        currentFound_ = true;
        return true;
    }
    currentFound_ = findByIdentity(currentFile);
    return currentFound_;
}

bool TirnelOptionMenuTree::findByIdentity(const juce::File& file)
{
    // A file saved or chosen by a path through a link is listed under the path of the folder it
    // is really in: the same file, known by its device and file number.
    struct stat wanted {};
    if (!identityOf(file, wanted))
        return false;
    const juce::String endOfPath = "/" + file.getFileName();
    for (int id = 1; id < nextItemId_; ++id)
    {
        if (!itemPaths_[id - 1].endsWith(endOfPath))
            continue;
        struct stat info {};
        if (!identityOf(juce::File(itemPaths_[id - 1]), info) || info.st_dev != wanted.st_dev
            || info.st_ino != wanted.st_ino)
            continue;
        selectedIndex_ = id;
        return true;
    }
    return false;
}

void TirnelOptionMenuTree::treeRead(const FolderTree&) {}

int TirnelOptionMenuTree::entriesPerPopup() const
{
    // As the popups draw their entries: with the look and feel every popup window takes.
    auto& popupLook = juce::LookAndFeel::getDefaultLookAndFeel();
    const juce::PopupMenu::Options options;
    int width = 0, height = 0;
    popupLook.getIdealPopupMenuItemSizeWithOptions("Xg", false, options.getStandardItemHeight(), width, height, options);
    const int popupBorder = popupLook.getPopupMenuBorderSizeWithOptions(options);
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect(getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr || height <= 0)
        return entriesWithoutScreen;
    // A popup keeps 24 pixels inside the display; the user area leaves the desktop's panels out.
    const int usable = display->userArea.getHeight() - 24 - 2 * popupBorder;
    return juce::jmax(minimumEntriesPerPopup, usable / height);
}

const juce::PopupMenu* TirnelOptionMenuTree::getRootMenu() const
{
    if (tree_ == nullptr)
        return nullptr;
    const int entries = entriesPerPopup();
    if (!rootMenu_ || rootMenuTree_ != tree_ || rootMenuTicked_ != tickedItem() || rootMenuEntries_ != entries)
    {
        rootMenu_ = buildPopup(entries);
        rootMenuTree_ = tree_;
        rootMenuTicked_ = tickedItem();
        rootMenuEntries_ = entries;
    }
    return &*rootMenu_;
}

juce::PopupMenu TirnelOptionMenuTree::buildPopup(int entriesPerMenu) const
{
    const int firstMenuEntries = tree_->cutShort ? juce::jmax(2, entriesPerMenu - noteRows) : entriesPerMenu;
    juce::PopupMenu root = folderMenu(0, true, entriesPerMenu, firstMenuEntries);
    if (tree_->cutShort)
    {
        root.addSeparator();
        root.addItem(cutShortItemId, cutShortNote, false);
    }
    return root;
}

juce::PopupMenu TirnelOptionMenuTree::folderMenu(size_t folderIndex, bool withShortcuts, int entriesPerMenu,
                                                 int firstMenuEntries) const
{
    const MenuFolder& folder = tree_->folders[folderIndex];
    const int ticked = tickedItem();
    std::vector<juce::PopupMenu::Item> entries;
    entries.reserve(folder.subFolders.size() + static_cast<size_t>(folder.itemCount));
    juce::StringArray names;
    for (const auto& subFolder : folder.subFolders)
    {
        if (subFolder.isShortcut && !withShortcuts)
            continue;
        names.add(subFolder.name);
        juce::PopupMenu::Item entry(subFolder.name);
        entry.subMenu = std::make_unique<juce::PopupMenu>(
            folderMenu(subFolder.index, withShortcuts && !subFolder.isShortcut, entriesPerMenu, entriesPerMenu));
        // Greyed when it holds nothing, as the framework shows an empty sub-menu.
        entry.isEnabled = entry.subMenu->getNumItems() > 0;
        const MenuFolder& shown = tree_->folders[subFolder.index];
        entry.isTicked = ticked >= shown.subtreeFirst && ticked < shown.subtreeEnd;
        entries.push_back(std::move(entry));
    }
    for (int id = folder.firstItem; id < folder.firstItem + folder.itemCount; ++id)
    {
        names.add(itemNames_[id - 1]);
        juce::PopupMenu::Item entry(PresetPaths::fileNameOf(itemPaths_[id - 1]));
        entry.itemID = id;
        entry.isTicked = id == ticked;
        entries.push_back(std::move(entry));
    }
    juce::PopupMenu menu;
    addGrouped(menu, entries, names, 0, entries.size(), static_cast<size_t>(juce::jmax(2, entriesPerMenu)),
               static_cast<size_t>(juce::jmax(2, firstMenuEntries)));
    return menu;
}

void TirnelOptionMenuTree::mouseDown(const juce::MouseEvent&)
{
    pressed_ = true;
}

void TirnelOptionMenuTree::mouseUp(const juce::MouseEvent&)
{
    // A press made while the popup was open dismissed it and never reached the label: its release
    // does not open it again.
    if (!std::exchange(pressed_, false))
        return;
    showPopup();
}

void TirnelOptionMenuTree::showPopup()
{
    refresh();
    if (tree_ == nullptr)
        return;
    // A tree without files has nothing to choose from: it shows a note saying so, or nothing.
    const juce::String emptyNote = getNumItems() == 0 ? emptyTreeNote() : juce::String();
    if (getNumItems() == 0 && emptyNote.isEmpty())
        return;
    // The editor's timer may read the tree again while the popup is open (a program change, a
    // new file): the chosen id then means an item of the list that was shown, which is kept here.
    Build shown = currentBuild();
    juce::PopupMenu menu = buildPopup(entriesPerPopup());
    if (emptyNote.isNotEmpty())
        menu.addItem(emptyTreeItemId, emptyNote, false);
    // The menu may be deleted while its popup runs (the editor closing).
    juce::Component::SafePointer<TirnelOptionMenuTree> self(this);
    const int result = showRootMenu(menu);
    if (self == nullptr)
        return;
    if (result > 0 && result <= shown.itemPaths.size())
        restoreBuild(std::move(shown));
    choosePopupItem(result);
}

TirnelOptionMenuTree::Build TirnelOptionMenuTree::currentBuild() const
{
    return { tree_, nextItemId_, itemPaths_, itemNames_, rootFolder_ };
}

void TirnelOptionMenuTree::restoreBuild(Build build)
{
    tree_ = std::move(build.tree);
    nextItemId_ = build.nextItemId;
    itemPaths_ = std::move(build.itemPaths);
    itemNames_ = std::move(build.itemNames);
    rootFolder_ = build.rootFolder;
}

int TirnelOptionMenuTree::showRootMenu(juce::PopupMenu& rootMenu)
{
    const PopupChoiceWitness witness;
    // One column, as the groups are sized: a screen smaller than they expect scrolls.
    const int result = rootMenu.showMenu(juce::PopupMenu::Options().withTargetComponent(this).withMaximumNumColumns(1));
    return witness.madeAChoice() ? result : 0;
}

void TirnelOptionMenuTree::choosePopupItem(int itemId)
{
    if (itemId <= 0 || itemId > nextItemId_ - 1)
        return;
    forgetRefusedStep();
    selectedIndex_ = itemId;
    currentFound_ = true;
    currentPath_ = relativePathOfItem(itemId);
    const juce::String name = itemNames_[itemId - 1];
    setColour(juce::Label::textColourId, juce::Colours::white);
    if (currentPath_ != lastChosenPath_)
    {
        const juce::String chosenPath = currentPath_;
        // The listeners may delete this menu.
        juce::Component::BailOutChecker checker(this);
        callChangeListeners();
        if (checker.shouldBailOut())
            return;
        lastChosenPath_ = chosenPath;
        // A listener that refused the file has put the menu back on the one in use.
        if (currentPath_ == chosenPath)
            setText(name, juce::dontSendNotification);
    }
    else
    {
        // Reaches the listeners only when the text changes (a marker disappears).
        setText(name, juce::sendNotificationSync);
    }
}

void TirnelOptionMenuTree::rememberRefusedStep(const juce::String& refusedPath)
{
    refusedStep_ = refusedPath;
}

void TirnelOptionMenuTree::resumeFromRefusedStep()
{
    if (refusedStep_.isEmpty())
        return;
    const juce::String refused = refusedStep_;
    forgetRefusedStep();
    returnToRefusedStep(refused);
}

void TirnelOptionMenuTree::returnToRefusedStep(const juce::String& refusedPath)
{
    setCurrentPath(refusedPath);
}

juce::String TirnelOptionMenuTree::relativePathOfItem(int itemId) const
{
    return relativePathOf(juce::File(itemPaths_[itemId - 1]));
}

juce::String TirnelOptionMenuTree::relativePathOf(const juce::File& file) const
{
    return PresetPaths::toStoredForm(rootFolder_, file);
}

juce::String TirnelOptionMenuTree::emptyTreeNote() const { return {}; }

bool TirnelOptionMenuTree::listsFile(const juce::String& fileName) const
{
    return PresetPaths::matchesPattern(fileName, wildcard_);
}

juce::File TirnelOptionMenuTree::resolve(const juce::String& storedPath) const
{
    if (storedPath.isEmpty())
        return {};
    if (rootFolder_.getFullPathName().isEmpty())
        return juce::File::isAbsolutePath(storedPath) ? juce::File(storedPath) : juce::File();
    return PresetPaths::toFile(rootFolder_, storedPath);
}
