/*
 * Checks the noise gate's parameter laws and its per-sample gain envelope. Threshold and time
 * controls are read back through getters, and millisecondsOf turns a retention coefficient into
 * the time constant each case states. Processing cases open the gate with a loud buffer or close
 * it with a quiet one, then compare outputs with decay^n or attack curves, compare stereo modes,
 * and check reset and long silence. The envelope carries across successive processMono calls on
 * one gate, which several cases rely on.
 */
#include "NoiseGate.h"

#include "ModuleTestSupport.h"
#include "SkewBase81.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <memory>

using namespace moduletest;

namespace
{
constexpr float rate44 = 44100.0f;

// Activates at the given rate with only the listed parameters changed. The others keep the gate's
// defaults, such as the threshold of 0.
std::unique_ptr<NoiseGate> activeGate(float rate, std::initializer_list<std::pair<int, float>> values = {})
{
    auto gate = std::make_unique<NoiseGate>();
    activate(*gate, rate, values);
    return gate;
}

// Time constant in milliseconds that a per-sample retention factor stands for.
double millisecondsOf(float retention, float rate)
{
    // A retention r per sample falls to 1/e after -1/ln r samples; dividing by the rate and
    // multiplying by 1000 gives milliseconds. For example, r = exp(-1/4410) at 44100 Hz gives 100
    // ms. A coefficient of 0 is handled apart by the caller.
    return -1000.0 / (static_cast<double>(rate) * std::log(static_cast<double>(retention)));
}
} // namespace

struct ThresholdCase
{
    float value;
    float linear;
};

std::ostream& operator<<(std::ostream& os, const ThresholdCase& c) { return os << "value " << c.value; }

class GateThresholdLaw : public ::testing::TestWithParam<ThresholdCase>
{
};

TEST_P(GateThresholdLaw, ThresholdIsTheSkewOfTheSquaredValue)
{
    NoiseGate gate;
    gate.setParameter(NoiseGate::thresholdParameter, GetParam().value);
    EXPECT_NEAR(gate.getThreshold(), GetParam().linear, 1e-6f);
}

// 0 and 1 map to themselves, 0.5 to 0.025 and sqrt(0.5) to 0.1, read straight after setParameter
// without activation.
INSTANTIATE_TEST_SUITE_P(Points, GateThresholdLaw,
                         ::testing::Values(ThresholdCase { 0.0f, 0.0f }, ThresholdCase { 0.5f, 0.025f },
                                           ThresholdCase { std::sqrt(0.5f), 0.1f }, ThresholdCase { 1.0f, 1.0f }));

struct TimeCase
{
    int parameter;
    float control;
    float rate;
    double milliseconds;  // 0: instant
};

std::ostream& operator<<(std::ostream& os, const TimeCase& c) { return os << (c.parameter == NoiseGate::attackParameter ? "attack " : "decay ") << c.control << " at " << c.rate; }

class GateTimeLaw : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(GateTimeLaw, ControlsGiveTheirTimeConstantsAtEveryRate)
{
    const TimeCase c = GetParam();
    auto gate = activeGate(c.rate, { { c.parameter, c.control } });
    const float coefficient = c.parameter == NoiseGate::attackParameter ? gate->getAttackCoefficient()
                                                                         : gate->getDecayCoefficient();
    // A coefficient of 0 means the envelope jumps at once, so it is compared exactly. Others are
    // compared in milliseconds at 0.2 % relative tolerance.
    if (c.milliseconds == 0.0)
        EXPECT_EQ(coefficient, 0.0f);
    else
        EXPECT_NEAR(millisecondsOf(coefficient, c.rate), c.milliseconds, c.milliseconds * 2e-3);
}

// Controls are paired with rates from 22050 to 96000, yet the expected times carry no rate, so
// each coefficient must scale with the rate.
INSTANTIATE_TEST_SUITE_P(
    Points, GateTimeLaw,
    ::testing::Values(TimeCase { NoiseGate::attackParameter, 1.0f, 44100.0f, 200.0 },
                      TimeCase { NoiseGate::attackParameter, 0.5f, 48000.0f, 20.0 },
                      TimeCase { NoiseGate::attackParameter, 0.134f, 44100.0f, 2.0047 },  // default
                      TimeCase { NoiseGate::attackParameter, 0.0f, 44100.0f, 0.0 },
                      TimeCase { NoiseGate::decayParameter, 1.0f, 44100.0f, 2000.0 },
                      TimeCase { NoiseGate::decayParameter, 0.5f, 96000.0f, 200.0 },
                      TimeCase { NoiseGate::decayParameter, 0.367f, 22050.0f, 100.41 },  // default
                      TimeCase { NoiseGate::decayParameter, 0.0f, 44100.0f, 0.0 }));

