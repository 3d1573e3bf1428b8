#pragma once

#include "Pictures.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Decoding of the embedded pictures, and the pictures of the message boxes, the new-folder
// dialog, the about box and the file panels.
namespace DialogPictures
{
// The embedded picture decoded; a null image while the picture is not in the build.
juce::Image load(Picture picture);
// The same from the process-wide cache, for pictures that several controls or editors share.
juce::Image loadCached(Picture picture);
juce::Image loadCached(const PictureData& data);

// The 108 x 60 two-frame strip of a picture button by its type: 3 CANCEL, 5 OK of the preset
// save panel, 8 New Folder, any other OK.
Picture buttonStrip(int buttonImageType);

// Sizes of the panels, so that a panel lays out the same whether its picture exists or not.
constexpr int dialogWidth = 486;
constexpr int dialogHeight = 200;
constexpr int aboutWidth = 460;
constexpr int aboutHeight = 381;
constexpr int browserWidth = 640;
constexpr int browserHeight = 480;

// Sets the component's size to the picture's when it exists, else to the given one; the
// position is kept.
void setSizeFrom(juce::Component& component, const juce::Image& image, int fallbackWidth, int fallbackHeight);
}
