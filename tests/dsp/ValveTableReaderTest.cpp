/*
 * Checks the valve table readers by feeding them tables built so that every expected output can be
 * worked out by hand. The tables are a ramp, an odd tanh curve, a quadratic, a half-wave curve and
 * a two-plane grid that is linear in both inputs. Each reader is set up first: its table and
 * range, or its grid and tables. For the rate-dependent readers the host rate and oversampling
 * exponent are set and refresh is called next. Only then do lookup, processMono or processStereo
 * run and get compared with the closed forms. The push-pull tests cover bias, sag envelope timing
 * and reset. The two-input tests cover rate-index choice, edge holding and the state each variant
 * keeps between calls.
 */
#include "Tube1TableReader.h"
#include "Tube2TableReaderPCA.h"
#include "Tube2TableReaderPCA_VinVc.h"
#include "TubePP1SagBias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
// A curve that is linear in its input: entry i = 2 i + 1, so every value names its position.
std::vector<float> rampCurve()
{
    // 2049 entries give 2048 steps across the range: entry 0 holds 1, entry 1024 holds 2049 and
    // entry 2048 holds 4097, the values the one-input cases expect at the bottom, middle and top.
    std::vector<float> t(2049);
    for (int i = 0; i < 2049; ++i)
        t[static_cast<size_t>(i)] = 2.0f * static_cast<float>(i) + 1.0f;
    return t;
}

// An odd saturating curve on -442..442.
std::vector<float> oddCurve()
{
    std::vector<float> t(2049);
    for (int i = 0; i < 2049; ++i)
        t[static_cast<size_t>(i)] = static_cast<float>(std::tanh((-442.0 + i * 884.0 / 2048.0) / 100.0));
    return t;
}

// lookup rewrites the value behind the pointer, so the helper works on its own copy of x and
// returns the converted value.
double read(const Tube1TableReader& reader, double x)
{
    reader.lookup(&x);
    return x;
}

// A two-input table whose set A is f(x, y) = 3x - y + 100 (plus 0.5 r at rate index r) and whose
// set B is g = x + 2y + 10 r, laid out in the two-plane form with the means carrying the
// constant and the rate terms.
struct SyntheticTable
{
    // Eleven x points from -5 to 5 one unit apart, and five y points from 0 to 2 half a unit
    // apart.
    static constexpr int nx = 11, ny = 5;
    static constexpr float xLow = -5.0f, xHigh = 5.0f, yLow = 0.0f, yHigh = 2.0f;
    std::vector<float> planesA, planesB;
    float weightsA[16], meansA[8], weightsB[16], meansB[8];

    SyntheticTable() : planesA(2 * nx * ny), planesB(2 * nx * ny)
    {
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j)
            {
                const float x = xLow + i * (xHigh - xLow) / (nx - 1);
                const float y = yLow + j * (yHigh - yLow) / (ny - 1);
                // y runs fastest (k = i * ny + j). The first plane stores x and the second stores
                // y at each grid point. A reader that forms weight[r] * first plane + weight[r +
                // 8] * second plane + mean[r] therefore reproduces a() and b().
                const int k = i * ny + j;
                planesA[static_cast<size_t>(k)] = x;
                planesA[static_cast<size_t>(nx * ny + k)] = y;
                planesB[static_cast<size_t>(k)] = x;
                planesB[static_cast<size_t>(nx * ny + k)] = y;
            }
        // The weights are the same at all eight rate indices, so only the means change with the
        // rate. A lookup result therefore shows which index the reader used.
        for (int r = 0; r < 8; ++r)
        {
            weightsA[r] = 3.0f;
            weightsA[r + 8] = -1.0f;
            meansA[r] = 100.0f + 0.5f * static_cast<float>(r);
            weightsB[r] = 1.0f;
            weightsB[r + 8] = 2.0f;
            meansB[r] = 10.0f * static_cast<float>(r);
        }
    }

    // Hands the reader raw pointers into this object's arrays, so each test keeps the table object
    // alive while the reader is in use.
    template <class Reader> void attach(Reader& reader) const
    {
        reader.setGrid(xLow, xHigh, nx, yLow, yHigh, ny);
        reader.setTables(planesA.data(), weightsA, meansA, planesB.data(), weightsB, meansB);
    }

    // Both functions are linear in x and y, so bilinear interpolation over the grid gives them
    // back exactly, apart from float rounding; the tolerance is 1e-4.
    static double a(double x, double y, int r) { return 3.0 * x - y + 100.0 + 0.5 * r; }
    static double b(double x, double y, int r) { return x + 2.0 * y + 10.0 * r; }
};

