#pragma once

#include "DecodedValveTable.h"
#include "ModuleBase.h"
#include "PcaTableSet.h"
#include "ValveTableMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Two-input valve stage: maps (input sample, kept state) to (output, new state) through two
// compressed table sets on a shared grid, bilinearly interpolated and held at the edges. The
// weights and means follow the oversampled rate, chosen by rate index; the sets are read
// decoded at that rate (see DecodedValveTable), which setTables, setGrid and a refresh to a new
// rate prepare off the audio thread.
class Tube2TableReaderPCA : public ModuleBase
{
public:
    Tube2TableReaderPCA();

    void reset() override;
    void refresh() override;
    void copyLeftStateToRight() override { keptStateRight_ = keptStateLeft_; }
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
        const float* row0 = decoded_ + 2 * k00;
        const float* row1 = row0 + 2 * gridSizeY_;
#if defined(__SSE2__)
        // Both sets at once: A and B side by side in double pairs. Lane by lane these are the
        // scalar operations, in the same order.
        const __m128 low = _mm_loadu_ps(row0);  // A00 B00 A01 B01
        const __m128 high = _mm_loadu_ps(row1); // A10 B10 A11 B11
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
        *sample = interpolate(row0, row1, fx, fy);
        *state = interpolate(row0 + 1, row1 + 1, fx, fy);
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
    // Corner values in single precision (every other float from row0 and row1, the rows at
    // the cell's two x), weighted bilinearly in double precision.
    static double interpolate(const float* row0, const float* row1, double fx, double fy)
    {
        auto at = [](const float* p) { return static_cast<double>(*p); };
        return at(row0) * (1.0 - fx) * (1.0 - fy) + at(row1) * fx * (1.0 - fy) + at(row0 + 2) * (1.0 - fx) * fy
               + at(row1 + 2) * fx * fy;
    }
    void decodeTables();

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
    std::shared_ptr<const float[]> decoding_;
    const float* decoded_ = nullptr; // decoding_'s values, A and B of each point side by side
};
