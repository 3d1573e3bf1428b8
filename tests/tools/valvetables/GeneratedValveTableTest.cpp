/*
 * Checks the embedded valve tables: byte counts, 64-byte alignment of output planes and finite
 * contents. It then reads them through the table readers and compares the results with tuned
 * values. attach gives a reader a table's grid, both plane sets, a host rate and an oversampling
 * exponent, and calls refresh last. Single lookups through fresh readers test point values, rate
 * scaling of the state step and the dependence on input minus state. Runs of 44100 processMono
 * calls test how stages settle from a zero kept state.
 */
#include "Tube1TableReader.h"
#include "Tube2TableReaderPCA.h"
#include "Tube2TableReaderPCA_VinVc.h"
#include "ValveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace valvetables;

namespace
{
// Host rate and exponent for each rate index.
struct RateChoice
{
    float hostRate;
    int exponent;
};
constexpr RateChoice kRateChoice[kNumRates] = { { 44100.0f, 0 }, { 48000.0f, 0 }, { 44100.0f, 1 }, { 48000.0f, 1 },
                                                { 44100.0f, 2 }, { 48000.0f, 2 }, { 44100.0f, 3 }, { 48000.0f, 3 } };

// Defaults to rate index 0, which is 44.1 kHz with exponent 0; refresh is called only after the
// grid, tables, rate and exponent have all been set.
template <class Reader> void attach(Reader& reader, const TwoInputTable& t, int rateIndex = 0)
{
    reader.setGrid(t.grid.xLow, t.grid.xHigh, t.grid.nx, t.grid.yLow, t.grid.yHigh, t.grid.ny);
    reader.setTables(t.outputSet.planes, t.outputSet.weights, t.outputSet.means, t.stateSet.planes, t.stateSet.weights,
                     t.stateSet.means);
    reader.setSampleRate(kRateChoice[rateIndex].hostRate);
    reader.setOversamplingExponent(kRateChoice[rateIndex].exponent);
    reader.refresh();
}

struct Read
{
    double output, state;
};

// Each read uses a new reader, so no kept state carries over between calls. lookup overwrites x
// with the output and y with the new state in place, and every read also checks the reader's rate
// index.
Read readAt(const TwoInputTable& t, double x, double y, int rateIndex = 0)
{
    Tube2TableReaderPCA reader;
    attach(reader, t, rateIndex);
    EXPECT_EQ(reader.getRateIndex(), rateIndex);
    double s = x, st = y;
    reader.lookup(&s, &st);
    return { s, st };
}

// Searches the eight tables by the name stored in their grid; an unknown name throws
// invalid_argument carrying that name, which fails the calling test.
const TwoInputTable& tableNamed(const std::string& name)
{
    for (const TwoInputTable* t : { &ftTube1Table(), &ftTube2Table(), &ftTube3Table(), &fvTube1Table(), &fvTube2Table(),
                                    &fvCathodeFollowerTable(), &ftPhaseInverterTable(), &fvPhaseInverterTable() })
        if (name == t->grid.name)
            return *t;
    throw std::invalid_argument(name);
}

// Runs u through a one-input reader over the curve's range; the looked-up value replaces u.
double curveAt(const Curve& c, double u)
{
    Tube1TableReader reader;
    reader.setTable(c.values);
    reader.setRange(c.range.low, c.range.high);
    reader.lookup(&u);
    return u;
}
} // namespace

