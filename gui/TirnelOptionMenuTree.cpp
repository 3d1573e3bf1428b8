#include "TirnelOptionMenuTree.h"

#include "FolderTree.h"
#include "PresetPaths.h"

namespace
{
// The entry that says a tree was too large to list whole; it cannot be chosen.
constexpr int cutShortItemId = -1;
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
    if (tree.isCutShort())
    {
        juce::PopupMenu& rootMenu = menus_[static_cast<size_t>(menuCount_ - 1)];
        rootMenu.addSeparator();
        rootMenu.addItem(cutShortItemId, cutShortNote, false);
    }
    return found;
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

    juce::PopupMenu& menu = menus_[static_cast<size_t>(menuCount_)];
    // Moved, not copied: a copy at every level would cost the size of the tree times its depth.
    for (size_t i = 0; i < subMenuIndices.size(); ++i)
        menu.addSubMenu(tree.folders()[folder.subFolders[i]].file.getFileName(),
                        std::move(menus_[static_cast<size_t>(subMenuIndices[i])]));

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
        menu.addItem(nextItemId_, file.getFileName(), true, isCurrent);
        itemPaths_.add(fullPath);
        itemNames_.add(file.getFileNameWithoutExtension());
        ++nextItemId_;
    }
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
    // A tree without files has nothing to choose from: no empty popup.
    if (rootMenu == nullptr || !rootMenu->containsAnyActiveItems())
        return;
    // The editor's timer may rebuild the tree while the popup is open (a program change, a new
    // file): the chosen id then means an item of the list that was shown, which is kept here.
    Build shown = currentBuild();
    juce::PopupMenu menu(*rootMenu);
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
