/*
 * Draws frame 1 only while the button is held down and frame 0 otherwise; the toggle state is
 * never used, so a click never latches.
 */
#include "Tirnel2StateKickButton.h"

Tirnel2StateKickButton::Tirnel2StateKickButton(const juce::String& name)
    : juce::Button(name)
{
    setClickingTogglesState(false);
}

void Tirnel2StateKickButton::setImage(juce::Image strip)
{
    strip_.set(std::move(strip), 2);
    repaint();
}

void Tirnel2StateKickButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    if (strip_.isEmpty())
        return;

    const int frame = isButtonDown ? 1 : 0;
    strip_.draw(g, frame, 0, 0, getWidth(), getHeight());
}