// Rate and exponent are set before refresh, and the tests read the rate index only after that
// refresh.
template <class Reader> void refreshAt(Reader& reader, float rate, int exponent)
{
    reader.setSampleRate(rate);
    reader.setOversamplingExponent(exponent);
    reader.refresh();
}
} // namespace

struct CurveCase
{
    double input;
    double expected;
};

class OneInputCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(OneInputCurve, InterpolatesInsideAndHoldsTheEdges)
{
    const std::vector<float> table = rampCurve();
    Tube1TableReader reader;
    reader.setTable(table.data());
    // Input 0 sits (0 + 442) / 0.431640625 = 1024 entries in, reading 2 * 1024 + 1 = 2049. Input
    // -442 + 10.5 steps falls midway between entries 10 and 11, which hold 21 and 23, and reads
    // 22. Inputs past either end, both infinities and ±1e300 hold the end entries, and NaN reads
    // entry 0.
    reader.setRange(-442.0f, 442.0f);
    // The index scale is single precision, so positions carry about 1e-7 relative error.
    EXPECT_NEAR(read(reader, GetParam().input), GetParam().expected, 1e-3);
}

// One entry every 884 / 2048 = 0.431640625 units of input.
INSTANTIATE_TEST_SUITE_P(EdgesAndInterior, OneInputCurve,
                         ::testing::Values(CurveCase{ -442.0, 1.0 }, CurveCase{ 442.0, 4097.0 },
                                           CurveCase{ 1000.0, 4097.0 }, CurveCase{ -1000.0, 1.0 },
                                           CurveCase{ 0.0, 2049.0 }, CurveCase{ 0.431640625 * 0.25, 2049.5 },
                                           CurveCase{ -442.0 + 0.431640625 * 10.5, 22.0 },
                                           CurveCase{ 441.9, 4097.0 - 2.0 * 0.1 / 0.431640625 },
                                           CurveCase{ std::numeric_limits<double>::quiet_NaN(), 1.0 },
                                           CurveCase{ std::numeric_limits<double>::infinity(), 4097.0 },
                                           CurveCase{ -std::numeric_limits<double>::infinity(), 1.0 },
                                           CurveCase{ 1e300, 4097.0 }, CurveCase{ -1e300, 1.0 }));

// Between two entries the reader interpolates linearly: on a quadratic curve the midpoint
// reads the mean of its neighbours, which lies above the curve itself.
TEST(OneInputReader, InterpolatesAQuadraticCurveLinearlyBetweenEntries)
{
    // With range -1024..1024 over 2048 steps there is one entry per input unit, so entry i sits at
    // input i - 1024 and holds exactly that input squared.
    std::vector<float> table(2049);
    for (int i = 0; i < 2049; ++i)
        table[static_cast<size_t>(i)] = static_cast<float>((i - 1024) * (i - 1024));
    Tube1TableReader reader;
    reader.setTable(table.data());
    reader.setRange(-1024.0f, 1024.0f);
    // A half-integer x lies midway between entries x - 0.5 and x + 0.5, and the mean of their
    // squares is x² + 0.25.
    for (double x : { -1000.5, -0.5, 0.5, 511.5 })
        EXPECT_NEAR(read(reader, x), x * x + 0.25, 1e-3) << x;
    // Integer inputs land on entries, including 1024, the very last one, so no interpolation error
    // appears.
    for (double x : { -1000.0, 0.0, 3.0, 1024.0 })
        EXPECT_NEAR(read(reader, x), x * x, 1e-3) << x;
}

