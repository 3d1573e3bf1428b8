/*
 * Paints the dialog pictures, each returned as a fresh image from Drawing::picture or
 * Drawing::filmstrip, with a lambda that draws at fixed pixel sizes. Fonts come from the
 * PictureFonts passed in, which is held by reference, so that object must outlive the painter.
 * Each method fetches its fonts before building the lambda and captures them by value. The two
 * icons share roundIcon and differ only in their colour and sign.
 */
#include "DialogPainter.h"

#include "Drawing.h"
#include "Palette.h"

namespace
{
using Box = juce::Rectangle<float>;
}

DialogPainter::DialogPainter(const PictureFonts& fonts) : fonts_(fonts) {}

juce::Image DialogPainter::dialogBackground() const
{
    return Drawing::picture(486, 200, [](juce::Graphics& g) {
        const auto all = juce::Rectangle<float>(486.0f, 200.0f);
        g.setColour(palette::tolex);
        g.fillRoundedRectangle(all, 8.0f);
        g.setColour(palette::amber.withAlpha(0.8f));
        g.drawRoundedRectangle(all.reduced(2.5f), 7.0f, 1.5f);
        // The cream card starts 5 pixels in, so on the 486 x 200 image it spans x 5 to 481 and y 5
        // to 195, inside the amber border stroked 2.5 pixels in.
        const auto card = all.reduced(5.0f);
        g.setGradientFill(juce::ColourGradient(palette::cream, 0.0f, card.getY(), palette::creamDark, 0.0f,
                                               card.getBottom(), false));
        g.fillRoundedRectangle(card, 5.0f);
        // The button row sits on a darker band.
        g.setColour(palette::ink.withAlpha(0.08f));
        // The band runs from y 148 to 191 and from x 11 to 475, which keeps it clear of the card's
        // rounded corners. The line at y 148 marks its top edge.
        g.fillRect(card.withTop(148.0f).reduced(6.0f, 0.0f).withTrimmedBottom(4.0f));
        g.setColour(palette::ink.withAlpha(0.2f));
        g.drawLine(card.getX() + 10.0f, 148.0f, card.getRight() - 10.0f, 148.0f, 1.0f);
        // The screws sit 14 pixels in from each corner: 472 is 486 - 14 and 186 is 200 - 14.
        for (const auto corner : { juce::Point<float>(14.0f, 14.0f), { 472.0f, 14.0f }, { 14.0f, 186.0f }, { 472.0f, 186.0f } })
            Drawing::screw(g, corner, 4.0f);
    });
}

juce::Image DialogPainter::roundIcon(juce::Colour colour, const juce::String& sign) const
{
    const auto font = fonts_.bold(34.0f);
    return Drawing::picture(50, 50, [colour, sign, font](juce::Graphics& g) {
        // The disc fills the 50 pixel square less 2 pixels on each side, which leaves room for the
        // shadow drawn 1.5 pixels lower.
        const auto disc = juce::Rectangle<float>(50.0f, 50.0f).reduced(2.0f);
        g.setColour(juce::Colours::black.withAlpha(0.35f));
        g.fillEllipse(disc.translated(0.0f, 1.5f));
        g.setGradientFill(juce::ColourGradient(colour.brighter(0.4f), disc.getCentreX(), disc.getY(),
                                               colour.darker(0.4f), disc.getCentreX(), disc.getBottom(), false));
        g.fillEllipse(disc);
        g.setColour(palette::ink);
        g.drawEllipse(disc.reduced(0.5f), 1.2f);
        // The sign is drawn in white with the 34 point bold font and is nudged 1 pixel down inside
        // the disc.
        Drawing::text(g, sign, disc.translated(0.0f, 1.0f), font, juce::Colours::white);
    });
}

juce::Image DialogPainter::warningIcon() const
{
    return roundIcon(palette::amber.darker(0.1f), "!");
}

juce::Image DialogPainter::infoIcon() const
{
    return roundIcon(juce::Colour(0xff3a78b8), "i");
}

juce::Image DialogPainter::buttonStrip(const juce::String& caption) const
{
    const auto font = fonts_.bold(13.0f);
    // Frame 0 is released and frame 1 pressed, so the strip is 30 x 2 = 60 pixels high. A pressed
    // frame moves the caption down 1 pixel along with the face and turns it amber.
    return Drawing::filmstrip(108, 30, 2, [caption, font](juce::Graphics& g, int frame) {
        const bool pressed = frame == 1;
        const auto area = juce::Rectangle<float>(108.0f, 30.0f).reduced(1.0f);
        Drawing::buttonFace(g, area, 6.0f, pressed);
        Drawing::text(g, caption, area.translated(0.0f, pressed ? 1.0f : 0.0f), font,
                      pressed ? palette::amber : palette::lettering);
    });
}

