/*
 * Checks OversamplingBase2 through its public calls: how the host rate caps the requested factor,
 * pass-through when nothing is enabled, state reset on reload, DC gain, pass and stop bands,
 * coefficient symmetry, bit-exact group filtering, the right-channel state copy and filterDelay.
 * Every instance is configured by `loaded`, in one fixed order, before any samples are filtered.
 * Frequency behaviour is measured, not read from coefficients. `impulseResponse` feeds a unit
 * impulse one call at a time through a mono filter, and `gainDb` evaluates that response's
 * transform at a chosen frequency. Both filters keep their history inside the instance, so each
 * measurement starts from a freshly loaded object.
 */
#include "OversamplingBase2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

namespace
{
// Sets the rate, then the exponent, then derives the oversampled rate, then loads coefficients;
// every test here uses this order. The cap cases show the loaded exponent can end up lower than
// the one requested.
OversamplingBase2 loaded(float rate, int exponent)
{
    OversamplingBase2 o;
    o.setSampleRate(rate);
    o.setOversamplingExponent(exponent);
    o.updateOversampledRate();
    o.loadCoefficients();
    return o;
}

// Each loop step is one filter call, so h is sampled at the oversampled rate. The instance keeps
// its history between calls, so it must be fresh for h to be the pure impulse response.
std::vector<double> impulseResponse(OversamplingBase2& o, int length, bool up)
{
    std::vector<double> h(static_cast<size_t>(length));
    for (int n = 0; n < length; ++n)
    {
        double x = n == 0 ? 1.0 : 0.0;
        if (up)
            o.upFilterMono(&x);
        else
            o.downFilterMono(&x);
        h[static_cast<size_t>(n)] = x;
    }
    return h;
}

// Evaluates H(e^jw) as the sum of h[n]·e^(-jwn), with w = 2π·hz/rate, and returns 20·log10|H|. For
// example, hz = rate/4 gives w = π/2. A response summing exactly to zero would return -infinity.
double gainDb(const std::vector<double>& h, double hz, double rate)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * M_PI * hz / rate;
    for (size_t n = 0; n < h.size(); ++n)
        sum += h[n] * std::polar(1.0, -w * static_cast<double>(n));
    return 20.0 * std::log10(std::abs(sum));
}
} // namespace

// One cap case: host rate, requested exponent, and the exponent and oversampled rate expected
// after loading.
struct CapCase
{
    float rate;
    int requested;
    int expectedExponent;
    float expectedRate;
};

class OversamplerCap : public ::testing::TestWithParam<CapCase>
{
};

TEST_P(OversamplerCap, CapsTheRequestedFactorByTheHostRate)
{
    const CapCase c = GetParam();
    OversamplingBase2 o = loaded(c.rate, c.requested);
    EXPECT_EQ(o.getOversamplingExponent(), c.expectedExponent);
    EXPECT_EQ(o.getLoadedExponent(), c.expectedExponent);
    EXPECT_EQ(o.isEnabled(), c.expectedExponent != 0);
    EXPECT_FLOAT_EQ(o.getOversampledRate(), c.expectedRate);
}

// Worked bounds from these cases: 68099·8 = 544792 is allowed, but 68100·8 = 544800 drops to 4x
// (272400). The same 544800 rules out 136200·4 and 272400·2, so the cap lies between these two
// products. Requests above 3 clamp to 3, and negative requests give 0.
INSTANTIATE_TEST_SUITE_P(RatesAndRequests, OversamplerCap,
                         ::testing::Values(CapCase{ 44100.0f, 3, 3, 352800.0f }, CapCase{ 48000.0f, 3, 3, 384000.0f },
                                           CapCase{ 68099.0f, 3, 3, 544792.0f }, CapCase{ 68100.0f, 3, 2, 272400.0f },
                                           CapCase{ 96000.0f, 3, 2, 384000.0f }, CapCase{ 88200.0f, 1, 1, 176400.0f },
                                           CapCase{ 136200.0f, 3, 1, 272400.0f }, CapCase{ 192000.0f, 2, 1, 384000.0f },
                                           CapCase{ 272400.0f, 1, 0, 272400.0f }, CapCase{ 384000.0f, 3, 0, 384000.0f },
                                           CapCase{ 44100.0f, 0, 0, 44100.0f }, CapCase{ 44100.0f, 7, 3, 352800.0f },
                                           CapCase{ 44100.0f, -2, 0, 44100.0f }));