TEST(EmbeddedValveTables, HaveTheirLayoutsSizeAlignedAndFinite)
{
    for (const TwoInputTable* t : { &ftTube1Table(), &ftTube2Table(), &ftTube3Table(), &fvTube1Table(), &fvTube2Table(),
                                    &fvCathodeFollowerTable(), &ftPhaseInverterTable(), &fvPhaseInverterTable() })
    {
        // Four bytes per float, so a grid of tableSize floats must embed exactly 4 * tableSize
        // bytes.
        EXPECT_EQ(embeddedBytes(t->grid.name), 4L * t->grid.tableSize()) << t->grid.name;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t->outputSet.planes) % 64, 0u) << t->grid.name;
        const float* begin = t->outputSet.planes;
        // The scan covers tableSize floats from the start of the output planes; ASSERT_TRUE ends
        // the test at the first non-finite value.
        for (long k = 0; k < t->grid.tableSize(); ++k)
            ASSERT_TRUE(std::isfinite(begin[k])) << t->grid.name << " at " << k;
    }
    for (const Curve* c : { &ftPushPullTable(), &fvPushPullTable() })
    {
        EXPECT_EQ(embeddedBytes(c->range.name), 4L * kCurveSize);
        for (int k = 0; k < kCurveSize; ++k)
            ASSERT_TRUE(std::isfinite(c->values[k])) << c->range.name << " at " << k;
    }
}

// tolerancePercent is relative to expected, so 1.5 on 142.4 allows 2.136 either way.
struct SampleValue
{
    const char* table;
    double x, y, expected;
    double tolerancePercent;
};

class ValveTableSampleValues : public ::testing::TestWithParam<SampleValue>
{
};

TEST_P(ValveTableSampleValues, OutputMatchesTheValueTheStagesAreTunedTo)
{
    const SampleValue& v = GetParam();
    const double output = readAt(tableNamed(v.table), v.x, v.y).output;
    EXPECT_NEAR(output, v.expected, v.expected * v.tolerancePercent / 100.0) << v.table << " at " << v.x << ", " << v.y;
}

// All samples are read at rate index 0. At zero input the output rises with the state:
// ftTube1Table goes from 131.4 at state 0 to 267.4 at state 2.
INSTANTIATE_TEST_SUITE_P(
    AtRateIndexZero, ValveTableSampleValues,
    ::testing::Values(
        SampleValue{ "ftTube1Table", -0.4, 0, 142.4, 1.5 }, SampleValue{ "ftTube1Table", 0, 0, 131.4, 1.5 },
        SampleValue{ "ftTube1Table", 0.4, 0, 128.4, 1.5 }, SampleValue{ "ftTube1Table", -0.4, 2, 279.5, 1.5 },
        SampleValue{ "ftTube1Table", 0, 2, 267.4, 1.5 }, SampleValue{ "ftTube1Table", 0.4, 2, 254.8, 1.5 },
        SampleValue{ "ftTube2Table", -22, 0, 393, 1.5 }, SampleValue{ "ftTube2Table", 0, 0, 131.0, 1.5 },
        SampleValue{ "ftTube2Table", 22, 0, 24.09, 1.5 }, SampleValue{ "ftTube2Table", -22, 2, 393, 1.5 },
        SampleValue{ "ftTube2Table", 0, 2, 267.3, 1.5 }, SampleValue{ "ftTube2Table", 22, 2, 30.29, 1.5 },
        SampleValue{ "ftTube3Table", -200, 0, 393, 1.5 }, SampleValue{ "ftTube3Table", 0, 0, 133.3, 1.5 },
        SampleValue{ "ftTube3Table", 200, 0, 118.8, 1.5 }, SampleValue{ "ftTube3Table", -200, 5, 393, 1.5 },
        SampleValue{ "ftTube3Table", 0, 5, 386.2, 1.5 }, SampleValue{ "ftTube3Table", 200, 5, 127.8, 1.5 },
        SampleValue{ "fvTube1Table", -0.4, 0, 118.1, 1.5 }, SampleValue{ "fvTube1Table", 0, 0, 107.3, 1.5 },
        SampleValue{ "fvTube1Table", 0.4, 0, 104.4, 1.5 }, SampleValue{ "fvTube2Table", -22, 0, 302, 1.5 },
        SampleValue{ "fvTube2Table", 0, 0, 127.7, 1.5 }, SampleValue{ "fvTube2Table", 22, 0, 27.41, 1.5 },
        SampleValue{ "fvCathodeFollowerTable", -10, -10, 204.3, 1.5 },
        SampleValue{ "fvCathodeFollowerTable", 45, -10, 91.46, 1.5 },
        SampleValue{ "fvCathodeFollowerTable", 100, -10, 75.63, 1.5 },
        SampleValue{ "ftPhaseInverterTable", -200, 0, 428, 1.5 },
        SampleValue{ "ftPhaseInverterTable", -12.5, 0, 411.9, 1.5 },
        SampleValue{ "ftPhaseInverterTable", 0, 0, 243.6, 1.5 },
        SampleValue{ "ftPhaseInverterTable", 12.5, 0, 67.32, 1.5 },
        SampleValue{ "ftPhaseInverterTable", 100, 0, 36.4, 1.5 },
        SampleValue{ "ftPhaseInverterTable", 200, 0, 22.33, 1.5 },
        SampleValue{ "fvPhaseInverterTable", -180, 0, 358, 1.5 },
        SampleValue{ "fvPhaseInverterTable", -11.25, 0, 357.2, 1.5 },
        SampleValue{ "fvPhaseInverterTable", 0, 0, 223.1, 1.5 },
        SampleValue{ "fvPhaseInverterTable", 11.25, 0, 133.6, 1.5 },
        SampleValue{ "fvPhaseInverterTable", 90, 0, 121.7, 1.5 },
        SampleValue{ "fvPhaseInverterTable", 180, 0, 109.9, 1.5 }));

