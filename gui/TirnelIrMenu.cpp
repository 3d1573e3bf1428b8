#include "TirnelIrMenu.h"

#include "PresetPaths.h"

namespace
{
const juce::Colour missingFileColour(0xff555555);
}

TirnelIrMenu::TirnelIrMenu(const juce::String& menuName)
    : TirnelOptionMenuTree(menuName)
{
    includeSubfolders_ = false;
    rootFolder_ = juce::File();
}

void TirnelIrMenu::setIrFile(const juce::String& fullPath)
{
    forgetRefusedStep();
    if (fullPath.isEmpty())
    {
        rootFolder_ = juce::File();
        currentPath_.clear();
        setText(prompt, juce::dontSendNotification);
        setColour(juce::Label::textColourId, missingFileColour);
        return;
    }
    // A path that is not a full path of this system (one written on Windows, say) has no
    // folder here: the menu only shows its name, as missing.
    if (juce::File::isAbsolutePath(fullPath))
    {
        const juce::File file(fullPath);
        rootFolder_ = file.getParentDirectory();
        currentPath_ = file.getFileName();
    }
    else
    {
        rootFolder_ = juce::File();
        currentPath_ = PresetPaths::fileNameOf(fullPath);
    }
    if (refresh())
    {
        setText(itemNames_[selectedIndex_ - 1], juce::dontSendNotification);
        setColour(juce::Label::textColourId, juce::Colours::white);
    }
    else
    {
        setText(nameWithoutExtension(fullPath), juce::dontSendNotification);
        setColour(juce::Label::textColourId, missingFileColour);
    }
}

void TirnelIrMenu::returnToRefusedStep(const juce::String& refusedPath)
{
    setIrFile(refusedPath);
}
