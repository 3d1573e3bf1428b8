/*
 * Draws seven microphones as vector pictures in one local layout, with x centred on 0 and y
 * running down from the head at 0, and builds the pad filmstrips from them. outline() gives a
 * silhouette whose width and length match the painted parts of the same type, so fitting the
 * outline also fits the drawing. paintFrame() takes the safe area for a frame, shrinks the
 * microphone with the frame, leans it, fits it into the hit area, mirrors it for pad A and paints
 * a shadow under it. padStrip() calls paintFrame() once per frame through Drawing::filmstrip.
 */
#include "MicrophonePainter.h"

#include "Drawing.h"
#include "MicPadSafeArea.h"
#include "Palette.h"

namespace
{
using Box = juce::Rectangle<float>;

// How far an angled microphone leans away from upright, in radians: the wide dynamic
// microphones swing out across their wide hit areas, the others only tilt.
float leanOf(int micType, bool angled)
{
    if (!angled)
        return 0.0f;
    // Types 1 to 3 lean 60 degrees and types 4 to 7 lean 12 degrees; upright microphones get 0.
    return micType <= 3 ? juce::degreesToRadians(60.0f) : juce::degreesToRadians(12.0f);
}

// A cylinder lit from the upper left: light band left of centre, dark edges.
juce::ColourGradient cylinder(juce::Colour base, float left, float right)
{
    // Both ends lie at y 0, so the shading changes only across x, from the darker left edge
    // through the bright band at 0.3 and the base colour at 0.55 to the darkest right edge.
    juce::ColourGradient gradient(base.darker(0.7f), left, 0.0f, base.darker(0.8f), right, 0.0f, false);
    gradient.addColour(0.3, base.brighter(0.5f));
    gradient.addColour(0.55, base);
    return gradient;
}

// A trapezoid centred on x 0, used for handles that narrow towards the bottom.
juce::Path taper(float top, float bottom, float topWidth, float bottomWidth)
{
    juce::Path p;
    p.startNewSubPath(-0.5f * topWidth, top);
    p.lineTo(0.5f * topWidth, top);
    p.lineTo(0.5f * bottomWidth, bottom);
    p.lineTo(-0.5f * bottomWidth, bottom);
    p.closeSubPath();
    return p;
}

// The top part stops radiusBottom short of the bottom, and the bottom part starts 2 x radiusBottom
// above it. The two overlap by radiusBottom rows, so the joined shape has no gap between them.
juce::Path rounded(Box box, float radiusTop, float radiusBottom)
{
    juce::Path p;
    if (radiusTop > 0.0f)
        p.addRoundedRectangle(box.getX(), box.getY(), box.getWidth(), box.getHeight() - radiusBottom, radiusTop,
                              radiusTop, true, true, false, false);
    else
        p.addRectangle(box.withTrimmedBottom(radiusBottom));
    // A zero bottom radius leaves only the first part, which then reaches the full height.
    if (radiusBottom > 0.0f)
    {
        juce::Path bottom;
        bottom.addRoundedRectangle(box.getX(), box.getBottom() - 2.0f * radiusBottom, box.getWidth(), 2.0f * radiusBottom,
                                   radiusBottom, radiusBottom, false, false, true, true);
        p.addPath(bottom);
    }
    return p;
}

void fillMetal(juce::Graphics& g, const juce::Path& p, juce::Colour base)
{
    // The gradient spans this path's own bounds, so each part gets its highlight across its own
    // width.
    const auto b = p.getBounds();
    g.setGradientFill(cylinder(base, b.getX(), b.getRight()));
    g.fillPath(p);
}

// A wire mesh: the lit body colour crossed by two sets of fine dark wires.
void fillMesh(juce::Graphics& g, const juce::Path& p, juce::Colour base, float pitch)
{
    fillMetal(g, p, base);
    // Saving the state keeps the clip and the fills that follow local to this call.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(p);
    const auto b = p.getBounds();
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // Starting at minus the height lets lines that begin left of the box still cross its
    // lower-left corner, so the weave reaches every corner.
    for (float d = -b.getHeight(); d < b.getWidth(); d += pitch)
    {
        g.drawLine(b.getX() + d, b.getY(), b.getX() + d + b.getHeight(), b.getBottom(), 0.6f);
        g.drawLine(b.getX() + d, b.getBottom(), b.getX() + d + b.getHeight(), b.getY(), 0.6f);
    }
    // A soft reflection on the upper left of the basket.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.35f), b.getX() + 0.3f * b.getWidth(),
                                           b.getY() + 0.2f * b.getHeight(), juce::Colours::white.withAlpha(0.0f),
                                           b.getX() + 0.3f * b.getWidth() + 0.45f * b.getWidth(),
                                           b.getY() + 0.2f * b.getHeight(), true));
    // The highlight is a radial fill, so it fades out about 0.45 of the width from its centre.
    g.fillPath(p);
}

