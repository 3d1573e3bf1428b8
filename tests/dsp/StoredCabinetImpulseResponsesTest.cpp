/*
 * Holds the embedded cabinet impulse-response table to its addressing rules by comparing the
 * returned pointers with offsets computed straight from the table. A set code puts cabinet + 1 in
 * the tens digit and microphone + 1 in the units digit. Any invalid code falls back to the set of
 * code 41, and block indices are clamped to the twelve blocks of a set. The reload fixture checks
 * that a set is copied only when the selection changes or a reload is forced. The blend fixture
 * checks the six-block mix over axis and distance against hand-computed weights, bit for bit.
 */
#include "StoredCabinetImpulseResponses.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
const float* setStart(int cabinet, int microphone)
{
    // Sets are stored in order cabinet × 7 + microphone, and each one is 12 blocks of
    // storedIrLength floats. For example, cabinet 2, microphone 3 is set 17 and starts 204 blocks
    // in.
    return cabinetImpulseTable + static_cast<size_t>(12 * (7 * cabinet + microphone)) * storedIrLength;
}

bool sameBlock(const float* a, const float* b)
{
    // Compares raw bytes, so a block only matches if every float is bit-identical, including
    // signed zeros.
    return std::memcmp(a, b, sizeof(float) * storedIrLength) == 0;
}
} // namespace

TEST(StoredCabinetImpulseResponses, EmbeddedTableHasTheFullSize)
{
    EXPECT_EQ(cabinetImpulseTableBytes, 13762560u);
    EXPECT_EQ(cabinetImpulseTableFloats * sizeof(float), 13762560u);
}

TEST(StoredCabinetImpulseResponses, CodeAddressesCabinetTimesSevenPlusMicrophoneSet)
{
    for (int cabinet = 0; cabinet < 5; ++cabinet)
        for (int microphone = 0; microphone < 7; ++microphone)
            for (int block = 0; block < 12; ++block)
            {
                // For example, cabinet 2, microphone 3 gives 20 + 3 + 11 = 34, the same value
                // cabinetSetCode(2, 3) is expected to return.
                const int code = 10 * cabinet + microphone + 11;
                EXPECT_EQ(storedCabinetImpulseResponse(code, block),
                          setStart(cabinet, microphone) + block * storedIrLength)
                    << "code " << code << " block " << block;
            }
}

TEST(StoredCabinetImpulseResponses, InvalidCodesGiveTheSetOfCode41)
{
    // Covers units digits 0, 8 and 9, which name no microphone, tens digits outside 1 to 5,
    // negative codes and both int extremes.
    const int invalidCodes[] = {INT_MIN, -41, -11, 0, 1, 10, 18, 19, 20, 28, 30, 38, 40, 48,
                                50, 58, 60, 61, 67, 71, 99, 100, 141, INT_MAX};
    for (int code : invalidCodes)
        for (int block = 0; block < 12; ++block)
            EXPECT_EQ(storedCabinetImpulseResponse(code, block), storedCabinetImpulseResponse(41, block))
                << "code " << code;
    // The fallback code 41 decodes to cabinet 3, microphone 0.
    EXPECT_EQ(storedCabinetImpulseResponse(41, 0), setStart(3, 0));
    EXPECT_EQ(validatedCabinetCode(57), 57);
    // 58 would be microphone 7, one past the seven stored microphones, so it is replaced by 41.
    EXPECT_EQ(validatedCabinetCode(58), 41);
}

TEST(StoredCabinetImpulseResponses, BlockIndexIsKeptInsideTheSet)
{
    // Negative and too-large block indices are expected to be held at the first and last block
    // rather than wrap.
    EXPECT_EQ(storedCabinetImpulseResponse(23, -1), storedCabinetImpulseResponse(23, 0));
    EXPECT_EQ(storedCabinetImpulseResponse(23, 12), storedCabinetImpulseResponse(23, 11));
    EXPECT_EQ(storedCabinetImpulseResponse(23, INT_MAX), storedCabinetImpulseResponse(23, 11));
}

TEST(StoredCabinetImpulseResponses, OutOfRangeTypesSelectTheFallbackInsteadOfAnotherSet)
{
    EXPECT_EQ(cabinetSetCode(0, 0), 11);
    EXPECT_EQ(cabinetSetCode(4, 6), 57);
    EXPECT_EQ(cabinetSetCode(2, 3), 34);
    // 10 x 0 + 10 + 11 would be 21, a valid code of another cabinet.
    EXPECT_EQ(cabinetSetCode(0, 10), 41);
    // Microphone 7 is the first out-of-range index, so it must not roll over into the next
    // cabinet's code.
    EXPECT_EQ(cabinetSetCode(0, 7), 41);
    EXPECT_EQ(cabinetSetCode(5, 0), 41);
    EXPECT_EQ(cabinetSetCode(-1, 3), 41);
    EXPECT_EQ(cabinetSetCode(1, -1), 41);
}

