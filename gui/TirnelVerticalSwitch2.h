#pragma once

#include "Filmstrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A lever switch with a few positions, one picture frame each, drawn at the frame's own size.
// Dragging down raises the value, and a fixed length of mouse travel spans all positions
// whatever the component's height.
class TirnelVerticalSwitch2 : public juce::Slider
{
public:
    explicit TirnelVerticalSwitch2(const juce::String& name);

    // A valid strip also sets the positions: the range becomes 0..1 in steps of 1 / (positions - 1).
    void setFilmstrip(juce::Image strip, int positions);
    // The editor's switches: 39 pixels of travel cover the whole range.
    void setDefaultStepLength();

    void paint(juce::Graphics& g) override;
    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;

private:
    double travelScale() const;

    Filmstrip filmstrip_;
    double stepLength_ = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TirnelVerticalSwitch2)
};
