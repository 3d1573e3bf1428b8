#include "FolderListing.h"

#include <algorithm>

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

juce::Array<juce::File> childrenOf(const juce::File& folder, int whatToFind, const juce::File& shownAnyway)
{
    juce::Array<juce::File> children = folder.findChildFiles(whatToFind, false, "*");
    children.removeIf([&shownAnyway](const juce::File& child) { return child.isHidden() && child != shownAnyway; });
    // Stable: names come from outside, and a comparison that is not a strict order must not
    // take the sort out of bounds.
    std::stable_sort(children.begin(), children.end(), [](const juce::File& x, const juce::File& y) {
        return compareNames(x.getFileName(), y.getFileName()) < 0;
    });
    return children;
}
}