TEST(NoiseGate, TimesTakeEffectAtUpdateParameter)
{
    auto gate = activeGate(rate44);
    const float before = gate->getDecayCoefficient();
    gate->setParameter(NoiseGate::decayParameter, 1.0f);
    // setParameter alone leaves the coefficient as it was. The 2000 ms appears only after
    // updateParameter, checked within 4 ms.
    EXPECT_EQ(gate->getDecayCoefficient(), before);
    gate->updateParameter(NoiseGate::decayParameter);
    EXPECT_NEAR(millisecondsOf(gate->getDecayCoefficient(), rate44), 2000.0, 4.0);
}

// Opened by a loud passage, then a quiet one below the threshold: the gain falls along the
// decay curve, reaching 1/e after the decay time.
TEST(NoiseGate, GainFollowsTheDecayCurveAfterTheSignalDropsBelowTheThreshold)
{
    auto gate = activeGate(rate44, { { NoiseGate::thresholdParameter, 0.5f } });  // 0.025
    auto loud = constant(4410, 0.5f);
    processMono(*gate, loud);
    // With the threshold at 0.025, a tenth of a second at 0.5 holds the envelope at exactly 1.
    ASSERT_EQ(gate->getEnvelopeLeft(), 1.0f);

    const float quiet = 0.01f;
    auto tail = constant(44100, quiet);
    processMono(*gate, tail);

    const double decay = gate->getDecayCoefficient();
    // Every 97th sample is checked. Output over input equals decay^(n+1) because the gain is
    // multiplied by decay once per sample from the first quiet sample on, so tail[0] is already
    // 0.01 x decay.
    for (size_t n = 0; n < tail.size(); n += 97)
        ASSERT_NEAR(tail[n] / quiet, std::pow(decay, static_cast<double>(n + 1)), 1e-4) << "sample " << n;
    // 0.10041 s is the default decay of 100.41 ms. At 44100 Hz that rounds to 4428 samples, and
    // tail[4427] is decay^4428 ≈ 1/e.
    const size_t decayTime = static_cast<size_t>(std::lround(0.10041 * rate44));
    EXPECT_NEAR(tail[decayTime - 1] / quiet, std::exp(-1.0), 2e-3);
}

TEST(NoiseGate, GainRisesAlongTheAttackCurveWhenTheSignalExceedsTheThreshold)
{
    auto gate = activeGate(rate44, { { NoiseGate::thresholdParameter, 0.5f }, { NoiseGate::attackParameter, 1.0f } });
    auto quiet = constant(44100 * 3, 0.01f);
    // Three seconds below the threshold close the gate below 1e-6, so the attack starts from near
    // zero.
    processMono(*gate, quiet);
    ASSERT_LT(gate->getEnvelopeLeft(), 1e-6f);

    auto loud = constant(44100, 0.5f);
    processMono(*gate, loud);
    // A 200 ms attack is 8820 samples. After that many steps the gain has risen as 1 - a^n to 1 -
    // 1/e ≈ 0.632, within 2e-3.
    const size_t attackTime = static_cast<size_t>(0.2 * rate44);
    EXPECT_NEAR(loud[attackTime - 1] / 0.5f, 1.0 - std::exp(-1.0), 2e-3);
    EXPECT_GT(loud.back() / 0.5f, 0.99f);
}

TEST(NoiseGate, InstantAttackOpensOnTheFirstSampleAboveTheThreshold)
{
    auto gate = activeGate(rate44, { { NoiseGate::thresholdParameter, 0.5f }, { NoiseGate::attackParameter, 0.0f } });
    auto quiet = constant(44100 * 3, 0.01f);
    processMono(*gate, quiet);
    ASSERT_LT(gate->getEnvelopeLeft(), 1e-6f);

    float loud = 0.3f;
    // One sample is enough. With attack coefficient 0 the envelope reaches 1 on the sample that
    // crosses, so 0.3 passes unchanged.
    gate->processMono(&loud, 1);
    EXPECT_EQ(loud, 0.3f);
}

// At the default threshold of 0 any non-zero sample holds the gate open; only digital
// silence closes it.
TEST(NoiseGate, DefaultThresholdClosesOnlyOnDigitalSilence)
{
    auto gate = activeGate(rate44);
    auto faint = constant(44100, 1e-7f);
    processMono(*gate, faint);
    // 1e-7 exceeds a threshold of 0, so a second of it leaves the envelope at exactly 1.
    EXPECT_EQ(gate->getEnvelopeLeft(), 1.0f);

    auto silence = constant(44100, 0.0f);
    processMono(*gate, silence);
    // One second of zeros at the default decay of about 100 ms leaves the envelope below 1e-3.
    EXPECT_LT(gate->getEnvelopeLeft(), 1e-3f);

    // Single precision settles a few units of the last place below 1.
    processMono(*gate, faint);
    EXPECT_NEAR(gate->getEnvelopeLeft(), 1.0f, 1e-5f);
}

