/*
 * Draws frame 1 of its two-frame strip when on and frame 0 otherwise, and draws nothing until a
 * non-empty strip is set.
 */
#include "Tirnel2StateButton.h"

Tirnel2StateButton::Tirnel2StateButton(const juce::String& name)
    : juce::Button(name)
{
    setClickingTogglesState(true);
}

void Tirnel2StateButton::setImage(juce::Image strip)
{
    strip_.set(std::move(strip), 2);
    repaint();
}

void Tirnel2StateButton::paintButton(juce::Graphics& g, bool, bool isButtonDown)
{
    if (strip_.isEmpty())
        return;

    // If the owner turns toggling off, the frame follows the press instead.
    const bool on = getClickingTogglesState() ? getToggleState() : isButtonDown;
    const int frame = on ? 1 : 0;
    strip_.draw(g, frame, 0, 0, getWidth(), getHeight());
}