class StoredSetReload : public ::testing::Test
{
protected:
    // One set is the size the reload function copies, so holdsSet compares the whole copy against
    // the table in one pass.
    static constexpr size_t setFloats = static_cast<size_t>(storedIrBlocksPerSet) * storedIrLength;

    bool holdsSet(int cabinet, int microphone) const
    {
        return std::memcmp(copy.data(), setStart(cabinet, microphone), sizeof(float) * setFloats) == 0;
    }

    // The 123.0f fill makes a copy that never happened show up as a mismatch in holdsSet.
    std::vector<float> copy = std::vector<float>(setFloats, 123.0f);
    int loadedCabinet = 0;
    // No valid set has microphone −1, so the first call always counts as a change, even for
    // cabinet 0.
    int loadedMicrophone = -1;
    // The forced-reload flag is consumed: after a forced copy the function is expected to clear
    // it.
    bool reload = false;
};

TEST_F(StoredSetReload, FirstSelectionCopiesTheTwelveBlocksInOrder)
{
    EXPECT_TRUE(reloadStoredImpulseResponses(copy.data(), 2, 5, loadedCabinet, loadedMicrophone, reload));
    EXPECT_TRUE(holdsSet(2, 5));
    EXPECT_EQ(loadedCabinet, 2);
    EXPECT_EQ(loadedMicrophone, 5);
}

TEST_F(StoredSetReload, SelectingTheLoadedSetCopiesNothingUnlessForced)
{
    reloadStoredImpulseResponses(copy.data(), 1, 1, loadedCabinet, loadedMicrophone, reload);
    // Altering one sample makes it visible whether the next call copied anything.
    copy[5] = 7.0f;
    EXPECT_FALSE(reloadStoredImpulseResponses(copy.data(), 1, 1, loadedCabinet, loadedMicrophone, reload));
    EXPECT_EQ(copy[5], 7.0f);

    reload = true;
    EXPECT_TRUE(reloadStoredImpulseResponses(copy.data(), 1, 1, loadedCabinet, loadedMicrophone, reload));
    EXPECT_FALSE(reload);
    EXPECT_TRUE(holdsSet(1, 1));
}

TEST_F(StoredSetReload, ChangingCabinetOrMicrophoneCopiesTheNewSet)
{
    reloadStoredImpulseResponses(copy.data(), 1, 1, loadedCabinet, loadedMicrophone, reload);
    EXPECT_TRUE(reloadStoredImpulseResponses(copy.data(), 1, 6, loadedCabinet, loadedMicrophone, reload));
    EXPECT_TRUE(holdsSet(1, 6));
    EXPECT_TRUE(reloadStoredImpulseResponses(copy.data(), 4, 6, loadedCabinet, loadedMicrophone, reload));
    EXPECT_TRUE(holdsSet(4, 6));
}

TEST_F(StoredSetReload, InvalidSelectionLoadsTheFallbackSet)
{
    EXPECT_TRUE(reloadStoredImpulseResponses(copy.data(), 0, 10, loadedCabinet, loadedMicrophone, reload));
    // Microphone 10 is invalid, so the fallback set of code 41 (cabinet 3, microphone 0) is
    // expected.
    EXPECT_TRUE(holdsSet(3, 0));
}

// Blocks whose samples are small multiples of powers of two, so that every blend with the
// dyadic weights below is exact in single precision and can be compared bit for bit.
class MicBlend : public ::testing::Test
{
protected:
    MicBlend()
    {
        for (int b = 0; b < 6; ++b)
        {
            blocks[b].resize(storedIrLength);
            for (int i = 0; i < storedIrLength; ++i)
                blocks[b][static_cast<size_t>(i)] = static_cast<float>((i * 7 + b * 13) % 32 - 16 + 64 * b) / 64.0f;
        }
    }

    std::vector<float> blend(float axis, float distance, bool invert = false)
    {
        std::vector<float> out(storedIrLength);
        // Blocks 0 to 2 are axis positions 0, 0.5 and 1 at distance 0, and blocks 3 to 5 are the
        // same positions at distance 1.
        buildMicImpulseResponse(out.data(), axis, distance, invert, blocks[0].data(), blocks[1].data(),
                                blocks[2].data(), blocks[3].data(), blocks[4].data(), blocks[5].data());
        return out;
    }

    std::vector<float> blocks[6];
};

