/*
 * Drives the processor's signal path through the shared test helpers: pass-through before
 * preparation and after release, silence when suspended, gain and its ramps, the global off
 * crossfade, input channel modes, the input meter and the clip indicator. Blocks are built from
 * constant or sine inputs. Each output sample is read past the reported latency or the limiter's
 * delay, so it reflects the input rather than the delay line's start. The last tests check that
 * one long block gives the same samples, bit for bit, as the same audio cut into prepared-size
 * pieces.
 */
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ProcessorTestSupport;

// An unprepared processor leaves every sample as it came in.
TEST(AudioPath, BufferBeforePreparationComesOutUnchanged)
{
    DurovexCorvantisAudioProcessor p;
    auto buffer = constantBuffer(256, 0.3f, -0.2f);
    process(p, buffer);
    EXPECT_EQ(buffer.getSample(0, 100), 0.3f);
    EXPECT_EQ(buffer.getSample(1, 255), -0.2f);
}

TEST(AudioPath, SuspendedProcessorOutputsSilenceOnEveryChannel)
{
    auto p = makePrepared();
    p->suspendProcessing(true);
    auto buffer = constantBuffer(256, 0.3f, -0.2f);
    process(*p, buffer);
    EXPECT_EQ(buffer.getMagnitude(0, 0, 256), 0.0f);
    EXPECT_EQ(buffer.getMagnitude(1, 0, 256), 0.0f);
}

TEST(AudioPath, ChainAppliesInputAndOutputGain)
{
    auto p = makeTransparentPrepared();
    auto buffer = constantBuffer(512, 0.5f, 0.5f);
    process(*p, buffer);
    // Reading ten samples past the latency lands on the delayed constant input, not the delay
    // line's initial silence.
    const int delay = p->getLatencySamples();
    EXPECT_FLOAT_EQ(buffer.getSample(0, delay + 10), 0.5f * defaultChainGain);
    EXPECT_FLOAT_EQ(buffer.getSample(1, delay + 10), 0.5f * defaultChainGain);
}

TEST(AudioPath, GlobalOffFadesToTheDryInputOverTheRampLengthOfTheRate)
{
    struct Case
    {
        double rate;
        int length;
    };
    // Each pair sits just below and at a boundary, so the ramp doubles at 34050, 68000 and 136000
    // Hz.
    for (const Case& c : { Case { 34049.0, 1024 }, Case { 34050.0, 2048 }, Case { 67999.0, 2048 },
                           Case { 68000.0, 4096 }, Case { 135999.0, 4096 }, Case { 136000.0, 8192 } })
    {
        SCOPED_TRACE(c.rate);
        auto p = makeTransparentPrepared(c.rate, 512);
        EXPECT_EQ(p->getRampLength(), c.length);
        p->setParameter(0, 0.0f);
        // Every ramp length is a multiple of 512, so the 512-sample blocks fill out exactly, with
        // 1024 samples of dry tail after the ramp.
        const int total = c.length + 1024;
        juce::AudioBuffer<float> out(2, total);
        for (int start = 0; start < total; start += 512)
        {
            auto block = constantBuffer(512, 0.5f, 0.5f);
            process(*p, block);
            out.copyFrom(0, start, block, 0, 0, 512);
        }
        // The wet part falls by 1/N per sample: the dry input alone from sample N - 1 on. The
        // switch acts where it meets the signal, after the amplifier slot: the limiter's
        // look-ahead later.
        const int delay = p->getLimiter().getDelay();
        // With the wet weight at 1 - (k + 1) / N for sample k, sample N - 2 still carries 1/N of
        // the wet signal, while sample N - 1 is dry alone.
        EXPECT_NE(out.getSample(0, delay + c.length - 2), 0.5f);
        EXPECT_EQ(out.getSample(0, delay + c.length - 1), 0.5f);
        EXPECT_EQ(out.getSample(0, total - 1), 0.5f);
        // At k = N/2 - 1 the wet weight is 1 - (N/2) / N = 0.5. For N = 1024 that is sample 511:
        // half the chain's output plus half the dry 0.5.
        const float halfway = out.getSample(0, delay + c.length / 2 - 1);
        EXPECT_NEAR(halfway, 0.5f * (0.5f * defaultChainGain) + 0.5f * 0.5f, 1.0e-6f);
        // The input meter reads zero while the chain is off.
        EXPECT_EQ(p->getInputMeterLevel(), 0.0f);
    }
}

