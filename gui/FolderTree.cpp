#include "FolderTree.h"

#include "FolderListing.h"
#include "PresetPaths.h"

#include <algorithm>
#include <deque>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace
{
using Identity = std::pair<dev_t, ino_t>;

juce::int64 nanosecondsOf(const timespec& time)
{
    return static_cast<juce::int64>(time.tv_sec) * 1000000000 + static_cast<juce::int64>(time.tv_nsec);
}

// The same for a folder however it is reached: through links, or by a path of other text. With
// its modification time, which tells later whether it changed.
bool identityOf(const juce::File& folder, Identity& identity, juce::int64& modified)
{
    struct stat info {};
    if (stat(folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    identity = { info.st_dev, info.st_ino };
    modified = nanosecondsOf(info.st_mtim);
    return true;
}

// A link that leads to the folder it is in, or to one that holds it, would list the tree inside
// itself.
bool leadsBackUp(const juce::File& link)
{
    const auto target = PresetPaths::realPathOf(link);
    const auto place = PresetPaths::realPathOf(link.getParentDirectory());
    return !target || !place || *target == *place || PresetPaths::isInside(*target, *place);
}

struct Node
{
    Node(const juce::File& nodeFile, size_t parentIndex, int listingPlace, int level, juce::int64 modifiedTime)
        : file(nodeFile), parent(parentIndex), place(listingPlace), depth(level), modified(modifiedTime)
    {
    }

    juce::File file;
    size_t parent;
    // Its place among the parent's sub-folders, in listing order.
    int place;
    int depth;
    juce::int64 modified;
    bool read = false;
    juce::Array<juce::File> files;
};

// A link to a folder, taken only once every folder reached without one is in the tree.
struct LinkedFolder
{
    juce::File file;
    size_t parent;
    int place;
    int depth;
};

// A link to a folder that is in the tree by another way.
struct Shortcut
{
    size_t parent;
    int place;
    Identity target;
    juce::String name;
};
}

juce::int64 FolderTree::modificationTimeOf(const juce::File& folder)
{
    Identity identity;
    juce::int64 modified = -1;
    return identityOf(folder, identity, modified) ? modified : -1;
}

const FolderTree::Limits FolderTree::menuLimits { 1000, 20000, 16, 100000 };

FolderTree::FolderTree(const juce::File& root, bool withSubFolders, const juce::File& shownAnyway,
                       const Limits& limits)
{
    if (root.getFullPathName().isEmpty())
    {
        folders_.push_back({ root, {}, {} });
        return;
    }
    Identity identity;
    juce::int64 modified = -1;
    std::map<Identity, size_t> seen;
    if (identityOf(root, identity, modified))
        seen.emplace(identity, 0);
    std::vector<Node> nodes { Node(root, 0, 0, 0, modified) };
    std::deque<size_t> unlinked { 0 };
    std::deque<LinkedFolder> linked;
    std::vector<Shortcut> shortcuts;
    int foldersLeft = limits.folders;
    int entriesLeft = limits.entries;
    int examinedLeft = limits.examined;
    for (;;)
    {
        size_t next = 0;
        if (!unlinked.empty())
        {
            next = unlinked.front();
            unlinked.pop_front();
        }
        else if (!linked.empty())
        {
            const LinkedFolder link = linked.front();
            linked.pop_front();
            if (!identityOf(link.file, identity, modified) || leadsBackUp(link.file))
                continue;
            if (seen.count(identity) != 0)
            {
                shortcuts.push_back({ link.parent, link.place, identity, link.file.getFileName() });
                continue;
            }
            next = nodes.size();
            seen.emplace(identity, next);
            nodes.emplace_back(link.file, link.parent, link.place, link.depth, modified);
        }
        else
        {
            break;
        }
        if (foldersLeft <= 0 || entriesLeft <= 0 || examinedLeft <= 0)
        {
            cutShort_ = true;
            break;
        }
        --foldersLeft;
        FolderListing::Contents contents =
            FolderListing::read(nodes[next].file, shownAnyway, entriesLeft, examinedLeft);
        entriesLeft -= contents.entriesListed;
        examinedLeft -= contents.entriesExamined;
        cutShort_ = cutShort_ || !contents.complete;
        oldSaveLeftovers_.addArray(contents.oldSaveLeftovers);
        nodes[next].read = true;
        nodes[next].files = std::move(contents.files);
        if (!withSubFolders || contents.folders.isEmpty())
            continue;
        const int depth = nodes[next].depth + 1;
        if (depth > limits.depth)
        {
            cutShort_ = true;
            continue;
        }
        for (int place = 0; place < contents.folders.size(); ++place)
        {
            const juce::File& subFolder = contents.folders.getReference(place);
            if (subFolder.isSymbolicLink())
            {
                linked.push_back({ subFolder, next, place, depth });
                continue;
            }
            // Without a link no folder is reached twice, but a mount can show one again.
            if (!identityOf(subFolder, identity, modified) || seen.count(identity) != 0)
                continue;
            seen.emplace(identity, nodes.size());
            unlinked.push_back(nodes.size());
            nodes.emplace_back(subFolder, next, place, depth, modified);
        }
    }
    // Unlisted: whatever was left in the queues when a limit was reached.
    cutShort_ = cutShort_ || !unlinked.empty() || !linked.empty();

    // The folders read, in the order they were found (each after its parent), with every folder's
    // sub-folders and shortcuts in listing order.
    std::vector<size_t> index(nodes.size());
    std::vector<std::vector<std::pair<int, SubFolder>>> placed(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!nodes[i].read)
            continue;
        index[i] = folders_.size();
        folders_.push_back({ nodes[i].file, {}, std::move(nodes[i].files), nodes[i].modified });
        if (i != 0)
            placed[nodes[i].parent].push_back({ nodes[i].place, { index[i], nodes[i].file.getFileName(), false } });
    }
    // A shortcut to a folder the limits left unread is left out with it.
    for (const Shortcut& shortcut : shortcuts)
        if (const auto target = seen.find(shortcut.target); target != seen.end() && nodes[target->second].read)
            placed[shortcut.parent].push_back({ shortcut.place, { index[target->second], shortcut.name, true } });
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!nodes[i].read)
            continue;
        auto& subFolders = placed[i];
        std::sort(subFolders.begin(), subFolders.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& subFolder : subFolders)
            folders_[index[i]].subFolders.push_back(std::move(subFolder.second));
    }
}
