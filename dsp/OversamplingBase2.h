#pragma once

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Oversampling support mixed into every valve stage: the factor in force (the requested one
// capped by the host rate), the oversampled rate, and two states (interpolation and
// decimation, each left and right) of one 14th-order linear-phase-numerator IIR low-pass per
// factor. The stage drives the zero-stuffing and the per-sample loop itself.
class OversamplingBase2
{
public:
    static constexpr int kOrder = 14;

    OversamplingBase2();
    virtual ~OversamplingBase2() = default;

    virtual void resetAll();
    virtual void clearFilterStates();
    // The right channel's filter histories become the left's (see DspBase::copyLeftStateToRight).
    void copyLeftFilterStatesToRight();
    // Stores the request (0 = 1x .. 3 = 8x); it takes effect at the next loadCoefficients.
    virtual void setOversamplingExponent(int exponent);
    // Caps the requested exponent in place by the host rate and derives the oversampled rate.
    virtual void updateOversampledRate();
    // Loads the filter for the requested exponent and starts it from silence. Stages override
    // this and call the base body as one of their steps.
    virtual void loadCoefficients();

    void setSampleRate(float rate) { baseRate_ = rate; }

    void upFilterStereo(double* left, double* right)
    {
        if (enabled_)
            filterPair(left, right, up_);
    }
    void upFilterMono(double* sample)
    {
        if (enabled_)
            *sample = filter(*sample, up_);
    }
    void downFilterStereo(double* left, double* right)
    {
        if (enabled_)
            filterPair(left, right, down_);
    }
    void downFilterMono(double* sample)
    {
        if (enabled_)
            *sample = filter(*sample, down_);
    }

    // The up filter over one group of Factor passes (Factor = 2^loaded exponent, at least 2)
    // whose inputs are a carrier in [0] followed by Factor - 1 zeros, in place: the same
    // outputs as upFilterStereo/upFilterMono on each pass in turn, bit for bit, where the
    // history holds the zeros of the groups before. Mono leaves the right history as it was:
    // stereo after mono starts with copyLeftFilterStatesToRight.
    template <int Factor>
    void upFilterGroupStereo(double* left, double* right)
    {
#if defined(__SSE2__)
        upFilterGroup<Factor, true>(left, right, std::make_integer_sequence<int, Factor>());
#else
        for (int pass = 0; pass < Factor; ++pass)
            upFilterStereo(&left[pass], &right[pass]);
#endif
    }
    template <int Factor>
    void upFilterGroupMono(double* samples)
    {
#if defined(__SSE2__)
        upFilterGroup<Factor, false>(samples, nullptr, std::make_integer_sequence<int, Factor>());
#else
        for (int pass = 0; pass < Factor; ++pass)
            upFilterMono(&samples[pass]);
#endif
    }

    int getOversamplingExponent() const { return exponent_; }
    int getLoadedExponent() const { return loadedExponent_; }
    bool isEnabled() const { return enabled_; }
    float getOversampledRate() const { return oversampledRate_; }
    float getBaseRate() const { return baseRate_; }

    // The coefficient set of an exponent 1..3 (a[0] and b[0] first), for tests and analysis.
    static const double* numeratorFor(int exponent);
    static const double* denominatorFor(int exponent);
    // The exponent in force for a requested one at a host rate.
    static int cappedExponent(int exponent, float hostRate);
    // How late one filter of the exponent (1..3) passes a guitar's range, in host samples: its
    // group delay averaged over 100 Hz to 3 kHz. 0 for other exponents, which run no filter.
    static double filterDelay(int exponent, float hostRate);

protected:
    // Histories are stored twice in a row, so the last kOrder values are always contiguous
    // from `position` (newest first) and a new sample is written, not shifted in. Left and
    // right sit side by side, so stereo runs as pairs; mono uses the left values.
    struct FilterState
    {
        alignas(16) double x[2 * kOrder][2] = {};
        alignas(16) double y[2 * kOrder][2] = {};
        int position = 0;
    };

    // One output of one channel (lane 0 left, 1 right); filter() and filterPair() store it.
    double filterLane(double input, const FilterState& s, int lane) const
    {
        auto x = [&](int k) { return s.x[s.position + k][lane]; }; // x(k) is x[n-1-k]
        auto y = [&](int k) { return s.y[s.position + k][lane]; }; // y(k) is y[n-1-k]
        auto b = [&](int k) { return b_[k][0]; };
        auto a = [&](int k) { return a_[k][0]; };
        // The numerator is symmetric, so pairs of inputs share one multiplication. The sums
        // run as trees, and the terms of the newest input and output come last: the
        // recursion from one output to the next then costs a few operations, not thirty.
        const double older = ((b(1) * (x(0) + x(12)) + b(2) * (x(1) + x(11)))
                              + (b(3) * (x(2) + x(10)) + b(4) * (x(3) + x(9))))
                             + ((b(5) * (x(4) + x(8)) + b(6) * (x(5) + x(7))) + b(7) * x(6));
        const double feedback = ((a(2) * y(1) + a(3) * y(2)) + (a(4) * y(3) + a(5) * y(4)))
                                + ((a(6) * y(5) + a(7) * y(6)) + (a(8) * y(7) + a(9) * y(8)))
                                + (((a(10) * y(9) + a(11) * y(10)) + (a(12) * y(11) + a(13) * y(12)))
                                   + a(14) * y(13));
        double out = (older - feedback) + b(0) * (input + x(13));
        out -= a(1) * y(0);
        return (out + 1e-20) - 1e-20;
    }

    // The slot the next input and output go to.
    static int nextPosition(const FilterState& s) { return s.position == 0 ? kOrder - 1 : s.position - 1; }

    double filter(double input, FilterState& s) const
    {
        const double out = filterLane(input, s, 0);
        const int next = nextPosition(s);
        s.x[next][0] = s.x[next + kOrder][0] = input;
        s.y[next][0] = s.y[next + kOrder][0] = out;
        s.position = next;
        return out;
    }

    // filter() on left and right at once; lane by lane the same operations in the same order.
    void filterPair(double* left, double* right, FilterState& s) const
    {
#if defined(__SSE2__)
        // A group of one pass: every input is the one given.
        filterPass<1, 0, true>(_mm_set_pd(*right, *left), s, left, right);
#else
        const double outLeft = filterLane(*left, s, 0);
        const double outRight = filterLane(*right, s, 1);
        const int next = nextPosition(s);
        s.x[next][0] = s.x[next + kOrder][0] = *left;
        s.x[next][1] = s.x[next + kOrder][1] = *right;
        s.y[next][0] = s.y[next + kOrder][0] = outLeft;
        s.y[next][1] = s.y[next + kOrder][1] = outRight;
        s.position = next;
        *left = outLeft;
        *right = outRight;
#endif
    }

#if defined(__SSE2__)
    // Zero-stuffed input: of a group's inputs only the first (the carrier) can be non-zero, so
    // in pass P the newest input and every history input x(k) with (P - 1 - k) not a multiple
    // of Factor are known zeros. Their terms are left out of the sums: adding a zero leaves a
    // non-zero sum as it is, and a sum that comes out zero either way leaves the filter as +0
    // after the denormal guard. In mono (kStereo false) only lane 0 is read and stored, so the
    // right channel's history stays as the mono filter leaves it.
    struct KnownZero
    {
    };
    static __m128d add(__m128d p, __m128d q) { return _mm_add_pd(p, q); }
    static __m128d add(__m128d p, KnownZero) { return p; }
    static __m128d add(KnownZero, __m128d q) { return q; }
    static KnownZero add(KnownZero, KnownZero) { return {}; }
    static __m128d mul(__m128d p, __m128d q) { return _mm_mul_pd(p, q); }
    static KnownZero mul(__m128d, KnownZero) { return {}; }
    static __m128d sub(__m128d p, __m128d q) { return _mm_sub_pd(p, q); }
    static __m128d sub(KnownZero, __m128d q) { return _mm_sub_pd(_mm_setzero_pd(), q); }
    static __m128d sub(__m128d p, KnownZero) { return p; }

    template <int Factor, int Pass, int K>
    static constexpr bool carries() { return ((Pass - 1 - K) % Factor + Factor) % Factor == 0; }

    template <int Factor, bool kStereo, int... Pass>
    void upFilterGroup(double* left, double* right, std::integer_sequence<int, Pass...>)
    {
        static_assert(Factor >= 2 && Factor <= 8, "the oversampling factors are 2, 4 and 8");
        const __m128d carrier = kStereo ? _mm_set_pd(right[0], left[0]) : _mm_load_sd(left);
        (filterPass<Factor, Pass, kStereo>(carrier, up_, left, right), ...);
    }

    // Pass Pass of a group of Factor passes through the filter of state s: the group's input is
    // the carrier followed by Factor - 1 zeros. The output goes to left[Pass] (and right[Pass]).
    template <int Factor, int Pass, bool kStereo>
    [[gnu::always_inline]] void filterPass(__m128d carrier, FilterState& s, double* left, double* right) const
    {
        const __m128d* x = reinterpret_cast<const __m128d*>(s.x + s.position);
        const __m128d* y = reinterpret_cast<const __m128d*>(s.y + s.position);
        const __m128d* a = reinterpret_cast<const __m128d*>(a_);
        const __m128d* b = reinterpret_cast<const __m128d*>(b_);
        auto in = [&](auto k) {
            if constexpr (carries<Factor, Pass, decltype(k)::value>())
                return x[decltype(k)::value];
            else
                return KnownZero {};
        };
        auto newest = [&] {
            if constexpr (Pass == 0)
                return carrier;
            else
                return KnownZero {};
        };
        using std::integral_constant;
        auto tap = [&](int k, auto i, auto j) { return mul(b[k], add(in(i), in(j))); };
        auto pole = [&](int k) { return _mm_mul_pd(a[k], y[k - 1]); };
        // The trees of filterLane, less the known zeros.
        const auto older = add(add(add(tap(1, integral_constant<int, 0>(), integral_constant<int, 12>()),
                                       tap(2, integral_constant<int, 1>(), integral_constant<int, 11>())),
                                   add(tap(3, integral_constant<int, 2>(), integral_constant<int, 10>()),
                                       tap(4, integral_constant<int, 3>(), integral_constant<int, 9>()))),
                               add(add(tap(5, integral_constant<int, 4>(), integral_constant<int, 8>()),
                                       tap(6, integral_constant<int, 5>(), integral_constant<int, 7>())),
                                   mul(b[7], in(integral_constant<int, 6>()))));
        const __m128d feedback = _mm_add_pd(
            _mm_add_pd(_mm_add_pd(_mm_add_pd(pole(2), pole(3)), _mm_add_pd(pole(4), pole(5))),
                       _mm_add_pd(_mm_add_pd(pole(6), pole(7)), _mm_add_pd(pole(8), pole(9)))),
            _mm_add_pd(_mm_add_pd(_mm_add_pd(pole(10), pole(11)), _mm_add_pd(pole(12), pole(13))), pole(14)));
        __m128d out = add(sub(older, feedback), mul(b[0], add(newest(), in(integral_constant<int, 13>()))));
        out = _mm_sub_pd(out, pole(1));
        const __m128d tiny = _mm_set1_pd(1e-20);
        out = _mm_sub_pd(_mm_add_pd(out, tiny), tiny);
        const int next = nextPosition(s);
        const __m128d input = Pass == 0 ? carrier : _mm_setzero_pd();
        if constexpr (kStereo)
        {
            _mm_store_pd(s.x[next], input);
            _mm_store_pd(s.x[next + kOrder], input);
            _mm_store_pd(s.y[next], out);
            _mm_store_pd(s.y[next + kOrder], out);
            _mm_storeh_pd(&right[Pass], out);
        }
        else
        {
            _mm_store_sd(s.x[next], input);
            _mm_store_sd(s.x[next + kOrder], input);
            _mm_store_sd(s.y[next], out);
            _mm_store_sd(s.y[next + kOrder], out);
        }
        s.position = next;
        _mm_storel_pd(&left[Pass], out);
    }
#endif

    int exponent_ = 0;
    int loadedExponent_ = 0;
    bool enabled_ = false;
    float baseRate_ = 44100.0f; // the stage sets the real host rate through setSampleRate
    float oversampledRate_ = 44100.0f;
    // Each coefficient twice, one for either channel of a pair.
    alignas(16) double b_[kOrder + 1][2] = {};
    alignas(16) double a_[kOrder + 1][2] = {};

private:
    FilterState up_, down_;
};
