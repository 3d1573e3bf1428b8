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

    // A file with the preset's name; what it holds is not read.
    void addPreset(const juce::String& relativePath) const
    {
        folder_.addFile("Presets/" + relativePath, "<tirnelPatch/>");
    }
    // A preset the processor loads, whose low knob follows the number.
    void addLoadablePreset(const juce::String& relativePath, int number) const
    {
        folder_.addFile("Presets/" + relativePath,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tirnelPatch version=\"1.0\">"
                        "<DeviceName>Durovex Corvantis</DeviceName><Properties "
                        "deviceProductID=\"com.tirnel.DuroveCorvantis\" deviceVersion=\"1.0.1\" presetVersion=\"1.0\">"
                        "<Value property=\"ampLow\" type=\"number\">"
                            + juce::String((number % 100) / 100.0, 2) + "</Value></Properties></tirnelPatch>\n");
    }
    void link(const juce::String& relativePath, const juce::File& target) const
    {
        target.createSymbolicLink(presets().getChildFile(relativePath), true);
    }
    // Dates every folder of the preset folder back, as a library that has not changed for a
    // while: a folder changed in the last moments is read again at every look.
    void settle() const
    {
        const juce::Time past = juce::Time::getCurrentTime() - juce::RelativeTime::hours(1);
        presets().setLastModificationTime(past);
        for (const auto& folder : presets().findChildFiles(juce::File::findDirectories, true, "*"))
            folder.setLastModificationTime(past);
    }

private:
    MenuTestFolder folder_;
};
