/*
 * Draws the editor's buttons, switches, levers, lamps, level meter and slider handle as images,
 * nearly all as vertical filmstrips from Drawing::filmstrip whose frame number selects the state.
 * For the buttons, switches and lamps, frame 1 is the on, pressed or active look. pushButton is
 * the common base: it draws the face for each frame and hands a face area and the active flag to a
 * symbol callback, and the caption, arrow, channel, copy, angle, symbol and icon buttons differ
 * only in that callback. powerSymbol, folderSymbol and crossSymbol are static so callers outside
 * this class can draw them on their own faces.
 */
#include "SwitchPainter.h"

#include "Drawing.h"
#include "Palette.h"

SwitchPainter::SwitchPainter(const PictureFonts& fonts) : fonts_(fonts) {}

juce::Colour SwitchPainter::symbolColour(bool active)
{
    // Active symbols are amber, others the dimmed lettering colour; arrowButton, copyButton and
    // iconButton use palette::lettering instead for the inactive state.
    return active ? palette::amber : palette::letteringDim;
}

juce::Image SwitchPainter::pushButton(int width, int frameHeight, const FaceSymbol& symbol) const
{
    // symbol is captured by reference, so this relies on filmstrip drawing every frame before
    // pushButton returns.
    return Drawing::filmstrip(width, frameHeight, 2, [width, frameHeight, &symbol](juce::Graphics& g, int frame) {
        const bool active = frame == 1;
        const auto area = juce::Rectangle<float>((float) width, (float) frameHeight).reduced(0.5f);
        // The corner is a quarter of the face height, capped at 3: a 29 x 18 frame gives an area
        // 17 high and so 3, while an area 9 high would get 2.25.
        const float corner = juce::jmin(3.0f, 0.25f * area.getHeight());
        Drawing::buttonFace(g, area, corner, active);
        // The symbol area sits 1.5 pixels inside the face and drops half a pixel in the active
        // frame, so the symbol seems pressed in.
        symbol(g, area.reduced(1.5f).translated(0.0f, active ? 0.5f : 0.0f), active);
    });
}

juce::Image SwitchPainter::captionButton(int width, int frameHeight, const juce::String& caption) const
{
    // The caption height is 62 percent of the frame height, capped at 10: frames 18 to 20 high all
    // get 10, while a 12-high frame would get 7.44.
    const auto font = fonts_.condensed(juce::jmin(10.0f, (float) frameHeight * 0.62f));
    return pushButton(width, frameHeight, [caption, font](juce::Graphics& g, juce::Rectangle<float> face, bool active) {
        Drawing::text(g, caption, face, font, symbolColour(active));
    });
}

juce::Image SwitchPainter::arrowButton(int width, int frameHeight, bool pointsRight) const
{
    return pushButton(width, frameHeight, [pointsRight](juce::Graphics& g, juce::Rectangle<float> face, bool active) {
        // The arrow is fitted by height or width, whichever binds: a 14 x 16 frame gives a face of
        // 10 x 12, h = min(6.6, 9) = 6.6 and an arrow box of 4.95 x 6.6.
        const float h = juce::jmin(face.getHeight() * 0.55f, face.getWidth() * 0.9f);
        Drawing::arrow(g, juce::Rectangle<float>(h * 0.75f, h).withCentre(face.getCentre()), pointsRight,
                       active ? palette::amber : palette::lettering);
    });
}