TEST_F(MicBlend, WeightsFollowTheTwoNearestAxisPositionsAndTheDistance)
{
    struct Case
    {
        float axis;
        float distance;
        float weights[6];
    };
    // Axis weights split between the two nearest of 0, 0.5 and 1, and distance weights split
    // between near and far. For example, axis 0.125 sits a quarter of the way from 0 to 0.5,
    // giving 0.75 and 0.25. Distance 0.75 gives 0.25 near and 0.75 far, so the products are
    // 0.1875, 0.0625, 0.5625 and 0.1875.
    const Case cases[] = {
        {0.0f, 0.0f, {1, 0, 0, 0, 0, 0}},
        {0.5f, 0.0f, {0, 1, 0, 0, 0, 0}},
        {1.0f, 0.0f, {0, 0, 1, 0, 0, 0}},
        {0.0f, 1.0f, {0, 0, 0, 1, 0, 0}},
        {0.5f, 1.0f, {0, 0, 0, 0, 1, 0}},
        {1.0f, 1.0f, {0, 0, 0, 0, 0, 1}},
        {0.25f, 0.5f, {0.25f, 0.25f, 0, 0.25f, 0.25f, 0}},
        {0.75f, 0.25f, {0, 0.375f, 0.375f, 0, 0.125f, 0.125f}},
        {0.125f, 0.75f, {0.1875f, 0.0625f, 0, 0.5625f, 0.1875f, 0}},
        {0.875f, 0.0f, {0, 0.25f, 0.75f, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        const auto out = blend(c.axis, c.distance);
        for (int i = 0; i < storedIrLength; ++i)
        {
            float expected = 0.0f;
            for (int b = 0; b < 6; ++b)
                expected += c.weights[b] * blocks[b][static_cast<size_t>(i)];
            // Exact equality holds because every weight and sample is dyadic, so the sum is exact
            // whatever order it is taken in.
            ASSERT_EQ(out[static_cast<size_t>(i)], expected)
                << "axis " << c.axis << " distance " << c.distance << " sample " << i;
        }
    }
}

TEST_F(MicBlend, InvertNegatesEverySampleAndNothingElse)
{
    const auto straight = blend(0.3f, 0.6f);
    const auto inverted = blend(0.3f, 0.6f, true);
    for (int i = 0; i < storedIrLength; ++i)
        ASSERT_EQ(inverted[static_cast<size_t>(i)], -straight[static_cast<size_t>(i)]);
}

TEST_F(MicBlend, IsContinuousAcrossTheMiddleAxisPosition)
{
    // 0.49999997f is the float just below 0.5, so the two calls use neighbouring axis segments,
    // and their results must still agree within 1e-5.
    const auto below = blend(0.49999997f, 0.3f);
    const auto middle = blend(0.5f, 0.3f);
    for (int i = 0; i < storedIrLength; ++i)
        ASSERT_NEAR(below[static_cast<size_t>(i)], middle[static_cast<size_t>(i)], 1e-5f);
}

TEST_F(MicBlend, OutOfRangePositionsStayOnTheRecordedCorners)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Axis and distance are expected to be clamped to [0, 1], and a NaN in either is expected to
    // act as 0.
    const struct
    {
        float axis, distance, cornerAxis, cornerDistance;
    } cases[] = {{-0.5f, 0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 1.0f, 0.0f}, {0.5f, 7.0f, 0.5f, 1.0f},
                 {1.5f, -2.0f, 1.0f, 0.0f}, {nan, 1.0f, 0.0f, 1.0f}, {0.5f, nan, 0.5f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(blend(c.axis, c.distance), blend(c.cornerAxis, c.cornerDistance))
            << "axis " << c.axis << " distance " << c.distance;
}

TEST(StoredMicBlend, CornersReturnTheStoredBlocksUnchanged)
{
    std::vector<float> out(storedIrLength);
    // Codes from several cabinets and microphones, each taken as two runs of six blocks starting
    // at block 0 and block 6.
    for (int code : {11, 27, 35, 41, 57})
        for (int first : {0, 6})
        {
            const float* b[6];
            for (int k = 0; k < 6; ++k)
                b[k] = storedCabinetImpulseResponse(code, first + k);
            buildMicImpulseResponse(out.data(), 0.0f, 0.0f, false, b[0], b[1], b[2], b[3], b[4], b[5]);
            // At a corner one weight is 1 and the rest are 0, so the output must reproduce the
            // stored block bit for bit.
            EXPECT_TRUE(sameBlock(out.data(), b[0])) << "code " << code;
            buildMicImpulseResponse(out.data(), 1.0f, 1.0f, false, b[0], b[1], b[2], b[3], b[4], b[5]);
            EXPECT_TRUE(sameBlock(out.data(), b[5])) << "code " << code;
        }
}
