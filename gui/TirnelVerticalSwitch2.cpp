#include "TirnelVerticalSwitch2.h"

#include <cmath>

TirnelVerticalSwitch2::TirnelVerticalSwitch2(const juce::String& name)
    : juce::Slider(name)
{
    setSliderStyle(juce::Slider::LinearVertical);
    setRange(0.0, 1.0, 0.0);
}

void TirnelVerticalSwitch2::setFilmstrip(juce::Image strip, int positions)
{
    if (strip.isValid())
        setRange(0.0, 1.0, 1.0 / (double) (positions - 1));
    filmstrip_.set(std::move(strip), positions);
    repaint();
}

void TirnelVerticalSwitch2::setDefaultStepLength()
{
    stepLength_ = 39.0;
}

void TirnelVerticalSwitch2::paint(juce::Graphics& g)
{
    if (filmstrip_.isEmpty())
        return;

    const double p = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    filmstrip_.draw(g, filmstrip_.frameFor(p), 0, 0, filmstrip_.getFrameWidth(), filmstrip_.getFrameHeight());
}

// The slider maps the mouse to 0 at the bottom and 1 at the top; the switch turns that upside
// down and stretches it so that stepLength_ pixels of travel cover the whole range.
double TirnelVerticalSwitch2::travelScale() const
{
    return (double) getHeight() / stepLength_;
}

double TirnelVerticalSwitch2::proportionOfLengthToValue(double proportion)
{
    return juce::Slider::proportionOfLengthToValue(travelScale() * (1.0 - proportion));
}

double TirnelVerticalSwitch2::valueToProportionOfLength(double value)
{
    double n = (value - getMinimum()) / (getMaximum() - getMinimum());

    if (getSkewFactor() != 1.0)
        n = std::pow(n, getSkewFactor());

    return 1.0 - n / travelScale();
}
