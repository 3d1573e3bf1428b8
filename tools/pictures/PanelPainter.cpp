/*
 * Paints the editor's fixed pictures: the 650 x 650 background, the two 30-pixel bars, slider and
 * selector backgrounds and a small cabinet icon. Labels and marks are placed from one set of
 * control boxes through above() and below(), so they sit beside the controls rather than under
 * them. Each picture is a lambda handed to Drawing::picture, and later drawing steps cover earlier
 * ones. The background paints the amplifier row, grille, cabinet panel and two speaker cabinets in
 * that order.
 */
#include "PanelPainter.h"

#include "Drawing.h"
#include "Palette.h"

namespace
{
using Box = juce::Rectangle<float>;

// Where the editor puts the controls the labels belong to (editor coordinates, the bars in
// their own). Labels go beside these boxes, never under them.
const Box kAmpOn{ 64, 88, 60, 45 };
// The type lever box; its position marks are laid out from kTypeLeverX, kLeverTop and kLeverSpan.
const Box kAmpType{ 129, 88, 40, 45 };
const Box kAmpChannel{ 170, 88, 40, 45 };
// Parallel to kAmpKnobNames: knob k gets the name with the same index.
const Box kAmpKnobs[] = { { 218, 79, 32, 42 }, { 280, 79, 32, 42 }, { 340, 79, 33, 42 }, { 402, 79, 33, 42 } };
const char* const kAmpKnobNames[] = { "LOW", "MID", "HIGH", "VOLUME" };
const Box kAmpBright{ 447, 88, 40, 45 };
// BIAS and SAG are written to the right of these small boxes, not below them.
const Box kAmpBias{ 498, 85, 16, 17 };
const Box kAmpSag{ 498, 105, 16, 17 };
// The lever pictures stand their lever at these offsets; the position marks follow it.
constexpr float kTypeLeverX = 12.0f;
// The first lever position is 11 rows into the box and the last is 23 rows further down.
constexpr float kLeverTop = 11.0f;
constexpr float kLeverSpan = 23.0f;

// Only the editor-coordinate boxes of the cabinet row: the panel and the stereo switch.
const Box kCabinetPanel{ 32, 311, 588, 93 };
const Box kStereoSwitch{ 32 + 281, 311 + 73, 24, 20 };
// Each pad is 325 x 248, the same size as a microphone strip frame, and the two fill the bottom of
// the 650 x 650 background.
const Box kPadA{ 0, 402, 325, 248 };
const Box kPadB{ 325, 402, 325, 248 };
// Where each pad holds its microphone at the middle of its sideways travel: the speaker's
// centre, since the axis value 0.5 is on the cone's axis.
constexpr float kConeCentreA = 172.0f;
constexpr float kConeCentreB = 325.0f + 153.0f;

// Input bar boxes, in the bar's own coordinates.
const Box kInputChannelMenu{ 2, 8, 54, 15 };
const Box kPresetMenu{ 172, 5, 138, 20 };
const Box kOversamplingMenu{ 588, 8, 38, 15 };
const Box kGateSwitch{ 450, 14, 32, 12 };
const Box kGateKnobs[] = { { 487, 13, 15, 15 }, { 511, 13, 15, 15 }, { 535, 13, 15, 15 } };
const char* const kGateKnobNames[] = { "THR", "ATT", "DEC" };

// Output bar boxes, in the bar's own coordinates.
const Box kAboutArea{ 9, 5, 87, 18 };
const Box kIrMenu{ 185, 4, 210, 21 };
const Box kFilterSwitch{ 438, 14, 32, 12 };
const Box kHpKnob{ 480, 13, 15, 15 };
const Box kLpKnob{ 504, 13, 15, 15 };
const Box kClipLed{ 564, 9, 12, 12 };
const Box kOutputKnob{ 581, 3, 26, 26 };

Box above(const Box& control, float height, float gap = 1.0f)
{
    // Widened by 8 on each side so a label can be wider than a narrow control. For example,
    // below(kAmpOn, 11, 2) covers x 56 to 132 and rows 135 to 146.
    return control.withY(control.getY() - gap - height).withHeight(height).expanded(8.0f, 0.0f);
}

Box below(const Box& control, float height, float gap = 1.0f)
{
    return control.withY(control.getBottom() + gap).withHeight(height).expanded(8.0f, 0.0f);
}

// A faint fine diagonal weave: the tolex grain, regular so that it compresses well.
void tolex(juce::Graphics& g, Box area)
{
    // The solid fill comes first, so the weave only brightens it; clipping to the whole-pixel box
    // keeps the diagonals inside.
    g.setColour(palette::tolex);
    g.fillRect(area);
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area.getSmallestIntegerContainer());
    g.setColour(palette::tolexLight.withAlpha(0.5f));
    // Lines start one height left of the box so the weave also covers its lower-left corner; they
    // are 3 pixels apart.
    for (float d = -area.getHeight(); d < area.getWidth(); d += 3.0f)
        g.drawLine(area.getX() + d, area.getY(), area.getX() + d + area.getHeight(), area.getBottom(), 0.5f);
}
} // namespace