// No configuration calls at all: the defaults give a disabled filter at 44100 Hz, and both
// directions return their input bit for bit.
TEST(Oversampler, StartsDisabledAndPassesSamplesUnchanged)
{
    OversamplingBase2 o;
    EXPECT_FALSE(o.isEnabled());
    EXPECT_FLOAT_EQ(o.getOversampledRate(), 44100.0f);
    double l = 0.3, r = -0.7, m = 1.25;
    o.upFilterStereo(&l, &r);
    o.downFilterMono(&m);
    EXPECT_EQ(l, 0.3);
    EXPECT_EQ(r, -0.7);
    EXPECT_EQ(m, 1.25);
}

// At 384000 Hz a request of 3 caps to exponent 0, so the filter is disabled and samples come back
// unchanged.
TEST(Oversampler, OneTimesAtHighRatesLeavesSamplesUntouched)
{
    OversamplingBase2 o = loaded(384000.0f, 3);
    double l = 0.5, r = -0.25;
    o.upFilterStereo(&l, &r);
    o.downFilterStereo(&l, &r);
    EXPECT_EQ(l, 0.5);
    EXPECT_EQ(r, -0.25);
}

// The cap overwrites the stored request. After 96000 Hz lowers 3 to 2, moving to 44100 Hz keeps 2
// (44100·4 = 176400) until 3 is requested again.
TEST(Oversampler, CapLowersTheRequestItselfUntilANewRequest)
{
    OversamplingBase2 o = loaded(96000.0f, 3);
    ASSERT_EQ(o.getLoadedExponent(), 2);
    o.setSampleRate(44100.0f);
    o.updateOversampledRate();
    o.loadCoefficients();
    EXPECT_EQ(o.getLoadedExponent(), 2);
    EXPECT_FLOAT_EQ(o.getOversampledRate(), 176400.0f);
    o.setOversamplingExponent(3);
    o.updateOversampledRate();
    o.loadCoefficients();
    EXPECT_EQ(o.getLoadedExponent(), 3);
}

// After 100 stereo samples, reloading must clear every history. The used instance's impulse
// response then matches a fresh one bit for bit, through both the up and down filters.
TEST(Oversampler, LoadingCoefficientsRestartsTheFiltersFromSilence)
{
    OversamplingBase2 fresh = loaded(44100.0f, 2);
    OversamplingBase2 used = loaded(44100.0f, 2);
    for (int n = 0; n < 100; ++n)
    {
        double l = std::sin(n * 0.3), r = 1.0;
        used.upFilterStereo(&l, &r);
        used.downFilterStereo(&l, &r);
    }
    used.loadCoefficients();
    for (int n = 0; n < 30; ++n)
    {
        double a = n == 0 ? 1.0 : 0.0, b = a, c = a, d = a;
        fresh.upFilterStereo(&a, &b);
        used.upFilterStereo(&c, &d);
        EXPECT_EQ(a, c);
        EXPECT_EQ(b, d);
        fresh.downFilterMono(&a);
        used.downFilterMono(&c);
        EXPECT_EQ(a, c);
    }
}

// The 8x design in its direct form settles only to a few 1e-4 on a constant: its poles crowd
// near z = 1 and the recursion with coefficients up to 1700 loses that much to rounding.
TEST(Oversampler, ConstantInputSettlesToUnityGain)
{
    // Indexed by exponent; slot 0 is unused.
    const double tolerance[4] = { 0.0, 1e-5, 1e-5, 1e-3 };
    for (int e = 1; e <= 3; ++e)
    {
        OversamplingBase2 o = loaded(44100.0f, e);
        double l = 0.0, r = 0.0;
        // One up and one down call per host sample. After 20000 samples the transients of both
        // filters have died out, leaving the product of their DC gains.
        for (int n = 0; n < 20000; ++n)
        {
            l = 1.0;
            r = 1.0;
            o.upFilterStereo(&l, &r);
            o.downFilterStereo(&l, &r);
        }
        EXPECT_NEAR(l, 1.0, tolerance[e]) << "exponent " << e;
        // Both channels get the same input through the same coefficients, so they must agree
        // exactly.
        EXPECT_EQ(l, r);
    }
}

