#include "PictureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kFrameWidth = 325;
constexpr int kFrameHeight = 248;
constexpr int kFrames = 33;

struct Pad
{
    bool padA;
    int micType;
    bool angled;
    int hitWidth;
    int hitHeight;
    int originY;
    int travelY;
};

// Hit size, vertical origin and travel of every pad picture.
const Pad kPads[] = {
    { true, 1, false, 52, 130, 15, 160 },  { true, 1, true, 162, 130, 15, 160 },
    { true, 2, false, 65, 150, 15, 160 },  { true, 2, true, 185, 150, 15, 160 },
    { true, 3, false, 60, 180, 15, 160 },  { true, 3, true, 240, 180, 15, 160 },
    { true, 4, false, 75, 120, 0, 165 },   { true, 4, true, 75, 120, 0, 165 },
    { true, 5, false, 65, 120, 0, 165 },   { true, 5, true, 65, 120, 0, 165 },
    { true, 6, false, 40, 130, 0, 160 },   { true, 6, true, 40, 130, 0, 160 },
    { true, 7, false, 48, 130, 0, 160 },   { true, 7, true, 48, 130, 0, 160 },
    { false, 1, false, 52, 130, 15, 160 }, { false, 1, true, 162, 130, 15, 160 },
    { false, 2, false, 65, 150, 15, 160 }, { false, 2, true, 185, 150, 15, 160 },
    { false, 3, false, 60, 180, 15, 160 }, { false, 3, true, 240, 180, 15, 160 },
    { false, 4, false, 75, 120, 0, 165 },  { false, 4, true, 75, 120, 0, 165 },
    { false, 5, false, 65, 120, 0, 165 },  { false, 5, true, 65, 120, 0, 165 },
    { false, 6, false, 40, 130, 0, 160 },  { false, 6, true, 40, 130, 0, 160 },
    { false, 7, false, 48, 130, 0, 160 },  { false, 7, true, 48, 130, 0, 160 },
};

std::string nameOf(const Pad& p)
{
    return std::string(p.padA ? "A" : "B") + std::to_string(p.micType) + (p.angled ? "Angled" : "Straight");
}

std::string padName(const testing::TestParamInfo<Pad>& info)
{
    return nameOf(info.param);
}

void PrintTo(const Pad& p, std::ostream* out)
{
    *out << nameOf(p);
}

// The smallest rectangle holding every visible pixel of a frame; empty when there is none.
juce::Rectangle<int> visibleBounds(const juce::Image& strip, int frame)
{
    const juce::Image::BitmapData bits(strip, juce::Image::BitmapData::readOnly);
    int left = kFrameWidth, top = kFrameHeight, right = -1, bottom = -1;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            if (bits.getPixelColour(x, frame * kFrameHeight + y).getAlpha() > 0)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

class MicPadPicture : public testing::TestWithParam<Pad>
{
protected:
    juce::Image strip() const
    {
        const auto& p = GetParam();
        return decodePicture(micPadPictureData(p.padA, p.micType, p.angled));
    }
};

TEST_P(MicPadPicture, IsAStripOfThirtyThreeFrames)
{
    const auto image = strip();
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), kFrameWidth);
    EXPECT_EQ(image.getHeight(), kFrames * kFrameHeight);
}

// The pad draws the frame ceil(32 y) at its origin while its hit area, which starts a drag,
// moves down by ceil(travelY y); sideways both move together, the mirrored pad A drawing the
// picture hitWidth - 325 pixels left of the hit area. Every vertical position the pad can
// hold (whole steps of 0.00001) must find the whole microphone under its hit area.
TEST_P(MicPadPicture, MicrophoneLiesInsideTheHitAreaAtEveryPosition)
{
    const auto& p = GetParam();
    const auto image = strip();
    ASSERT_TRUE(image.isValid());
    std::vector<juce::Rectangle<int>> bounds;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        bounds.push_back(visibleBounds(image, frame));
        ASSERT_FALSE(bounds.back().isEmpty()) << "frame " << frame << " shows no microphone";
    }
    const int hitLeft = p.padA ? kFrameWidth - p.hitWidth : 0;
    for (int step = 0; step <= 100000; ++step)
    {
        const float y = (float) step * 0.00001f;
        const int frame = (int) std::ceil((float) (kFrames - 1) * y);
        const int shift = (int) std::ceil((float) p.travelY * y);
        // In the frame's coordinates: the frame is drawn at originY, the hit area at originY + shift.
        const juce::Rectangle<int> hit(hitLeft, shift, p.hitWidth, p.hitHeight);
        const auto& b = bounds[(size_t) frame];
        ASSERT_TRUE(hit.contains(b)) << "position " << y << " frame " << frame << ": microphone " << b.toString()
                                     << " hit area " << hit.toString();
    }
}

TEST_P(MicPadPicture, MicrophoneMovesAwayWithTheDistance)
{
    const auto image = strip();
    ASSERT_TRUE(image.isValid());
    for (int frame = 1; frame < kFrames; ++frame)
    {
        EXPECT_FALSE(framesEqual(image, kFrameHeight, frame - 1, frame)) << "frames " << frame - 1 << ", " << frame;
        EXPECT_GE(visibleBounds(image, frame).getY(), visibleBounds(image, frame - 1).getY());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPad, MicPadPicture, testing::ValuesIn(kPads), padName);

TEST(MicPadPictures, StraightAndAngledMicrophonesDiffer)
{
    for (bool padA : { true, false })
        for (int type = 1; type <= 7; ++type)
        {
            const auto straight = decodePicture(micPadPictureData(padA, type, false));
            const auto angled = decodePicture(micPadPictureData(padA, type, true));
            ASSERT_TRUE(straight.isValid() && angled.isValid());
            EXPECT_NE(visibleBounds(straight, 0), visibleBounds(angled, 0)) << "type " << type;
        }
}
} // namespace
