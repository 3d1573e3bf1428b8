#pragma once

#include "MenuTestFolder.h"

// A preset folder made for one shape of library, inside a folder of its own that also holds what
// only links lead to; removed with everything in it at the end of the run.
class BenchPresetFolder
{
public:
    BenchPresetFolder() { folder_.addFolder("Presets"); }

    juce::File presets() const { return folder_.root().getChildFile("Presets"); }
    // Outside the preset folder, for trees that only a link leads into.
    juce::File outside(const juce::String& name) const { return folder_.root().getChildFile(name); }

    void addPreset(const juce::String& relativePath) const
    {
        folder_.addFile("Presets/" + relativePath, "<tirnelPatch/>");
    }
    void link(const juce::String& relativePath, const juce::File& target) const
    {
        target.createSymbolicLink(presets().getChildFile(relativePath), true);
    }

private:
    MenuTestFolder folder_;
};
