#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// How the menus and the file panels list a folder, so that they agree: folders before files,
// each in natural order ignoring letter case (numbers by value: "IR 2" before "IR 10", as
// desktop file managers show them) and accents ("Émile" among the E's, "Straße" as "Strasse"),
// and hidden (dot) files left out.
namespace FolderListing
{
// A listing entry ready to be ordered: its name is folded once, not at every comparison of a
// long listing.
struct SortKey
{
    SortKey(const juce::String& entryName, bool entryIsFolder);

    juce::String name;
    // The name with the marks on its Latin letters folded away (É as e, ß as ss, æ as ae).
    juce::String folded;
    bool isFolder;
};

// Negative when entry a comes first: folders before files, then by name. Names that differ
// only in letter case or accents keep a fixed order, that of their exact text.
int compareKeys(const SortKey& a, const SortKey& b);
// A folder read once: its sub-folders and its files, each in that order, hidden ones left out
// except shownAnyway. At most maxEntries are listed, and those are the first in that order (folders
// first): what the limit leaves out is the end of the order, never what the system happened to list
// last. At most maxExamined entries (hidden ones included) are read from the folder, which bounds
// the work for a folder of any size; complete is false when either limit left entries out.
struct Contents
{
    juce::Array<juce::File> folders;
    juce::Array<juce::File> files;
    // Hidden temporary files of preset saves cut short more than a day ago (PresetFileWriter):
    // leftovers that nothing will ever finish, for the preset menu to remove.
    juce::Array<juce::File> oldSaveLeftovers;
    int entriesListed = 0;
    int entriesExamined = 0;
    bool complete = true;
};
Contents read(const juce::File& folder, const juce::File& shownAnyway = {},
              int maxEntries = std::numeric_limits<int>::max(),
              int maxExamined = std::numeric_limits<int>::max());
}
