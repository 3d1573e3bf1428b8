// The gains, offsets, filters, feedback and order of the pre- and power-amplifier chains. Each
// stage reads stand-in valves whose transfer is a known straight line (the push-pull pair a
// knee), so its output is that of its chain written out step by step below, with every step's
// constant as the circuit has it: a changed constant, or a step moved, changes the numbers.
#include "FSNormalPowerAmp.h"
#include "FSNormalPreAmp.h"
#include "FSToneStack.h"
#include "FSVibratoPowerAmp.h"
#include "FSVibratoPreAmp.h"
#include "FTNormalPowerAmp.h"
#include "FTNormalPreAmp.h"
#include "FTPostSecondTubeStage.h"
#include "FTToneStack.h"
#include "FTVibratoPowerAmp.h"
#include "FTVibratoPreAmp.h"
#include "FVNormalPowerAmp.h"
#include "FVNormalPreAmp.h"
#include "FVToneStack.h"
#include "FVVibratoPowerAmp.h"
#include "FVVibratoPreAmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{
constexpr float kRate = 44100.0f;
constexpr double kPi = 3.14159265358979323846;
constexpr float kLow = 0.3f, kMid = 0.6f, kHigh = 0.7f, kVolume = 0.8f;
constexpr bool kBright = true;
constexpr float kBias = 0.25f;

// A valve whose output is slope x input + offset, whatever its kept state: a grid of whole
// numbers from -1024 to 1024, so that every table value and every interpolation is exact.
struct StraightValve
{
    static constexpr int nx = 2049, ny = 2;
    float slope, offset;
    std::vector<float> planesA, weightsA, meansA, zeros;

    StraightValve(float s, float o)
        : slope(s), offset(o), planesA(2 * nx * ny, 0.0f), weightsA(16, 0.0f), meansA(8, o), zeros(2 * nx * ny, 0.0f)
    {
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
                planesA[static_cast<size_t>(i * ny + j)] = static_cast<float>(i - 1024);
        std::fill(weightsA.begin(), weightsA.begin() + 8, s);
    }
    TwoInputValveTable table() const
    {
        return { -1024.0f, 1024.0f, nx, 0.0f, 1.0f, ny, planesA.data(), weightsA.data(), meansA.data(),
                 zeros.data(), zeros.data(),  zeros.data() };
    }
    double operator()(double x) const { return slope * x + offset; }
};

// Valves 0 to 2 are the pre amplifiers' first, second and third (or cathode follower), 3 the
// phase inverter.
const StraightValve& valve(int index)
{
    static const StraightValve valves[] = { { 2.0f, 3.0f }, { -3.0f, 5.0f }, { 0.5f, -7.0f }, { 2.0f, 8.0f } };
    return valves[index];
}

// The push-pull valves: nothing below a grid input of 0, the input itself above.
const ValveCurve& kneeCurve()
{
    static const std::vector<float> values = [] {
        std::vector<float> v(2049);
        for (int i = 0; i < 2049; ++i)
            v[static_cast<size_t>(i)] = static_cast<float>(std::max(i - 1024, 0));
        return v;
    }();
    static const ValveCurve curve { -1024.0f, 1024.0f, values.data() };
    return curve;
}
double knee(double u) { return std::max(u, 0.0); }

enum class Op
{
    gain,             // x value
    offset,           // + value
    valve,            // valve number value
    toneStack,        // the model's tone stack at the test's controls
    postStage,        // the fixed network after the second valve
    toneLowpass,      // exponential one-pole at value Hz
    lowpass,          // zero-delay one-pole low-pass at value Hz
    highpass,         // zero-delay one-pole high-pass at value Hz
    subtractFeedback, // the kept feedback value, high-passed at value Hz, taken off the sample
    pushPull,         // the push-pull pair with grid offset value
    takeFeedback,     // value x the sample is kept as the next pass's feedback
};
struct Step
{
    Op op;
    double value = 0.0;
};

// One chain run by hand at 1x: the closed forms of the one-pole filters, the straight valves
// and the knee, and for the tone stack and the post network fresh objects of their own classes.
class HandChain
{
public:
    HandChain(const std::vector<Step>& steps, std::function<std::function<double(double)>()> makeToneStack)
        : steps_(steps), states_(steps.size(), 0.0)
    {
        for (const Step& s : steps_)
        {
            if (s.op == Op::toneStack)
                toneStack_ = makeToneStack();
            if (s.op == Op::postStage)
            {
                auto post = std::make_shared<FTPostSecondTubeStage>();
                post->setSampleRate(kRate);
                post->refresh();
                postStage_ = [post](double x) {
                    post->processMono(&x);
                    return x;
                };
            }
        }
    }