// Keeps a reference to the fonts; label() and the picture lambdas read them later.
PanelPainter::PanelPainter(const PictureFonts& fonts) : fonts_(fonts) {}

// Uses the condensed font at the given height and the lettering colour, with Drawing::text's
// default alignment.
void PanelPainter::label(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height) const
{
    Drawing::text(g, text, area, fonts_.condensed(height), palette::lettering);
}

void PanelPainter::bar(juce::Graphics& g)
{
    // The edge colour shows where the plate's own painting does not reach.
    g.fillAll(palette::plateEdge);
    Drawing::plate(g, { 0.0f, 0.0f, 650.0f, 30.0f }, 0.0f);
    g.setColour(juce::Colours::black);
    // At y 29.5 the 1-pixel line falls exactly on the last row.
    g.drawLine(0.0f, 29.5f, 650.0f, 29.5f, 1.0f);
}

void PanelPainter::amplifierRow(juce::Graphics& g) const
{
    const Box panel{ 14, 44, 622, 118 };
    Drawing::plate(g, panel, 6.0f);
    g.setColour(palette::amber.withAlpha(0.45f));
    g.drawRoundedRectangle(panel.reduced(4.0f), 4.0f, 1.0f);
    // The screws sit 10 pixels inside each corner of the panel, which spans x 14 to 636 and y 44
    // to 162.
    for (const auto corner : { juce::Point<float>(24, 54), { 626, 54 }, { 24, 152 }, { 626, 152 } })
        Drawing::screw(g, corner, 4.0f);

    label(g, "ON", below(kAmpOn, 11.0f, 2.0f), 9.0f);
    label(g, "TYPE", below(kAmpType, 11.0f, 2.0f), 9.0f);
    const char* const types[] = { "FT", "FS", "FV" };
    for (int p = 0; p < 3; ++p)
    {
        // For the three positions p = 0, 1 and 2 this gives y 99, 110.5 and 122, one mark per
        // lever stop.
        const float y = kAmpType.getY() + kLeverTop + kLeverSpan * (float) p / 2.0f;
        // Each mark starts 10 pixels right of the lever at x 151 and fills the rest of the box, 18
        // pixels wide.
        const Box mark{ kAmpType.getX() + kTypeLeverX + 10.0f, y - 5.0f, kAmpType.getRight() - kAmpType.getX() - kTypeLeverX - 10.0f, 10.0f };
        Drawing::text(g, types[p], mark, fonts_.condensed(8.0f), palette::lettering, juce::Justification::centredLeft);
    }
    // A gap of 0 puts NORMAL directly above the channel switch, at rows 78 to 88, with VIBRATO
    // below it.
    label(g, "NORMAL", above(kAmpChannel, 10.0f, 0.0f), 8.0f);
    label(g, "VIBRATO", below(kAmpChannel, 11.0f, 2.0f), 8.5f);
    for (int k = 0; k < 4; ++k)
        label(g, kAmpKnobNames[k], below(kAmpKnobs[k], 11.0f, 1.0f), 9.0f);
    label(g, "BRIGHT", below(kAmpBright, 11.0f, 2.0f), 9.0f);
    // Written 3 pixels right of each box and left-aligned, so both words start in the same column.
    Drawing::text(g, "BIAS", kAmpBias.withX(kAmpBias.getRight() + 3.0f).withWidth(30.0f), fonts_.condensed(8.5f),
                  palette::lettering, juce::Justification::centredLeft);
    Drawing::text(g, "SAG", kAmpSag.withX(kAmpSag.getRight() + 3.0f).withWidth(30.0f), fonts_.condensed(8.5f),
                  palette::lettering, juce::Justification::centredLeft);

    // The name plate at the right end of the row.
    const Box nameplate{ 552, 78, 74, 56 };
    // The nameplate: a tolex-coloured rounded box with a dark chrome edge, its logo in the top 30
    // rows moved 4 down and a smaller line in the 18 rows below.
    g.setColour(palette::tolex);
    g.fillRoundedRectangle(nameplate, 4.0f);
    g.setColour(palette::chromeDark);
    g.drawRoundedRectangle(nameplate.reduced(1.0f), 4.0f, 1.0f);
    Drawing::text(g, "Durovex", nameplate.withHeight(30.0f).translated(0.0f, 4.0f), fonts_.logo(17.0f), palette::lettering);
    Drawing::text(g, "CORVANTIS", nameplate.withTrimmedTop(30.0f).withTrimmedBottom(8.0f), fonts_.condensed(9.0f),
                  palette::amber);
}

