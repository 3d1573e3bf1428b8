#pragma once

#include "TirnelPresetMenu.h"

// A preset menu whose saves, while full is set, go the way every save goes but through a
// temporary file that is a link to a device that is always full, as on a full disk. Root writes
// into any folder, so this is a failure that stops root too.
class FullDiskPresetMenu : public TirnelPresetMenu
{
public:
    using TirnelPresetMenu::TirnelPresetMenu;

    static bool isAvailable() { return juce::File("/dev/full").exists(); }

    bool full = false;

protected:
    juce::File temporaryFileFor(const juce::File& target) const override
    {
        const juce::File temporary = TirnelPresetMenu::temporaryFileFor(target);
        if (full)
            juce::File("/dev/full").createSymbolicLink(temporary, false);
        return temporary;
    }
};