struct StereoCase
{
    bool dualMono;
    float left;
    float right;
    float expectedLeftGain;
    float expectedRightGain;
};

std::ostream& operator<<(std::ostream& os, const StereoCase& c) { return os << (c.dualMono ? "dual mono " : "linked ") << c.left << "/" << c.right; }

class GateStereoMode : public ::testing::TestWithParam<StereoCase>
{
};

// A signal above the threshold on one side and below it on the other: dual mono gates each
// side on its own level, linked gates both on the louder one.
TEST_P(GateStereoMode, EachModeGatesTheChannelsAsItShould)
{
    const StereoCase c = GetParam();
    auto gate = activeGate(rate44, { { NoiseGate::dualMonoParameter, c.dualMono ? 1.0f : 0.0f },
                                     { NoiseGate::thresholdParameter, 0.5f } });
    auto left = constant(44100, c.left);
    auto right = constant(44100, c.right);
    processStereo(*gate, left, right);

    // The gain is read from the last of 44100 samples, once the envelope has settled to 1 or
    // decayed to near 0.
    EXPECT_NEAR(left.back() / c.left, c.expectedLeftGain, 1e-3f);
    EXPECT_NEAR(right.back() / c.right, c.expectedRightGain, 1e-3f);
    EXPECT_NEAR(gate->getEnvelopeLeft(), c.expectedLeftGain, 1e-3f);
    EXPECT_NEAR(gate->getEnvelopeRight(), c.expectedRightGain, 1e-3f);
}

// In dual mono each side is gated on its own level. Linked mode opens both sides when either
// exceeds 0.025, and closes both only when both are below it, as 0.01/0.02 shows.
INSTANTIATE_TEST_SUITE_P(Modes, GateStereoMode,
                         ::testing::Values(StereoCase { true, 0.5f, 0.01f, 1.0f, 0.0f },
                                           StereoCase { true, 0.01f, 0.5f, 0.0f, 1.0f },
                                           StereoCase { false, 0.5f, 0.01f, 1.0f, 1.0f },
                                           StereoCase { false, 0.01f, 0.5f, 1.0f, 1.0f },
                                           StereoCase { false, 0.01f, 0.02f, 0.0f, 0.0f }));

TEST(NoiseGate, LinkedStereoEqualsMonoOnTheLouderChannel)
{
    auto stereo = activeGate(rate44, { { NoiseGate::thresholdParameter, 0.5f } });
    auto mono = activeGate(rate44, { { NoiseGate::thresholdParameter, 0.5f } });
    auto left = whiteNoise(44100, 0.05f, 7u);
    std::vector<float> right(left.size());
    for (size_t n = 0; n < left.size(); ++n)
        right[n] = 0.5f * left[n];
    auto single = left;

    processStereo(*stereo, left, right);
    processMono(*mono, single);
    EXPECT_EQ(left, single);
}

// Reset opens the gate: the first samples after it pass at full gain even below the
// threshold, then fade with the decay time.
TEST(NoiseGate, ResetOpensTheGate)
{
    auto gate = activeGate(rate44, { { NoiseGate::thresholdParameter, 0.5f } });
    auto quiet = constant(44100 * 2, 0.01f);
    processMono(*gate, quiet);
    ASSERT_LT(gate->getEnvelopeLeft(), 1e-6f);

    gate->reset();
    // reset sets both envelopes to 1 even though the previous input had closed the gate.
    EXPECT_EQ(gate->getEnvelopeLeft(), 1.0f);
    EXPECT_EQ(gate->getEnvelopeRight(), 1.0f);

    auto after = constant(44100, 0.01f);
    processMono(*gate, after);
    // The first sample after reset is already scaled by one decay step, 0.01 x decay, just under
    // 0.01.
    EXPECT_NEAR(after[0], 0.01f * gate->getDecayCoefficient(), 1e-9f);
    EXPECT_GT(after[0], 0.0099f);
    const size_t decayTime = static_cast<size_t>(std::lround(0.10041 * rate44));
    EXPECT_NEAR(after[decayTime - 1] / 0.01f, std::exp(-1.0), 2e-3);
}

TEST(NoiseGate, LongSilenceLeavesNoDenormalGain)
{
    // A decay control of 0.05 gives a short decay, so 20 s of zeros carry the envelope down
    // through the subnormal range. It must end at exactly 0.
    auto gate = activeGate(rate44, { { NoiseGate::decayParameter, 0.05f } });
    auto silence = constant(44100 * 20, 0.0f);
    processMono(*gate, silence);
    EXPECT_NE(std::fpclassify(gate->getEnvelopeLeft()), FP_SUBNORMAL);
    EXPECT_EQ(gate->getEnvelopeLeft(), 0.0f);
}
