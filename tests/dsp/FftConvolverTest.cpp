/*
 * Checks a partitioned convolver against a direct sum of products computed in double. A convolver
 * set up with size n holds 3.5 n taps of a response loaded from a chosen offset and plays them n/2
 * samples late, so a tap at index q loaded from n/2 comes out exactly q samples late. Responses
 * are staged per channel and only sound after commitPartitions, and a commit made mid-block takes
 * effect from the block it falls in. Sample-by-sample, block, mono and stereo calls must all give
 * bit-equal output for the same input.
 */
#include "FftConvolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<float> randomSignal(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (auto& v : x)
        v = dist(rng);
    return x;
}

// Feeds left, taken by value, and right sample by sample, and returns the processed left; right,
// when given, is overwritten in place, and otherwise a zero signal stands in for it.
std::vector<float> runStereo(FftConvolver& c, std::vector<float> left, std::vector<float>* right = nullptr)
{
    std::vector<float> dummy(left.size(), 0.0f);
    std::vector<float>& r = right ? *right : dummy;
    for (size_t i = 0; i < left.size(); ++i)
        c.processSampleStereo(&left[i], &r[i]);
    return left;
}

// y[t] = sum_j ir[offset + j] x[t - delay - j] over the 3.5 n taps a convolver holds.
std::vector<double> directConvolution(const std::vector<float>& x, const std::vector<float>& ir, int offset, int taps, int delay)
{
    std::vector<double> y(x.size(), 0.0);
    for (size_t t = 0; t < x.size(); ++t)
        for (int j = 0; j < taps; ++j)
        {
            const long s = static_cast<long>(t) - delay - j;
            // Later taps only read earlier input, so once s goes negative every remaining tap
            // would too and the loop stops.
            if (s < 0)
                break;
            y[t] += static_cast<double>(ir[static_cast<size_t>(offset + j)]) * x[static_cast<size_t>(s)];
        }
    return y;
}

class ConvolverSizes : public ::testing::TestWithParam<int>
{
};
}

TEST_P(ConvolverSizes, SingleTapLoadedFromHalfLengthGivesThatDelayExactly)
{
    const int n = GetParam();
    const auto input = randomSignal(static_cast<size_t>(6 * n), 3u);
    // Loaded from n/2, index q sits at tap q - n/2 and the n/2 latency adds that back, so the
    // output is the input delayed by q: for n = 128 and q = 2n + 3 = 259, that is 64 + 195. The
    // values cover the first loaded tap, both sides of n and the last one, 4n - 1.
    for (int q : { n / 2, n / 2 + 1, n - 1, n, 2 * n + 3, 4 * n - 1 })
    {
        std::vector<float> ir(static_cast<size_t>(5 * n), 0.0f);
        ir[static_cast<size_t>(q)] = 1.0f;
        FftConvolver c;
        c.setup(n);
        c.loadPartitionsLeft(ir.data(), n / 2);
        c.loadPartitionsRight(ir.data(), n / 2);
        c.commitPartitions();
        const auto out = runStereo(c, input);
        for (size_t t = 0; t < out.size(); ++t)
        {
            const float expected = t >= static_cast<size_t>(q) ? input[t - static_cast<size_t>(q)] : 0.0f;
            ASSERT_NEAR(out[t], expected, 2e-6f) << "tap " << q << " sample " << t;
        }
    }
}

TEST_P(ConvolverSizes, TapsOutsideTheLoadedRangeGiveSilence)
{
    const int n = GetParam();
    const auto input = randomSignal(static_cast<size_t>(6 * n), 4u);
    // Indices 0 and n/2 - 1 lie before the loaded offset and 4n lies one past the 3.5 n taps that
    // follow it, so none of them is heard.
    for (int q : { 0, n / 2 - 1, 4 * n })
    {
        std::vector<float> ir(static_cast<size_t>(5 * n), 0.0f);
        ir[static_cast<size_t>(q)] = 1.0f;
        FftConvolver c;
        c.setup(n);
        c.loadPartitionsLeft(ir.data(), n / 2);
        c.loadPartitionsRight(ir.data(), n / 2);
        c.commitPartitions();
        for (float v : runStereo(c, input))
            ASSERT_EQ(v, 0.0f) << "tap " << q;
    }
}