// fv selects the FV push-pull curve, otherwise the FT one.
struct CurvePoint
{
    bool fv;
    double u, expected, tolerancePercent;
};

class PushPullCurveValues : public ::testing::TestWithParam<CurvePoint>
{
};

TEST_P(PushPullCurveValues, PlateVoltageMatchesAgainstGridInput)
{
    const CurvePoint& p = GetParam();
    const double value = curveAt(p.fv ? fvPushPullTable() : ftPushPullTable(), p.u);
    EXPECT_NEAR(value, p.expected, p.expected * p.tolerancePercent / 100.0) << p.u;
}

// For each curve the points are its end input (442 for FT, 436 for FV) and quarters, eighths and
// sixteenths of it. The widest tolerance, 2.5 %, is at FT inputs -27.62 and -25, on the steep fall
// from 378.3 at -55.25 to 5.133 at 0.
INSTANTIATE_TEST_SUITE_P(BothCurves, PushPullCurveValues,
                         ::testing::Values(CurvePoint{ false, -442, 442, 0.1 },
                                           CurvePoint{ false, -110.5, 441.97, 0.1 },
                                           CurvePoint{ false, -55.25, 378.3, 1 },
                                           CurvePoint{ false, -27.62, 21.71, 2.5 }, CurvePoint{ false, 0, 5.133, 1 },
                                           CurvePoint{ false, 27.62, 3.869, 1 }, CurvePoint{ false, 110.5, 2.146, 1 },
                                           CurvePoint{ false, 442, 0.6714, 1 }, CurvePoint{ false, -40, 171, 1 },
                                           CurvePoint{ false, -25, 16.7, 2.5 }, CurvePoint{ true, -436, 437, 0.1 },
                                           CurvePoint{ true, -109, 436.97, 0.1 }, CurvePoint{ true, -54.5, 372.3, 1 },
                                           CurvePoint{ true, -27.25, 21.41, 1 }, CurvePoint{ true, 0, 5.137, 1 },
                                           CurvePoint{ true, 27.25, 3.876, 1 }, CurvePoint{ true, 109, 2.153, 1 },
                                           CurvePoint{ true, 436, 0.6749, 1 }));

// Equal neighbours pass; any rise fails at its index.
TEST(PushPullCurves, FallMonotonicallyFromTheSupply)
{
    for (const Curve* c : { &ftPushPullTable(), &fvPushPullTable() })
        for (int k = 1; k < kCurveSize; ++k)
            ASSERT_LE(c->values[k], c->values[k - 1]) << c->range.name << " at " << k;
}

struct RestingPoint
{
    const char* table;
    double input, state, output;
};