// With zero bias the pair reads T(x) - T(-x), which for this odd curve is 2T(x). Input 500 lies
// beyond the range, and there both lookups hold opposite ends, which still gives 2T(442).
TEST(PushPullReader, SymmetricOddCurveWithoutBiasDoublesTheCurve)
{
    const std::vector<float> table = oddCurve();
    TubePP1SagBias pp;
    pp.setTable(table.data());
    pp.setRange(-442.0f, 442.0f);
    pp.setSampleRate(44100.0f);
    pp.refresh();
    Tube1TableReader plain;
    plain.setTable(table.data());
    plain.setRange(-442.0f, 442.0f);
    for (double x : { -300.0, -37.5, -1.0, 0.0, 2.5, 80.0, 500.0 })
    {
        // The right channel gets -x, so it must read the negated left result; a shared state
        // between channels would break the symmetry.
        double l = x, r = -x;
        pp.processStereo(&l, &r);
        EXPECT_NEAR(l, 2.0 * read(plain, x), 1e-6) << x;
        EXPECT_NEAR(r, -2.0 * read(plain, x), 1e-6) << x;
    }
}

// The bias term is 0 until a range is set. After that, control 0 gives -15 and control 1 gives +15
// with range 30, i.e. range * (control - 0.5).
TEST(PushPullReader, BiasControlMovesBothValvesByHalfTheRange)
{
    TubePP1SagBias pp;
    EXPECT_FLOAT_EQ(pp.getBiasTerm(), 0.0f);
    pp.setBiasRange(30.0f);
    pp.setBias(0.0f);
    EXPECT_FLOAT_EQ(pp.getBiasTerm(), -15.0f);
    pp.setBias(1.0f);
    EXPECT_FLOAT_EQ(pp.getBiasTerm(), 15.0f);

    // On a linear curve T(u) = 2u' + 1 the pair gives T(x + c) - T(-x + c), independent of c
    // except through the edges: hold the input near an edge to see the offset.
    const std::vector<float> table = rampCurve();
    pp.setTable(table.data());
    pp.setRange(-442.0f, 442.0f);
    // Grid bias -40 plus a bias term of 0 at control 0.5 gives c = -40. Input 0 then reads T(-40)
    // - T(-40) = 0.
    pp.setGridBias(-40.0f);
    pp.setBias(0.5f);
    double x = 0.0;
    pp.processMono(&x);
    EXPECT_NEAR(x, 0.0, 1e-9);
    // x = 420: u1 = 380 inside, u2 = -460 held at entry 0.
    for (float control : { 0.0f, 1.0f })
    {
        // At x = 420 with control 0, u1 = 365 and u2 = -420 - 40 - 15 = -475. With control 1, u2 =
        // -445. Both lie below -442, so the second lookup holds entry 0, whose value is 1.
        pp.setBias(control);
        double s = 420.0;
        pp.processMono(&s);
        const double u1 = 420.0 - 40.0 + (control == 0.0f ? -15.0 : 15.0);
        // read() accepts the pair itself, so the pair's own single-input lookup supplies T(u1) for
        // the expected value.
        EXPECT_NEAR(s, read(pp, u1) - 1.0, 1e-6);
    }
}

// T(u) = max(u, 0) in entries: with x = 100 the second valve (u2 = e - 100) stays cut off, so
// the pair's output T(100 + e) reads the sag envelope e directly.
std::vector<float> halfWaveCurve()
{
    // In entries, T is zero for inputs below 0 and rises by one per entry above. Dividing the
    // output by kEntriesPerUnit (2048 / 884) turns it back into input units.
    std::vector<float> t(2049);
    for (int i = 0; i < 2049; ++i)
        t[static_cast<size_t>(i)] = static_cast<float>(std::max(0, i - 1024));
    return t;
}

constexpr double kEntriesPerUnit = 2048.0 / 884.0;

