/*
 * Checks that listing a folder of raw-byte file names returns exactly the names it holds as they
 * are. The listing is checked with a wildcard, non-recursively, and for files and directories
 * recursively. Each held name then has to resolve back to an existing file.
 */
#include "ForeignNamedFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Sorts the listed names so the comparison does not depend on the order the folder listing returns
// them in.
std::vector<std::string> bytesOf(const juce::Array<juce::File>& files)
{
    std::vector<std::string> names;
    for (const juce::File& file : files)
        names.push_back(file.getFileName().toStdString());
    return sorted(names);
}
}

// Under the address sanitizer the old listing fails here with a heap-buffer-overflow.
TEST(DirectoryEntryScreen, FolderListingsSkipOnlyTheNamesJuceWouldCopyPastTheirBlock)
{
    const ForeignNamedFolder folder(".wav");
    EXPECT_EQ(bytesOf(folder.get().findChildFiles(juce::File::findFiles, false, "*.wav")),
              sorted(folder.heldNames()));
    EXPECT_EQ(bytesOf(folder.get().findChildFiles(juce::File::findFilesAndDirectories, true)),
              sorted(folder.heldNames()));
    // A listed name is only useful if the same bytes open the file again, so each held name goes
    // back through fileOf.
    for (const std::string& name : folder.heldNames())
        EXPECT_TRUE(folder.fileOf(name).existsAsFile());
}
