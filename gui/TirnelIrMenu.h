#pragma once

#include "TirnelOptionMenuTree.h"

// The impulse-response menu: the files of the current impulse response's own folder, or a
// prompt while no file is set.
class TirnelIrMenu : public TirnelOptionMenuTree
{
public:
    explicit TirnelIrMenu(const juce::String& menuName);

    // Re-roots the menu at the file's folder and shows the file's name (dark grey when the
    // file is not there), or the prompt when the path is empty. Every path set here (a load,
    // an unload, a path from elsewhere) forgets a refused step, even one naming the same file.
    void setIrFile(const juce::String& fullPath);

    static constexpr const char* prompt = "(Load Impulse Response...)";

protected:
    void returnToRefusedStep(const juce::String& refusedPath) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelIrMenu)
};
