/*
 * Checks the embedded cabinet impulse-response table. Every float must be finite and not
 * subnormal, and each block's peak must have the set level and position. Tails must decay without
 * reaching zero, spectra must differ between sets and between the blocks of a set, and treble must
 * roll off. Further tests relate spectrum to microphone distance, axis, angle and type.
 * BlockSpectrum turns a block into band levels relative to its total energy, and blockIndex maps
 * axis step, distance and angle to a block within a set. The generator tests rebuild sets and
 * compare them with the table byte for byte.
 */
#include "CabinetTableGenerator.h"
#include "ComplexFft.h"
#include "StoredCabinetImpulseResponses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace
{
constexpr int blockCount = storedIrSetCount * storedIrBlocksPerSet;

// Sets are stored one after another, each storedIrBlocksPerSet blocks of storedIrLength floats.
const float* tableBlock(int set, int block)
{
    return cabinetImpulseTable + static_cast<size_t>(set * storedIrBlocksPerSet + block) * storedIrLength;
}

// Energy per band of one stored block, from its 8192-point spectrum.
class BlockSpectrum
{
public:
    explicit BlockSpectrum(const float* block)
    {
        // Static, so the transform is built once and shared by every BlockSpectrum.
        static const ComplexFft fft(storedIrLength);
        std::vector<std::complex<double>> bins(block, block + storedIrLength);
        fft.forward(bins.data());
        // Only bins 0 to N/2 are kept: the input is real, so the upper half mirrors the lower.
        for (int k = 0; k <= storedIrLength / 2; ++k)
            power_.push_back(std::norm(bins[static_cast<size_t>(k)]));
    }

    double energy(double lowHz, double highHz) const
    {
        const double binHz = static_cast<double>(storedIrSampleRate) / storedIrLength;
        double sum = 0.0;
        for (size_t k = 0; k < power_.size(); ++k)
            if (k * binHz >= lowHz && k * binHz < highHz)
                sum += power_[k];
        return sum;
    }

    double levelDb(double lowHz, double highHz) const
    {
        // The 0 to 1e9 Hz band takes in every kept bin, so the level is relative to the block's
        // total energy and cannot exceed 0 dB.
        return 10.0 * std::log10(energy(lowHz, highHz) / energy(0.0, 1e9));
    }

private:
    std::vector<double> power_;
};

// Far adds 3 and angled adds 6, giving close straight 0–2, far straight 3–5, close angled 6–8 and
// far angled 9–11.
int blockIndex(int axisStep, bool far, bool angled) { return axisStep + (far ? 3 : 0) + (angled ? 6 : 0); }
} // namespace

TEST(CabinetTable, EverySampleIsFiniteAndNeverSubnormal)
{
    // Subnormal taps would slow every multiply of a convolution that does not flush them.
    for (size_t i = 0; i < cabinetImpulseTableFloats; ++i)
    {
        const float x = cabinetImpulseTable[i];
        ASSERT_TRUE(std::isfinite(x)) << "float " << i;
        // Zero is allowed on its own because std::isnormal(0) is false.
        ASSERT_TRUE(x == 0.0f || std::isnormal(x)) << "float " << i;
    }
}

TEST(CabinetTable, EveryBlockPeaksAtExactly0966Between35And53)
{
    for (int b = 0; b < blockCount; ++b)
    {
        const float* block = cabinetImpulseTable + static_cast<size_t>(b) * storedIrLength;
        int peak = 0;
        // On ties the earliest index wins, because the comparison is strict.
        for (int i = 1; i < storedIrLength; ++i)
            if (std::abs(block[i]) > std::abs(block[peak]))
                peak = i;
        // Exact float comparison: the peak magnitude must be exactly 0.966f.
        ASSERT_EQ(std::abs(block[peak]), 0.966f) << "block " << b;
        ASSERT_GE(peak, 35) << "block " << b;
        ASSERT_LE(peak, 53) << "block " << b;
        // Close microphones see the cone first: the usual alignment at sample 40.
        if (b % 6 < 3)
        {
            ASSERT_EQ(peak, 40) << "block " << b;
        }
    }
}