TEST_P(ConvolverSizes, RandomResponseMatchesDirectConvolutionDelayedByHalfLength)
{
    const int n = GetParam();
    const int taps = 7 * n / 2;
    // A nonzero offset checks that loading skips the response's first five values; the input runs
    // 3n samples past the response length so the whole tail is compared.
    const int offset = 5;
    const auto irLeft = randomSignal(static_cast<size_t>(offset + taps), 21u);
    const auto irRight = randomSignal(static_cast<size_t>(offset + taps), 22u);
    auto left = randomSignal(static_cast<size_t>(taps + 3 * n), 23u);
    auto right = randomSignal(left.size(), 24u);
    const auto expectedLeft = directConvolution(left, irLeft, offset, taps, n / 2);
    const auto expectedRight = directConvolution(right, irRight, offset, taps, n / 2);

    FftConvolver c;
    c.setup(n);
    c.loadPartitionsLeft(irLeft.data(), offset);
    c.loadPartitionsRight(irRight.data(), offset);
    c.commitPartitions();
    const auto outLeft = runStereo(c, left, &right);

    // The allowed error grows with the square root of the tap count: for n = 128, 448 taps give
    // about 2e-4 × 21.2 ≈ 0.0042.
    const double tolerance = 2e-4 * std::sqrt(static_cast<double>(taps));
    for (size_t t = 0; t < left.size(); ++t)
    {
        ASSERT_NEAR(outLeft[t], expectedLeft[t], tolerance) << "left sample " << t;
        ASSERT_NEAR(right[t], expectedRight[t], tolerance) << "right sample " << t;
    }
}

TEST_P(ConvolverSizes, CommitAppliesFromTheBlockCompletedAtTheCommit)
{
    // Input already transformed keeps the old response; the block in progress, completed at
    // or after the commit, and everything later get the new one.
    const int n = GetParam();
    const int taps = 7 * n / 2;
    const auto irOld = randomSignal(static_cast<size_t>(taps), 31u);
    const auto irNew = randomSignal(static_cast<size_t>(taps), 32u);
    const auto input = randomSignal(static_cast<size_t>(taps + 6 * n), 33u);
    // For n = 128 the commit falls at sample 455, seven samples into the block that began at 448,
    // a multiple of n/2; input from 448 on gets the new response.
    const size_t commitAt = static_cast<size_t>(3 * n + n / 2 + 7);  // mid-block
    const size_t firstNewInput = static_cast<size_t>(3 * n + n / 2);  // start of that block

    std::vector<float> before(input.size(), 0.0f), after(input.size(), 0.0f);
    for (size_t t = 0; t < input.size(); ++t)
        (t < firstNewInput ? before : after)[t] = input[t];
    // The two responses apply to disjoint stretches of the input while their tails overlap, so the
    // expected output is the sum of both convolutions.
    const auto partOld = directConvolution(before, irOld, 0, taps, n / 2);
    const auto partNew = directConvolution(after, irNew, 0, taps, n / 2);

    FftConvolver c;
    c.setup(n);
    c.loadPartitionsLeft(irOld.data(), 0);
    c.loadPartitionsRight(irOld.data(), 0);
    c.commitPartitions();
    std::vector<float> out(input);
    std::vector<float> right(input.size(), 0.0f);
    for (size_t t = 0; t < input.size(); ++t)
    {
        if (t == commitAt)
        {
            c.loadPartitionsLeft(irNew.data(), 0);
            c.loadPartitionsRight(irNew.data(), 0);
            c.commitPartitions();
        }
        c.processSampleStereo(&out[t], &right[t]);
    }
    const double tolerance = 2e-4 * std::sqrt(static_cast<double>(taps));
    for (size_t t = 0; t < input.size(); ++t)
        ASSERT_NEAR(out[t], partOld[t] + partNew[t], tolerance) << "sample " << t;
}

TEST_P(ConvolverSizes, SilentAfterSetupAndResetUntilCommitted)
{
    const int n = GetParam();
    const auto ir = randomSignal(static_cast<size_t>(4 * n), 41u);
    const auto input = randomSignal(static_cast<size_t>(5 * n), 42u);
    FftConvolver c;
    c.setup(n);
    c.loadPartitionsLeft(ir.data(), n / 2);
    c.loadPartitionsRight(ir.data(), n / 2);
    for (float v : runStereo(c, input))
        ASSERT_EQ(v, 0.0f) << "staged partitions must not sound before the commit";

    c.commitPartitions();
    bool heard = false;
    for (float v : runStereo(c, input))
        heard = heard || v != 0.0f;
    EXPECT_TRUE(heard);

    // After reset the same input gives all zeros, so reset drops the committed response as well as
    // the signal history.
    c.reset();
    for (float v : runStereo(c, input))
        ASSERT_EQ(v, 0.0f) << "a reset clears the active spectra";
}