// Constant input 100 with a zero bias range, so after the conversion above each output minus 100
// is the sag envelope for that sample. The table is static so that it outlives every reader made
// from it.
std::vector<double> sagRun(int exponent, int samples, float sag)
{
    static const std::vector<float> table = halfWaveCurve();
    TubePP1SagBias pp;
    pp.setTable(table.data());
    pp.setRange(-442.0f, 442.0f);
    pp.setBiasRange(0.0f);
    pp.setSampleRate(44100.0f);
    pp.setOversamplingExponent(exponent);
    pp.refresh();
    // The sag amount is set after refresh; sag 0 gives the flat reference run.
    pp.setSagAmount(sag);
    std::vector<double> envelope;
    for (int n = 0; n < samples; ++n)
    {
        double s = 100.0;
        pp.processMono(&s);
        envelope.push_back(s / kEntriesPerUnit - 100.0);
    }
    return envelope;
}

TEST(PushPullReader, SagEnvelopeRisesSmoothlyToTheDetectorLimit)
{
    // One second at 44.1 kHz with full sag.
    const std::vector<double> e = sagRun(0, 44100, 1.0f);
    EXPECT_LT(e[0], 0.01);
    // The envelope never falls between samples, with 1e-9 allowed for rounding.
    for (size_t n = 1; n < e.size(); ++n)
        ASSERT_GE(e[n], e[n - 1] - 1e-9) << n;
    // The detector input |1 x 100| is limited to 50; a 10 Hz low-pass reaches it within 1 s.
    EXPECT_NEAR(e[4410], 50.0 * (1.0 - std::exp(-2.0 * M_PI * 10.0 * 0.1)), 5.0);
    // At 0.1 s the one-pole expectation is 50 * (1 - e^(-2π)), about 49.9, checked within 5. After
    // the full second the envelope must sit at the limit of 50 within 0.05.
    EXPECT_NEAR(e.back(), 50.0, 0.05);
    // Without sag the envelope stays at zero.
    EXPECT_NEAR(sagRun(0, 4410, 0.0f).back(), 0.0, 1e-3);
}

// 2205 samples are 50 ms at 44.1 kHz. At exponent 3 the rate is 352.8 kHz, so 8 * 2205 samples
// cover the same 50 ms and must rise by about as much.
TEST(PushPullReader, SagTimesFollowTheOversampledRate)
{
    // The same duration covers the same envelope rise at 1x and at 8x.
    EXPECT_NEAR(sagRun(0, 2205, 1.0f).back(), sagRun(3, 8 * 2205, 1.0f).back(), 0.5);
    // 2205 samples at 8x cover only about 6 ms, so that run must stay at least 5 units below the
    // 1x run.
    EXPECT_GT(sagRun(0, 2205, 1.0f).back(), sagRun(3, 2205, 1.0f).back() + 5.0);
}

// The first output after reset must equal the first output of the freshly refreshed processor,
// showing that reset brings the envelope back to its starting value.
TEST(PushPullReader, ResetClearsTheEnvelope)
{
    static const std::vector<float> table = halfWaveCurve();
    TubePP1SagBias pp;
    pp.setTable(table.data());
    pp.setRange(-442.0f, 442.0f);
    pp.setSampleRate(44100.0f);
    pp.refresh();
    pp.setBias(0.5f);
    pp.setSagAmount(1.0f);
    double first = 100.0;
    pp.processMono(&first);
    for (int n = 0; n < 1000; ++n)
    {
        double s = 100.0;
        pp.processMono(&s);
    }
    pp.reset();
    double again = 100.0;
    pp.processMono(&again);
    EXPECT_DOUBLE_EQ(again, first);
}

struct RateCase
{
    float hostRate;
    int exponent;
    int expectedIndex; // kKeeps: the index the reader had
};
// Same value that rateIndexFor returns for rates it refuses.
constexpr int kKeeps = -1;

