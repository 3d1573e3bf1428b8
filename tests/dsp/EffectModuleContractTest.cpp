#include "NewAmpLimiter.h"
#include "NoiseGate.h"
#include "OutputFilter.h"

#include "ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace moduletest;

namespace
{
using Factory = std::function<std::unique_ptr<ModuleModel>()>;

template <typename Module>
Factory factory()
{
    return [] { return std::unique_ptr<ModuleModel>(new Module()); };
}

// Samples by which a module delays its signal, processed or not.
using DelayOf = int (*)(const ModuleModel&);
int noDelay(const ModuleModel&) { return 0; }
int lookAheadDelay(const ModuleModel& m) { return static_cast<const NewAmpLimiter&>(m).getDelay(); }

struct NamedFactory
{
    const char* module;
    Factory make;
    int numStored;  // values kept in the parameter array
    int numKnown;   // indices the module responds to
    DelayOf delay = noDelay;
};

std::ostream& operator<<(std::ostream& os, const NamedFactory& f) { return os << f.module; }

const NamedFactory gate { "NoiseGate", factory<NoiseGate>(), 5, 5 };
const NamedFactory filter { "OutputFilter", factory<OutputFilter>(), 3, 3 };
const NamedFactory limiter { "NewAmpLimiter", factory<NewAmpLimiter>(), 0, 1, lookAheadDelay };
} // namespace

struct ParameterCase
{
    NamedFactory module;
    int index;
    std::string name;
    float defaultValue;
};

std::ostream& operator<<(std::ostream& os, const ParameterCase& c) { return os << c.module << "[" << c.index << "]"; }

class ModuleParameterTable : public ::testing::TestWithParam<ParameterCase>
{
};