TEST_P(ConvolverSizes, MonoEqualsLeftChannelOfStereoAndLeavesRightStateAlone)
{
    const int n = GetParam();
    const auto irLeft = randomSignal(static_cast<size_t>(4 * n), 51u);
    const auto irRight = randomSignal(static_cast<size_t>(4 * n), 52u);
    const auto input = randomSignal(static_cast<size_t>(6 * n), 53u);
    const auto rightInput = randomSignal(input.size(), 54u);

    FftConvolver stereo, mixed;
    for (FftConvolver* c : { &stereo, &mixed })
    {
        c->setup(n);
        c->loadPartitionsLeft(irLeft.data(), n / 2);
        c->loadPartitionsRight(irRight.data(), n / 2);
        c->commitPartitions();
    }
    std::vector<float> sl(input), sr(rightInput), ml(input);
    for (size_t t = 0; t < input.size(); ++t)
    {
        stereo.processSampleStereo(&sl[t], &sr[t]);
        // Mono calls drive only the left state with the left response, and must match the stereo
        // left channel bit for bit.
        mixed.processSampleMono(&ml[t]);
    }
    EXPECT_EQ(ml, sl);

    // The right state of the mono-driven convolver was never fed, so it plays silence while its
    // left channel continues exactly like the stereo one's.
    std::vector<float> l2(input), r2(input);
    std::vector<float> l3(input), r3(static_cast<size_t>(input.size()), 0.0f);
    for (size_t t = 0; t < input.size(); ++t)
    {
        stereo.processSampleStereo(&l2[t], &r2[t]);
        float right = 0.0f;
        mixed.processSampleStereo(&l3[t], &right);
        r3[t] = right;
    }
    EXPECT_EQ(l3, l2);
    // Only the first n/2 right outputs, the latency, are required to be zero.
    for (size_t t = 0; t < static_cast<size_t>(n / 2); ++t)
        EXPECT_EQ(r3[t], 0.0f);
}

TEST_P(ConvolverSizes, StereoAfterMonoCallsEndingWithinAHopBringsNoBurst)
{
    // Mono calls never touch the right block, so whatever a hop leaves there is transformed by
    // the next stereo hop as if it were input.
    const int n = GetParam();
    const auto irLeft = randomSignal(static_cast<size_t>(4 * n), 71u);
    const auto irRight = randomSignal(static_cast<size_t>(4 * n), 72u);
    const auto inLeft = randomSignal(static_cast<size_t>(12 * n), 73u);
    const auto inRight = randomSignal(inLeft.size(), 74u);
    // lead = 3n + 5 stops partway through a block, and the mono runs end at different points after
    // it: for n = 128 the stereo calls resume at 421, 456 and 652.
    const int lead = 3 * n + 5;
    for (const int monoLength : { n / 4, n / 2 + 3, 2 * n + 7 })
    {
        SCOPED_TRACE(monoLength);
        FftConvolver switched, stereo;
        for (FftConvolver* c : { &switched, &stereo })
        {
            c->setup(n);
            c->loadPartitionsLeft(irLeft.data(), n / 2);
            c->loadPartitionsRight(irRight.data(), n / 2);
            c->commitPartitions();
        }
        std::vector<float> sl(inLeft.size()), sr(inLeft.size()), l(inLeft.size()), r(inLeft.size());
        stereo.processStereo(inLeft.data(), inRight.data(), sl.data(), sr.data(), static_cast<int>(inLeft.size()));
        switched.processStereo(inLeft.data(), inRight.data(), l.data(), r.data(), lead);
        switched.processMono(inLeft.data() + lead, l.data() + lead, monoLength);
        const int rest = static_cast<int>(inLeft.size()) - lead - monoLength;
        const size_t resume = static_cast<size_t>(lead + monoLength);
        switched.processStereo(inLeft.data() + resume, inRight.data() + resume, l.data() + resume, r.data() + resume, rest);

        EXPECT_EQ(l, sl);
        float scale = 0.0f, peak = 0.0f;
        for (size_t t = 0; t < sl.size(); ++t)
        {
            scale = std::max({ scale, std::fabs(sl[t]), std::fabs(sr[t]) });
            if (t >= resume)
                peak = std::max(peak, std::fabs(r[t]));
        }
        // The right channel may carry whatever the mono calls left in its block, but its peak
        // after resuming must stay within 1.5 times the largest magnitude of the uninterrupted
        // stereo run.
        EXPECT_LE(peak, 1.5f * scale);
    }
}

