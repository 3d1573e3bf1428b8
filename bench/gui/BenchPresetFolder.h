#pragma once

#include <juce_core/juce_core.h>

// A preset folder made for one shape of library, removed with everything in it at the end of
// the run.
class BenchPresetFolder
{
public:
    BenchPresetFolder()
        : root_(juce::File::getSpecialLocation(juce::File::tempDirectory)
                    .getChildFile("durovex_menu_bench_" + juce::Uuid().toString()))
    {
        root_.getChildFile("Presets").createDirectory();
    }
    ~BenchPresetFolder() { root_.deleteRecursively(false); }
    BenchPresetFolder(const BenchPresetFolder&) = delete;
    BenchPresetFolder& operator=(const BenchPresetFolder&) = delete;

    juce::File presets() const { return root_.getChildFile("Presets"); }
    // Outside the preset folder, for trees that only a link leads into.
    juce::File outside(const juce::String& name) const { return root_.getChildFile(name); }

    void addPreset(const juce::String& relativePath) const
    {
        const juce::File file = presets().getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText("<tirnelPatch/>");
    }
    void link(const juce::String& relativePath, const juce::File& target) const
    {
        target.createSymbolicLink(presets().getChildFile(relativePath), true);
    }

private:
    juce::File root_;
};