void slots(juce::Graphics& g, Box area, bool horizontal, float pitch, float thickness, juce::Colour colour)
{
    g.setColour(colour);
    // Only whole slots are drawn: in dynamic421 the area runs from 6 to 46 with pitch 5, so slots
    // start at 6, 11 and so on up to 41, where 41 + 2.2 still fits.
    if (horizontal)
        for (float y = area.getY(); y + thickness <= area.getBottom(); y += pitch)
            g.fillRoundedRectangle(area.getX(), y, area.getWidth(), thickness, 0.5f * thickness);
    else
        for (float x = area.getX(); x + thickness <= area.getRight(); x += pitch)
            g.fillRoundedRectangle(x, area.getY(), thickness, area.getHeight(), 0.5f * thickness);
}

void ring(juce::Graphics& g, float top, float height, float width)
{
    juce::Path p;
    // Each ring is centred on x 0 and always uses the chrome colour.
    p.addRoundedRectangle(-0.5f * width, top, width, height, 1.0f);
    fillMetal(g, p, palette::chrome);
}

const juce::Colour kNickel{ 0xffb8b9bc };
const juce::Colour kSatinBlack{ 0xff2a2a2c };
const juce::Colour kGreyMesh{ 0xff8d9094 };
const juce::Colour kBeige{ 0xffb7b0a0 };
const juce::Colour kGold{ 0xffb49a5c };
const juce::Colour kSteelBlue{ 0xff6c737c };

// The parts stack down to y 122, the length outline() gives type 1.
void dynamic57(juce::Graphics& g)
{
    fillMesh(g, rounded({ -15, 0, 30, 36 }, 15, 2), kGreyMesh, 2.4f);
    ring(g, 35, 5, 29);
    fillMetal(g, taper(40, 112, 26, 19), kSatinBlack);
    ring(g, 111, 11, 19);
}

void dynamic421(juce::Graphics& g)
{
    // Stacks down to y 142, matching outline() for type 2.
    const auto head = rounded({ -27, 0, 54, 50 }, 11, 6);
    fillMetal(g, head, juce::Colour(0xff34302c));
    slots(g, { -22, 6, 44, 40 }, true, 5.0f, 2.2f, juce::Colours::black.withAlpha(0.85f));
    fillMetal(g, taper(49, 58, 40, 34), juce::Colour(0xff1e1c1a));
    fillMetal(g, taper(58, 128, 34, 28), juce::Colour(0xff3b3530));
    // The bass roll-off ring with its white index marks.
    ring(g, 66, 7, 34);
    // Five marks at x -12, -6, 0, 6 and 12, inside the ring drawn just before them.
    g.setColour(palette::ink);
    for (float x = -12.0f; x <= 12.0f; x += 6.0f)
        g.fillRect(x - 0.5f, 67.5f, 1.0f, 4.0f);
    ring(g, 127, 15, 28);
}

// Stacks down to y 170, matching outline() for type 3.
void dynamic441(juce::Graphics& g)
{
    const auto head = rounded({ -22, 0, 44, 72 }, 22, 6);
    fillMetal(g, head, kBeige);
    slots(g, { -16, 10, 32, 52 }, false, 5.0f, 2.4f, juce::Colour(0xff1a1814));
    fillMetal(g, taper(71, 86, 44, 36), kBeige.darker(0.2f));
    fillMetal(g, taper(86, 158, 36, 30), kBeige);
    juce::Path plate;
    plate.addRoundedRectangle(-7.0f, 100.0f, 14.0f, 22.0f, 3.0f);
    fillMetal(g, plate, juce::Colour(0xff2a2826));
    g.setColour(palette::chrome);
    g.fillRoundedRectangle(-3.0f, 104.0f, 6.0f, 7.0f, 1.5f);
    ring(g, 157, 13, 30);
}