juce::Image DialogPainter::aboutPicture() const
{
    const auto logo = fonts_.logo(40.0f);
    const auto heading = fonts_.bold(13.0f);
    const auto body = fonts_.regular(12.0f);
    // The [=] capture copies the three fonts into the lambda.
    return Drawing::picture(460, 381, [=](juce::Graphics& g) {
        const auto all = juce::Rectangle<float>(460.0f, 381.0f);
        g.setColour(palette::tolex);
        g.fillRoundedRectangle(all, 10.0f);
        g.setColour(palette::amber.withAlpha(0.8f));
        g.drawRoundedRectangle(all.reduced(3.0f), 8.0f, 1.5f);
        const auto card = all.reduced(8.0f);
        g.setGradientFill(juce::ColourGradient(palette::cream, 0.0f, card.getY(), palette::creamDark, 0.0f,
                                               card.getBottom(), false));
        g.fillRoundedRectangle(card, 6.0f);
        // A black name plate across the top, as on the amplifier's face.
        const auto nameplate = juce::Rectangle<float>(20.0f, 20.0f, 420.0f, 72.0f);
        g.setColour(palette::tolex);
        g.fillRoundedRectangle(nameplate, 6.0f);
        Drawing::text(g, "Durovex Corvantis", nameplate.translated(0.0f, -2.0f), logo, palette::lettering);
        // The word ends at x 80 and is aligned bottom-right, so it leads into the empty field from
        // x 85 to 185. The rule drawn at y 121.5 underlines that field.
        Drawing::text(g, "VERSION", { 20.0f, 105.0f, 60.0f, 16.0f }, heading, palette::ink,
                      juce::Justification::bottomRight);
        g.setColour(palette::ink.withAlpha(0.35f));
        g.drawLine(85.0f, 121.5f, 300.0f, 121.5f, 1.0f);
        const juce::StringArray lines{ "Valve amplifier and speaker cabinet simulator",
                                       "",
                                       "Three amplifier models, each with a normal",
                                       "and a vibrato channel, five speaker cabinets,",
                                       "seven microphones you place with the mouse,",
                                       "your own impulse responses, noise gate,",
                                       "output filter and limiter." };
        float y = 140.0f;
        for (const auto& line : lines)
        {
            // Lines start at y 140 and step by 19, so the seventh line ends at y 272. Any line
            // equal to the first is drawn in the heading font, which here is only the first line.
            Drawing::text(g, line, { 40.0f, y, 380.0f, 18.0f }, line == lines[0] ? heading : body, palette::ink,
                          juce::Justification::centredLeft);
            y += 19.0f;
        }
        Drawing::text(g, "Click anywhere to close", { 20.0f, 340.0f, 420.0f, 18.0f }, body,
                      palette::ink.withAlpha(0.6f));
        // Only two screws are drawn, 18 pixels in from the bottom corners (363 is 381 - 18),
        // because the nameplate covers the top.
        for (const auto corner : { juce::Point<float>(18.0f, 363.0f), { 442.0f, 363.0f } })
            Drawing::screw(g, corner, 4.5f);
    });
}

juce::Image DialogPainter::browserBackground() const
{
    return Drawing::picture(640, 480, [](juce::Graphics& g) {
        g.fillAll(palette::tolex);
        // The editor shows the panel 610 pixels wide; the frame follows what is seen.
        const Box shown{ 0.0f, 0.0f, 610.0f, 480.0f };
        Drawing::grilleCloth(g, shown.withHeight(50.0f).reduced(4.0f));
        // The 220 pixel plate starts at x 195, so its centre is at 305, half of 610.
        Drawing::plate(g, { 195.0f, 6.0f, 220.0f, 38.0f }, 6.0f);
        // The list area: light, since the file list draws black text.
        g.setColour(palette::cream);
        g.fillRect(shown.withTop(50.0f).withBottom(425.0f));
        // The bottom plate fills from y 425 to the foot of the image, less 2 pixels at top and
        // bottom and 4 pixels at the sides.
        Drawing::plate(g, shown.withTop(425.0f).reduced(4.0f, 2.0f), 6.0f);
        g.setColour(palette::amber.withAlpha(0.6f));
        g.drawRect(shown, 2.0f);
    });
}

juce::Image DialogPainter::browserTitle(const juce::String& title) const
{
    const auto font = fonts_.bold(15.0f);
    // The title uses Drawing::text's default centred justification within the 100 x 20 image.
    return Drawing::picture(100, 20, [title, font](juce::Graphics& g) {
        Drawing::text(g, title, { 100.0f, 20.0f }, font, palette::lettering);
    });
}