class RateIndex : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(RateIndex, FollowsTheOversampledRateOrKeepsThePreviousIndex)
{
    // From two different indices: a reader that kept its index where it should have chosen one
    // fails from at least one of them, whichever index the case expects.
    for (auto [startRate, startExponent, startIndex] : { std::tuple{ 88200.0f, 1, 4 }, std::tuple{ 48000.0f, 0, 1 } })
    {
        Tube2TableReaderPCA reader;
        refreshAt(reader, startRate, startExponent);
        ASSERT_EQ(reader.getRateIndex(), startIndex);
        refreshAt(reader, GetParam().hostRate, GetParam().exponent);
        const int expected = GetParam().expectedIndex == kKeeps ? startIndex : GetParam().expectedIndex;
        EXPECT_EQ(reader.getRateIndex(), expected) << "from index " << startIndex;
    }
}

// The 44.1 kHz family maps 44100 * 2^e to index 2e and the 48 kHz family maps 48000 * 2^e to 2e +
// 1. Rates past 384 kHz (96000 * 8 = 768000, 192000 * 8) map to 7, 22050 * 8 = 176400 maps to 4,
// and 32 kHz keeps the previous index.
INSTANTIATE_TEST_SUITE_P(HostRatesAndExponents, RateIndex,
                         ::testing::Values(RateCase{ 44100.0f, 0, 0 }, RateCase{ 48000.0f, 0, 1 },
                                           RateCase{ 44100.0f, 1, 2 }, RateCase{ 48000.0f, 1, 3 },
                                           RateCase{ 44100.0f, 2, 4 }, RateCase{ 48000.0f, 2, 5 },
                                           RateCase{ 44100.0f, 3, 6 }, RateCase{ 48000.0f, 3, 7 },
                                           RateCase{ 96000.0f, 3, 7 }, RateCase{ 32000.0f, 0, kKeeps },
                                           RateCase{ 22050.0f, 3, 4 }, RateCase{ 192000.0f, 3, 7 }));

