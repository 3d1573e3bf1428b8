#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ProcessorTestSupport;

namespace
{
void processSamples(DurovexCorvantisAudioProcessor& p, int numSamples)
{
    auto block = constantBuffer(numSamples, 0.25f, 0.25f);
    process(p, block);
}
}

TEST(AmpSwitch, PreparationSelectsTheModelOfTheStoredType)
{
    DurovexCorvantisAudioProcessor p;
    p.setParameter(9, 1.0f);
    p.prepareToPlay(44100.0, 512);
    EXPECT_EQ(p.getCurrentAmpType(), 2);
    EXPECT_FALSE(p.isAmpCrossfadeActive());
}

TEST(AmpSwitch, TypeChangeCrossfadesOverTheRampLengthFiftyMillisecondsOfAudioLater)
{
    auto p = makePrepared(44100.0, 512);
    p->setNonRealtime(true);
    EXPECT_EQ(p->getAmpSwitchDelay(), 2205);
    processSamples(*p, 512);
    p->setParameter(9, 1.0f);
    // The crossfade starts 2205 samples after the block that brought the change, at that very
    // sample, and lasts the ramp's 2048 samples.
    processSamples(*p, 2205);
    EXPECT_FALSE(p->isAmpCrossfadeActive());
    processSamples(*p, 1);
    EXPECT_EQ(p->getCurrentAmpType(), 2);
    EXPECT_TRUE(p->isAmpCrossfadeActive());
    processSamples(*p, 2046);
    EXPECT_TRUE(p->isAmpCrossfadeActive());
    EXPECT_GT(p->getInputMeterLevel(), 0.2f); // the meter keeps running
    processSamples(*p, 1);
    EXPECT_FALSE(p->isAmpCrossfadeActive());
}

TEST(AmpSwitch, ATypeSetBeforeTheFirstBlockIsPlayedFromItWithoutACrossfade)
{
    auto p = makePrepared(44100.0, 512);
    p->setParameter(9, 1.0f);
    processSamples(*p, 1);
    EXPECT_EQ(p->getCurrentAmpType(), 2);
    EXPECT_FALSE(p->isAmpCrossfadeActive());
}

TEST(AmpSwitch, ASecondChangeDuringACrossfadeIsDueFiftyMillisecondsAfterItsBlockOrAfterTheCrossfadeEnds)
{
    // FV, brought by the block at 256, fades in from 2656 to 4704 (48 kHz: 50 ms are 2400
    // samples, the ramp 2048).
    constexpr long long fadeEnds = 256 + 2400 + 2048;
    struct Case
    {
        const char* name;
        float second;
        long long secondAt;
        long long crossfadeStarts;
    };
    const Case cases[] = {
        // FS is neither of the two playing: activated meanwhile, due 2400 after its block.
        { "to a third model", 0.5f, 2816, 2816 + 2400 },
        // Back to FT, which the crossfade still plays: due 2400 after the crossfade's end.
        { "back to the model fading out", 0.0f, 2816, fadeEnds + 2400 },
    };
    for (const Case& c : cases)
    {
        auto p = makePrepared(48000.0, 256);
        p->setNonRealtime(true);
        processSamples(*p, 256);
        p->setParameter(9, 1.0f);
        processSamples(*p, static_cast<int>(c.secondAt - 256));
        ASSERT_TRUE(p->isAmpCrossfadeActive()) << c.name;
        p->setParameter(9, c.second);
        processSamples(*p, static_cast<int>(fadeEnds - c.secondAt));
        EXPECT_FALSE(p->isAmpCrossfadeActive()) << c.name;
        EXPECT_EQ(p->getCurrentAmpType(), 2) << c.name;
        processSamples(*p, static_cast<int>(c.crossfadeStarts - fadeEnds));
        EXPECT_FALSE(p->isAmpCrossfadeActive()) << c.name;
        processSamples(*p, 1);
        EXPECT_TRUE(p->isAmpCrossfadeActive()) << c.name;
        EXPECT_EQ(p->getCurrentAmpType(), c.second > 0.0f ? 1 : 0) << c.name;
    }
}

TEST(AmpSwitch, ChangingBackBeforeTheSwitchIsDueKeepsThePlayingModel)
{
    auto p = makePrepared(48000.0, 256);
    p->setNonRealtime(true);
    processSamples(*p, 256);
    p->setParameter(9, 1.0f);
    processSamples(*p, 1024);
    p->setParameter(9, 0.0f);
    processSamples(*p, 4800);
    EXPECT_FALSE(p->isAmpCrossfadeActive());
    EXPECT_EQ(p->getCurrentAmpType(), 0);
}

TEST(AmpSwitch, NothingSwitchesBeforePreparation)
{
    DurovexCorvantisAudioProcessor p;
    p.setParameter(9, 1.0f);
    auto block = constantBuffer(4096, 0.25f, 0.25f);
    process(p, block);
    EXPECT_EQ(p.getCurrentAmpType(), 0);
    EXPECT_FALSE(p.isAmpCrossfadeActive());
}

TEST(AmpSwitch, AmplifierUpdatesGoToTheSelectedModelAfterASwitch)
{
    // Two processors switched from FT to FS; only one of them then turns the treble up.
    std::unique_ptr<DurovexCorvantisAudioProcessor> processors[2] = { makePrepared(44100.0, 512),
                                                                      makePrepared(44100.0, 512) };
    for (auto& p : processors)
    {
        p->setNonRealtime(true);
        processSamples(*p, 512);
        p->setParameter(9, 0.5f);
        processSamples(*p, 2205 + 2048);
        ASSERT_FALSE(p->isAmpCrossfadeActive());
        ASSERT_EQ(p->getCurrentAmpType(), 1);
    }
    auto& changed = *processors[0];
    changed.setParameter(13, 0.95f);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(changed.getAmpModel(t).getParameter(4), 0.95f);

    // The model that plays acts on the change: the two outputs part.
    juce::AudioBuffer<float> outputs[2];
    for (int k = 0; k < 2; ++k)
    {
        outputs[k].setSize(2, 4096);
        for (int i = 0; i < 4096; ++i)
            for (int c = 0; c < 2; ++c)
                outputs[k].setSample(c, i, 0.3f * std::sin(0.21f * static_cast<float>(i)));
        process(*processors[k], outputs[k]);
    }
    float difference = 0.0f;
    for (int i = 2048; i < 4096; ++i)
        difference = std::max(difference, std::fabs(outputs[0].getSample(0, i) - outputs[1].getSample(0, i)));
    EXPECT_GT(difference, 1.0e-3f);
}
