/*
 * Decodes every embedded picture and checks it against a table of its stated width, height and
 * frame count, with frames stacked top to bottom in one strip. Each table row becomes one
 * parameterised case of EmbeddedPicture, named by its name field, and the rows with more than one
 * frame are fed again to EmbeddedStrip, which compares frames with each other. Two plain tests
 * check that the window face and its bars are fully opaque, and that asking for a picture outside
 * the list yields no data.
 */
#include "PictureTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One row of the table: the full strip's size in pixels and how many equal frames it holds, so one
// frame is height / frames rows tall.
struct Format
{
    Picture picture;
    const char* name;
    int width;
    int height;
    int frames;
};

// The sizes and frame counts the editor, the dialogs and the browsers rely on.
const Format kFormats[] = {
    { Picture::background, "background", 650, 650, 1 },
    { Picture::inputBar, "inputBar", 650, 30, 1 },
    { Picture::outputBar, "outputBar", 650, 30, 1 },
    { Picture::volumeKnob, "volumeKnob", 26, 1326, 51 },
    { Picture::inputMeter, "inputMeter", 46, 160, 10 },
    { Picture::fileButton, "fileButton", 29, 36, 2 },
    { Picture::previousButton, "previousButton", 14, 32, 2 },
    { Picture::nextButton, "nextButton", 14, 32, 2 },
    { Picture::presetABButton, "presetABButton", 47, 40, 2 },
    { Picture::presetCopyAToB, "presetCopyAToB", 47, 40, 2 },
    { Picture::presetCopyBToA, "presetCopyBToA", 47, 40, 2 },
    { Picture::smallSwitch, "smallSwitch", 32, 24, 2 },
    { Picture::smallKnob, "smallKnob", 15, 765, 51 },
    { Picture::cabinetPanelButton, "cabinetPanelButton", 29, 38, 2 },
    { Picture::onBypassButton, "onBypassButton", 21, 42, 2 },
    { Picture::ampOnSwitch, "ampOnSwitch", 60, 90, 2 },
    { Picture::ampTypeSwitch, "ampTypeSwitch", 40, 135, 3 },
    { Picture::ampChannelSwitch, "ampChannelSwitch", 40, 90, 2 },
    { Picture::ampLowKnob, "ampLowKnob", 32, 4242, 101 },
    { Picture::ampMidKnob, "ampMidKnob", 32, 4242, 101 },
    { Picture::ampHighKnob, "ampHighKnob", 33, 4242, 101 },
    { Picture::ampVolumeKnob, "ampVolumeKnob", 33, 4242, 101 },
    { Picture::ampBrightSwitch, "ampBrightSwitch", 40, 90, 2 },
    { Picture::ampBiasKnob, "ampBiasKnob", 16, 1717, 101 },
    { Picture::ampSagKnob, "ampSagKnob", 16, 1717, 101 },
    { Picture::cabinetCentreIcon, "cabinetCentreIcon", 28, 35, 1 },
    { Picture::stereoCabinetSwitch, "stereoCabinetSwitch", 24, 40, 2 },
    { Picture::cabinetOnButton, "cabinetOnButton", 20, 40, 2 },
    { Picture::selectorBackground, "selectorBackground", 240, 21, 1 },
    { Picture::micPhaseButton, "micPhaseButton", 20, 40, 2 },
    { Picture::micAngledButtonA, "micAngledButtonA", 20, 40, 2 },
    { Picture::micAngledButtonB, "micAngledButtonB", 20, 40, 2 },
    { Picture::micMixBackground, "micMixBackground", 292, 21, 1 },
    { Picture::sliderHandle, "sliderHandle", 10, 8, 1 },
    { Picture::micVolPanBackgroundA, "micVolPanBackgroundA", 240, 21, 1 },
    { Picture::micVolPanBackgroundB, "micVolPanBackgroundB", 240, 21, 1 },
    { Picture::irResampleButton, "irResampleButton", 27, 36, 2 },
    { Picture::irLoadButton, "irLoadButton", 20, 40, 2 },
    { Picture::irUnloadButton, "irUnloadButton", 20, 40, 2 },
    { Picture::irPreviousButton, "irPreviousButton", 14, 40, 2 },
    { Picture::irNextButton, "irNextButton", 14, 40, 2 },
    { Picture::limiterButton, "limiterButton", 27, 36, 2 },
    { Picture::clipLed, "clipLed", 13, 26, 2 },
    { Picture::dialogBackground, "dialogBackground", 486, 200, 1 },
    { Picture::messageIcon, "messageIcon", 50, 50, 1 },
    { Picture::messageIconType4, "messageIconType4", 50, 50, 1 },
    { Picture::buttonStripA, "buttonStripA", 108, 60, 2 },
    { Picture::buttonStripB, "buttonStripB", 108, 60, 2 },
    { Picture::buttonStripC, "buttonStripC", 108, 60, 2 },
    { Picture::buttonStripD, "buttonStripD", 108, 60, 2 },
    { Picture::aboutPicture, "aboutPicture", 460, 381, 1 },
    { Picture::browserBackground, "browserBackground", 640, 480, 1 },
    { Picture::browserTitleSave, "browserTitleSave", 100, 20, 1 },
    { Picture::browserTitleLoadIr, "browserTitleLoadIr", 100, 20, 1 },
};
// The table's length must equal Picture::count, so a new picture without a row fails to compile;
// only the count is checked, not that the rows follow the enum's order.
static_assert(sizeof(kFormats) / sizeof(kFormats[0]) == (size_t) Picture::count, "every picture has a format");

