#include "MicrophonePainter.h"

#include "Drawing.h"
#include "MicPadGeometry.h"
#include "Palette.h"

juce::Image MicrophonePainter::padStrip(bool padA, int micType, bool angled)
{
    return Drawing::filmstrip(MicPadGeometry::kFrameWidth, MicPadGeometry::kFrameHeight, MicPadGeometry::kFrames,
                              [=](juce::Graphics& g, int frame) {
                                  const auto safe = MicPadGeometry::safeArea(padA, micType, angled, frame).toFloat();
                                  g.setColour(palette::chromeDark);
                                  g.fillRoundedRectangle(safe.reduced(angled ? 8.0f : 4.0f), 6.0f);
                              });
}