void PanelPainter::cabinetPanel(juce::Graphics& g) const
{
    // The plate extends 6 pixels beyond the panel box on each side and 4 above and below.
    const auto panel = kCabinetPanel.expanded(6.0f, 4.0f);
    Drawing::plate(g, panel, 6.0f);
    // Right-aligned in a 46-pixel box that ends 4 pixels left of the switch.
    Drawing::text(g, "STEREO", kStereoSwitch.withX(kStereoSwitch.getX() - 50.0f).withWidth(46.0f),
                  fonts_.condensed(8.5f), palette::lettering, juce::Justification::centredRight);
    // rowY is 386, the bottom band of the panel.
    const float rowY = kCabinetPanel.getY() + 75.0f;
    // The two cabinet names sit 31 pixels in from each end of the panel, one left-aligned and one
    // right-aligned.
    Drawing::text(g, "CABINET A", { kCabinetPanel.getX() + 31.0f, rowY, 120.0f, 16.0f }, fonts_.condensed(9.0f),
                  palette::letteringDim, juce::Justification::centredLeft);
    Drawing::text(g, "CABINET B", { kCabinetPanel.getRight() - 151.0f, rowY, 120.0f, 16.0f }, fonts_.condensed(9.0f),
                  palette::letteringDim, juce::Justification::centredRight);
}

