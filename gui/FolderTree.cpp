#include "FolderTree.h"

#include "FolderListing.h"
#include "PresetPaths.h"

#include <algorithm>
#include <deque>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace
{
using Identity = std::pair<dev_t, ino_t>;

// The same for a folder however it is reached: through links, or by a path of other text.
bool identityOf(const juce::File& folder, Identity& identity)
{
    struct stat info {};
    if (stat(folder.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    identity = { info.st_dev, info.st_ino };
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
    Node(const juce::File& nodeFile, size_t parentIndex, int listingPlace, int level)
        : file(nodeFile), parent(parentIndex), place(listingPlace), depth(level)
    {
    }

    juce::File file;
    size_t parent;
    // Its place among the parent's sub-folders, in listing order.
    int place;
    int depth;
    bool read = false;
    std::vector<size_t> subFolders;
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
    std::vector<Node> nodes { Node(root, 0, 0, 0) };
    std::set<Identity> seen;
    Identity identity;
    if (identityOf(root, identity))
        seen.insert(identity);
    std::deque<size_t> unlinked { 0 };
    std::deque<LinkedFolder> linked;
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
            if (!identityOf(link.file, identity) || seen.count(identity) != 0 || leadsBackUp(link.file))
                continue;
            seen.insert(identity);
            next = nodes.size();
            nodes.emplace_back(link.file, link.parent, link.place, link.depth);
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
            if (!identityOf(subFolder, identity) || !seen.insert(identity).second)
                continue;
            unlinked.push_back(nodes.size());
            nodes.emplace_back(subFolder, next, place, depth);
        }
    }
    // Unlisted: whatever was left in the queues when a limit was reached.
    cutShort_ = cutShort_ || !unlinked.empty() || !linked.empty();

    // The folders read, in the order they were found (each after its parent), with every folder's
    // sub-folders in listing order.
    std::vector<size_t> index(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!nodes[i].read)
            continue;
        index[i] = folders_.size();
        folders_.push_back({ nodes[i].file, {}, std::move(nodes[i].files) });
        if (i != 0)
            nodes[nodes[i].parent].subFolders.push_back(i);
    }
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!nodes[i].read)
            continue;
        auto& subFolders = nodes[i].subFolders;
        std::sort(subFolders.begin(), subFolders.end(),
                  [&nodes](size_t a, size_t b) { return nodes[a].place < nodes[b].place; });
        for (const size_t subFolder : subFolders)
            folders_[index[i]].subFolders.push_back(index[subFolder]);
    }
}