TEST(TwoInputReader, NonsenseRatesKeepThePreviousIndex)
{
    for (float rate : { 0.0f, -44100.0f, 3.0e9f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ(Tube2TableReaderPCA::rateIndexFor(rate), -1) << rate;
    EXPECT_EQ(Tube2TableReaderPCA::rateIndexFor(352800.0f), 6);
}

TEST(TwoInputReader, SecondRefreshAtAnUnchangedRateKeepsTheIndex)
{
    Tube2TableReaderPCA reader;
    refreshAt(reader, 44100.0f, 3);
    ASSERT_EQ(reader.getRateIndex(), 6);
    // Refresh again with only the exponent restated and the rate left as it was; the index and the
    // oversampled rate 44100 * 2^3 must not change.
    reader.setOversamplingExponent(3);
    reader.refresh();
    EXPECT_EQ(reader.getRateIndex(), 6);
    EXPECT_FLOAT_EQ(reader.getOversampledRate(), 352800.0f);
}

TEST(TwoInputReader, InterpolatesBothSetsAtTheSelectedRate)
{
    SyntheticTable t;
    Tube2TableReaderPCA reader;
    t.attach(reader);
    for (int exponent : { 0, 3 })
    {
        refreshAt(reader, 44100.0f, exponent);
        // The expected values use the reported index, so a reader that reported one index but
        // interpolated with another would fail. Exponents 0 and 3 select indices 0 and 6.
        const int r = reader.getRateIndex();
        for (auto [x, y] : { std::pair{ 0.3, 0.7 }, std::pair{ -4.99, 1.99 }, std::pair{ 2.0, 0.5 } })
        {
            double s = x, st = y;
            reader.lookup(&s, &st);
            EXPECT_NEAR(s, SyntheticTable::a(x, y, r), 1e-4);
            EXPECT_NEAR(st, SyntheticTable::b(x, y, r), 1e-4);
        }
    }
}

// Each input is held to its own axis range. Infinity and 1e300 go to the top edge, -1e300 and
// values below go to the bottom, and NaN goes to the bottom edge (-5, 0). The corner (5, 2) itself
// must read without running past the last grid cell.
TEST(TwoInputReader, HoldsTheGridEdgesIncludingTheTopEdgeAndNonFiniteInputs)
{
    SyntheticTable t;
    Tube2TableReaderPCA reader;
    t.attach(reader);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double x, y, heldX, heldY;
    } cases[] = { { 5.0, 2.0, 5.0, 2.0 }, { 7.0, 3.0, 5.0, 2.0 },  { -9.0, -1.0, -5.0, 0.0 },
                  { inf, 1.0, 5.0, 1.0 }, { nan, nan, -5.0, 0.0 }, { 1e300, -1e300, 5.0, 0.0 } };
    for (const Case& c : cases)
    {
        double s = c.x, st = c.y;
        reader.lookup(&s, &st);
        EXPECT_NEAR(s, SyntheticTable::a(c.heldX, c.heldY, 0), 1e-4) << c.x << ", " << c.y;
        EXPECT_NEAR(st, SyntheticTable::b(c.heldX, c.heldY, 0), 1e-4) << c.x << ", " << c.y;
    }
}

TEST(TwoInputReader, KeepsSetBsValueAsItsState)
{
    SyntheticTable t;
    Tube2TableReaderPCA reader;
    t.attach(reader);
    double left = 1.0, right = -2.0;
    // The state starts at 0, so each channel reads at y = 0 and keeps b(x, 0, 0): 1 for the left
    // and -2 for the right.
    reader.processStereo(&left, &right);
    EXPECT_NEAR(reader.getKeptStateLeft(), SyntheticTable::b(1.0, 0.0, 0), 1e-5);
    EXPECT_NEAR(reader.getKeptStateRight(), SyntheticTable::b(-2.0, 0.0, 0), 1e-5);
    // The next call reads at the kept state (1.0 held at the top edge of y = 2).
    double again = 0.5;
    // processMono uses the left channel's kept state as its second input.
    reader.processMono(&again);
    EXPECT_NEAR(again, SyntheticTable::a(0.5, 1.0, 0), 1e-4);
    EXPECT_NEAR(reader.getKeptStateLeft(), SyntheticTable::b(0.5, 1.0, 0), 1e-4);
    // reset zeroes the kept state of both channels.
    reader.reset();
    EXPECT_EQ(reader.getKeptStateLeft(), 0.0);
    EXPECT_EQ(reader.getKeptStateRight(), 0.0);
}

TEST(TwoInputReader, InputMinusStateVariantKeepsTheInputMinusSetB)
{
    SyntheticTable t;
    Tube2TableReaderPCA_VinVc reader;
    t.attach(reader);
    double keptLeft = 0.0, keptRight = 0.0;
    const double inputs[][2] = { { 1.0, -1.0 }, { 2.5, 0.5 }, { -3.0, 4.0 } };
    for (const auto& in : inputs)
    {
        double left = in[0], right = in[1];
        // The expected B is computed before processing from the previous kept state, held to the
        // grid's y range 0..2, because the reader reads at that held value. The new kept state is
        // then the input minus that B.
        const double bLeft = SyntheticTable::b(in[0], std::clamp(keptLeft, 0.0, 2.0), 0);
        const double bRight = SyntheticTable::b(in[1], std::clamp(keptRight, 0.0, 2.0), 0);
        reader.processStereo(&left, &right);
        EXPECT_NEAR(left, SyntheticTable::a(in[0], std::clamp(keptLeft, 0.0, 2.0), 0), 1e-4);
        keptLeft = in[0] - bLeft;
        keptRight = in[1] - bRight;
        EXPECT_NEAR(reader.getKeptStateLeft(), keptLeft, 1e-4);
        EXPECT_NEAR(reader.getKeptStateRight(), keptRight, 1e-4);
    }
    double mono = 1.5;
    // The mono call continues from the left channel's state left by the stereo loop.
    const double expected = 1.5 - SyntheticTable::b(1.5, std::clamp(keptLeft, 0.0, 2.0), 0);
    reader.processMono(&mono);
    EXPECT_NEAR(reader.getKeptStateLeft(), expected, 1e-4);
    reader.reset();
    EXPECT_EQ(reader.getKeptStateLeft(), 0.0);
}