// Stacks down to y 112, matching outline() for type 4; the ring at y 26 is drawn over the mesh
// head.
void condenser103(juce::Graphics& g)
{
    fillMesh(g, rounded({ -30, 0, 60, 58 }, 28, 4), kNickel, 2.0f);
    ring(g, 26, 5, 60);
    fillMetal(g, rounded({ -23, 57, 46, 55 }, 0, 6), kNickel);
    g.setColour(palette::ink.withAlpha(0.8f));
    g.fillRoundedRectangle(-9.0f, 70.0f, 18.0f, 3.0f, 1.5f);
}

// The gold head is drawn first, and the darker mesh 4 pixels inside it leaves a gold rim.
void condenser414(juce::Graphics& g)
{
    const auto head = rounded({ -28, 0, 56, 54 }, 13, 6);
    fillMetal(g, head, kGold);
    fillMesh(g, rounded({ -24, 4, 48, 46 }, 10, 5), juce::Colour(0xff3a3a3c), 2.0f);
    ring(g, 53, 7, 44);
    fillMetal(g, taper(60, 112, 40, 33), kSatinBlack);
    g.setColour(kGold);
    g.fillEllipse(-2.5f, 70.0f, 5.0f, 5.0f);
}

void ribbon121(juce::Graphics& g)
{
    const auto frame = rounded({ -15, 0, 30, 82 }, 11, 3);
    fillMetal(g, frame, kSatinBlack);
    const auto window = rounded({ -11, 5, 22, 72 }, 8, 3);
    fillMetal(g, window, juce::Colour(0xff55585c));
    {
        // The clip holds only inside this block, so the ring and stand drawn after it are not cut
        // to the window.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(window);
        slots(g, { -11, 6, 22, 70 }, true, 2.5f, 1.1f, juce::Colours::black.withAlpha(0.7f));
    }
    ring(g, 81, 5, 26);
    fillMetal(g, rounded({ -12, 86, 24, 36 }, 0, 4), kSatinBlack);
}

// The body and its outline share one pill shape, 42 wide and 122 long.
void ribbon353(juce::Graphics& g)
{
    juce::Path body;
    body.addRoundedRectangle(-21.0f, 0.0f, 42.0f, 122.0f, 21.0f);
    fillMetal(g, body, palette::chrome.darker(0.2f));
    juce::Path inner;
    inner.addRoundedRectangle(-18.0f, 3.0f, 36.0f, 116.0f, 18.0f);
    fillMetal(g, inner, kSteelBlue);
    juce::Path window;
    window.addRoundedRectangle(-13.0f, 12.0f, 26.0f, 66.0f, 12.0f);
    fillMesh(g, window, juce::Colour(0xff2c2f33), 2.2f);
    for (const float y : { 90.0f, 104.0f })
        Drawing::screw(g, { 0.0f, y }, 3.0f);
}
} // namespace

// The sizes repeat the outer parts of each painted type; any other type gives an empty path.
juce::Path MicrophonePainter::outline(int micType)
{
    juce::Path p;
    switch (micType)
    {
        case 1: p = rounded({ -15, 0, 30, 122 }, 15, 3); break;
        case 2: p = rounded({ -27, 0, 54, 142 }, 11, 4); break;
        case 3: p = rounded({ -22, 0, 44, 170 }, 22, 4); break;
        case 4: p = rounded({ -30, 0, 60, 112 }, 28, 6); break;
        case 5: p = rounded({ -28, 0, 56, 112 }, 13, 4); break;
        case 6: p = rounded({ -15, 0, 30, 122 }, 11, 4); break;
        case 7: p.addRoundedRectangle(-21.0f, 0.0f, 42.0f, 122.0f, 21.0f); break;
        default: break;
    }
    return p;
}