juce::Image SwitchPainter::batSwitch(int width, int frameHeight, bool withPilotLamp) const
{
    return Drawing::filmstrip(width, frameHeight, 2, [width, frameHeight, withPilotLamp](juce::Graphics& g, int frame) {
        const bool on = frame == 1;
        const float h = (float) frameHeight;
        // With a pilot lamp the bat moves right to leave room for the lamp at 28 percent of the
        // width: for 60 wide the pivot is at x 42 and the lamp at 16.8.
        const float x = withPilotLamp ? (float) width * 0.7f : 0.5f * (float) width;
        const juce::Point<float> pivot(x, 0.5f * h);
        if (withPilotLamp)
        {
            // A jewel pilot lamp in a chrome bezel.
            const juce::Point<float> lamp((float) width * 0.28f, 0.5f * h);
            Drawing::screw(g, lamp, 9.5f);
            Drawing::lamp(g, lamp, 6.5f, palette::red, on);
        }
        // Hex nut and washer, then the bat leaning up or down.
        Drawing::screw(g, pivot, 8.0f);
        g.setColour(palette::plateEdge);
        g.fillEllipse(juce::Rectangle<float>(9.0f, 9.0f).withCentre(pivot));
        // The bat stops 3 pixels short of the frame edge: a 45-high frame gives a reach of 19.5,
        // so the on tip sits at y 3 and the off tip at y 42.
        const float reach = 0.5f * h - 3.0f;
        const juce::Point<float> tip(x, on ? pivot.y - reach : pivot.y + reach);
        juce::Path bat;
        bat.startNewSubPath(pivot);
        bat.lineTo(tip);
        // A dark copy of the bat, offset by 1.5 pixels, is stroked first so it lies under the
        // chrome as a shadow.
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.strokePath(bat, juce::PathStrokeType(5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                     juce::AffineTransform::translation(1.5f, 1.5f));
        g.setGradientFill(juce::ColourGradient(palette::chrome, x - 2.5f, 0.0f, palette::chromeDark, x + 2.5f, 0.0f, false));
        g.strokePath(bat, juce::PathStrokeType(4.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillEllipse(juce::Rectangle<float>(6.5f, 6.5f).withCentre(tip));
        g.setColour(juce::Colours::white.withAlpha(0.7f));
        g.fillEllipse(juce::Rectangle<float>(2.5f, 2.5f).withCentre(tip.translated(-1.0f, -1.0f)));
    });
}

juce::Image SwitchPainter::lever(int width, int frameHeight, int positions, float leverCentreX) const
{
    // positions is both the frame count and the number of notches; it must be at least 2, since
    // the spacing divides by positions - 1.
    return Drawing::filmstrip(width, frameHeight, positions, [=](juce::Graphics& g, int frame) {
        const float h = (float) frameHeight;
        // The slot plate with a notch per position.
        const auto slot = juce::Rectangle<float>(leverCentreX - 7.0f, 3.0f, 14.0f, h - 6.0f);
        Drawing::plate(g, slot, 4.0f);
        g.setColour(juce::Colours::black);
        g.fillRoundedRectangle(slot.reduced(4.5f, 4.0f), 2.0f);
        const float top = slot.getY() + 8.0f;
        // Positions start 8 pixels in from both slot ends: for a 45-high frame top is 11 and span
        // 23, so three positions sit at 11, 22.5 and 34, and two at 11 and 34.
        const float span = slot.getHeight() - 16.0f;
        for (int p = 0; p < positions; ++p)
        {
            const float y = top + span * (float) p / (float) (positions - 1);
            g.setColour(palette::lettering.withAlpha(0.6f));
            g.drawLine(slot.getRight() + 0.5f, y, slot.getRight() + 3.0f, y, 1.0f);
        }
        // The handle: a chrome paddle at the frame's position.
        const float y = top + span * (float) frame / (float) (positions - 1);
        const auto paddle = juce::Rectangle<float>(16.0f, 9.0f).withCentre({ leverCentreX, y });
        g.setColour(juce::Colours::black.withAlpha(0.55f));
        g.fillRoundedRectangle(paddle.translated(1.0f, 1.5f), 3.0f);
        g.setGradientFill(juce::ColourGradient(palette::chrome, paddle.getX(), paddle.getY(), palette::chromeDark,
                                               paddle.getX(), paddle.getBottom(), false));
        g.fillRoundedRectangle(paddle, 3.0f);
        g.setColour(palette::plateEdge);
        g.drawRoundedRectangle(paddle, 3.0f, 0.7f);
        g.drawLine(paddle.getX() + 3.0f, y, paddle.getRight() - 3.0f, y, 1.0f);
    });
}

juce::Image SwitchPainter::slideSwitch(int width, int frameHeight) const
{
    return Drawing::filmstrip(width, frameHeight, 2, [width, frameHeight](juce::Graphics& g, int frame) {
        const bool on = frame == 1;
        const auto track = juce::Rectangle<float>((float) width, (float) frameHeight).reduced(0.5f);
        Drawing::inset(g, track, 0.5f * track.getHeight());
        // The knob covers half the track and sits 1 pixel in from the end it slides to: for 32 x
        // 12 the track is 31 x 11 and the knob 15.5 x 9.
        const float knobWidth = track.getWidth() * 0.5f;
        const auto knob = juce::Rectangle<float>(knobWidth, track.getHeight() - 2.0f)
                              .withPosition(on ? track.getRight() - knobWidth - 1.0f : track.getX() + 1.0f,
                                            track.getY() + 1.0f);
        Drawing::buttonFace(g, knob, 0.5f * knob.getHeight(), false);
        // The lamp sits in the half the knob has left, a quarter of the width from that end, and
        // is lit only when on.
        Drawing::lamp(g, { on ? track.getX() + 0.25f * track.getWidth() : track.getRight() - 0.25f * track.getWidth(),
                           track.getCentreY() },
                      2.2f, palette::green, on);
    });
}

void SwitchPainter::powerSymbol(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float thickness)
{
    const auto c = area.getCentre();
    // The radius leaves room for the stroke, so the symbol stays inside area.
    const float r = 0.5f * juce::jmin(area.getWidth(), area.getHeight()) - thickness;
    juce::Path p;
    // JUCE measures arc angles clockwise from twelve o'clock, so drawing from pi/5 to 2pi - pi/5
    // leaves a gap of 2pi/5, centred on the top, for the stem.
    const float gap = juce::MathConstants<float>::pi / 5.0f;
    p.addCentredArc(c.x, c.y, r, r, 0.0f, gap, juce::MathConstants<float>::twoPi - gap, true);
    // The stem starts half a stroke above the ring and ends 15 percent of the radius above the
    // centre.
    p.startNewSubPath(c.x, c.y - r - thickness * 0.5f);
    p.lineTo(c.x, c.y - r * 0.15f);
    g.setColour(colour);
    g.strokePath(p, juce::PathStrokeType(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void SwitchPainter::folderSymbol(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // The folder takes 80 by 62 percent of the area; its outline runs along a tab over the left 40
    // percent, slopes down to a fifth of its height by the middle, then follows the body.
    const auto box = area.withSizeKeepingCentre(area.getWidth() * 0.8f, area.getHeight() * 0.62f);
    juce::Path p;
    p.startNewSubPath(box.getX(), box.getY());
    p.lineTo(box.getX() + box.getWidth() * 0.4f, box.getY());
    p.lineTo(box.getX() + box.getWidth() * 0.5f, box.getY() + box.getHeight() * 0.2f);
    p.lineTo(box.getRight(), box.getY() + box.getHeight() * 0.2f);
    p.lineTo(box.getRight(), box.getBottom());
    p.lineTo(box.getX(), box.getBottom());
    p.closeSubPath();
    g.setColour(colour);
    g.fillPath(p);
}

void SwitchPainter::crossSymbol(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    // Both strokes span a centred box of half the area's width and height.
    const auto box = area.withSizeKeepingCentre(area.getWidth() * 0.5f, area.getHeight() * 0.5f);
    g.setColour(colour);
    g.drawLine(box.getX(), box.getY(), box.getRight(), box.getBottom(), 1.8f);
    g.drawLine(box.getX(), box.getBottom(), box.getRight(), box.getY(), 1.8f);
}

juce::Image SwitchPainter::powerButton(int size) const
{
    // size is both width and frame height, so a 21-pixel button gives the 21 x 42 strip.
    return Drawing::filmstrip(size, size, 2, [size](juce::Graphics& g, int frame) {
        const bool on = frame == 1;
        const auto disc = juce::Rectangle<float>((float) size, (float) size).reduced(0.5f);
        g.setColour(juce::Colours::black);
        g.fillEllipse(disc);
        const auto face = disc.reduced(1.2f);
        g.setGradientFill(juce::ColourGradient(palette::plateLight.brighter(0.2f), face.getX(), face.getY(),
                                               palette::plate.darker(0.4f), face.getX(), face.getBottom(), false));
        g.fillEllipse(face);
        if (on)
        {
            // The on frame gets a faint red wash over the face as well as a red symbol.
            g.setColour(palette::red.withAlpha(0.25f));
            g.fillEllipse(face.reduced(1.0f));
        }
        powerSymbol(g, face.reduced(face.getWidth() * 0.22f), on ? palette::red.brighter(0.3f) : palette::letteringDim, 1.6f);
    });
}

juce::Image SwitchPainter::lampStrip(int size, juce::Colour colour) const
{
    return Drawing::filmstrip(size, size, 2, [size, colour](juce::Graphics& g, int frame) {
        const float half = 0.5f * (float) size;
        // The lamp radius leaves 2.2 pixels of margin: a 13-pixel frame gives 4.3.
        Drawing::lamp(g, { half, half }, half - 2.2f, colour, frame == 1);
    });
}

juce::Image SwitchPainter::meter(int width, int frameHeight, int frames) const
{
    return Drawing::filmstrip(width, frameHeight, frames, [=](juce::Graphics& g, int frame) {
        const auto area = juce::Rectangle<float>((float) width, (float) frameHeight);
        Drawing::inset(g, area, 2.0f);
        // There is one frame more than segments, so frame 0 shows every segment dark and the last
        // frame shows them all lit: frame f lights segments 0 to f - 1.
        const int segments = frames - 1;
        const float gap = 1.0f;
        const auto inner = area.reduced(2.0f, 3.0f);
        // With 10 frames of 46 wide, the inner area is 42 wide and 9 segments share it with 8
        // one-pixel gaps, each 34 / 9, about 3.78, wide.
        const float segmentWidth = (inner.getWidth() - gap * (float) (segments - 1)) / (float) segments;
        for (int s = 0; s < segments; ++s)
        {
            // The top three segments change colour: of 9, segments 0 to 5 are green, 6 and 7 amber
            // and 8 red.
            const auto colour = s < segments - 3 ? palette::green : (s < segments - 1 ? palette::amber : palette::red);
            const bool lit = s < frame;
            const auto led = juce::Rectangle<float>(inner.getX() + (float) s * (segmentWidth + gap), inner.getY(),
                                                    segmentWidth, inner.getHeight());
            // Unlit segments are drawn at 22 percent of their brightness rather than left out.
            g.setColour(lit ? colour : colour.withMultipliedBrightness(0.22f));
            g.fillRoundedRectangle(led, 1.0f);
            if (lit)
            {
                g.setColour(juce::Colours::white.withAlpha(0.35f));
                g.fillRect(led.withHeight(led.getHeight() * 0.3f).reduced(0.5f, 0.0f));
            }
        }
    });
}

juce::Image SwitchPainter::sliderHandle(int width, int height) const
{
    // A single picture, not a strip; the amber line marks the handle's centre.
    return Drawing::picture(width, height, [width, height](juce::Graphics& g) {
        const auto area = juce::Rectangle<float>((float) width, (float) height).reduced(0.5f);
        g.setColour(juce::Colours::black);
        g.fillRoundedRectangle(area, 2.0f);
        const auto face = area.reduced(0.8f);
        g.setGradientFill(juce::ColourGradient(palette::chrome, face.getX(), face.getY(), palette::chromeDark,
                                               face.getX(), face.getBottom(), false));
        g.fillRoundedRectangle(face, 1.5f);
        g.setColour(palette::amber);
        g.drawLine(area.getCentreX(), face.getY() + 1.0f, area.getCentreX(), face.getBottom() - 1.0f, 1.2f);
    });
}

juce::Image SwitchPainter::channelButton(int width, int frameHeight) const
{
    const auto font = fonts_.bold(13.0f);
    // Here the active flag means channel B: frame 0 lights A and dims B, frame 1 the reverse, with
    // a line dividing the two halves.
    return pushButton(width, frameHeight, [font](juce::Graphics& g, juce::Rectangle<float> face, bool channelB) {
        auto left = face.withWidth(face.getWidth() * 0.5f);
        auto right = face.withLeft(left.getRight());
        Drawing::text(g, "A", left, font, channelB ? palette::letteringDim : palette::amber);
        Drawing::text(g, "B", right, font, channelB ? palette::amber : palette::letteringDim);
        g.setColour(palette::plateEdge);
        g.drawLine(left.getRight(), face.getY() + 3.0f, left.getRight(), face.getBottom() - 3.0f, 1.0f);
    });
}

juce::Image SwitchPainter::copyButton(int width, int frameHeight, bool aToB) const
{
    const auto font = fonts_.bold(11.0f);
    return pushButton(width, frameHeight, [font, aToB](juce::Graphics& g, juce::Rectangle<float> face, bool pressed) {
        const auto colour = pressed ? palette::amber : palette::lettering;
        auto left = face.withWidth(face.getWidth() * 0.36f);
        // The letters take the outer 36 percent at each end and the arrow always points right, so
        // aToB false reads B, arrow, A.
        auto right = face.withLeft(face.getRight() - face.getWidth() * 0.36f);
        Drawing::text(g, aToB ? "A" : "B", left, font, colour);
        Drawing::text(g, aToB ? "B" : "A", right, font, colour);
        Drawing::arrow(g, juce::Rectangle<float>(7.0f, 7.0f).withCentre(face.getCentre()), true, colour);
    });
}

juce::Image SwitchPainter::angleButton(int size, bool pointsLeft) const
{
    return pushButton(size, size, [pointsLeft](juce::Graphics& g, juce::Rectangle<float> face, bool on) {
        // For a 20-pixel button the face is 16 square and the box 9.6 square, inset by a fifth of
        // the face width.
        const auto box = face.reduced(face.getWidth() * 0.2f);
        // A short microphone body tilted towards the cabinet's centre.
        const float xHead = pointsLeft ? box.getX() : box.getRight();
        const float xTail = pointsLeft ? box.getRight() : box.getX();
        g.setColour(symbolColour(on));
        g.drawLine(xHead, box.getY(), xTail, box.getBottom(), 2.4f);
        g.fillEllipse(juce::Rectangle<float>(5.0f, 5.0f).withCentre({ xHead, box.getY() + 1.0f }));
    });
}

juce::Image SwitchPainter::symbolButton(int size, const juce::String& symbol) const
{
    // The glyph height is 62 percent of the button size, 12.4 for 20.
    const auto font = fonts_.bold((float) size * 0.62f);
    return pushButton(size, size, [symbol, font](juce::Graphics& g, juce::Rectangle<float> face, bool on) {
        Drawing::text(g, symbol, face, font, symbolColour(on));
    });
}

juce::Image SwitchPainter::iconButton(int size,
                                      const std::function<void(juce::Graphics&, juce::Rectangle<float>, juce::Colour)>& icon) const
{
    // icon is captured by reference, as symbol is in pushButton, and gets amber when active,
    // palette::lettering otherwise.
    return pushButton(size, size, [&icon](juce::Graphics& g, juce::Rectangle<float> face, bool active) {
        icon(g, face, active ? palette::amber : palette::lettering);
    });
}