TEST(AudioPath, GlobalOffWithOneInputCopiesItToBothOutputs)
{
    DurovexCorvantisAudioProcessor p;
    useMonoInput(p);
    p.prepareToPlay(44100.0, 512);
    p.setParameter(0, 0.0f);
    // At 44100 Hz the ramp is 2048 samples, so these four 512-sample blocks finish it before the
    // fifth block is checked.
    for (int k = 0; k < 4; ++k)
    {
        auto block = constantBuffer(512, 0.25f, 0.0f);
        process(p, block);
    }
    auto block = constantBuffer(512, 0.25f, 0.0f);
    process(p, block);
    const int delay = p.getLatencySamples();
    EXPECT_EQ(block.getSample(0, delay + 7), 0.25f);
    EXPECT_EQ(block.getSample(1, delay + 7), 0.25f);
}

TEST(AudioPath, InputModesPickOrMixTheInputChannels)
{
    // Each case is an input channel parameter value, whether the processor has only one input, and
    // the expected left and right levels before the chain gain.
    struct Case
    {
        float inputChannel;
        bool monoInput;
        float left;
        float right;
    };
    // Stereo input of L = 0.2 and R = 0.6.
    const Case cases[] = {
        { 0.0f, false, 0.2f, 0.2f },         { 1.0f / 3.0f, false, 0.6f, 0.6f }, { 2.0f / 3.0f, false, 0.4f, 0.4f },
        { 1.0f, false, 0.2f, 0.6f },         { 1.0f / 3.0f, true, 0.0f, 0.0f },  { 1.0f, true, 0.2f, 0.2f },
        { 2.0f / 3.0f, true, 0.2f, 0.2f },
    };
    // With stereo input, 0 takes the left (0.2), 1/3 the right (0.6), 2/3 their average (0.4), and
    // 1 keeps both. With one input, the right reads 0, while the mix and stereo give the left on
    // both outputs.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.inputChannel << (c.monoInput ? " mono" : " stereo"));
        DurovexCorvantisAudioProcessor p;
        makeTransparent(p);
        if (c.monoInput)
            useMonoInput(p);
        p.prepareToPlay(44100.0, 256);
        p.setParameter(1, c.inputChannel);
        auto block = constantBuffer(256, 0.2f, 0.6f);
        process(p, block);
        EXPECT_FLOAT_EQ(block.getSample(0, 100), c.left * defaultChainGain);
        EXPECT_FLOAT_EQ(block.getSample(1, 100), c.right * defaultChainGain);
    }
}

TEST(AudioPath, InputGainRampsToItsNewTarget)
{
    auto p = makeTransparentPrepared(44100.0, 512);
    // Sample k of the ramp has gain 1 + (k + 1) / 2048. That gives 1 + 1/2048 at sample 0, 1.5 at
    // 1023 and the full 2 from 2047 on.
    p->setParameter(2, 1.0f); // input gain 1 -> 2 over 2048 samples
    juce::AudioBuffer<float> out(1, 4608);
    for (int start = 0; start < 4608; start += 512)
    {
        auto block = constantBuffer(512, 0.25f, 0.25f);
        process(*p, block);
        out.copyFrom(0, start, block, 0, 0, 512);
    }
    const int delay = p->getLatencySamples();
    EXPECT_NEAR(out.getSample(0, delay), 0.25f * (1.0f + 1.0f / 2048.0f) * defaultChainGain, 1.0e-6f);
    EXPECT_NEAR(out.getSample(0, delay + 1023), 0.25f * 1.5f * defaultChainGain, 1.0e-6f);
    EXPECT_FLOAT_EQ(out.getSample(0, delay + 2047), 0.25f * 2.0f * defaultChainGain);
    EXPECT_FLOAT_EQ(out.getSample(0, delay + 4095), 0.25f * 2.0f * defaultChainGain);
}

TEST(AudioPath, MeterHoldsThePeakAndReleasesWithItsTimeConstant)
{
    auto p = makePrepared(44100.0, 512);
    auto loud = constantBuffer(512, 0.5f, -0.7f);
    process(*p, loud);
    // In the default mono chain only the left input reaches the meter, so the -0.7 on the right is
    // ignored.
    EXPECT_NEAR(p->getInputMeterLevel(), 0.5f, 1.0e-4f); // mono chain: the left input only
    p->setParameter(1, 1.0f);                        // stereo
    loud = constantBuffer(512, 0.5f, -0.7f);
    process(*p, loud);
    EXPECT_NEAR(p->getInputMeterLevel(), 0.7f, 1.0e-4f);
    auto silence = constantBuffer(441, 0.0f, 0.0f);
    process(*p, silence);
    // The per-sample factor is a 200 ms release. The 441 samples are 10 ms, so the reading falls
    // to 0.7 * exp(-0.05), about 0.666.
    const float decay = std::exp(-1000.0f / (200.0f * 44100.0f));
    EXPECT_NEAR(p->getInputMeterLevel(), 0.7f * std::pow(decay, 441.0f), 1.0e-4f);
}