    double pass(double x)
    {
        const double fs = kRate;
        for (size_t k = 0; k < steps_.size(); ++k)
        {
            const double v = steps_[k].value;
            double& state = states_[k];
            auto zeroDelayLowpass = [&](double in) {
                const double g = std::tan(v * kPi / fs);
                const double out = (in * g + state) / (g + 1.0);
                state = (in - out) * g + out;
                return out;
            };
            switch (steps_[k].op)
            {
            case Op::gain: x *= v; break;
            case Op::offset: x += v; break;
            case Op::valve: x = valve(static_cast<int>(v))(x); break;
            case Op::toneStack: x = toneStack_(x); break;
            case Op::postStage: x = postStage_(x); break;
            case Op::toneLowpass:
            {
                const double a = std::exp(-2.0 * kPi * v / fs);
                state = (1.0 - a) * x + a * state;
                x = state;
                break;
            }
            case Op::lowpass: x = zeroDelayLowpass(x); break;
            case Op::highpass: x -= zeroDelayLowpass(x); break;
            case Op::subtractFeedback:
                feedback_ -= zeroDelayLowpass(feedback_);
                x -= feedback_;
                break;
            case Op::pushPull:
            {
                // The bias control spans 30 around its middle.
                const double grid = v + (kBias * 30.0f - 15.0f);
                x = knee(x + grid) - knee(-x + grid);
                break;
            }
            case Op::takeFeedback: feedback_ = x * v; break;
            }
        }
        return x;
    }

private:
    std::vector<Step> steps_;
    std::vector<double> states_;
    std::function<double(double)> toneStack_, postStage_;
    double feedback_ = 0.0;
};

template <class ToneStack>
std::function<double(double)> toneStackAtTestControls()
{
    auto stack = std::make_shared<ToneStack>();
    stack->setSampleRate(kRate);
    stack->setLow(kLow);
    stack->setMid(kMid);
    stack->setHigh(kHigh);
    stack->setVolume(kVolume);
    stack->setBrightOn(kBright);
    stack->refresh();
    return [stack](double x) {
        stack->processMono(&x);
        return x;
    };
}

// Two instances of a stage, loaded at 1x: one for passes in double precision, one for blocks.
struct StageUnderTest
{
    std::function<void(double*, double*)> pass;
    std::function<void(float*, float*, int)> block;
};

PreAmpValveTables preAmpValves() { return { valve(0).table(), valve(1).table(), valve(2).table() }; }
PowerAmpValveTables powerAmpValves() { return { valve(3).table(), kneeCurve() }; }

template <class Stage>
StageUnderTest loaded()
{
    auto make = [] {
        std::shared_ptr<Stage> stage;
        if constexpr (std::is_constructible_v<Stage, const PreAmpValveTables&>)
        {
            stage = std::make_shared<Stage>(preAmpValves());
            stage->setLow(kLow);
            stage->setMid(kMid);
            stage->setHigh(kHigh);
            stage->setVolume(kVolume);
            stage->setBrightOn(kBright);
        }
        else
        {
            stage = std::make_shared<Stage>(powerAmpValves());
            stage->setBias(kBias);
            stage->setSag(0.0f);
        }
        stage->setSampleRate(kRate);
        stage->setOversamplingExponent(0);
        stage->reinitialise();
        return stage;
    };
    auto forPasses = make();
    auto forBlocks = make();
    return { [forPasses](double* l, double* r) { forPasses->processSampleOversampled(l, r); },
             [forBlocks](float* l, float* r, int n) { forBlocks->processStereo(l, r, n); } };
}

struct ChainRow
{
    const char* stage;
    std::function<StageUnderTest()> load;
    std::vector<Step> chain;
    std::function<std::function<double(double)>()> toneStack;
    float outputGain;
};
}