void PanelPainter::speakerCabinet(juce::Graphics& g, juce::Rectangle<float> area, float coneCentreX)
{
    // The state is saved so that the clip to the pad area ends with this call.
    juce::Graphics::ScopedSaveState state(g);
    g.reduceClipRegion(area.getSmallestIntegerContainer());
    // The cabinet's frame in tolex, then the cloth and, seen through it, the speaker.
    tolex(g, area);
    // The cloth sits 8 pixels inside the frame, with 2 more rows off the top.
    const auto cloth = area.reduced(8.0f).withTrimmedTop(2.0f);
    Drawing::grilleCloth(g, cloth);
    // The speaker centre is 99 rows below the pad's top, at y 501 for both pads.
    const juce::Point<float> c(coneCentreX, area.getY() + 99.0f);
    const float basket = 90.0f;
    // A shadow 4 pixels wider in radius than the basket gives it a dark rim.
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillEllipse(Box(2.0f * basket + 8.0f, 2.0f * basket + 8.0f).withCentre(c));
    g.setGradientFill(juce::ColourGradient(palette::chromeDark, c.x - basket, c.y - basket, palette::plateEdge,
                                           c.x + basket, c.y + basket, false));
    g.fillEllipse(Box(2.0f * basket, 2.0f * basket).withCentre(c));
    for (int bolt = 0; bolt < 8; ++bolt)
    {
        // The half step puts the eight bolts at 22.5 degrees plus multiples of 45, so no bolt sits
        // straight up. (sin, -cos) runs clockwise from the top at radius 85.
        const float a = juce::MathConstants<float>::twoPi * ((float) bolt + 0.5f) / 8.0f;
        Drawing::screw(g, c + juce::Point<float>(std::sin(a), -std::cos(a)) * (basket - 5.0f), 2.5f);
    }
    // Surround, then the paper cone with its ribs, then the dust cap.
    const float surround = basket - 11.0f;
    // Each ring steps in from the last: surround radius 79, cone 71 and dust cap 22.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3632), c.x, c.y - surround, juce::Colour(0xff0e0d0c),
                                           c.x, c.y + surround, false));
    g.fillEllipse(Box(2.0f * surround, 2.0f * surround).withCentre(c));
    const float cone = surround - 8.0f;
    // A radial gradient from the centre: dark, darkest at 0.55 of the radius, then lighter at the
    // cone's edge.
    juce::ColourGradient paper(juce::Colour(0xff2a2623), c, juce::Colour(0xff4a433b), c.translated(cone, 0.0f), true);
    paper.addColour(0.55, juce::Colour(0xff211e1b));
    g.setGradientFill(paper);
    g.fillEllipse(Box(2.0f * cone, 2.0f * cone).withCentre(c));
    g.setColour(juce::Colours::black.withAlpha(0.25f));
    // The ribs fall at radii 24, 33, 42, 51, 60 and 69, each inside the cone's 71.
    for (float r = 24.0f; r < cone; r += 9.0f)
        g.drawEllipse(Box(2.0f * r, 2.0f * r).withCentre(c), 0.8f);
    const float cap = 22.0f;
    // A radial gradient off the centre, with its light side towards the upper left.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff5a544c), c.x - cap * 0.4f, c.y - cap * 0.6f,
                                           juce::Colour(0xff14120f), c.x + cap * 0.5f, c.y + cap, true));
    g.fillEllipse(Box(2.0f * cap, 2.0f * cap).withCentre(c));
    // A faint oval highlight up and left of the cap's centre.
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.fillEllipse(Box(cap, cap * 0.6f).withCentre(c.translated(-cap * 0.25f, -cap * 0.45f)));
}

juce::Image PanelPainter::background() const
{
    // Each step is drawn over the one before, so the order below sets what covers what.
    return Drawing::picture(650, 650, [this](juce::Graphics& g) {
        // The whole face starts as tolex; everything else is painted on top.
        tolex(g, { 0, 0, 650, 650 });
        amplifierRow(g);
        // The grille between the amplifier and the cabinet panel, with the maker's badge.
        const Box grille{ 14, 170, 622, 128 };
        // The black rounded box 2 pixels larger frames the grille cloth.
        g.setColour(juce::Colours::black);
        g.fillRoundedRectangle(grille.expanded(2.0f), 5.0f);
        Drawing::grilleCloth(g, grille);
        g.setColour(palette::creamDark.withAlpha(0.5f));
        g.drawRoundedRectangle(grille.reduced(2.0f), 4.0f, 1.5f);
        const Box badge{ 205, 208, 240, 52 };
        // A shadow 2 pixels below the badge, then the chrome rim and a tolex face 3 pixels inside
        // it.
        g.setColour(juce::Colours::black.withAlpha(0.5f));
        g.fillRoundedRectangle(badge.translated(0.0f, 2.0f), 8.0f);
        g.setGradientFill(juce::ColourGradient(palette::chrome, badge.getX(), badge.getY(), palette::chromeDark,
                                               badge.getX(), badge.getBottom(), false));
        g.fillRoundedRectangle(badge, 8.0f);
        g.setColour(palette::tolex);
        g.fillRoundedRectangle(badge.reduced(3.0f), 6.0f);
        Drawing::text(g, "Durovex Corvantis", badge.translated(0.0f, -1.0f), fonts_.logo(26.0f), palette::lettering);
        // The cabinet panel and speakers come after the grille and badge; each speaker is clipped
        // to its own pad.
        cabinetPanel(g);
        speakerCabinet(g, kPadA, kConeCentreA);
        speakerCabinet(g, kPadB, kConeCentreB);
        // The divider is drawn after both cabinets so that it stays on top of them.
        g.setColour(juce::Colours::black);
        g.drawLine(325.0f, 402.0f, 325.0f, 650.0f, 2.0f);
    });
}

