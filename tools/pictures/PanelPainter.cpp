#include "PanelPainter.h"

#include "Drawing.h"
#include "Palette.h"

PanelPainter::PanelPainter(const PictureFonts& fonts) : fonts_(fonts) {}

void PanelPainter::label(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height) const
{
    Drawing::text(g, text, area, fonts_.condensed(height), palette::lettering);
}

void PanelPainter::bar(juce::Graphics& g)
{
    g.fillAll(palette::plateEdge);
    Drawing::plate(g, { 0.0f, 0.0f, 650.0f, 30.0f }, 0.0f);
}

juce::Image PanelPainter::background() const
{
    return Drawing::picture(650, 650, [](juce::Graphics& g) { g.fillAll(palette::tolex); });
}

juce::Image PanelPainter::inputBar() const
{
    return Drawing::picture(650, 30, [](juce::Graphics& g) { bar(g); });
}

juce::Image PanelPainter::outputBar() const
{
    return Drawing::picture(650, 30, [](juce::Graphics& g) { bar(g); });
}

juce::Image PanelPainter::selectorBackground() const
{
    return Drawing::picture(240, 21, [](juce::Graphics& g) { Drawing::inset(g, { 240.0f, 21.0f }, 4.0f); });
}

juce::Image PanelPainter::micMixBackground() const
{
    return Drawing::picture(292, 21, [](juce::Graphics& g) { Drawing::inset(g, { 292.0f, 9.0f }, 4.0f); });
}

juce::Image PanelPainter::micVolPanBackground(bool) const
{
    return Drawing::picture(240, 21, [](juce::Graphics& g) { Drawing::inset(g, { 240.0f, 9.0f }, 4.0f); });
}

juce::Image PanelPainter::cabinetCentreIcon() const
{
    return Drawing::picture(28, 35, [](juce::Graphics& g) { Drawing::plate(g, { 28.0f, 35.0f }, 3.0f); });
}

void PanelPainter::amplifierRow(juce::Graphics&) const {}
void PanelPainter::cabinetPanel(juce::Graphics&) const {}
void PanelPainter::speakerCabinet(juce::Graphics&, juce::Rectangle<float>, float) {}
