#pragma once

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

    int getOversamplingExponent() const { return exponent_; }
    int getLoadedExponent() const { return loadedExponent_; }
    bool isEnabled() const { return enabled_; }
    float getOversampledRate() const { return oversampledRate_; }
    float getBaseRate() const { return baseRate_; }

    // The coefficient set of an exponent 1..3 (a[0] and b[0] first), for tests and analysis.
    static const double* numeratorFor(int exponent);
    static const double* denominatorFor(int exponent);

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
        const __m128d* x = reinterpret_cast<const __m128d*>(s.x + s.position);
        const __m128d* y = reinterpret_cast<const __m128d*>(s.y + s.position);
        const __m128d* a = reinterpret_cast<const __m128d*>(a_);
        const __m128d* b = reinterpret_cast<const __m128d*>(b_);
        auto add = [](__m128d p, __m128d q) { return _mm_add_pd(p, q); };
        auto mul = [](__m128d p, __m128d q) { return _mm_mul_pd(p, q); };
        auto tap = [&](int k, int i, int j) { return mul(b[k], add(x[i], x[j])); };
        auto pole = [&](int k) { return mul(a[k], y[k - 1]); };
        const __m128d input = _mm_set_pd(*right, *left);
        const __m128d older = add(add(add(tap(1, 0, 12), tap(2, 1, 11)), add(tap(3, 2, 10), tap(4, 3, 9))),
                                  add(add(tap(5, 4, 8), tap(6, 5, 7)), mul(b[7], x[6])));
        const __m128d feedback = add(add(add(add(pole(2), pole(3)), add(pole(4), pole(5))),
                                         add(add(pole(6), pole(7)), add(pole(8), pole(9)))),
                                     add(add(add(pole(10), pole(11)), add(pole(12), pole(13))), pole(14)));
        __m128d out = add(_mm_sub_pd(older, feedback), mul(b[0], add(input, x[13])));
        out = _mm_sub_pd(out, pole(1));
        const __m128d tiny = _mm_set1_pd(1e-20);
        out = _mm_sub_pd(_mm_add_pd(out, tiny), tiny);
        const int next = nextPosition(s);
        _mm_store_pd(s.x[next], input);
        _mm_store_pd(s.x[next + kOrder], input);
        _mm_store_pd(s.y[next], out);
        _mm_store_pd(s.y[next + kOrder], out);
        s.position = next;
        _mm_storel_pd(left, out);
        _mm_storeh_pd(right, out);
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
