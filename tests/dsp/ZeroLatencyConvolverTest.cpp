/*
 * Tests the convolver against a double-precision direct convolution and against itself, in the two
 * regimes chosen by setLowRateMode. Each test stages left and right responses of maxTaps entries,
 * commits them with commitStaged (processInBlocks commits before every block), feeds random
 * signals in blocks, and compares the output sample by sample, expecting 0.2 times the
 * convolution. The parameterized suite covers single taps on each side of partition boundaries,
 * independence from block length, mono against stereo, and switching from mono back to stereo. The
 * plain tests cover the stage and commit rules, a regime change between stage and commit,
 * restaging from another thread, and denormal output.
 */
#include "ZeroLatencyConvolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Draws uniform values in [-scale, scale) from a seeded generator, so a given seed gives the same
// signal on every run of one build.
std::vector<float> randomSignal(size_t n, unsigned seed, float scale = 1.0f)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-scale, scale);
    std::vector<float> x(n);
    for (auto& v : x)
        v = dist(rng);
    return x;
}

// Reference causal convolution in double that uses only the first taps entries of ir: y[t] = sum
// over j < taps and j <= t of ir[j] x[t - j]. With taps 4096, entries from index 4096 upward never
// contribute.
std::vector<double> direct(const std::vector<float>& x, const std::vector<float>& ir, int taps)
{
    std::vector<double> y(x.size(), 0.0);
    for (size_t t = 0; t < x.size(); ++t)
        for (int j = 0; j < taps && static_cast<size_t>(j) <= t; ++j)
            y[t] += static_cast<double>(ir[static_cast<size_t>(j)]) * x[t - static_cast<size_t>(j)];
    return y;
}

// Processes consecutive blocks of block samples with a shorter last block, so 250 samples in
// blocks of 100 run as 100, 100, 50. Because commitStaged runs before every block, a stage made
// before the call is used from the first block on. right must be at least as long as left.
void processInBlocks(ZeroLatencyConvolver& c, std::vector<float>& left, std::vector<float>& right, int block)
{
    for (size_t start = 0; start < left.size(); start += static_cast<size_t>(block))
    {
        const int count = static_cast<int>(std::min(left.size() - start, static_cast<size_t>(block)));
        c.commitStaged();
        c.processStereo(left.data() + start, right.data() + start, count);
    }
}

// lowRate is the mode passed to setLowRateMode, taps is the length getNumTaps is expected to
// report in that mode, and boundaryTaps lists the single-tap positions to probe.
struct Regime
{
    bool lowRate;
    int taps;
    std::vector<int> boundaryTaps;
};

class ZeroLatencyRegimes : public ::testing::TestWithParam<Regime>
{
};
}

TEST_P(ZeroLatencyRegimes, SingleTapsAtHeadAndPartitionBoundariesGiveOneFifthOfTheInputDelayed)
{
    const Regime regime = GetParam();
    // The 3000 samples past the response length let each delayed copy be checked over a long
    // stretch, even for the last tap.
    const auto input = randomSignal(static_cast<size_t>(regime.taps + 3000), 7u);
    for (int q : regime.boundaryTaps)
    {
        std::vector<float> ir(ZeroLatencyConvolver::maxTaps, 0.0f);
        ir[static_cast<size_t>(q)] = 1.0f;
        ZeroLatencyConvolver c;
        c.setLowRateMode(regime.lowRate);
        c.stage(ir.data(), ir.data());
        std::vector<float> left(input), right(input);
        processInBlocks(c, left, right, 64);
        // Taps below 64 in low-rate mode, or below 128 otherwise, are held to exact equality;
        // later taps are held to a 1e-6 tolerance.
        const bool inHead = q < (regime.lowRate ? 64 : 128);
        for (size_t t = 0; t < input.size(); ++t)
        {
            // Expected output is the input delayed by q and scaled by 0.2, and zero before sample
            // q. For example, q = 512 gives output[600] = 0.2 x input[88].
            const float expected = t >= static_cast<size_t>(q) ? 0.2f * input[t - static_cast<size_t>(q)] : 0.0f;
            if (inHead)
                ASSERT_EQ(left[t], expected) << "tap " << q << " sample " << t;
            else
                ASSERT_NEAR(left[t], expected, 1e-6f) << "tap " << q << " sample " << t;
            // Both channels get the same response and the same input, so they must match bit for
            // bit.
            ASSERT_EQ(right[t], left[t]);
        }
    }
}