// Any type outside 1 to 7 draws nothing.
void MicrophonePainter::paint(juce::Graphics& g, int micType)
{
    switch (micType)
    {
        case 1: dynamic57(g); break;
        case 2: dynamic421(g); break;
        case 3: dynamic441(g); break;
        case 4: condenser103(g); break;
        case 5: condenser414(g); break;
        case 6: ribbon121(g); break;
        case 7: ribbon353(g); break;
        default: break;
    }
}

void MicrophonePainter::paintFrame(juce::Graphics& g, bool padA, int micType, bool angled, int frame)
{
    // Throws for a type outside 1 to 7 before anything is drawn.
    const auto placement = MicPadSafeArea::placement(padA, micType, angled);
    const auto safe = MicPadSafeArea::safeArea(padA, micType, angled, frame);
    // An empty safe area leaves this frame transparent.
    if (safe.isEmpty())
        return;
    // Lay the frame out as on pad B, where the hit area starts at the frame's left edge; pad A
    // is its mirror image, leaning the other way.
    const auto shifts = MicPadSafeArea::hitShiftRange(placement.travelY, frame);
    // The room starts at the largest shift and ends at the smallest shift plus the hit height, in
    // pad B's layout with x from 0. It is then pulled in 2 pixels on every side.
    const Box room = Box(0.0f, (float) shifts.getEnd(), (float) placement.hitWidth,
                         (float) (shifts.getStart() + placement.hitHeight - shifts.getEnd()))
                         .reduced(2.0f);

    // Further away, the microphone looks a little smaller.
    const float distance = (float) frame / (float) (MicPadSafeArea::kFrames - 1);
    const auto silhouette = outline(micType);
    // distance runs from 0 at frame 0 to 1 at frame 32, so the microphone scales from full size
    // down to 0.88.
    auto transform = juce::AffineTransform::scale(1.0f - 0.12f * distance).rotated(-leanOf(micType, angled));
    auto bounds = silhouette.getBoundsTransformed(transform);
    // fit never exceeds 1, so a microphone is shrunk to fit the room but never enlarged; bounds
    // 100 wide in a room 80 wide give 0.8.
    const float fit = juce::jmin(1.0f, room.getWidth() / bounds.getWidth(), room.getHeight() / bounds.getHeight());
    transform = transform.scaled(fit);
    // The bounds are measured again after the scale so that the placement below uses the final
    // size.
    bounds = silhouette.getBoundsTransformed(transform);
    // Upright microphones stand in the middle of the hit area, leaning ones hang from its
    // inner corner, so the head stays over the same part of the speaker.
    const float x = angled && micType <= 3 ? room.getX() - bounds.getX() : room.getCentreX() - bounds.getCentreX();
    transform = transform.translated(x, room.getY() - bounds.getY());
    // Mirroring maps x to 325 - x, which moves pad B's left-edge hit area to the right edge, where
    // safeArea() puts pad A's, and also reverses the lean.
    if (padA)
        transform = transform.followedBy(juce::AffineTransform::scale(-1.0f, 1.0f)
                                             .translated((float) MicPadSafeArea::kFrameWidth, 0.0f));

    juce::Graphics::ScopedSaveState state(g);
    // Clipping to the safe area keeps both the shadow and the microphone inside the rows the hit
    // area always covers.
    g.reduceClipRegion(safe);
    // A soft shadow on the speaker that spreads as the microphone moves away from it.
    g.setColour(juce::Colours::black.withAlpha(0.45f - 0.2f * distance));
    const float drop = 2.0f + 3.0f * distance;
    // The shadow is filled before the microphone so it lies under it. Its offset grows from 2 to 5
    // pixels and points away from pad A's mirrored side.
    g.fillPath(silhouette, transform.translated(padA ? -drop : drop, drop));
    // paint() draws in the local layout, so the whole placement is applied to the context.
    g.addTransform(transform);
    paint(g, micType);
}

juce::Image MicrophonePainter::padStrip(bool padA, int micType, bool angled)
{
    // The lambda captures the pad settings by value and is called with each frame index from the
    // filmstrip.
    return Drawing::filmstrip(MicPadSafeArea::kFrameWidth, MicPadSafeArea::kFrameHeight, MicPadSafeArea::kFrames,
                              [=](juce::Graphics& g, int frame) { paintFrame(g, padA, micType, angled, frame); });
}