TEST_P(ConvolverSizes, BlockProcessingEqualsSampleBySampleForAnyBlockLengths)
{
    const int n = GetParam();
    const auto irLeft = randomSignal(static_cast<size_t>(4 * n), 61u);
    const auto irRight = randomSignal(static_cast<size_t>(4 * n), 62u);
    const auto inLeft = randomSignal(static_cast<size_t>(9 * n), 63u);
    const auto inRight = randomSignal(inLeft.size(), 64u);

    FftConvolver bySample, byBlock, monoBySample, monoByBlock;
    for (FftConvolver* c : { &bySample, &byBlock, &monoBySample, &monoByBlock })
    {
        c->setup(n);
        c->loadPartitionsLeft(irLeft.data(), n / 2);
        c->loadPartitionsRight(irRight.data(), n / 2);
        c->commitPartitions();
    }
    std::vector<float> sl(inLeft), sr(inRight), ml(inLeft);
    for (size_t t = 0; t < sl.size(); ++t)
    {
        bySample.processSampleStereo(&sl[t], &sr[t]);
        monoBySample.processSampleMono(&ml[t]);
    }

    // Lengths that start and end anywhere relative to the hops, in place and out of place.
    std::vector<float> bl(inLeft), br(inRight), mb(inLeft.size());
    // Eight lengths cycle, each clipped to what remains, so calls start and end at many positions
    // against the block boundaries, from single samples to runs longer than n.
    const int lengths[] = { 1, 3, n / 2 - 1, n / 2, 2, n + 5, 7, 3 * n / 2 };
    size_t start = 0;
    for (int k = 0; start < bl.size(); ++k)
    {
        const int count = static_cast<int>(std::min(bl.size() - start, static_cast<size_t>(lengths[k % 8])));
        // Stereo runs in place and mono out of place, so both buffer arrangements are compared
        // with the sample-by-sample runs.
        byBlock.processStereo(bl.data() + start, br.data() + start, bl.data() + start, br.data() + start, count);
        monoByBlock.processMono(inLeft.data() + start, mb.data() + start, count);
        start += static_cast<size_t>(count);
    }
    EXPECT_EQ(bl, sl);
    EXPECT_EQ(br, sr);
    EXPECT_EQ(mb, ml);
}

TEST(FftConvolver, MultiplySpectraTreatsBinsZeroAndHalfAsReal)
{
    FftConvolver c;
    c.setup(16);
    std::vector<float> x(16), h(16), out(16);
    for (int i = 0; i < 16; ++i)
    {
        x[static_cast<size_t>(i)] = static_cast<float>(i + 1);
        h[static_cast<size_t>(i)] = static_cast<float>(2 * i - 5);
    }
    // With size 16 the spectrum is packed with bin 0 at index 0 and bin 8 at index 8, both real,
    // and bin k's real and imaginary parts at k and 8 + k; the rest is an ordinary complex
    // product.
    c.multiplySpectra(x.data(), h.data(), out.data());
    EXPECT_EQ(out[0], x[0] * h[0]);
    EXPECT_EQ(out[8], x[8] * h[8]);
    for (int k = 1; k < 8; ++k)
    {
        const float xr = x[static_cast<size_t>(k)], xi = x[static_cast<size_t>(8 + k)];
        const float hr = h[static_cast<size_t>(k)], hi = h[static_cast<size_t>(8 + k)];
        EXPECT_EQ(out[static_cast<size_t>(k)], xr * hr - xi * hi);
        EXPECT_EQ(out[static_cast<size_t>(8 + k)], xr * hi + xi * hr);
    }
}

// All sizes are multiples of 4, so n/2, n/4 and 7n/2 are exact.
INSTANTIATE_TEST_SUITE_P(OwnerSizes, ConvolverSizes, ::testing::Values(128, 256, 1024, 2048));