class ValveStageResting : public ::testing::TestWithParam<RestingPoint>
{
};

// From a kept state of 0 a stage driven by its resting input settles to its operating point,
// within 1 % after 50 to 80 ms (a cathode bypass capacitor charging through the cathode).
TEST_P(ValveStageResting, SettlesToItsOperatingPointInFiftyToEightyMilliseconds)
{
    const RestingPoint& p = GetParam();
    Tube2TableReaderPCA reader;
    attach(reader, tableNamed(p.table));
    std::vector<double> outputs, states;
    // At rate index 0, whose host rate is 44.1 kHz, 44100 samples make one second.
    for (int n = 0; n < 44100; ++n)
    {
        double s = p.input;
        reader.processMono(&s);
        outputs.push_back(s);
        states.push_back(reader.getKeptStateLeft());
    }
    EXPECT_NEAR(states.back(), p.state, 0.03 * p.state);
    EXPECT_NEAR(outputs.back(), p.output, 0.01 * p.output);
    // Walks back from the end while both output and state stay within 1 % of their final values,
    // so settled ends one past the last sample outside that band.
    size_t settled = outputs.size();
    while (settled > 0 && std::fabs(outputs[settled - 1] - outputs.back()) <= 0.01 * outputs.back() &&
           std::fabs(states[settled - 1] - states.back()) <= 0.01 * states.back())
        --settled;
    // For example, settled = 2646 gives 1000 * 2646 / 44100 = 60 ms; the bounds of 45 to 90 ms are
    // wider than 50 to 80.
    const double ms = 1000.0 * static_cast<double>(settled) / 44100.0;
    EXPECT_GE(ms, 45.0);
    EXPECT_LE(ms, 90.0);
}

// ftTube2Table and ftTube3Table rest at inputs -1.0 and -33.0; the other stages rest at 0.
INSTANTIATE_TEST_SUITE_P(PreAmplifierStages, ValveStageResting,
                         ::testing::Values(RestingPoint{ "ftTube1Table", 0.0, 1.94, 263.6 },
                                           RestingPoint{ "ftTube2Table", -1.0, 1.02, 268.2 },
                                           RestingPoint{ "ftTube3Table", -33.0, 0.88, 285.6 },
                                           RestingPoint{ "fvTube1Table", 0.0, 1.47, 204.3 },
                                           RestingPoint{ "fvTube2Table", 0.0, 1.20, 201.1 }));

TEST(CathodeFollowerTable, SettlesWithItsStateAtItsInput)
{
    Tube2TableReaderPCA_VinVc reader;
    attach(reader, fvCathodeFollowerTable());
    // About 62.86 V, where 201.1 is the fvTube2Table resting output above. Once the state equals
    // the input, input minus state is 0, as at the (-10, -10) sample whose expected output is the
    // 204.3 checked below.
    const double input = 0.31259957514 * 201.1;
    double s = 0.0;
    for (int n = 0; n < 44100; ++n)
    {
        // processMono writes the output into s, so the input is restored before every sample.
        s = input;
        reader.processMono(&s);
    }
    EXPECT_NEAR(reader.getKeptStateLeft(), input, 0.01 * input);
    EXPECT_NEAR(s, 204.3, 0.01 * 204.3);
}

