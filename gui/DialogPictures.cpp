/*
 * Turns the embedded pictures into images, either decoded fresh or shared through the process-wide
 * cache, and picks a button strip by type. A picture absent from the build gives a null image, and
 * setSizeFrom then uses the fallback size.
 */
#include "DialogPictures.h"

namespace DialogPictures
{
juce::Image load(Picture picture)
{
    const PictureData data = pictureData(picture);
    if (data.data == nullptr || data.size == 0)
        return {};
    return juce::ImageFileFormat::loadFrom(data.data, data.size);
}

juce::Image loadCached(Picture picture) { return loadCached(pictureData(picture)); }

juce::Image loadCached(const PictureData& data)
{
    if (data.data == nullptr || data.size == 0)
        return {};
    return juce::ImageCache::getFromMemory(data.data, (int) data.size);
}

Picture buttonStrip(int buttonImageType)
{
    // Any type other than 3, 5 or 8 falls to the default strip, so an unknown type still gets a
    // picture.
    switch (buttonImageType)
    {
        case 3: return Picture::buttonStripA;
        case 5: return Picture::buttonStripB;
        case 8: return Picture::buttonStripC;
        default: return Picture::buttonStripD;
    }
}

void setSizeFrom(juce::Component& component, const juce::Image& image, int fallbackWidth, int fallbackHeight)
{
    if (image.isValid())
        component.setSize(image.getWidth(), image.getHeight());
    else
        component.setSize(fallbackWidth, fallbackHeight);
}
}
