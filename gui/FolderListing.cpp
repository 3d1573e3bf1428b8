#include "FolderListing.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace FolderListing
{
int compareNames(const juce::String& a, const juce::String& b)
{
    const int order = a.compareNatural(b, false);
    return order != 0 ? order : a.compare(b);
}

int compareEntries(bool aIsFolder, const juce::String& a, bool bIsFolder, const juce::String& b)
{
    if (aIsFolder != bIsFolder)
        return aIsFolder ? -1 : 1;
    return compareNames(a, b);
}

Contents read(const juce::File& folder, const juce::File& shownAnyway, int maxEntries)
{
    Contents contents;
    // Each name taken once: a sort compares every name many times.
    std::vector<std::pair<juce::String, juce::File>> folders, files;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
    {
        if (contents.entriesRead >= maxEntries)
        {
            contents.complete = false;
            break;
        }
        ++contents.entriesRead;
        const juce::File& child = entry.getFile();
        if (entry.isHidden() && child != shownAnyway)
            continue;
        (entry.isDirectory() ? folders : files).emplace_back(child.getFileName(), child);
    }
    for (auto [named, children] : { std::pair(&folders, &contents.folders), std::pair(&files, &contents.files) })
    {
        // Stable: names come from outside, and a comparison that is not a strict order must not
        // take the sort out of bounds.
        std::stable_sort(named->begin(), named->end(),
                         [](const auto& x, const auto& y) { return compareNames(x.first, y.first) < 0; });
        children->ensureStorageAllocated(static_cast<int>(named->size()));
        for (auto& child : *named)
            children->add(std::move(child.second));
    }
    return contents;
}

juce::Array<juce::File> childrenOf(const juce::File& folder, int whatToFind, const juce::File& shownAnyway)
{
    Contents contents = read(folder, shownAnyway);
    return whatToFind == juce::File::findDirectories ? contents.folders : contents.files;
}
}