TEST(Oversampler, EachSetPassesTheAudioBandAndStopsItsImages)
{
    // Stop-band ceilings in dB, indexed by exponent; slot 0 is unused.
    const double stopLimit[4] = { 0.0, -75.0, -75.0, -70.0 };
    for (int e = 1; e <= 3; ++e)
    {
        OversamplingBase2 o = loaded(44100.0f, e);
        const double rate = o.getOversampledRate();
        // 65536 samples let the recursive tail decay far enough that truncating it does not
        // disturb the dB checks.
        const std::vector<double> h = impulseResponse(o, 1 << 16, true);
        // The ripple band of these designs ends just below 19.8 kHz; 20 kHz sits on the
        // transition (-1.8 dB at 2x, -2.6 dB at 8x).
        for (double hz = 20.0; hz <= 19500.0; hz += 250.0)
            EXPECT_NEAR(gainDb(h, hz, rate), 0.0, 0.1) << "exponent " << e << " at " << hz;
        EXPECT_GT(gainDb(h, 20000.0, rate), -3.0) << "exponent " << e;
        // Runs from the host Nyquist frequency (22050 Hz) up to the oversampled Nyquist frequency,
        // where images of the audio band land after zero-stuffing.
        for (double hz = 22050.0; hz < 0.5 * rate; hz += 1000.0)
            EXPECT_LT(gainDb(h, hz, rate), stopLimit[e]) << "exponent " << e << " at " << hz;
        // The decimation instance is the same filter.
        EXPECT_EQ(impulseResponse(o, 64, false), std::vector<double>(h.begin(), h.begin() + 64));
    }
}

TEST(Oversampler, ImpulseResponseStartsWithTheSignsOfItsNumerator)
{
    // y[n] = b.x - a.y: the first output is b0, the second b1 - a1 b0. With the denominator
    // subtracted (not added) every set starts with a rising, positive response, although the
    // 4x and 8x numerators alternate in sign.
    for (int e = 1; e <= 3; ++e)
    {
        OversamplingBase2 o = loaded(44100.0f, e);
        // Four samples are enough for the two exact checks and the rising sequence.
        const std::vector<double> h = impulseResponse(o, 4, true);
        const double* b = OversamplingBase2::numeratorFor(e);
        const double* a = OversamplingBase2::denominatorFor(e);
        EXPECT_DOUBLE_EQ(h[0], b[0]);
        // From y[1] = b0·x[1] + b1·x[0] - a1·y[0], with x[1] = 0, x[0] = 1 and y[0] = b0.
        EXPECT_NEAR(h[1], b[1] - a[1] * b[0], 1e-15);
        for (size_t n = 0; n < 4; ++n)
        {
            EXPECT_GT(h[n], 0.0) << "exponent " << e << " n " << n;
            if (n > 0)
            {
                EXPECT_GT(h[n], h[n - 1]) << "exponent " << e << " n " << n;
            }
        }
    }
}

TEST(Oversampler, CoefficientSetsAreSymmetricWithUnityDcGain)
{
    for (int e = 1; e <= 3; ++e)
    {
        const double* b = OversamplingBase2::numeratorFor(e);
        const double* a = OversamplingBase2::denominatorFor(e);
        // a[0] must be exactly 1, so the recursion needs no normalising division.
        EXPECT_EQ(a[0], 1.0);
        double sb = 0.0, sa = 0.0;
        for (int k = 0; k <= OversamplingBase2::kOrder; ++k)
        {
            // Symmetric numerator: b[k] equals b[kOrder - k] to within 1e-16.
            EXPECT_NEAR(b[k], b[OversamplingBase2::kOrder - k], 1e-16);
            sb += b[k];
            sa += a[k];
        }
        // DC gain is the sum of b over the sum of a. A 1e-3 tolerance matches how closely the 8x
        // set settles on a constant.
        EXPECT_NEAR(sb / sa, 1.0, 1e-3) << "exponent " << e;
    }
}

