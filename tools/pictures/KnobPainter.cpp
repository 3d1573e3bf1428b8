/*
 * Draws the knob filmstrips through Drawing::filmstrip, one frame per pointer position. Every knob
 * is turned by angleOfFrame, which spreads the frames evenly over kSweep, centred on twelve
 * o'clock. onCircle converts such an angle and a radius into a point, so the pointers, the ring's
 * lit arc and the amplifier scale all share one angle convention. body draws the common black knob
 * that each style builds on.
 */
#include "KnobPainter.h"

#include "Drawing.h"
#include "Palette.h"

namespace
{
// This is 300 degrees in radians, about 5.236.
constexpr float kSweep = juce::MathConstants<float>::pi * 300.0f / 180.0f;

juce::Point<float> onCircle(juce::Point<float> centre, float radius, float angle)
{
    // Angles run clockwise from twelve o'clock, and y grows downwards, hence sin for x and minus
    // cos for y. Angle 0 points straight up, and pi/2 points right.
    return centre + juce::Point<float>(radius * std::sin(angle), -radius * std::cos(angle));
}
} // namespace

float KnobPainter::angleOfFrame(int frame, int frames)
{
    // A one-frame strip gets proportion 0, which is the start position. With 101 frames, frame 50
    // gives proportion 0.5 and angle 0 (twelve o'clock), frame 0 gives -150 degrees and frame 100
    // gives +150 degrees.
    const float proportion = frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f;
    return -0.5f * kSweep + kSweep * proportion;
}