juce::Image PanelPainter::inputBar() const
{
    // The input bar is 650 x 30, in the same coordinates as its control boxes.
    return Drawing::picture(650, 30, [this](juce::Graphics& g) {
        bar(g);
        // Each menu box is sunk 1 pixel beyond its edges.
        for (const auto& menu : { kInputChannelMenu, kPresetMenu, kOversamplingMenu })
            Drawing::inset(g, menu.expanded(1.0f), 3.0f);
        label(g, "GATE", above(kGateSwitch, 10.0f, 1.0f), 8.0f);
        // Each knob name is 4 pixels narrower on each side than above() makes it: 23 pixels for a
        // 15-pixel knob.
        for (int k = 0; k < 3; ++k)
            Drawing::text(g, kGateKnobNames[k], above(kGateKnobs[k], 9.0f, 1.0f).reduced(4.0f, 0.0f),
                          fonts_.condensed(7.0f), palette::lettering);
    });
}

// The output bar is 650 x 30, in the coordinates of its control boxes.
juce::Image PanelPainter::outputBar() const
{
    return Drawing::picture(650, 30, [this](juce::Graphics& g) {
        bar(g);
        // The about button is an invisible area over the maker's name.
        Drawing::text(g, "Durovex", kAboutArea.withWidth(52.0f), fonts_.logo(13.0f), palette::lettering,
                      juce::Justification::centredLeft);
        // ABOUT starts 54 pixels in, just after the 52-pixel logo text.
        Drawing::text(g, "ABOUT", kAboutArea.withTrimmedLeft(54.0f), fonts_.condensed(7.0f), palette::letteringDim,
                      juce::Justification::centredLeft);
        Drawing::inset(g, kIrMenu.expanded(1.0f), 3.0f);
        // IR is drawn inside the menu's inset, 3 pixels from its left edge.
        Drawing::text(g, "IR", kIrMenu.withWidth(16.0f).translated(3.0f, 0.0f), fonts_.condensed(8.0f),
                      palette::letteringDim, juce::Justification::centredLeft);
        label(g, "FILTER", above(kFilterSwitch, 10.0f, 1.0f), 8.0f);
        Drawing::text(g, "HP", above(kHpKnob, 9.0f, 1.0f).reduced(4.0f, 0.0f), fonts_.condensed(7.0f), palette::lettering);
        Drawing::text(g, "LP", above(kLpKnob, 9.0f, 1.0f).reduced(4.0f, 0.0f), fonts_.condensed(7.0f), palette::lettering);
        // CLIP sits half a pixel below the LED and is narrowed by 6 on each side.
        Drawing::text(g, "CLIP", below(kClipLed, 7.0f, 0.5f).reduced(6.0f, 0.0f), fonts_.condensed(6.0f),
                      palette::letteringDim);
        // OUT is written 3 pixels right of the knob.
        Drawing::text(g, "OUT", kOutputKnob.withX(kOutputKnob.getRight() + 3.0f).withWidth(38.0f), fonts_.condensed(9.0f),
                      palette::lettering, juce::Justification::centredLeft);
    });
}

juce::Image PanelPainter::selectorBackground() const
{
    // A single inset that fills the whole 240 x 21 picture; the lambda uses no fonts, so it
    // captures nothing.
    return Drawing::picture(240, 21, [](juce::Graphics& g) { Drawing::inset(g, { 240.0f, 21.0f }, 4.0f); });
}

