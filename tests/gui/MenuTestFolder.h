#pragma once

#include "TirnelOptionMenuTree.h"

#include <juce_core/juce_core.h>

// A temporary folder for a test's file tree, deleted with everything in it afterwards. Its name
// is unique across processes: ctest runs the tests in parallel, and a check-then-create name
// can be handed to two of them at once.
class MenuTestFolder
{
public:
    MenuTestFolder()
        : root_(juce::File::getSpecialLocation(juce::File::tempDirectory)
                    .getChildFile("durovex_menus_" + juce::Uuid().toString()))
    {
        root_.createDirectory();
    }
    ~MenuTestFolder() { root_.deleteRecursively(); }

    const juce::File& root() const { return root_; }

    // Creates the file (and its folders) at a path relative to the root, written with '/'.
    juce::File addFile(const juce::String& relativePath, const juce::String& content = "x") const
    {
        const juce::File file = root_.getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText(content);
        return file;
    }
    juce::File addFolder(const juce::String& relativePath) const
    {
        const juce::File folder = root_.getChildFile(relativePath);
        folder.createDirectory();
        return folder;
    }

    // Folders whose links lead into each other: a/l -> b, b/{l1,l2} -> c, c/{l1,l2} -> b, with
    // one preset, b/Crunch.dwrp. False when a link cannot be made.
    bool addFoldersLinkedIntoEachOther() const
    {
        addFile("b/Crunch.dwrp");
        addFolder("a");
        addFolder("c");
        const juce::File b = root_.getChildFile("b");
        const juce::File c = root_.getChildFile("c");
        bool made = b.createSymbolicLink(root_.getChildFile("a/l"), true);
        for (const char* name : { "l1", "l2" })
            made = c.createSymbolicLink(b.getChildFile(name), true) && b.createSymbolicLink(c.getChildFile(name), true)
                   && made;
        return made;
    }

    // The menu's item id of the file at a path relative to the root; 0 when the menu lists no such file.
    int itemIdIn(const TirnelOptionMenuTree& menu, const juce::String& relativePath) const
    {
        const juce::String full = root_.getChildFile(relativePath).getFullPathName();
        for (int id = 1; id <= menu.getNumItems(); ++id)
            if (menu.getItemPath(id) == full)
                return id;
        return 0;
    }

private:
    juce::File root_;
};

// Everything below the folder, by relative path in sorted order: what a save left behind.
inline juce::StringArray namesIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, true, "*"))
        names.add(file.getRelativePathFrom(folder));
    names.sort(false);
    return names;
}