void KnobPainter::pointer(juce::Graphics& g, juce::Point<float> centre, float angle, float from, float to,
                          float thickness, juce::Colour colour)
{
    g.setColour(colour);
    juce::Path line;
    line.startNewSubPath(onCircle(centre, from, angle));
    line.lineTo(onCircle(centre, to, angle));
    g.strokePath(line, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void KnobPainter::body(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto disc = juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre(centre);
    // A drop shadow below, a light rim and a dark satin top.
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // The shadow is shifted down 0.12 radii and grown by 0.08 radii, so it shows mostly below the
    // knob.
    g.fillEllipse(disc.translated(0.0f, radius * 0.12f).expanded(radius * 0.08f));
    g.setGradientFill(juce::ColourGradient(palette::knobRim.brighter(0.5f), disc.getX(), disc.getY(),
                                           palette::knobBlack, disc.getRight(), disc.getBottom(), false));
    g.fillEllipse(disc);
    // The top is inset by 0.16 radii, which leaves the lighter rim visible around it.
    const auto top = disc.reduced(radius * 0.16f);
    g.setGradientFill(juce::ColourGradient(palette::knobBlack.brighter(0.35f), top.getCentreX(), top.getY(),
                                           palette::knobBlack.darker(0.5f), top.getCentreX(), top.getBottom(), false));
    g.fillEllipse(top);
}

juce::Image KnobPainter::ringKnob(int size, int frames)
{
    return Drawing::filmstrip(size, size, frames, [size, frames](juce::Graphics& g, int frame) {
        const float half = 0.5f * (float) size;
        const juce::Point<float> centre(half, half);
        const float angle = angleOfFrame(frame, frames);
        // The 2 pixel stroke reaches 1 pixel either side of the ring radius, so the 1.6 pixel
        // inset keeps it 0.6 pixels inside the frame.
        const float ringRadius = half - 1.6f;
        const float start = -0.5f * kSweep;
        juce::Path track;
        // JUCE arc angles also run clockwise from twelve o'clock, so the arc lines up with
        // angleOfFrame. The track covers the full sweep.
        track.addCentredArc(centre.x, centre.y, ringRadius, ringRadius, 0.0f, start, start + kSweep, true);
        g.setColour(palette::amberDim);
        g.strokePath(track, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        // Frame 0 sits at the start of the sweep and shows only the dim track. Later frames light
        // the arc from the start up to the pointer.
        if (frame > 0)
        {
            juce::Path value;
            value.addCentredArc(centre.x, centre.y, ringRadius, ringRadius, 0.0f, start, angle, true);
            g.setColour(palette::amber);
            g.strokePath(value, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        // The ring stroke's inner edge is at half - 2.6 pixels, so a body radius of half - 4.2
        // leaves a 1.6 pixel gap between the body and the ring.
        const float radius = half - 4.2f;
        body(g, centre, radius);
        pointer(g, centre, angle, radius * 0.3f, radius * 0.85f, 1.6f, palette::pointer);
    });
}

juce::Image KnobPainter::smallKnob(int width, int height, int frames)
{
    return Drawing::filmstrip(width, height, frames, [width, height, frames](juce::Graphics& g, int frame) {
        const juce::Point<float> centre(0.5f * (float) width, 0.5f * (float) height);
        // The radius follows the shorter side, so a non-square frame still gets a round knob,
        // centred in it and 1 pixel from the nearer edges.
        const float radius = 0.5f * (float) juce::jmin(width, height) - 1.0f;
        body(g, centre, radius);
        pointer(g, centre, angleOfFrame(frame, frames), radius * 0.15f, radius * 0.8f, 1.4f, palette::pointer);
    });
}

juce::Image KnobPainter::ampKnob(int width, int height, int frames, juce::Colour capMark)
{
    return Drawing::filmstrip(width, height, frames, [width, height, frames, capMark](juce::Graphics& g, int frame) {
        // The centre sits 1 pixel above the middle of the frame, and the scale radius is taken
        // from the width alone.
        const juce::Point<float> centre(0.5f * (float) width, 0.5f * (float) height - 1.0f);
        const float scaleRadius = 0.5f * (float) width - 1.0f;
        // The scale: eleven ticks, the ends and the middle longer.
        for (int tick = 0; tick <= 10; ++tick)
        {
            // The ticks reuse angleOfFrame with 11 positions, so they fall every 30 degrees across
            // the same sweep the pointer covers.
            const float a = angleOfFrame(tick, 11);
            const bool major = tick == 0 || tick == 5 || tick == 10;
            pointer(g, centre, a, scaleRadius - (major ? 3.2f : 2.2f), scaleRadius, major ? 1.2f : 0.9f,
                    palette::lettering.withAlpha(major ? 0.95f : 0.7f));
        }
        const float angle = angleOfFrame(frame, frames);
        // The skirt ends 3.8 pixels inside the scale, just inside the inner end of the longest
        // ticks at 3.2 pixels. For width 50, scaleRadius is 24, the skirt radius is 20.2 and the
        // cap radius is about 13.7.
        const float skirt = scaleRadius - 3.8f;
        // Skirt in brushed metal with its own index line, then the black cap.
        const auto disc = juce::Rectangle<float>(2.0f * skirt, 2.0f * skirt).withCentre(centre);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        g.fillEllipse(disc.translated(0.0f, 1.2f).expanded(0.8f));
        g.setGradientFill(juce::ColourGradient(palette::chrome, disc.getX(), disc.getY(), palette::chromeDark,
                                               disc.getRight(), disc.getBottom(), false));
        g.fillEllipse(disc);
        // The index line is drawn before the cap, which covers its inner part up to 0.68 of the
        // skirt radius, so only its outer band stays visible.
        pointer(g, centre, angle, skirt * 0.7f, skirt - 0.5f, 1.5f, palette::ink);
        body(g, centre, skirt * 0.68f);
        pointer(g, centre, angle, skirt * 0.15f, skirt * 0.6f, 1.5f, palette::pointer);
        g.setColour(capMark);
        // A 2 pixel dot of capMark is drawn over the pointer's inner end at the centre.
        g.fillEllipse(juce::Rectangle<float>(2.0f, 2.0f).withCentre(centre));
    });
}