TEST_P(ModuleParameterTable, NamesDefaultsAndConstructedValuesMatchTheTable)
{
    const ParameterCase c = GetParam();
    auto module = c.module.make();
    EXPECT_EQ(std::string(module->getParameterName(c.index)), c.name);
    EXPECT_EQ(module->getParameterDefault(c.index), c.defaultValue);
    EXPECT_EQ(module->getNumParameters(), c.module.numStored);
    // Constructed at the defaults; the limiter keeps no values and reads 0.
    if (c.index < c.module.numStored)
        EXPECT_EQ(module->getParameter(c.index), c.defaultValue);
    else
        EXPECT_EQ(module->getParameter(c.index), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModuleParameterTable,
    ::testing::Values(ParameterCase { gate, 0, "Bypass", 1.0f }, ParameterCase { gate, 1, "DualMonoOn", 0.0f },
                      ParameterCase { gate, 2, "Threshold", 0.0f }, ParameterCase { gate, 3, "Attack", 0.134f },
                      ParameterCase { gate, 4, "Decay", 0.367f }, ParameterCase { gate, 5, "", 0.0f },
                      ParameterCase { gate, -1, "", 0.0f }, ParameterCase { filter, 0, "Bypass", 1.0f },
                      ParameterCase { filter, 1, "HpFrequency", 0.0f }, ParameterCase { filter, 2, "LpFrequency", 1.0f },
                      ParameterCase { filter, 3, "", 0.0f }, ParameterCase { filter, -7, "", 0.0f },
                      ParameterCase { limiter, 0, "onBypass", 0.0f }, ParameterCase { limiter, 1, "", 0.0f },
                      ParameterCase { limiter, -1, "", 0.0f }));

class EffectModule : public ::testing::TestWithParam<NamedFactory>
{
};

// Values from presets, hosts and automation may be NaN or infinite: such a value changes
// nothing, and the module keeps producing exactly what it produced before.
TEST_P(EffectModule, NonFiniteValuesChangeNothing)
{
    const NamedFactory f = GetParam();
    auto module = f.make();
    auto reference = f.make();
    activate(*module, 32000.0f, { { 0, 1.0f } });
    activate(*reference, 32000.0f, { { 0, 1.0f } });

    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (int index = -1; index <= f.numKnown; ++index)
    {
        for (const float value : bad)
        {
            const float before = module->getParameter(index);
            module->setParameter(index, value);
            module->updateParameter(index);
            EXPECT_EQ(module->getParameter(index), before) << "index " << index;
        }
    }
    module->updateAll();
    EXPECT_TRUE(module->isOn());
    EXPECT_EQ(module->getFadeState(), active);

    auto left = whiteNoise(32000, 2.0f, 29u);
    auto right = whiteNoise(32000, 2.0f, 31u);
    auto refLeft = left;
    auto refRight = right;
    processStereo(*module, left, right);
    processStereo(*reference, refLeft, refRight);
    EXPECT_EQ(left, refLeft);
    EXPECT_EQ(right, refRight);
}

// Finite values outside 0..1 are held at the ends of the range, where every law is stable.
TEST_P(EffectModule, OutOfRangeValuesAreHeldAtTheEndsOfTheRange)
{
    const NamedFactory f = GetParam();
    for (int index = 0; index < f.numStored; ++index)
    {
        auto module = f.make();
        module->setParameter(index, 1e30f);
        EXPECT_EQ(module->getParameter(index), 1.0f) << "index " << index;
        module->setParameter(index, -4.0f);
        EXPECT_EQ(module->getParameter(index), 0.0f) << "index " << index;
    }
    auto module = f.make();
    module->setParameter(0, 12.0f);
    EXPECT_TRUE(module->isOn());
    module->setParameter(0, -12.0f);
    EXPECT_FALSE(module->isOn());
}

INSTANTIATE_TEST_SUITE_P(Modules, EffectModule, ::testing::Values(gate, filter, limiter),
                         [](const ::testing::TestParamInfo<NamedFactory>& p) { return std::string(p.param.module); });

// An effect module switched on after activation crossfades from its input to its processing
// and then runs alone; switched off, it returns its input bit for bit, as late as its
// processing would (the limiter's look-ahead), so that the switch never moves it in time.
TEST_P(EffectModule, SwitchingOnCrossfadesAndSwitchingOffPassesTheInputUntouched)
{
    const NamedFactory f = GetParam();
    auto module = f.make();
    activate(*module, 44100.0f, { { 0, 0.0f } });
    EXPECT_EQ(module->getFadeState(), bypassed);

    auto input = whiteNoise(1024, 0.5f, 37u);
    auto left = input;
    auto right = input;
    processStereo(*module, left, right);
    const size_t delay = static_cast<size_t>(f.delay(*module));
    auto delayed = constant(input.size(), 0.0f);
    for (size_t n = delay; n < input.size(); ++n)
        delayed[n] = input[n - delay];
    EXPECT_EQ(left, delayed);
    EXPECT_EQ(right, delayed);

    module->setParameter(0, 1.0f);
    module->updateParameter(0);
    EXPECT_EQ(module->getFadeState(), fadingIn);
    auto fade = whiteNoise(4096, 0.5f, 41u);
    auto fadeRight = fade;
    processStereo(*module, fade, fadeRight);
    EXPECT_EQ(module->getFadeState(), active);
}

// Modules whose processing adds no delay.
class UndelayedEffectModule : public EffectModule
{
};

// While bypassed a module's envelopes and filters stand still: switched on again, it continues
// exactly as one that never saw the bypassed audio. (The limiter keeps its delay running while
// bypassed; NewAmpLimiterTest pins what it does instead.)
TEST_P(UndelayedEffectModule, BypassedAudioLeavesTheProcessingStateAsItWas)
{
    const NamedFactory f = GetParam();
    auto module = f.make();
    auto untouched = f.make();
    for (auto* m : { module.get(), untouched.get() })
    {
        activate(*m, 48000.0f, { { 0, 1.0f } });
        auto warmLeft = whiteNoise(2048, 3.0f, 43u);
        auto warmRight = whiteNoise(2048, 3.0f, 47u);
        processStereo(*m, warmLeft, warmRight);
        m->setParameter(0, 0.0f);
        m->updateParameter(0);
        auto fadeLeft = whiteNoise(4096, 3.0f, 53u);
        auto fadeRight = whiteNoise(4096, 3.0f, 59u);
        processStereo(*m, fadeLeft, fadeRight);
        ASSERT_EQ(m->getFadeState(), bypassed);
    }

    auto bypassedLeft = constant(48000, 0.0f);
    auto bypassedRight = constant(48000, 0.0f);
    processStereo(*module, bypassedLeft, bypassedRight);

    auto left = whiteNoise(8192, 3.0f, 67u);
    auto right = whiteNoise(8192, 3.0f, 71u);
    auto otherLeft = left;
    auto otherRight = right;
    for (auto* m : { module.get(), untouched.get() })
    {
        m->setParameter(0, 1.0f);
        m->updateParameter(0);
    }
    processStereo(*module, left, right);
    processStereo(*untouched, otherLeft, otherRight);
    EXPECT_EQ(left, otherLeft);
    EXPECT_EQ(right, otherRight);
}

INSTANTIATE_TEST_SUITE_P(Modules, UndelayedEffectModule, ::testing::Values(gate, filter),
                         [](const ::testing::TestParamInfo<NamedFactory>& p) { return std::string(p.param.module); });
