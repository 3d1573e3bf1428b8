/*
 * Holds the drawing steps that all the painters share. filmstrip creates a transparent software
 * ARGB image and calls the frame painter once per frame, in order. Each call is clipped to its
 * frame and has its origin moved to the frame's top-left corner, and picture is simply a one-frame
 * strip. The other functions draw one part of the face at the area or centre they are given. Apart
 * from grilleCloth, they leave their last colour or fill set on the Graphics, so a caller must set
 * its own colour before drawing again.
 */
#include "Drawing.h"

#include "Palette.h"

juce::Image Drawing::filmstrip(int width, int frameHeight, int frames, const FramePainter& paintFrame)
{
    juce::Image strip(juce::Image::ARGB, width, frameHeight * frames, true, juce::SoftwareImageType());
    juce::Graphics g(strip);
    for (int frame = 0; frame < frames; ++frame)
    {
        // The saved state is restored at the end of each pass, so every frame clips from the full
        // image again. Without it the clips would intersect, and the second frame would get no
        // area at all.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, frame * frameHeight, width, frameHeight);
        // The clip is given in image pixels before the origin moves. For frameHeight 30, frame 1
        // clips to rows 30 to 59, and the painter then draws at rows 0 to 29.
        g.setOrigin(0, frame * frameHeight);
        paintFrame(g, frame);
    }
    return strip;
}

juce::Image Drawing::picture(int width, int height, const std::function<void(juce::Graphics&)>& paint)
{
    // paint is captured by reference, which holds because filmstrip calls it before returning.
    return filmstrip(width, height, 1, [&paint](juce::Graphics& g, int) { paint(g); });
}

void Drawing::plate(juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour(palette::plateEdge);
    g.fillRoundedRectangle(area, corner);
    const auto face = area.reduced(1.0f);
    g.setGradientFill(juce::ColourGradient(palette::plateLight, face.getX(), face.getY(), palette::plate, face.getX(),
                                           face.getBottom(), false));
    // The face sits 1 pixel inside the edge, so its corner radius is 1 smaller, clamped at zero
    // for corners below 1.
    g.fillRoundedRectangle(face, juce::jmax(0.0f, corner - 1.0f));
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    // The highlight line starts and ends a corner's width in from each side, which keeps it on the
    // flat part of the top edge.
    g.drawLine(face.getX() + corner, face.getY() + 0.5f, face.getRight() - corner, face.getY() + 0.5f, 1.0f);
}

void Drawing::inset(juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour(palette::displayEdge.withAlpha(0.8f));
    g.fillRoundedRectangle(area, corner);
    const auto window = area.reduced(1.0f);
    g.setGradientFill(juce::ColourGradient(juce::Colours::black, window.getX(), window.getY(), palette::display,
                                           window.getX(), window.getBottom(), false));
    g.fillRoundedRectangle(window, juce::jmax(0.0f, corner - 1.0f));
}

void Drawing::lamp(juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit)
{
    if (lit)
    {
        // The glow fades to transparent at 1.9 radii. The ellipse filled with it is 3.8 radii
        // across, so the fade ends exactly at its rim.
        juce::ColourGradient glow(colour.withAlpha(0.55f), centre, colour.withAlpha(0.0f),
                                  centre.translated(radius * 1.9f, 0.0f), true);
        g.setGradientFill(glow);
        g.fillEllipse(juce::Rectangle<float>(radius * 3.8f, radius * 3.8f).withCentre(centre));
    }
    const auto lens = juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);
    g.setColour(juce::Colours::black);
    g.fillEllipse(lens.expanded(0.8f));
    // Unlit lamps keep their hue but darken to 0.3 brightness at the core and 0.15 at the rim.
    const auto core = lit ? colour.brighter(0.6f) : colour.withMultipliedBrightness(0.3f);
    const auto rim = lit ? colour : colour.withMultipliedBrightness(0.15f);
    // The lens gradient is radial from a point up and to the left of centre, lighting the lamp
    // from the top left. The white highlight drawn next sits on the same side.
    g.setGradientFill(juce::ColourGradient(core, centre.translated(-radius * 0.3f, -radius * 0.3f), rim,
                                           centre.translated(radius, radius), true));
    g.fillEllipse(lens);
    g.setColour(juce::Colours::white.withAlpha(lit ? 0.7f : 0.25f));
    g.fillEllipse(juce::Rectangle<float>(radius * 0.7f, radius * 0.5f)
                      .withCentre(centre.translated(-radius * 0.3f, -radius * 0.45f)));
}