TEST(CabinetTable, ResponsesRingOutOverTheWholeBlockWithoutAFadeToZero)
{
    for (int b = 0; b < blockCount; ++b)
    {
        const float* block = cabinetImpulseTable + static_cast<size_t>(b) * storedIrLength;
        // head sums the energy of the first 1024 samples and end that of the last 1024; end must
        // be nonzero, yet more than 40 dB below head.
        double head = 0.0;
        double end = 0.0;
        for (int i = 0; i < 1024; ++i)
        {
            head += static_cast<double>(block[i]) * block[i];
            end += static_cast<double>(block[storedIrLength - 1024 + i]) * block[storedIrLength - 1024 + i];
        }
        ASSERT_GT(end, 0.0) << "block " << b;
        ASSERT_LT(10.0 * std::log10(end / head), -40.0) << "block " << b;
    }
}

TEST(CabinetTable, SetsAndPositionsAllSoundDifferent)
{
    // Third-octave levels from 80 Hz to 8 kHz, relative to the block's total: a tonal fingerprint.
    auto fingerprint = [](const float* block) {
        const BlockSpectrum spectrum(block);
        std::vector<double> levels;
        // Bands start at 80 Hz and grow by 2^(1/3); 80 * 2^(19/3) is about 6450 Hz and the next
        // edge about 8127 Hz, so there are 20 levels.
        for (double hz = 80.0; hz < 8000.0; hz *= std::pow(2.0, 1.0 / 3.0))
            levels.push_back(spectrum.levelDb(hz, hz * std::pow(2.0, 1.0 / 3.0)));
        return levels;
    };
    // The mean absolute difference in dB across bands; both fingerprints have the same length,
    // since they use the same band edges.
    auto meanDifferenceDb = [](const std::vector<double>& a, const std::vector<double>& b) {
        double sum = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            sum += std::abs(a[i] - b[i]);
        return sum / static_cast<double>(a.size());
    };

    std::vector<std::vector<double>> sets;
    // Sets are compared through block 0 only.
    for (int s = 0; s < storedIrSetCount; ++s)
        sets.push_back(fingerprint(tableBlock(s, 0)));
    for (int s = 0; s < storedIrSetCount; ++s)
        for (int t = s + 1; t < storedIrSetCount; ++t)
            EXPECT_GT(meanDifferenceDb(sets[static_cast<size_t>(s)], sets[static_cast<size_t>(t)]), 0.75)
                << "sets " << s << ", " << t;

    for (int s = 0; s < storedIrSetCount; ++s)
    {
        std::vector<std::vector<double>> blocks;
        for (int b = 0; b < storedIrBlocksPerSet; ++b)
            blocks.push_back(fingerprint(tableBlock(s, b)));
        for (int a = 0; a < storedIrBlocksPerSet; ++a)
            for (int b = a + 1; b < storedIrBlocksPerSet; ++b)
                EXPECT_GT(meanDifferenceDb(blocks[static_cast<size_t>(a)], blocks[static_cast<size_t>(b)]), 0.5)
                    << "set " << s << " blocks " << a << ", " << b;
    }
}

TEST(CabinetTable, TrebleAbove12kHzIsAtLeast35dBDown)
{
    for (int b = 0; b < blockCount; ++b)
    {
        const BlockSpectrum spectrum(cabinetImpulseTable + static_cast<size_t>(b) * storedIrLength);
        EXPECT_LT(spectrum.levelDb(12000.0, 48001.0), -35.0) << "block " << b;
        EXPECT_LT(spectrum.levelDb(20000.0, 48001.0), -60.0) << "block " << b;
    }
}

TEST(CabinetTable, CloseMicrophonesHaveMoreLowEndThanDistantOnes)
{
    // Every microphone of the table is directional, so all show the proximity effect.
    for (int s = 0; s < storedIrSetCount; ++s)
        for (int angled = 0; angled < 2; ++angled)
            for (int axis = 0; axis < 3; ++axis)
            {
                const BlockSpectrum near(tableBlock(s, blockIndex(axis, false, angled)));
                const BlockSpectrum far(tableBlock(s, blockIndex(axis, true, angled)));
                // Tilt is the 40–250 Hz level minus the 250–5000 Hz level; the close position must
                // exceed the far one by more than 3 dB.
                const double nearTilt = near.levelDb(40.0, 250.0) - near.levelDb(250.0, 5000.0);
                const double farTilt = far.levelDb(40.0, 250.0) - far.levelDb(250.0, 5000.0);
                EXPECT_GT(nearTilt, farTilt + 3.0) << "set " << s << " axis " << axis << " angled " << angled;
            }
}

