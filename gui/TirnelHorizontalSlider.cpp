/*
 * Draws the slider as one handle frame slid along the component's width, less the handle's,
 * rounded up to whole pixels.
 */
#include "TirnelHorizontalSlider.h"

#include <cmath>

TirnelHorizontalSlider::TirnelHorizontalSlider(const juce::String& name)
    : juce::Slider(name)
{
    setSliderStyle(juce::Slider::LinearHorizontal);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRange(0.0, 1.0, 0.00001);
}

void TirnelHorizontalSlider::setImage(juce::Image handle)
{
    handle_.set(std::move(handle), 1);
    repaint();
}

void TirnelHorizontalSlider::paint(juce::Graphics& g)
{
    if (handle_.isEmpty())
        return;

    const int width = handle_.getFrameWidth();
    // A 200-pixel component with a 20-pixel handle: value 0.5 gives ceil(180 × 0.5) = 90, value 1
    // gives 180, flush right.
    const int x = (int) std::ceil((double) (getWidth() - width) * getValue());
    handle_.draw(g, 0, x, 0, width, handle_.getFrameHeight());
}