TEST_P(ZeroLatencyRegimes, RandomResponseMatchesDirectConvolutionWithoutLatency)
{
    const Regime regime = GetParam();
    // The response runs past the regime's taps: those beyond must not sound.
    const auto irLeft = randomSignal(ZeroLatencyConvolver::maxTaps, 1u, 0.05f);
    const auto irRight = randomSignal(ZeroLatencyConvolver::maxTaps, 2u, 0.05f);
    const auto inLeft = randomSignal(static_cast<size_t>(regime.taps + 2500), 3u);
    const auto inRight = randomSignal(inLeft.size(), 4u);
    // The references stop at regime.taps while the staged responses have maxTaps entries, so a
    // match shows the extra entries are ignored.
    const auto expectedLeft = direct(inLeft, irLeft, regime.taps);
    const auto expectedRight = direct(inRight, irRight, regime.taps);

    ZeroLatencyConvolver c;
    c.setLowRateMode(regime.lowRate);
    // getNumTaps is checked before anything is staged, so it depends on the mode alone.
    EXPECT_EQ(c.getNumTaps(), regime.taps);
    c.stage(irLeft.data(), irRight.data());
    std::vector<float> left(inLeft), right(inRight);
    // Blocks of 100 fall out of step with the power-of-two boundaries probed above.
    processInBlocks(c, left, right, 100);
    for (size_t t = 0; t < left.size(); ++t)
    {
        ASSERT_NEAR(left[t], 0.2 * expectedLeft[t], 2e-5) << "left sample " << t;
        ASSERT_NEAR(right[t], 0.2 * expectedRight[t], 2e-5) << "right sample " << t;
    }
}

TEST_P(ZeroLatencyRegimes, MonoEqualsLeftChannelOfStereo)
{
    const Regime regime = GetParam();
    const auto irLeft = randomSignal(ZeroLatencyConvolver::maxTaps, 5u, 0.05f);
    const auto irRight = randomSignal(ZeroLatencyConvolver::maxTaps, 6u, 0.05f);
    const auto input = randomSignal(static_cast<size_t>(regime.taps + 1000), 8u);

    ZeroLatencyConvolver stereo, mono;
    for (auto* c : { &stereo, &mono })
    {
        c->setLowRateMode(regime.lowRate);
        c->stage(irLeft.data(), irRight.data());
    }
    // right carries a different signal from left, so any leak from the right channel into the left
    // output would break equality with mono.
    std::vector<float> left(input), right = randomSignal(input.size(), 9u), monoOut(input);
    processInBlocks(stereo, left, right, 64);
    // Mono is committed once and then fed directly, because processInBlocks needs two buffers.
    mono.commitStaged();
    for (size_t start = 0; start < input.size(); start += 64)
        mono.processMono(monoOut.data() + start, static_cast<int>(std::min<size_t>(64, input.size() - start)));
    // Exact equality: processMono must produce the same numbers as the left half of processStereo.
    EXPECT_EQ(monoOut, left);
}

TEST_P(ZeroLatencyRegimes, OutputDoesNotDependOnBlockLengths)
{
    // Single-sample blocks take the plain path everywhere; longer blocks take the chunked and
    // four-at-a-time paths, which must give the very same numbers.
    const Regime regime = GetParam();
    const auto irLeft = randomSignal(ZeroLatencyConvolver::maxTaps, 11u, 0.05f);
    const auto irRight = randomSignal(ZeroLatencyConvolver::maxTaps, 12u, 0.05f);
    const auto inLeft = randomSignal(static_cast<size_t>(regime.taps + 3000), 13u);
    const auto inRight = randomSignal(inLeft.size(), 14u);

    ZeroLatencyConvolver reference;
    reference.setLowRateMode(regime.lowRate);
    reference.stage(irLeft.data(), irRight.data());
    std::vector<float> refLeft(inLeft), refRight(inRight);
    processInBlocks(reference, refLeft, refRight, 1);

    // 3 and 127 are odd lengths, 65 is one past 64, and 512 spans several heads; each must
    // reproduce the single-sample reference exactly.
    for (const int block : { 3, 64, 65, 127, 512 })
    {
        ZeroLatencyConvolver c;
        c.setLowRateMode(regime.lowRate);
        c.stage(irLeft.data(), irRight.data());
        std::vector<float> left(inLeft), right(inRight);
        processInBlocks(c, left, right, block);
        EXPECT_EQ(left, refLeft) << "block " << block;
        EXPECT_EQ(right, refRight) << "block " << block;
    }
}