TEST(AudioPath, ClipIndicatorStaysLitForOneSecondAfterTheLastClippedSample)
{
    struct Case
    {
        int preparedBlock;
        int hostBlock;
        // For example, 44100 / 256 is 172.3, so 173 blocks. The count includes the block holding
        // the clipped sample.
        int litBlocks; // ceil(44100 / hostBlock)
    };
    // The last case prepares with a block size of 0 while the host sends 512-sample blocks. Its
    // lit count is still set by the host block.
    for (const Case& c : { Case { 1024, 1024, 44 }, Case { 1024, 256, 173 }, Case { 0, 512, 87 } })
    {
        SCOPED_TRACE(c.hostBlock);
        auto p = makeTransparentPrepared(44100.0, c.preparedBlock);
        auto clip = constantBuffer(c.hostBlock, 0.0f, 0.0f);
        // Dividing by the chain gain makes the output sample 1.01, just past full scale.
        clip.setSample(0, 10, 1.01f / defaultChainGain);
        process(*p, clip);
        EXPECT_GT(std::fabs(clip.getSample(0, p->getLatencySamples() + 10)), 1.0f);
        // The 400 silent blocks outlast the longest expected count (173), so the loop sees the
        // indicator go dark.
        int lit = p->getClipLedOn() > 0.0f ? 1 : 0;
        for (int k = 0; k < 400; ++k)
        {
            auto silence = constantBuffer(c.hostBlock, 0.0f, 0.0f);
            process(*p, silence);
            if (p->getClipLedOn() > 0.0f)
                ++lit;
        }
        EXPECT_EQ(lit, c.litBlocks);
    }

    auto p = makeTransparentPrepared(44100.0, 1024);
    // With parameter 43 at 1.0, a block driven past full scale leaves the indicator dark.
    p->setParameter(43, 1.0f);
    auto loud = constantBuffer(1024, 1.0f / defaultChainGain + 1.0f, 1.0f);
    process(*p, loud);
    EXPECT_EQ(p->getClipLedOn(), 0.0f);
}

TEST(AudioPath, ProcessingAfterReleaseResourcesPassesAudioThrough)
{
    auto p = makeTransparentPrepared();
    p->releaseResources();
    auto block = constantBuffer(512, 0.3f, -0.3f);
    process(*p, block);
    // This reuses the latency reported after release. The first block must come out at unity,
    // without the chain gain, until prepareToPlay runs again.
    const int delay = p->getLatencySamples();
    EXPECT_EQ(block.getSample(0, delay + 5), 0.3f);
    EXPECT_EQ(block.getSample(1, delay + 5), -0.3f);
    p->prepareToPlay(44100.0, 512);
    block = constantBuffer(512, 0.3f, -0.3f);
    process(*p, block);
    EXPECT_FLOAT_EQ(block.getSample(0, delay + 5), 0.3f * defaultChainGain);
}

