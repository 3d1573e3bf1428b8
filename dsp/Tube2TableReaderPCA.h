#pragma once

#include "ModuleBase.h"
#include "PcaTableSet.h"
#include "ValveTableMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Two-input valve stage: maps (input sample, kept state) to (output, new state) through two
// compressed table sets on a shared grid, bilinearly interpolated and held at the edges. The
// weights and means follow the oversampled rate, chosen by rate index.
class Tube2TableReaderPCA : public ModuleBase
{
public:
    Tube2TableReaderPCA();

    void reset() override;
    void refresh() override;
    [[gnu::always_inline]] void processStereo(double* left, double* right) override
    {
        lookup(left, &keptStateLeft_);
        lookup(right, &keptStateRight_);
    }
    [[gnu::always_inline]] void processMono(double* sample) override { lookup(sample, &keptStateLeft_); }

    void setTables(const float* planesA, const float* weightsA, const float* meansA, const float* planesB,
                   const float* weightsB, const float* meansB);
    // At least two points on either axis: every lookup reads a whole cell.
    void setGrid(float xLow, float xHigh, int nx, float yLow, float yHigh, int ny);
    void setOversamplingExponent(int exponent) { oversamplingExponent_ = exponent; }

    // Reads the grid at (*sample, *state): set A's value replaces the sample, set B's the state.
    // Inline: it runs several times per oversampled sample in every valve stage. The edges are
    // held as splitPositionInCell holds them, without a branch. Always inlined: a call would
    // send the sample and the state through memory on the stage's critical path.
    [[gnu::always_inline]] void lookup(double* sample, double* state) const
    {
        const double px = (static_cast<double>(xOffset_) + *sample) * static_cast<double>(xScale_);
        const double py = (static_cast<double>(yOffset_) + *state) * static_cast<double>(yScale_);
        int i0 = 0, j0 = 0;
        double fx = 0.0, fy = 0.0;
        valvetable::splitPositionInCell(px, lastIndexX_, i0, fx);
        valvetable::splitPositionInCell(py, lastIndexY_, j0, fy);
        const int k00 = i0 * gridSizeY_ + j0;
#if defined(__SSE2__)
        // Both sets at once: the four corners of a set in one float vector, then A and B side by
        // side in double pairs. Lane by lane these are the scalar operations, in the same order.
        const __m128 cornersA = weightedCorners(setA_, rateA_, k00);
        const __m128 cornersB = weightedCorners(setB_, rateB_, k00);
        const __m128 low = _mm_unpacklo_ps(cornersA, cornersB);  // A00 B00 A01 B01
        const __m128 high = _mm_unpackhi_ps(cornersA, cornersB); // A10 B10 A11 B11
        const __m128d c00 = _mm_cvtps_pd(low);
        const __m128d c01 = _mm_cvtps_pd(_mm_movehl_ps(low, low));
        const __m128d c10 = _mm_cvtps_pd(high);
        const __m128d c11 = _mm_cvtps_pd(_mm_movehl_ps(high, high));
        const __m128d wx = _mm_set1_pd(fx);
        const __m128d wx1 = _mm_set1_pd(1.0 - fx);
        const __m128d wy = _mm_set1_pd(fy);
        const __m128d wy1 = _mm_set1_pd(1.0 - fy);
        __m128d sum = _mm_mul_pd(_mm_mul_pd(c00, wx1), wy1);
        sum = _mm_add_pd(sum, _mm_mul_pd(_mm_mul_pd(c10, wx), wy1));
        sum = _mm_add_pd(sum, _mm_mul_pd(_mm_mul_pd(c01, wx1), wy));
        sum = _mm_add_pd(sum, _mm_mul_pd(_mm_mul_pd(c11, wx), wy));
        _mm_storel_pd(sample, sum);
        _mm_storeh_pd(state, sum);
#else
        const int k10 = k00 + gridSizeY_;
        *sample = interpolate(setA_, rateA_, k00, k10, fx, fy);
        *state = interpolate(setB_, rateB_, k00, k10, fx, fy);
#endif
    }

    int getRateIndex() const { return rateIndex_; }
    float getOversampledRate() const { return oversampledRate_; }
    double getKeptStateLeft() const { return keptStateLeft_; }
    double getKeptStateRight() const { return keptStateRight_; }

    // The rate index of an oversampled rate, or -1 when its thousands are not a listed rate.
    static int rateIndexFor(float oversampledRate);

protected:
    double keptStateLeft_ = 0.0;
    double keptStateRight_ = 0.0;

private:
    // One set's weight pair and mean at the current rate index, kept next to the grid.
    struct RateWeights
    {
        float plane0 = 0.0f;
        float plane1 = 0.0f;
        float mean = 0.0f;
    };

    // Corner values in single precision, weighted bilinearly in double precision.
    double interpolate(const PcaTableSet& set, const RateWeights& w, int k00, int k10, double fx, double fy) const
    {
        const float* plane0 = set.planes;
        const float* plane1 = set.planes + planeSize_;
        auto at = [&](int k) { return static_cast<double>(w.plane0 * plane0[k] + w.plane1 * plane1[k] + w.mean); };
        return at(k00) * (1.0 - fx) * (1.0 - fy) + at(k10) * fx * (1.0 - fy) + at(k00 + 1) * (1.0 - fx) * fy
               + at(k10 + 1) * fx * fy;
    }
#if defined(__SSE2__)
    // The corners k00, k00 + 1 (next y), k10, k10 + 1 of one set at the current rate, as
    // w.plane0 * plane0[k] + w.plane1 * plane1[k] + w.mean; y neighbours are adjacent in memory.
    [[gnu::always_inline]] __m128 weightedCorners(const PcaTableSet& set, const RateWeights& w, int k00) const
    {
        auto corners = [&](const float* plane) {
            const __m128i row0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane + k00));
            const __m128i row1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(plane + k00 + gridSizeY_));
            return _mm_castsi128_ps(_mm_unpacklo_epi64(row0, row1));
        };
        const __m128 term0 = _mm_mul_ps(_mm_set1_ps(w.plane0), corners(set.planes));
        const __m128 term1 = _mm_mul_ps(_mm_set1_ps(w.plane1), corners(set.planes + planeSize_));
        return _mm_add_ps(_mm_add_ps(term0, term1), _mm_set1_ps(w.mean));
    }
#endif
    void cacheRateWeights();

    int gridSizeX_ = 2;
    int gridSizeY_ = 2;
    int planeSize_ = 4;
    int lastIndexX_ = 1;
    int lastIndexY_ = 1;
    float xLow_ = 0.0f, xHigh_ = 1.0f, yLow_ = 0.0f, yHigh_ = 1.0f;
    float xOffset_ = 0.0f, xScale_ = 1.0f, yOffset_ = 0.0f, yScale_ = 1.0f;
    PcaTableSet setA_;
    PcaTableSet setB_;
    int oversamplingExponent_ = 0;
    float oversampledRate_ = -1.0f;
    int rateIndex_ = 0;
    RateWeights rateA_;
    RateWeights rateB_;
};