TEST_P(ZeroLatencyRegimes, AfterMonoBlocksTheRightChannelHasOnlyTheOldTailThenItsOwnOutput)
{
    // Mono blocks leave the right state behind. Back in stereo, the right channel must carry
    // no more than a tail of what was played, wherever the switch falls within the hops, and
    // once a whole response has passed it must be exactly what it would have been in stereo.
    const Regime regime = GetParam();
    const auto irLeft = randomSignal(ZeroLatencyConvolver::maxTaps, 21u, 0.05f);
    const auto irRight = randomSignal(ZeroLatencyConvolver::maxTaps, 22u, 0.05f);
    const int monoBlocks = 2;
    const int longestHop = 1024;
    for (const int block : { 100, 300 })
        for (const int lead : { 0, 37, 700 })
        {
            SCOPED_TRACE("block " + std::to_string(block) + ", lead " + std::to_string(lead));
            // resume is the first stereo sample after the mono stretch: lead, plus 5000 rounded
            // down to whole blocks, plus two mono blocks. For block 300 and lead 37 that is 37 +
            // 4800 + 600 = 5437.
            const int resume = lead + 5000 / block * block + monoBlocks * block;
            // From settled on, the right channel must match pure stereo. With 4096 taps and resume
            // 5437, settled is 5437 + 4096 + 2048 = 11581.
            const size_t settled = static_cast<size_t>(resume + regime.taps + 2 * longestHop);
            const size_t total = settled + 3000;
            const auto inLeft = randomSignal(total, 23u);
            const auto inRight = randomSignal(total, 24u);

            ZeroLatencyConvolver switched, stereo;
            for (auto* c : { &switched, &stereo })
            {
                c->setLowRateMode(regime.lowRate);
                c->stage(irLeft.data(), irRight.data());
            }
            std::vector<float> left(inLeft), right(inRight), stereoLeft(inLeft), stereoRight(inRight);
            switched.commitStaged();
            stereo.commitStaged();
            for (size_t start = 0; start < total;)
            {
                // A nonzero lead makes the first block lead samples long, which moves every later
                // block edge relative to the convolver's hops.
                const int n = static_cast<int>(std::min<size_t>(start == 0 && lead > 0 ? lead : block, total - start));
                // After the lead, block starts step by block, so exactly monoBlocks blocks are
                // processed as mono, ending at resume.
                const bool mono = start >= static_cast<size_t>(resume - monoBlocks * block) && start < static_cast<size_t>(resume);
                if (mono)
                    switched.processMono(left.data() + start, n);
                else
                    switched.processStereo(left.data() + start, right.data() + start, n);
                stereo.processStereo(stereoLeft.data() + start, stereoRight.data() + start, n);
                start += static_cast<size_t>(n);
            }

            // scale is the loudest sample of the all-stereo run. Between resume and settled, the
            // right channel may hold an old tail but must stay within 1.2 times that.
            float scale = 0.0f, transient = 0.0f;
            for (size_t t = 0; t < total; ++t)
                scale = std::max({ scale, std::fabs(stereoLeft[t]), std::fabs(stereoRight[t]) });
            for (size_t t = static_cast<size_t>(resume); t < settled; ++t)
                transient = std::max(transient, std::fabs(right[t]));
            EXPECT_LE(transient, 1.2f * scale);
            // From settled to the end, the right channel must equal the all-stereo run bit for
            // bit.
            EXPECT_TRUE(std::equal(right.begin() + static_cast<long>(settled), right.end(),
                                   stereoRight.begin() + static_cast<long>(settled)));
            // Left is processed in both modes, so it must match over the whole run.
            EXPECT_EQ(left, stereoLeft);
        }
}