// Lets GoogleTest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const Format& f, std::ostream* out)
{
    *out << f.name;
}

class EmbeddedPicture : public testing::TestWithParam<Format>
{
};

TEST_P(EmbeddedPicture, DecodesToItsStatedSize)
{
    const auto& f = GetParam();
    const auto image = decodePicture(pictureData(f.picture));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), f.width);
    EXPECT_EQ(image.getHeight(), f.height);
    // The frames must split the height evenly, as the other tests index a frame at frame * (height
    // / frames); volumeKnob, for example, gives 1326 / 51 = 26 rows per frame.
    EXPECT_EQ(f.height % f.frames, 0);
}

// Single-frame pictures have no neighbour to compare, so only rows with frames > 1 go to
// EmbeddedStrip.
std::vector<Format> strips()
{
    std::vector<Format> result;
    for (const auto& f : kFormats)
        if (f.frames > 1)
            result.push_back(f);
    return result;
}

// GoogleTest takes this as the case's name, so each name field must be unique and made of letters,
// digits or underscores.
std::string formatName(const testing::TestParamInfo<Format>& info)
{
    return info.param.name;
}

// A suite of its own so it can be instantiated with strips() alone while reusing the Format
// parameter.
class EmbeddedStrip : public EmbeddedPicture
{
};

TEST_P(EmbeddedStrip, FramesShowDifferentStates)
{
    const auto& f = GetParam();
    const auto image = decodePicture(pictureData(f.picture));
    ASSERT_TRUE(image.isValid());
    const int frameHeight = f.height / f.frames;
    // For a two-frame switch this is the same pair the loop below checks; for knobs it also
    // catches a strip that turns full circle back to its start.
    EXPECT_FALSE(framesEqual(image, frameHeight, 0, f.frames - 1)) << "first and last frame";
    // Knobs turn by a few degrees per frame: no two neighbours may look the same, or a drag
    // would stall on screen.
    for (int frame = 1; frame < f.frames; ++frame)
        EXPECT_FALSE(framesEqual(image, frameHeight, frame - 1, frame)) << "frames " << frame - 1 << " and " << frame;
}

TEST_P(EmbeddedPicture, IsNotBlank)
{
    const auto& f = GetParam();
    const auto image = decodePicture(pictureData(f.picture));
    ASSERT_TRUE(image.isValid());
    const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    const int frameHeight = f.height / f.frames;
    for (int frame = 0; frame < f.frames; ++frame)
    {
        int opaque = 0;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < f.width; ++x)
                opaque += bits.getPixelColour(x, frame * frameHeight + y).getAlpha() > 128 ? 1 : 0;
        // More than one fiftieth of each frame must be mostly opaque (alpha above 128); for
        // fileButton, a 29 by 18 frame gives 522 / 50 = 10, so at least 11 such pixels.
        EXPECT_GT(opaque, f.width * frameHeight / 50) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, EmbeddedPicture, testing::ValuesIn(kFormats), formatName);
INSTANTIATE_TEST_SUITE_P(EveryStrip, EmbeddedStrip, testing::ValuesIn(strips()), formatName);

TEST(EmbeddedPictures, OpaqueFacesCoverTheWholeWindowAndBars)
{
    // The window face and both bars are drawn as backgrounds, so every pixel must be alpha 255;
    // ASSERT stops at the first pixel that is not, reporting its position.
    for (const auto picture : { Picture::background, Picture::inputBar, Picture::outputBar })
    {
        const auto image = decodePicture(pictureData(picture));
        ASSERT_TRUE(image.isValid());
        const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ(bits.getPixelColour(x, y).getAlpha(), 255) << x << ", " << y;
    }
}

TEST(EmbeddedPictures, OutsideTheListAreEmpty)
{
    // Picture::count lies one past the last picture, and mic types 0 and 8 lie just outside the 1
    // to 7 the pad tests use; each must give empty data rather than a neighbour's bytes.
    EXPECT_EQ(pictureData(Picture::count).data, nullptr);
    EXPECT_EQ(micPadPictureData(true, 0, false).size, 0u);
    EXPECT_EQ(micPadPictureData(false, 8, true).size, 0u);
}
} // namespace