namespace
{
// Compares bit patterns, so +0.0 and -0.0 differ and the sign of a zero must survive. Sizes are
// not compared: b must be at least as long as a.
bool bitsEqualAll(const std::vector<double>& a, const std::vector<double>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
            return false;
    return true;
}

// Carriers of a loud, wide-band signal with zero and negative-zero carriers among them.
double carrierAt(int n)
{
    // Exact +0.0 at n ≡ 5 (mod 37), checked first. Where n ≡ 7 (mod 41) also holds, +0.0 wins.
    if (n % 37 == 5)
        return 0.0;
    if (n % 41 == 7)
        return -0.0;
    // Otherwise a sine of amplitude 3 plus a stepped term. (n·7919) % 13 - 6 spans -6..6 for n ≥
    // 0, adding up to ±1.26.
    return std::sin(0.37 * n) * 3.0 + ((n * 7919) % 13 - 6) * 0.21;
}

template <int Factor>
void expectGroupsMatchPassByPass()
{
    // Maps a factor of 2, 4 or 8 to exponent 1, 2 or 3.
    const int exponent = Factor == 2 ? 1 : (Factor == 4 ? 2 : 3);
    // Four identically loaded instances: a reference and a grouped instance for stereo, and the
    // same pair for mono. Each pair starts from the same state.
    OversamplingBase2 byPass = loaded(44100.0f, exponent);
    OversamplingBase2 byGroup = loaded(44100.0f, exponent);
    OversamplingBase2 monoByPass = loaded(44100.0f, exponent);
    OversamplingBase2 monoByGroup = loaded(44100.0f, exponent);
    std::vector<double> expected, got, monoExpected, monoGot;
    for (int n = 0; n < 3000; ++n)
    {
        // A zero-stuffed group: the host sample sits in slot 0, and the remaining Factor - 1 slots
        // are zero.
        double l[Factor] = {}, r[Factor] = {}, m[Factor] = {};
        l[0] = carrierAt(n);
        r[0] = -0.5 * carrierAt(n + 11);
        m[0] = carrierAt(n + 3);
        // The reference makes one single-sample call per slot, carrying slot values through copies
        // so the group arrays stay untouched for the grouped call.
        for (int pass = 0; pass < Factor; ++pass)
        {
            double pl = l[pass], pr = r[pass], pm = m[pass];
            byPass.upFilterStereo(&pl, &pr);
            monoByPass.upFilterMono(&pm);
            expected.insert(expected.end(), { pl, pr });
            monoExpected.push_back(pm);
        }
        // The group calls filter the whole array in place.
        byGroup.upFilterGroupStereo<Factor>(l, r);
        monoByGroup.upFilterGroupMono<Factor>(m);
        for (int pass = 0; pass < Factor; ++pass)
        {
            got.insert(got.end(), { l[pass], r[pass] });
            monoGot.push_back(m[pass]);
        }
        // Stereo groups after mono ones continue both channels as the pass-by-pass filter
        // would: mono leaves the right channel's history alone, so stereo starts by taking
        // the left's, which mono groups wrote.
        if (n == 0 || n == 2000)
        {
            monoByPass.copyLeftFilterStatesToRight();
            monoByGroup.copyLeftFilterStatesToRight();
            for (int g = 0; g < 10; ++g)
            {
                // Only slot 0 is set; the brace initialisers zero the rest. As g goes 0..9, gl[0]
                // steps from -1.0 to 1.25.
                double gl[Factor] = { 0.25 * g - 1.0 }, gr[Factor] = { -0.75 + 0.5 * g };
                for (int pass = 0; pass < Factor; ++pass)
                {
                    double a = gl[pass], b = gr[pass];
                    monoByPass.upFilterStereo(&a, &b);
                    monoExpected.insert(monoExpected.end(), { a, b });
                }
                monoByGroup.upFilterGroupStereo<Factor>(gl, gr);
                for (int pass = 0; pass < Factor; ++pass)
                    monoGot.insert(monoGot.end(), { gl[pass], gr[pass] });
            }
        }
    }
    // Any bit difference fails, including the signed zeros that carrierAt produces.
    EXPECT_TRUE(bitsEqualAll(expected, got)) << Factor << "x stereo";
    EXPECT_TRUE(bitsEqualAll(monoExpected, monoGot)) << Factor << "x mono";
}
} // namespace