// The low-rate regime has 4096 taps and probes each side of 64 and 512 plus the last tap; the
// other has 8192 taps and doubles every position.
INSTANTIATE_TEST_SUITE_P(Regimes, ZeroLatencyRegimes,
                         ::testing::Values(Regime { true, 4096, { 0, 63, 64, 511, 512, 4095 } },
                                           Regime { false, 8192, { 0, 127, 128, 1023, 1024, 8191 } }));

TEST(ZeroLatencyConvolver, AStagedResponseSoundsOnlyOnceCommittedAndClearSilences)
{
    std::vector<float> ir(ZeroLatencyConvolver::maxTaps, 0.0f);
    ir[3] = 1.0f;
    ZeroLatencyConvolver c;
    std::vector<float> left(64, 1.0f), right(64, 1.0f);
    // Before anything is staged, the output is silence even for constant input.
    c.processStereo(left.data(), right.data(), 64);
    for (float v : left)
        EXPECT_EQ(v, 0.0f) << "silent before anything is staged";

    c.stage(ir.data(), ir.data());
    EXPECT_TRUE(c.isCommitPending());
    // Each part resets and then feeds a unit impulse at sample 0, so a committed response would
    // show up as its taps.
    c.reset();
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    left[0] = right[0] = 1.0f;
    c.processStereo(left.data(), right.data(), 64);
    EXPECT_TRUE(c.isCommitPending()) << "processing never takes a stage over by itself";
    for (float v : left)
        EXPECT_EQ(v, 0.0f);
    c.reset();
    std::fill(left.begin(), left.end(), 0.0f);
    std::fill(right.begin(), right.end(), 0.0f);
    left[0] = right[0] = 1.0f;
    // Only after commitStaged does the tap at index 3 sound, as 0.2 at sample 3.
    c.commitStaged();
    c.processStereo(left.data(), right.data(), 64);
    EXPECT_FALSE(c.isCommitPending());
    for (size_t i = 0; i < 64; ++i)
        EXPECT_EQ(left[i], i == 3 ? 0.2f : 0.0f) << i;

    // After clear, constant input must again give silence.
    c.clear();
    c.reset();
    std::fill(left.begin(), left.end(), 1.0f);
    std::fill(right.begin(), right.end(), 1.0f);
    c.processStereo(left.data(), right.data(), 64);
    for (float v : left)
        EXPECT_EQ(v, 0.0f);
}

TEST(ZeroLatencyConvolver, StageForAnotherRegimeIsDroppedAtCommit)
{
    std::vector<float> ir(ZeroLatencyConvolver::maxTaps, 0.0f);
    ir[0] = 1.0f;
    ZeroLatencyConvolver c;
    c.setLowRateMode(true);
    c.stage(ir.data(), ir.data());
    // The stage was made in low-rate mode and the mode changes before the commit, so the commit
    // discards it: output stays silent and nothing is left pending.
    c.setLowRateMode(false);
    std::vector<float> left(64, 1.0f), right(64, 1.0f);
    c.commitStaged();
    c.processStereo(left.data(), right.data(), 64);
    EXPECT_FALSE(c.isCommitPending());
    for (float v : left)
        EXPECT_EQ(v, 0.0f);
}