TEST(CabinetTable, DistantMicrophonesHearTheRoom)
{
    // Share of the energy arriving later than 1 ms after sample 40: reflections and room tail.
    // A second difference (+12 dB per octave) first, so that the bass resonance ringing of close
    // microphones does not count as room.
    auto lateDb = [](const float* block) {
        double late = 0.0;
        double total = 0.0;
        for (int i = 2; i < storedIrLength; ++i)
        {
            // A second difference d[i] = x[i] - 2 x[i-1] + x[i-2], so low frequencies weigh less;
            // late energy counts from sample 136, 96 samples after the alignment at 40.
            const double d = static_cast<double>(block[i]) - 2.0 * block[i - 1] + block[i - 2];
            total += d * d;
            late += i >= 40 + 96 ? d * d : 0.0;
        }
        return 10.0 * std::log10(late / total);
    };
    for (int s = 0; s < storedIrSetCount; ++s)
        for (int angled = 0; angled < 2; ++angled)
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_GT(lateDb(tableBlock(s, blockIndex(axis, true, angled))),
                          lateDb(tableBlock(s, blockIndex(axis, false, angled))) + 6.0)
                    << "set " << s << " axis " << axis << " angled " << angled;
}

TEST(CabinetTable, TrebleFallsTowardsTheConeEdgeAndWhenAngled)
{
    for (int s = 0; s < storedIrSetCount; ++s)
        for (int far = 0; far < 2; ++far)
        {
            // Starting at 1e9 makes axis 0 pass; each later axis step must then be darker than the
            // one before.
            double previous = 1e9;
            for (int axis = 0; axis < 3; ++axis)
            {
                const BlockSpectrum straight(tableBlock(s, blockIndex(axis, far, false)));
                const BlockSpectrum angled(tableBlock(s, blockIndex(axis, far, true)));
                const double treble = straight.levelDb(4000.0, 12000.0) - straight.levelDb(300.0, 2000.0);
                EXPECT_LT(treble, previous) << "set " << s << " axis " << axis << " far " << far;
                // At the same axis, the angled block must be darker than the straight one.
                EXPECT_LT(angled.levelDb(4000.0, 12000.0) - angled.levelDb(300.0, 2000.0), treble)
                    << "set " << s << " axis " << axis;
                previous = treble;
            }
        }
}

TEST(CabinetTable, RibbonsAreDarkerThanDynamicsAndCondensers)
{
    // Set index 7 * cabinet + microphone: microphones 0–4 set the bar, and 5 and 6 must be darker
    // than the darkest of them.
    for (int cabinet = 0; cabinet < storedIrCabinetCount; ++cabinet)
    {
        // A start of 0 dB never wins the minimum, because band levels relative to the total are at
        // most 0 dB.
        double darkestOther = 0.0;
        for (int microphone = 0; microphone < 5; ++microphone)
        {
            const BlockSpectrum spectrum(tableBlock(7 * cabinet + microphone, 0));
            darkestOther = std::min(darkestOther, spectrum.levelDb(2500.0, 12000.0));
        }
        for (int ribbon : {5, 6})
            EXPECT_LT(BlockSpectrum(tableBlock(7 * cabinet + ribbon, 0)).levelDb(2500.0, 12000.0), darkestOther)
                << "cabinet " << cabinet << " microphone " << ribbon;
    }
}

TEST(CabinetTableGenerator, RegeneratesTheEmbeddedTableBitForBit)
{
    // Another process at another time: the build's table must be what the code makes.
    CabinetTableGenerator generator;
    std::vector<float> set(static_cast<size_t>(CabinetTableGenerator::setLength));
    for (int s : {0, 18, 34})
    {
        generator.generateSet(s, set.data());
        // A generated set is compared with the table from the set's block 0 onward, across
        // setLength floats.
        EXPECT_EQ(std::memcmp(set.data(), tableBlock(s, 0), set.size() * sizeof(float)), 0) << "set " << s;
    }
}

TEST(CabinetTableGenerator, ResultDoesNotDependOnWhatWasGeneratedBefore)
{
    CabinetTableGenerator used;
    std::vector<float> first(static_cast<size_t>(CabinetTableGenerator::setLength));
    std::vector<float> again(first.size());
    used.generateSet(9, first.data());
    used.generateSet(30, again.data());
    // Set 9 is regenerated into the buffer that held set 30; a byte match shows nothing from
    // earlier calls changes the result.
    used.generateSet(9, again.data());
    EXPECT_EQ(std::memcmp(first.data(), again.data(), first.size() * sizeof(float)), 0);
}