TEST(AudioPath, LongBlocksSoundTheSameAsPreparedBlocks)
{
    auto whole = makeTransparentPrepared(48000.0, 256);
    auto pieces = makeTransparentPrepared(48000.0, 256);
    for (auto* p : { whole.get(), pieces.get() })
    {
        p->setParameter(42, 0.9f); // output ramp runs across blocks
        p->setParameter(1, 1.0f);
    }
    juce::AudioBuffer<float> input(2, 20000);
    for (int i = 0; i < 20000; ++i)
    {
        input.setSample(0, i, 0.4f * std::sin(0.01f * static_cast<float>(i)));
        input.setSample(1, i, 0.3f * std::cos(0.013f * static_cast<float>(i)));
    }
    juce::AudioBuffer<float> a(input);
    process(*whole, a);
    juce::AudioBuffer<float> b(input);
    for (int start = 0; start < 20000; start += 256)
    {
        // 20000 is 78 * 256 + 32, so the final piece is 32 samples.
        const int n = std::min(256, 20000 - start);
        // The piece refers to b's own channel data from start on, so processing it writes the
        // result into b in place.
        juce::AudioBuffer<float> piece(b.getArrayOfWritePointers(), 2, start, n);
        process(*pieces, piece);
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << c << " " << i;
}

TEST(AudioPath, SingleLeftInputBlocksBetweenStereoBlocksLeaveNoBurstOnTheRight)
{
    // The input channel moves the chain between mono and stereo, and hosts use any block size:
    // a Left block now and then, falling at different points of the convolvers' hops.
    const double rate = 48000.0;
    for (const bool ampOn : { false, true })
        for (const int blockSize : { 100, 200, 300 })
        {
            SCOPED_TRACE(testing::Message() << "amplifier " << (ampOn ? "on" : "off") << ", blocks of " << blockSize);
            // Two seconds at 48 kHz. The first Left block comes just after a quarter second, for
            // example block 121 with blocks of 100.
            const int blocks = 96000 / blockSize;
            const int firstSwitch = 12000 / blockSize + 1;
            // A Left block falls on every 43rd block from the first switch. Against hop-sized
            // convolver blocks this lands at shifting offsets.
            const auto isLeftBlock = [&](int b) { return b >= firstSwitch && (b - firstSwitch) % 43 == 0; };
            float steadyPeak = 0.0f, rightPeak = 0.0f;
            // The run without Left blocks gives the steady peak over both channels. The run with
            // them gives only the right channel's peak.
            for (const bool withLeftBlocks : { false, true })
            {
                DurovexCorvantisAudioProcessor p;
                p.setParameter(8, ampOn ? 1.0f : 0.0f);
                p.setParameter(1, 1.0f); // Stereo
                p.prepareToPlay(rate, blockSize);
                for (int b = 0; b < blocks; ++b)
                {
                    const bool left = withLeftBlocks && isLeftBlock(b);
                    p.setParameter(1, left ? 0.0f : 1.0f);
                    juce::AudioBuffer<float> buffer(2, blockSize);
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const float x = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * (b * blockSize + i) / rate));
                        buffer.setSample(0, i, x);
                        buffer.setSample(1, i, x);
                    }
                    process(p, buffer);
                    // Blocks before the first switch are left out of both peaks.
                    if (b < firstSwitch)
                        continue;
                    const float rightMagnitude = buffer.getMagnitude(1, 0, blockSize);
                    if (withLeftBlocks)
                        rightPeak = std::max(rightPeak, rightMagnitude);
                    else
                        steadyPeak = std::max({ steadyPeak, buffer.getMagnitude(0, 0, blockSize), rightMagnitude });
                }
            }
            // A steady peak above 0.05 keeps the 1.5x bound from being checked against near
            // silence.
            ASSERT_GT(steadyPeak, 0.05f);
            EXPECT_LE(rightPeak, 1.5f * steadyPeak);
        }
}

// A host may announce any block size, even one that cannot be allocated: preparing must not
// throw, and a long block then sounds as it does in blocks of an ordinary size.
TEST(AudioPath, AHugeAnnouncedBlockSizeIsPreparedAndLongBlocksStillSoundRight)
{
    auto huge = std::make_unique<DurovexCorvantisAudioProcessor>();
    makeTransparent(*huge);
    // Preparing with INT_MAX as the block size must not throw.
    ASSERT_NO_THROW(huge->prepareToPlay(48000.0, std::numeric_limits<int>::max()));
    auto pieces = makeTransparentPrepared(48000.0, 512);
    for (auto* p : { huge.get(), pieces.get() })
        p->setParameter(42, 0.9f); // output ramp runs across the block

    // 150000 is 292 * 512 + 496, so the pieced run ends on a 496-sample piece.
    const int length = 150000;
    juce::AudioBuffer<float> input(2, length);
    for (int i = 0; i < length; ++i)
    {
        input.setSample(0, i, 0.4f * std::sin(0.01f * static_cast<float>(i)));
        input.setSample(1, i, 0.3f * std::cos(0.013f * static_cast<float>(i)));
    }
    juce::AudioBuffer<float> a(input);
    process(*huge, a);
    juce::AudioBuffer<float> b(input);
    for (int start = 0; start < length; start += 512)
    {
        juce::AudioBuffer<float> piece(b.getArrayOfWritePointers(), 2, start, std::min(512, length - start));
        process(*pieces, piece);
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(a.getSample(c, i), b.getSample(c, i)) << c << " " << i;

    // The whole default chain, amplifier and cabinets included, takes the long block too.
    auto full = std::make_unique<DurovexCorvantisAudioProcessor>();
    ASSERT_NO_THROW(full->prepareToPlay(48000.0, std::numeric_limits<int>::max()));
    juce::AudioBuffer<float> c(input);
    process(*full, c);
    // The last 20000 samples must still carry signal, and every sample must be finite.
    EXPECT_GT(c.getMagnitude(0, length - 20000, 20000), 1.0e-3f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_TRUE(std::isfinite(c.getSample(ch, i))) << ch << " " << i;
}
