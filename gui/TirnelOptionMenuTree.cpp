#include "TirnelOptionMenuTree.h"

#include "FolderTree.h"
#include "PresetPaths.h"

#include <sys/stat.h>

namespace
{
// The entries that say a tree was too large to list whole, or holds nothing to choose; they
// cannot be chosen.
constexpr int cutShortItemId = -1;
constexpr int emptyTreeItemId = -2;
constexpr auto maxMenuEntries = static_cast<size_t>(TirnelOptionMenuTree::maxMenuEntries);
// The longest start of a name a group's title shows.
constexpr int maxTitleCharacters = 20;

// The start of name that tells it from neighbour (letter case aside), as a group's title shows it.
juce::String distinguishingStart(const juce::String& name, const juce::String& neighbour)
{
    int common = 0;
    for (auto a = name.getCharPointer(), b = neighbour.getCharPointer();
         !a.isEmpty() && !b.isEmpty()
         && juce::CharacterFunctions::toLowerCase(a.getAndAdvance()) == juce::CharacterFunctions::toLowerCase(b.getAndAdvance());)
        ++common;
    const int length = juce::jmin(name.length(), common + 1);
    if (length > maxTitleCharacters)
        return name.substring(0, maxTitleCharacters) + juce::String::fromUTF8("\xe2\x80\xa6");
    return name.substring(0, length);
}

// Adds the entries in [begin, end) to the menu, in sub-menus of at most maxMenuEntries each (and
// sub-menus of those, as many levels as it takes), titled by the names they run from and to.
void addGrouped(juce::PopupMenu& menu, std::vector<juce::PopupMenu::Item>& entries, size_t begin, size_t end)
{
    const size_t count = end - begin;
    if (count <= maxMenuEntries)
    {
        for (size_t i = begin; i < end; ++i)
            menu.addItem(std::move(entries[i]));
        return;
    }
    size_t perGroup = maxMenuEntries;
    while (perGroup * maxMenuEntries < count)
        perGroup *= maxMenuEntries;
    const size_t groups = (count + perGroup - 1) / perGroup;
    const auto firstOf = [&](size_t group) { return begin + count * group / groups; };
    // Titled before any entry is moved into its group.
    juce::StringArray titles;
    for (size_t group = 0; group < groups; ++group)
    {
        const size_t first = firstOf(group), last = firstOf(group + 1);
        // Told from the neighbouring groups' names; at either end, from the group's other end.
        const juce::String before = first > begin ? entries[first - 1].text : entries[last - 1].text;
        const juce::String after = last < end ? entries[last].text : entries[first].text;
        titles.add(distinguishingStart(entries[first].text, before) + juce::String::fromUTF8(" \xe2\x80\x93 ")
                   + distinguishingStart(entries[last - 1].text, after));
    }
    for (size_t group = 0; group < groups; ++group)
    {
        juce::PopupMenu groupMenu;
        addGrouped(groupMenu, entries, firstOf(group), firstOf(group + 1));
        menu.addSubMenu(titles[static_cast<int>(group)], std::move(groupMenu));
    }
}

bool identityOf(const juce::File& file, struct stat& info)
{
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0;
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
    // A popup still open would refer to menus that are about to go.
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
    const bool found = rebuild();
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

bool TirnelOptionMenuTree::rebuild()
{
    itemPaths_.clear();
    itemNames_.clear();
    menuCount_ = 0;
    nextItemId_ = 1;
    menus_.clear();
    const juce::File currentFile = resolve(currentPath_);
    const FolderTree tree(rootFolder_, includeSubfolders_, currentFile);
    menus_.resize(tree.folders().size());
    bool found = false;
    buildMenu(tree, 0, currentFile.getFullPathName(), found);
    juce::PopupMenu& rootMenu = menus_[static_cast<size_t>(menuCount_ - 1)];
    if (!found)
        found = findByIdentity(currentFile, rootMenu);
    if (tree.isCutShort())
    {
        rootMenu.addSeparator();
        rootMenu.addItem(cutShortItemId, cutShortNote, false);
    }
    return found;
}

bool TirnelOptionMenuTree::findByIdentity(const juce::File& file, juce::PopupMenu& rootMenu)
{
    // A file saved or chosen by a path through a link is listed under the path of the folder it
    // is really in: the same file, known by its device and file number.
    struct stat wanted {};
    if (currentPath_.isEmpty() || !identityOf(file, wanted))
        return false;
    const juce::String name = file.getFileName();
    for (int id = 1; id < nextItemId_; ++id)
    {
        const juce::File item(itemPaths_[id - 1]);
        struct stat info {};
        if (item.getFileName() != name || !identityOf(item, info) || info.st_dev != wanted.st_dev
            || info.st_ino != wanted.st_ino)
            continue;
        selectedIndex_ = id;
        for (juce::PopupMenu::MenuItemIterator entry(rootMenu, true); entry.next();)
            if (entry.getItem().itemID == id)
                entry.getItem().isTicked = true;
        return true;
    }
    return false;
}

int TirnelOptionMenuTree::buildMenu(const FolderTree& tree, size_t folderIndex, const juce::String& currentFullPath,
                                    bool& found)
{
    const FolderTree::Folder& folder = tree.folders()[folderIndex];
    // The menu of this folder is filled after those of its sub-folders; its index is the
    // count of menus finished before it.
    std::vector<int> subMenuIndices;
    for (const size_t subFolder : folder.subFolders)
        subMenuIndices.push_back(buildMenu(tree, subFolder, currentFullPath, found));

    std::vector<juce::PopupMenu::Item> entries;
    entries.reserve(subMenuIndices.size() + static_cast<size_t>(folder.files.size()));
    for (size_t i = 0; i < subMenuIndices.size(); ++i)
    {
        juce::PopupMenu::Item entry(tree.folders()[folder.subFolders[i]].file.getFileName());
        // Moved, not copied: a copy at every level would cost the size of the tree times its depth.
        entry.subMenu = std::make_unique<juce::PopupMenu>(std::move(menus_[static_cast<size_t>(subMenuIndices[i])]));
        // Greyed when it holds nothing, as the framework shows an empty sub-menu.
        entry.isEnabled = entry.subMenu->getNumItems() > 0;
        entries.push_back(std::move(entry));
    }

    for (const auto& file : folder.files)
    {
        if (!listsFile(file.getFileName()))
            continue;
        const juce::String fullPath = file.getFullPathName();
        const bool isCurrent = currentFullPath.isNotEmpty() && fullPath == currentFullPath;
        if (isCurrent)
        {
            found = true;
            selectedIndex_ = nextItemId_;
        }
        juce::PopupMenu::Item entry(file.getFileName());
        entry.itemID = nextItemId_;
        entry.isTicked = isCurrent;
        entries.push_back(std::move(entry));
        itemPaths_.add(fullPath);
        itemNames_.add(file.getFileNameWithoutExtension());
        ++nextItemId_;
    }
    addGrouped(menus_[static_cast<size_t>(menuCount_)], entries, 0, entries.size());
    return menuCount_++;
}

const juce::PopupMenu* TirnelOptionMenuTree::getRootMenu() const
{
    if (menuCount_ <= 0 || menus_.size() < static_cast<size_t>(menuCount_))
        return nullptr;
    return &menus_[static_cast<size_t>(menuCount_ - 1)];
}

void TirnelOptionMenuTree::mouseDown(const juce::MouseEvent&)
{
    rebuild();
    const juce::PopupMenu* rootMenu = getRootMenu();
    if (rootMenu == nullptr)
        return;
    // A tree without files has nothing to choose from: it shows a note saying so, or nothing.
    const juce::String emptyNote = getNumItems() == 0 ? emptyTreeNote() : juce::String();
    if (getNumItems() == 0 && emptyNote.isEmpty())
        return;
    // The editor's timer may rebuild the tree while the popup is open (a program change, a new
    // file): the chosen id then means an item of the list that was shown, which is kept here.
    Build shown = currentBuild();
    juce::PopupMenu menu(*rootMenu);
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
    return { menus_, menuCount_, nextItemId_, itemPaths_, itemNames_, rootFolder_ };
}

void TirnelOptionMenuTree::restoreBuild(Build build)
{
    menus_ = std::move(build.menus);
    menuCount_ = build.menuCount;
    nextItemId_ = build.nextItemId;
    itemPaths_ = std::move(build.itemPaths);
    itemNames_ = std::move(build.itemNames);
    rootFolder_ = build.rootFolder;
}

int TirnelOptionMenuTree::showRootMenu(juce::PopupMenu& rootMenu)
{
    return rootMenu.showMenu(juce::PopupMenu::Options().withTargetComponent(this));
}

void TirnelOptionMenuTree::choosePopupItem(int itemId)
{
    if (itemId <= 0 || itemId > nextItemId_ - 1)
        return;
    forgetRefusedStep();
    selectedIndex_ = itemId;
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
