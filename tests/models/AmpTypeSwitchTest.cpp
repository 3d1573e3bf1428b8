// The processor's switch between the three real amplifier models.
#include "AmpModelBase.h"
#include "DurovexCorvantisAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

std::unique_ptr<DurovexCorvantisAudioProcessor> prepared(float ampType)
{
    auto p = std::make_unique<DurovexCorvantisAudioProcessor>();
    p->setNonRealtime(true); // as a host's export: every change lands where it is due
    p->setParameter(9, ampType);
    p->prepareToPlay(rate, block);
    return p;
}

// Renders blocks of a plucked-like decaying sine and returns the left output.
std::vector<float> render(DurovexCorvantisAudioProcessor& p, int numBlocks, int& position)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        for (int i = 0; i < block; ++i)
        {
            const double t = (position + i) / rate;
            const float x = static_cast<float>(0.3 * std::sin(2.0 * M_PI * 110.0 * t));
            buffer.setSample(0, i, x);
            buffer.setSample(1, i, x);
        }
        position += block;
        p.processBlock(buffer, midi);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + block);
    }
    return out;
}

float maxStep(const std::vector<float>& x, size_t from = 1)
{
    float m = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < x.size(); ++i)
        m = std::max(m, std::fabs(x[i] - x[i - 1]));
    return m;
}
}

TEST(AmpTypeSwitch, CrossfadesFromFTIntoFVOverTheRampWithoutAClick)
{
    auto p = prepared(0.0f);
    auto ftOnly = prepared(0.0f);
    auto fvOnly = prepared(1.0f);
    int position = 0, ftPosition = 0, fvPosition = 0;
    const auto before = render(*p, 94, position);
    const auto ftBefore = render(*ftOnly, 94, ftPosition);
    const auto fvBefore = render(*fvOnly, 94, fvPosition);
    ASSERT_EQ(before, ftBefore);

    // Due 2400 samples after the block that brought it: the crossfade starts inside the tenth
    // block (at 26464) and runs its 2048 samples to inside the eighteenth.
    p->setParameter(9, 1.0f);
    const auto waiting = render(*p, 9, position);
    const auto ftWaiting = render(*ftOnly, 9, ftPosition);
    EXPECT_EQ(waiting, ftWaiting);
    render(*fvOnly, 9, fvPosition);
    ASSERT_FALSE(p->isAmpCrossfadeActive());
    const auto first = render(*p, 1, position);
    ASSERT_TRUE(p->isAmpCrossfadeActive());
    ASSERT_EQ(p->getCurrentAmpType(), 2);
    auto* fv = dynamic_cast<AmpModelBase*>(&p->getAmpModel(2));
    ASSERT_NE(fv, nullptr);
    EXPECT_EQ(fv->getFadeState(), AmpFadeState::active); // prepared with its stored values

    const auto rest = render(*p, 8, position);
    EXPECT_FALSE(p->isAmpCrossfadeActive());
    std::vector<float> during(first);
    during.insert(during.end(), rest.begin(), rest.end());
    const auto after = render(*p, 94, position);
    const auto ftAfter = render(*ftOnly, 103, ftPosition);
    const auto fvAfter = render(*fvOnly, 103, fvPosition);

    // Joined output around the switch: no step beyond what either model makes on its own.
    std::vector<float> joined(waiting.end() - 512, waiting.end());
    joined.insert(joined.end(), during.begin(), during.end());
    joined.insert(joined.end(), after.begin(), after.end());
    const float steady = std::max(maxStep(ftAfter), maxStep(fvAfter));
    EXPECT_LE(maxStep(joined), steady + 0.001f);

    // After the ramp the chain plays FV: its output is no longer FT's.
    double difference = 0.0;
    for (size_t i = 0; i < after.size(); ++i)
        difference += std::fabs(after[i] - ftAfter[i + during.size()]);
    EXPECT_GT(difference / static_cast<double>(after.size()), 1e-3);
    EXPECT_GT(maxStep(after), 0.0f);
}

TEST(AmpTypeSwitch, SelectedModelTakesOversamplingChangesTheOthersStoreThem)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto p = prepared(0.0f);
    p->setParameter(7, 1.0f); // 8x
    int position = 0;
    render(*p, 100, position); // fades FT to silence, re-initialises it at 14400, fades it in
    auto& ft = dynamic_cast<AmpModelBase&>(p->getAmpModel(0));
    auto& fs = dynamic_cast<AmpModelBase&>(p->getAmpModel(1));
    EXPECT_EQ(ft.getLoadedOversampling(0), 3);
    EXPECT_EQ(fs.getLoadedOversampling(0), 0); // the idle model waits for its next activation
    EXPECT_EQ(fs.getRequestedOversampling(), 3);

    p->setParameter(9, 0.5f);
    render(*p, 11, position);
    EXPECT_TRUE(p->isAmpCrossfadeActive());
    EXPECT_EQ(fs.getLoadedOversampling(0), 3);
}