void Drawing::screw(juce::Graphics& g, juce::Point<float> centre, float radius)
{
    const auto head = juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(centre);
    g.setGradientFill(juce::ColourGradient(palette::chrome, head.getX(), head.getY(), palette::chromeDark,
                                           head.getRight(), head.getBottom(), false));
    g.fillEllipse(head);
    g.setColour(palette::plateEdge);
    g.drawEllipse(head, 0.6f);
    // The slot is a diagonal line reaching 0.7 radii each way and at least 0.8 pixels thick. For
    // radius 4 it is 1.2 pixels thick and runs from (-2.8, +1.2) to (+2.8, -1.2) relative to the
    // centre.
    g.drawLine(centre.x - radius * 0.7f, centre.y + radius * 0.3f, centre.x + radius * 0.7f,
               centre.y - radius * 0.3f, juce::jmax(0.8f, radius * 0.3f));
}

void Drawing::text(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                   juce::Colour colour, juce::Justification justification)
{
    g.setFont(font);
    g.setColour(colour);
    // Text that does not fit is cut off rather than ended with an ellipsis.
    g.drawText(text, area, justification, false);
}

void Drawing::grilleCloth(juce::Graphics& g, juce::Rectangle<float> area)
{
    juce::Graphics::ScopedSaveState state(g);
    // The clip is rounded outwards to whole pixels. The threads below overrun the area, and the
    // clip trims them, while the saved state keeps that clip from outliving this call.
    g.reduceClipRegion(area.getSmallestIntegerContainer());
    g.setColour(palette::grille);
    g.fillRect(area);
    // Two sets of diagonal threads make the weave.
    g.setColour(palette::grilleThread);
    const float span = area.getWidth() + area.getHeight();
    // Each thread moves the area's height across while running its height down, so it lies at 45
    // degrees, and threads are spaced 4 pixels apart. Starting d at minus the height lets the
    // first threads enter from the left, so the left corners are covered too.
    for (float d = -area.getHeight(); d < span; d += 4.0f)
    {
        g.drawLine(area.getX() + d, area.getY(), area.getX() + d + area.getHeight(), area.getBottom(), 1.1f);
        g.drawLine(area.getX() + d, area.getBottom(), area.getX() + d + area.getHeight(), area.getY(), 0.6f);
    }
}

void Drawing::arrow(juce::Graphics& g, juce::Rectangle<float> area, bool pointsRight, juce::Colour colour)
{
    juce::Path p;
    if (pointsRight)
        p.addTriangle(area.getX(), area.getY(), area.getRight(), area.getCentreY(), area.getX(), area.getBottom());
    else
        p.addTriangle(area.getRight(), area.getY(), area.getX(), area.getCentreY(), area.getRight(), area.getBottom());
    g.setColour(colour);
    g.fillPath(p);
}

void Drawing::buttonFace(juce::Graphics& g, juce::Rectangle<float> area, float corner, bool pressed)
{
    g.setColour(juce::Colours::black);
    g.fillRoundedRectangle(area, corner);
    // A pressed face drops half a pixel while keeping its 1 pixel black margin on the other sides.
    const auto face = area.reduced(1.0f).translated(0.0f, pressed ? 0.5f : 0.0f);
    const auto top = pressed ? palette::plate.darker(0.4f) : palette::plateLight.brighter(0.15f);
    const auto bottom = pressed ? palette::plate.darker(0.1f) : palette::plate.darker(0.3f);
    g.setGradientFill(juce::ColourGradient(top, face.getX(), face.getY(), bottom, face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle(face, juce::jmax(0.0f, corner - 1.0f));
    // Only the released face gets the top highlight.
    if (!pressed)
    {
        g.setColour(juce::Colours::white.withAlpha(0.18f));
        g.drawLine(face.getX() + corner, face.getY() + 0.6f, face.getRight() - corner, face.getY() + 0.6f, 0.8f);
    }
}
