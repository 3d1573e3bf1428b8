#pragma once

#include "TirnelOptionMenuTree.h"

// The impulse-response menu: the files of the current impulse response's own folder, or a
// prompt while no file is set.
class TirnelIrMenu : public TirnelOptionMenuTree
{
public:
    explicit TirnelIrMenu(const juce::String& menuName);

    // Re-roots the menu at the file's folder and shows the file's name (dark grey when the
    // file is not there), or the prompt when the path is empty.
    void setIrFile(const juce::String& fullPath);
    // Forgets a remembered refused step when a file is chosen.
    void choosePopupItem(int itemId) override;

    // A step refused this file and the menu went back to the one that plays: the next step goes
    // on from the refused file, so that one file that cannot be loaded does not bar the way
    // through the folder. Any other change of the menu's file (a choice, a load, an unload, a
    // path set from elsewhere) forgets it.
    void rememberRefusedStep(const juce::String& refusedPath);
    // Puts the menu on the remembered refused file, if any, for the step that follows.
    void resumeFromRefusedStep();

    static constexpr const char* prompt = "(Load Impulse Response...)";

private:
    juce::String refusedStep_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelIrMenu)
};