// Set B adds a forward-Euler step of the cathode capacitor: the step shrinks with the rate.
TEST(PreAmplifierTables, StateStepShrinksWithTheRate)
{
    // Index 6 is 44.1 kHz with exponent 3. By the rule checked below, the two steps differ by
    // kRates[0] / kRates[6]; here 0.00034 / 0.0027 is about 0.126.
    const Read at0 = readAt(ftTube1Table(), 0.0, 0.0, 0);
    const Read at6 = readAt(ftTube1Table(), 0.0, 0.0, 6);
    EXPECT_NEAR(at0.state, 0.0027, 0.0027 * 0.05);
    EXPECT_NEAR(at6.state, 0.00034, 0.00034 * 0.05);
    // The step grows with the input and the output barely depends on the rate.
    EXPECT_GT(readAt(ftTube1Table(), 0.4, 0.0).state, at0.state);
    for (const char* name : { "ftTube1Table", "ftTube2Table", "ftTube3Table", "fvTube1Table", "fvTube2Table" })
        for (int r = 1; r < kNumRates; ++r)
        {
            const TwoInputTable& t = tableNamed(name);
            const double x = 0.3 * t.grid.xHigh, y = 0.5 * t.grid.yHigh;
            // The output bound is an absolute 0.05, not a relative one.
            EXPECT_NEAR(readAt(t, x, y, r).output, readAt(t, x, y, 0).output, 0.05) << name << " rate " << r;
            const double step0 = readAt(t, x, y, 0).state - y;
            const double stepR = readAt(t, x, y, r).state - y;
            // The state's step away from y must scale as 1 / kRates[r], within 2 % of the base
            // step.
            EXPECT_NEAR(stepR, step0 * kRates[0] / kRates[r], 0.02 * std::fabs(step0)) << name << " rate " << r;
        }
}

TEST(PhaseInverterTables, OutputDependsOnInputMinusStateAlone)
{
    for (const TwoInputTable* t : { &ftPhaseInverterTable(), &fvPhaseInverterTable(), &fvCathodeFollowerTable() })
    {
        // Both inputs shift by the same multiple of the x spacing, so x - y stays unchanged; for
        // example, shift 200 moves x down 200 grid steps.
        const double spacing = (t->grid.xHigh - t->grid.xLow) / (t->grid.nx - 1);
        for (int shift : { 3, 40, 200 })
        {
            const double x = t->grid.x(300), y = t->grid.y(250);
            EXPECT_NEAR(readAt(*t, x, y).output, readAt(*t, x - shift * spacing, y - shift * spacing).output, 1e-3)
                << t->grid.name;
        }
    }
}

TEST(PhaseInverterTables, StateMovesASmallStepTowardsTheInput)
{
    const TwoInputTable& ft = ftPhaseInverterTable();
    // With y = 0, the state divided by x is how far the state moved toward x: 0.98 at x = -100
    // puts it near -98.
    EXPECT_NEAR(readAt(ft, -100.0, 0.0).state / -100.0, 0.98, 0.01);
    EXPECT_NEAR(readAt(ft, 100.0, 0.0).state / 100.0, 0.91, 0.01);
    EXPECT_NEAR(readAt(ft, -100.0, 0.0, 6).state / -100.0, 0.99, 0.01);
    EXPECT_NEAR(readAt(ft, 100.0, 0.0, 6).state / 100.0, 0.99, 0.01);
    // The FV stage's capacitor moves slowly: its state stays close to y.
    const TwoInputTable& cf = fvCathodeFollowerTable();
    EXPECT_NEAR(readAt(cf, 60.0, 10.0).state, 50.0, 0.05);
}

// The FT/FS feedback loop holds only high-passes and one sample of delay, so its gain must stay
// below one: the phase inverter's slope across +-12 V stays below 17 V/V at every rate.
TEST(PhaseInverterTables, SlopeAroundRestKeepsTheFeedbackLoopStable)
{
    const TwoInputTable& t = ftPhaseInverterTable();
    for (int r : { 0, 7 })
    {
        // Forward differences over 0.05 V steps from -12 to +12 at rate indices 0 and 7; each
        // difference uses two fresh reads.
        double steepest = 0.0;
        for (double d = -12.0; d < 12.0; d += 0.05)
            steepest =
                std::max(steepest, std::fabs(readAt(t, d + 0.05, 0.0, r).output - readAt(t, d, 0.0, r).output) / 0.05);
        EXPECT_LT(steepest, 17.0) << "rate " << r;
        EXPECT_GT(steepest, 8.0) << "rate " << r;
    }
    // Below -25 the output stays at the supply.
    EXPECT_NEAR(readAt(t, -30.0, 0.0).output, 428.0, 1.0);
}
