#include "FolderTree.h"

#include "FolderListing.h"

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
}

const FolderTree::Limits FolderTree::menuLimits { 1000, 20000, 16 };

FolderTree::FolderTree(const juce::File& root, bool withSubFolders, const juce::File& shownAnyway,
                       const Limits& limits)
{
    folders_.push_back({ root, {}, {} });
    if (root.getFullPathName().isEmpty())
        return;
    std::set<Identity> seen;
    Identity identity;
    if (identityOf(root, identity))
        seen.insert(identity);
    std::vector<int> depths { 0 };
    int entriesLeft = limits.entries;
    // Breadth first: a folder is listed where it is nearest the root, and what a limit leaves
    // out is the deepest part of the tree.
    for (size_t next = 0; next < folders_.size(); ++next)
    {
        if (next >= static_cast<size_t>(limits.folders) || entriesLeft <= 0)
        {
            cutShort_ = true;
            break;
        }
        FolderListing::Contents contents = FolderListing::read(folders_[next].file, shownAnyway, entriesLeft);
        entriesLeft -= contents.entriesRead;
        cutShort_ = cutShort_ || !contents.complete;
        folders_[next].files = std::move(contents.files);
        if (!withSubFolders || contents.folders.isEmpty())
            continue;
        if (depths[next] >= limits.depth)
        {
            cutShort_ = true;
            continue;
        }
        for (const auto& subFolder : contents.folders)
        {
            // A link to a folder listed already (or to one that holds it) adds nothing.
            if (!identityOf(subFolder, identity) || !seen.insert(identity).second)
                continue;
            folders_[next].subFolders.push_back(folders_.size());
            folders_.push_back({ subFolder, {}, {} });
            depths.push_back(depths[next] + 1);
        }
    }
}
