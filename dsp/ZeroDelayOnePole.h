#pragma once

#include "ModuleBase.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Zero-delay (trapezoidal) one-pole section shared by OnePoleLowpass and OnePoleHighpass.
class ZeroDelayOnePole : public ModuleBase
{
public:
    ZeroDelayOnePole();

    void reset() override;
    void update() override;
    void copyLeftStateToRight() override { state_[1] = state_[0]; }
    // Computes the coefficients for the current rate. Cutoffs are held within 0..0.49 x the
    // rate: at half the rate tan() leaves the positive reals and the section blows up.
    void setCutoff(float hz);
    float getCutoff() const { return cutoff_; }
    // Whether channel 0 (left, or mono) or 1 (right) rests at zero: a zero input then keeps
    // it there and gives zeros.
    bool isStateZero(int channel) const { return state_[channel] == 0.0; }

protected:
    // Returns the low-pass output v; the high-pass output is x - v.
    inline double lowpass(double x, double& state) const
    {
        const double v = (x * tanCoefficient_ + state) * normaliser_;
        const double next = (x - v) * tanCoefficient_ + v;
        state = (next - 1e-20) + 1e-20;  // flushes states below about 1e-36 to zero
        return v;
    }

#if defined(__SSE2__)
    // lowpass() on a left/right pair, lane by lane the same operations.
    __m128d lowpassPair(__m128d x)
    {
        const __m128d t = _mm_set1_pd(tanCoefficient_);
        const __m128d state = _mm_load_pd(state_);
        const __m128d v = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(x, t), state), _mm_set1_pd(normaliser_));
        const __m128d next = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(x, v), t), v);
        const __m128d tiny = _mm_set1_pd(1e-20);
        _mm_store_pd(state_, _mm_add_pd(_mm_sub_pd(next, tiny), tiny));
        return v;
    }
#endif

    // Left, then right; mono uses the left state.
    alignas(16) double state_[2] = {};

private:
    float cutoff_ = 0.0f;
    double tanCoefficient_ = 0.0;
    double normaliser_ = 0.0;
};
