#pragma once

#include "Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A horizontal slider shown only as a handle picture that moves from the left edge (value 0) to
// flush with the right edge (value 1); the background is the owner's.
class TirnelHorizontalSlider : public juce::Slider
{
public:
    explicit TirnelHorizontalSlider(const juce::String& name);

    // A null handle makes the slider draw nothing; the handle size is kept.
    void setImage(juce::Image handle);

    void paint(juce::Graphics& g) override;

private:
    Filmstrip handle_;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelHorizontalSlider)
};