namespace
{
// A slider groove across the top nine rows, where the handle runs, with ticks below it.
void groove(juce::Graphics& g, float x, float width)
{
    Drawing::inset(g, { x, 2.0f, width, 5.0f }, 2.5f);
    g.setColour(palette::letteringDim);
    // Five ticks from 5 pixels inside each end. The middle one, t == 2, runs a row longer to mark
    // the centre; a width of 116 puts ticks at x + 5, 31.5, 58, 84.5 and 111.
    for (int t = 0; t <= 4; ++t)
    {
        const float tx = x + 5.0f + (width - 10.0f) * (float) t / 4.0f;
        g.drawLine(tx, 9.0f, tx, t == 2 ? 12.0f : 11.0f, 1.0f);
    }
}
} // namespace

juce::Image PanelPainter::micMixBackground() const
{
    return Drawing::picture(292, 21, [this](juce::Graphics& g) {
        // One groove across the full 292-pixel width.
        groove(g, 0.0f, 292.0f);
        const auto font = fonts_.condensed(8.0f);
        Drawing::text(g, "MIC A", { 0.0f, 12.0f, 60.0f, 9.0f }, font, palette::lettering, juce::Justification::centredLeft);
        // Centred in x 116 to 176, which is centred in the 292-pixel picture.
        Drawing::text(g, "MIX", { 116.0f, 12.0f, 60.0f, 9.0f }, font, palette::lettering);
        Drawing::text(g, "MIC B", { 232.0f, 12.0f, 60.0f, 9.0f }, font, palette::lettering, juce::Justification::centredRight);
    });
}

juce::Image PanelPainter::micVolPanBackground(bool sideA) const
{
    // Two 116-wide grooves side by side; side A puts VOLUME on the left and PAN on the right, and
    // side B swaps them.
    return Drawing::picture(240, 21, [this, sideA](juce::Graphics& g) {
        const auto font = fonts_.condensed(8.0f);
        // The right groove starts at x 125 on side A and at x 124 on side B.
        const float left = 0.0f, right = sideA ? 125.0f : 124.0f;
        groove(g, left, 116.0f);
        groove(g, right, 116.0f);
        Drawing::text(g, sideA ? "VOLUME" : "PAN", { left, 12.0f, 116.0f, 9.0f }, font, palette::lettering);
        Drawing::text(g, sideA ? "PAN" : "VOLUME", { right, 12.0f, 116.0f, 9.0f }, font, palette::lettering);
    });
}

juce::Image PanelPainter::cabinetCentreIcon() const
{
    // A 28 x 35 icon with a 2-pixel margin around the cabinet box.
    return Drawing::picture(28, 35, [](juce::Graphics& g) {
        // A small speaker cabinet: the panel's emblem between the two sides.
        const Box box{ 2.0f, 2.0f, 24.0f, 31.0f };
        g.setColour(juce::Colours::black);
        g.fillRoundedRectangle(box.expanded(1.0f), 3.0f);
        Drawing::grilleCloth(g, box.reduced(2.0f));
        g.setColour(palette::creamDark);
        g.drawRoundedRectangle(box, 3.0f, 1.2f);
        // The speaker circle is centred 2 pixels below the box centre, leaving room for the bar at
        // the top.
        const juce::Point<float> c = box.getCentre().translated(0.0f, 2.0f);
        g.setColour(palette::plateEdge);
        g.fillEllipse(Box(18.0f, 18.0f).withCentre(c));
        g.setColour(palette::chromeDark);
        g.drawEllipse(Box(18.0f, 18.0f).withCentre(c), 1.0f);
        // A small amber dot marks the centre of the speaker.
        g.setColour(palette::amber);
        g.fillEllipse(Box(5.0f, 5.0f).withCentre(c));
        g.setColour(palette::lettering);
        // The light bar near the top edge of the cabinet.
        g.fillRoundedRectangle(box.getX() + 7.0f, box.getY() + 3.0f, 10.0f, 2.0f, 1.0f);
    });
}