TEST(ZeroLatencyConvolver, RestagingWhileAudioRunsEndsWithExactlyTheLastResponse)
{
    // A builder thread restages 2000 times while the audio thread processes; the state word
    // must never lose the last stage nor let a half-written one through.
    const auto irA = randomSignal(ZeroLatencyConvolver::maxTaps, 11u, 0.05f);
    const auto irB = randomSignal(ZeroLatencyConvolver::maxTaps, 12u, 0.05f);
    const auto irFinal = randomSignal(ZeroLatencyConvolver::maxTaps, 13u, 0.05f);

    ZeroLatencyConvolver c;
    std::atomic<bool> done { false };
    std::atomic<long> blocks { 0 };
    std::thread audio([&] {
        std::vector<float> l(64), r(64);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        // Stop only after a whole number of 1024-sample periods, so every convolver is at the
        // same phase as the fresh reference below.
        while (!done.load() || (blocks.load() % 16) != 0)
        {
            for (size_t i = 0; i < 64; ++i)
                l[i] = r[i] = dist(rng);
            // The audio thread commits before every block, racing the stage calls made on the main
            // thread.
            c.commitStaged();
            c.processStereo(l.data(), r.data(), 64);
            blocks.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000; ++i)
    {
        const auto& ir = (i % 2) ? irA : irB;
        c.stage(ir.data(), ir.data());
    }
    // irFinal is staged last. If it is still pending when the thread stops, the first
    // processInBlocks call below commits it.
    c.stage(irFinal.data(), irFinal.data());
    done.store(true);
    audio.join();

    ZeroLatencyConvolver reference;
    reference.stage(irFinal.data(), irFinal.data());
    reference.commitStaged();
    const long referenceBlocks = blocks.load() % 1024;  // phases repeat every 1024 samples
    std::vector<float> silence(64, 0.0f), silenceR(64, 0.0f);
    // blocks is a multiple of 16 when the thread stops, so the reference's silent blocks bring it
    // to the same position within the 1024-sample period as c.
    for (long b = 0; b < referenceBlocks; ++b)
    {
        std::fill(silence.begin(), silence.end(), 0.0f);
        std::fill(silenceR.begin(), silenceR.end(), 0.0f);
        reference.processStereo(silence.data(), silenceR.data(), 64);
    }

    // Flush the old input with silence, then compare the impulse responses sample for sample.
    const size_t length = 3 * ZeroLatencyConvolver::maxTaps;
    std::vector<float> zeros(length, 0.0f);
    // 3 x maxTaps of silence is longer than any response, so the random input played earlier no
    // longer sounds in either convolver.
    for (auto* conv : { &c, &reference })
    {
        std::vector<float> l(zeros), r(zeros);
        processInBlocks(*conv, l, r, 64);
    }
    std::vector<float> outL(length, 0.0f), outR(length, 0.0f), refL(length, 0.0f), refR(length, 0.0f);
    // A unit impulse in both, so each output is its committed response and they are compared
    // exactly.
    outL[0] = outR[0] = refL[0] = refR[0] = 1.0f;
    processInBlocks(c, outL, outR, 64);
    processInBlocks(reference, refL, refR, 64);
    EXPECT_EQ(outL, refL);
    EXPECT_EQ(outR, refR);
    // Spot-checks that the committed response is irFinal: tap 5000 scaled by 0.2.
    EXPECT_NEAR(outL[5000], 0.2f * irFinal[5000], 1e-6f);
}

TEST(ZeroLatencyConvolver, DenormalSamplesComeOutAsZero)
{
    std::vector<float> ir(ZeroLatencyConvolver::maxTaps, 0.0f);
    ir[0] = 1.0f;
    // Taps at 0 and 300 make both an early tap and a later one meet the tiny inputs.
    ir[300] = 1.0f;
    ZeroLatencyConvolver c;
    c.stage(ir.data(), ir.data());
    const float denormal = 1e-39f;
    ASSERT_EQ(std::fpclassify(denormal), FP_SUBNORMAL);
    std::vector<float> left(600, 0.0f), right(600, 0.0f);
    left[0] = right[0] = denormal;
    // 5e-39 / 0.2 = 2.5e-38 is a normal float, but 0.2 of it, 5e-39, is subnormal at the output.
    left[1] = right[1] = 5e-39f / 0.2f;
    processInBlocks(c, left, right, 64);
    // Every output sample must be zero or normal, never subnormal.
    for (float v : left)
        ASSERT_NE(std::fpclassify(v), FP_SUBNORMAL);
    // The caller's floating-point mode is left as it was.
    volatile float tiny = 1e-38f;
    // 1e-38 x 0.01 = 1e-40 stays subnormal only if processing did not leave flush-to-zero on.
    EXPECT_EQ(std::fpclassify(tiny * 0.01f), FP_SUBNORMAL);
}