TEST(Oversampler, UpFilterOverAZeroStuffedGroupEqualsThePassByPassFilterBitForBit)
{
    expectGroupsMatchPassByPass<2>();
    expectGroupsMatchPassByPass<4>();
    expectGroupsMatchPassByPass<8>();
}

// After mono passes the right histories are those of the last stereo pass, in slots the mono
// passes have moved past: they belong to no input. Taken from the left, they go on exactly as
// the left channel does.
TEST(Oversampler, RightChannelTakesTheLeftHistoriesAndFiltersAsTheLeftDoes)
{
    for (const int exponent : { 1, 2, 3 })
    {
        SCOPED_TRACE(exponent);
        // At 48000 Hz every exponent up to 3 stays under the cap (8x is 384000), so each loop
        // tests the filter it names.
        OversamplingBase2 o = loaded(48000.0f, exponent);
        for (int n = 0; n < 500; ++n)
        {
            double l = carrierAt(n), r = -0.7 * carrierAt(n + 5);
            o.upFilterStereo(&l, &r);
            o.downFilterStereo(&l, &r);
        }
        for (int n = 500; n < 537; ++n)
        {
            double m = carrierAt(n);
            o.upFilterMono(&m);
            o.downFilterMono(&m);
        }
        // Once the left histories are copied to the right, identical inputs on both channels must
        // give identical outputs on every sample that follows.
        o.copyLeftFilterStatesToRight();
        for (int n = 537; n < 1500; ++n)
        {
            double l = carrierAt(n), r = l;
            o.upFilterStereo(&l, &r);
            o.downFilterStereo(&l, &r);
            ASSERT_EQ(l, r) << "sample " << n;
        }
    }
}

// The delay the amplifier models line their paths up by: one filter's group delay in a guitar's
// range, in host samples, as its impulse response shows it at 100 Hz, 1 kHz and 3 kHz.
TEST(Oversampler, FilterDelayIsHowLateTheFilterPassesTheGuitarRange)
{
    for (const float hostRate : { 44100.0f, 48000.0f, 96000.0f })
    {
        // With no oversampling there is no filter and so no delay.
        EXPECT_EQ(OversamplingBase2::filterDelay(0, hostRate), 0.0);
        for (int e = 1; e <= 3; ++e)
        {
            SCOPED_TRACE(::testing::Message() << hostRate << " Hz, exponent " << e);
            OversamplingBase2 o = loaded(44100.0f, e); // uncapped: the filter of the exponent itself
            const std::vector<double> h = impulseResponse(o, 1 << 14, true);
            // The coefficients depend on the exponent alone (numeratorFor and denominatorFor take
            // only e). A response loaded at 44100 Hz therefore serves any host rate once
            // frequencies are scaled by this rate.
            const double factor = static_cast<double>(1 << e);
            const double rate = factor * hostRate;
            auto phase = [&](double hz) {
                std::complex<double> sum = 0.0;
                const double w = 2.0 * M_PI * hz / rate;
                for (size_t n = 0; n < h.size(); ++n)
                    sum += h[n] * std::polar(1.0, -w * static_cast<double>(n));
                return std::arg(sum);
            };
            const double delay = OversamplingBase2::filterDelay(e, hostRate);
            for (const double hz : { 100.0, 1000.0, 3000.0 })
            {
                const double dw = 2.0 * M_PI * 1.0 / rate;
                // Central difference over ±1 Hz gives -dφ/dω in oversampled samples, and dividing
                // by the factor converts it to host samples. For example, at 48000 Hz and 8x, dw =
                // 2π/384000.
                const double groupDelay = -(phase(hz + 1.0) - phase(hz - 1.0)) / (2.0 * dw) / factor;
                EXPECT_NEAR(delay, groupDelay, 0.05) << hz << " Hz";
            }
        }
    }
}
