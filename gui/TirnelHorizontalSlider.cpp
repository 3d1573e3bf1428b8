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
    handleImage_ = std::move(handle);

    if (handleImage_.isValid())
    {
        handleHeight_ = handleImage_.getHeight();
        handleWidth_ = handleImage_.getWidth();
    }

    repaint();
}

void TirnelHorizontalSlider::paint(juce::Graphics& g)
{
    if (!handleImage_.isValid())
        return;

    const int x = (int) std::ceil((double) (getWidth() - handleImage_.getWidth()) * getValue());
    g.drawImage(handleImage_, x, 0, handleWidth_, handleHeight_, 0, 0, handleWidth_, handleHeight_);
}
