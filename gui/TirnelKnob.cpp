#include "TirnelKnob.h"

#include "FilmstripFrame.h"

TirnelKnob::TirnelKnob(const juce::String& name)
    : juce::Slider(name)
{
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRange(0.0, 1.0, 0.0);
}

void TirnelKnob::setFilmstrip(juce::Image strip, int frames)
{
    filmstrip_ = std::move(strip);

    if (filmstrip_.isValid())
    {
        numFrames_ = frames;
        frameHeight_ = filmstrip_.getHeight() / frames;
        frameWidth_ = filmstrip_.getWidth();
    }
    else
    {
        numFrames_ = 0;
    }

    repaint();
}

void TirnelKnob::paint(juce::Graphics& g)
{
    if (numFrames_ == 0)
        return;

    const double p = (getValue() - getMinimum()) / (getMaximum() - getMinimum());
    const int frame = filmstripFrame(p, numFrames_);
    g.drawImage(filmstrip_, 0, 0, getWidth(), getHeight(), 0, frame * frameHeight_, frameWidth_, frameHeight_);
}