TEST(StageChains, RunTheirGainsOffsetsFiltersAndFeedbackInTheCircuitsOrder)
{
    using O = Op;
    const std::vector<Step> ftfsNormal { { O::gain, 0.1 },          { O::valve, 0 },   { O::toneStack },
                                         { O::toneLowpass, 15000.0 }, { O::offset, -1.0 }, { O::valve, 1 },
                                         { O::highpass, 15.0 } };
    const std::vector<Step> ftfsVibrato { { O::gain, 0.1 },       { O::valve, 0 },          { O::toneStack },
                                          { O::toneLowpass, 15000.0 }, { O::offset, -1.0 },     { O::valve, 1 },
                                          { O::gain, 23.2558139535 }, { O::postStage },         { O::offset, -33.0 },
                                          { O::valve, 2 },            { O::highpass, 15.0 } };
    const std::vector<Step> fvNormal { { O::gain, 0.1 },          { O::valve, 0 },       { O::toneStack },
                                       { O::toneLowpass, 15000.0 }, { O::valve, 1 },       { O::highpass, 10.0 },
                                       { O::gain, 1.64 } };
    const std::vector<Step> fvVibrato { { O::gain, 0.1 },           { O::valve, 0 },
                                        { O::toneStack },           { O::toneLowpass, 15000.0 },
                                        { O::valve, 1 },            { O::gain, 0.31259957514 },
                                        { O::valve, 2 },            { O::highpass, 10.0 } };
    auto power = [](double gridOffset, bool feedback) {
        std::vector<Step> chain { { O::highpass, 10.0 }, { O::lowpass, 10000.0 } };
        if (feedback)
            chain.push_back({ O::subtractFeedback, 30.0 });
        chain.insert(chain.end(), { { O::valve, 3 },
                                    { O::highpass, static_cast<double>(7.234f) },
                                    { O::gain, 0.5 },
                                    { O::pushPull, gridOffset } });
        if (feedback)
            chain.push_back({ O::takeFeedback, 0.002908939085 });
        chain.push_back({ O::highpass, 10.0 });
        return chain;
    };
    const std::function<std::function<double(double)>()> noToneStack;

    const ChainRow rows[] = {
        { "FTNormalPreAmp", loaded<FTNormalPreAmp>, ftfsNormal, toneStackAtTestControls<FTToneStack>, 1.0f },
        { "FSNormalPreAmp", loaded<FSNormalPreAmp>, ftfsNormal, toneStackAtTestControls<FSToneStack>, 1.0f },
        { "FTVibratoPreAmp", loaded<FTVibratoPreAmp>, ftfsVibrato, toneStackAtTestControls<FTToneStack>, 1.0f },
        { "FSVibratoPreAmp", loaded<FSVibratoPreAmp>, ftfsVibrato, toneStackAtTestControls<FSToneStack>, 1.0f },
        { "FVNormalPreAmp", loaded<FVNormalPreAmp>, fvNormal, toneStackAtTestControls<FVToneStack>, 1.0f },
        { "FVVibratoPreAmp", loaded<FVVibratoPreAmp>, fvVibrato, toneStackAtTestControls<FVToneStack>, 1.0f },
        { "FTNormalPowerAmp", loaded<FTNormalPowerAmp>, power(-40.0, true), noToneStack, 0.003f },
        { "FTVibratoPowerAmp", loaded<FTVibratoPowerAmp>, power(-40.0, true), noToneStack, 0.0018f },
        { "FSNormalPowerAmp", loaded<FSNormalPowerAmp>, power(-41.0, true), noToneStack, 0.0025f },
        { "FSVibratoPowerAmp", loaded<FSVibratoPowerAmp>, power(-41.0, true), noToneStack, 0.0015f },
        { "FVNormalPowerAmp", loaded<FVNormalPowerAmp>, power(-45.0, false), noToneStack, 0.0017f },
        { "FVVibratoPowerAmp", loaded<FVVibratoPowerAmp>, power(-45.0, false), noToneStack, 0.001f },
    };
    // Sizeable inputs that keep every valve on its grid; the power amplifiers' inputs drive the
    // push-pull pair past its knee.
    const double preInput[] = { 20.0, -10.0, 35.0, 0.0, 5.0, 50.0, -40.0, 15.0 };
    const double powerInput[] = { 300.0, 250.0, 350.0, 280.0, -400.0, 300.0, 290.0, -380.0 };

    for (const ChainRow& row : rows)
    {
        SCOPED_TRACE(row.stage);
        const double* input = row.toneStack ? preInput : powerInput;
        StageUnderTest stage = row.load();
        HandChain left(row.chain, row.toneStack), right(row.chain, row.toneStack);
        for (int n = 0; n < 8; ++n)
        {
            const double inLeft = input[n], inRight = 0.75 * input[7 - n];
            const double expectedLeft = left.pass(inLeft), expectedRight = right.pass(inRight);
            double l = inLeft, r = inRight;
            stage.pass(&l, &r);
            // Positions on the valves' grids round to about 1e-13; the constants move far more.
            EXPECT_NEAR(l, expectedLeft, 1e-11) << "sample " << n;
            EXPECT_NEAR(r, expectedRight, 1e-11) << "sample " << n;
            // Blocks are written back in single precision, times the output gain.
            float bl = static_cast<float>(inLeft), br = static_cast<float>(inRight);
            stage.block(&bl, &br, 1);
            EXPECT_FLOAT_EQ(bl, static_cast<float>(expectedLeft) * row.outputGain) << "sample " << n;
            EXPECT_FLOAT_EQ(br, static_cast<float>(expectedRight) * row.outputGain) << "sample " << n;
        }
    }
}
