#pragma once

#include "ModuleBase.h"
#include "PcaTableSet.h"
#include "ValveTableMath.h"

// Two-input valve stage: maps (input sample, kept state) to (output, new state) through two
// compressed table sets on a shared grid, bilinearly interpolated and held at the edges. The
// weights and means follow the oversampled rate, chosen by rate index.
class Tube2TableReaderPCA : public ModuleBase
{
public:
    Tube2TableReaderPCA();

    void reset() override;
    void refresh() override;
    void processStereo(double* left, double* right) override
    {
        lookup(left, &keptStateLeft_);
        lookup(right, &keptStateRight_);
    }
    void processMono(double* sample) override { lookup(sample, &keptStateLeft_); }

    void setTables(const float* planesA, const float* weightsA, const float* meansA, const float* planesB,
                   const float* weightsB, const float* meansB);
    void setGrid(float xLow, float xHigh, int nx, float yLow, float yHigh, int ny);
    void setOversamplingExponent(int exponent) { oversamplingExponent_ = exponent; }

    // Reads the grid at (*sample, *state): set A's value replaces the sample, set B's the state.
    // Inline: it runs several times per oversampled sample in every valve stage.
    void lookup(double* sample, double* state) const
    {
        const double px = (static_cast<double>(xOffset_) + *sample) * static_cast<double>(xScale_);
        const double py = (static_cast<double>(yOffset_) + *state) * static_cast<double>(yScale_);
        int i0 = 0, j0 = 0;
        double fx = 0.0, fy = 0.0;
        valvetable::splitPosition(px, lastIndexX_, i0, fx);
        valvetable::splitPosition(py, lastIndexY_, j0, fy);
        const int k00 = i0 * gridSizeY_ + j0;
        const int k10 = k00 + (i0 < lastIndexX_ ? gridSizeY_ : 0);
        const int k01 = k00 + (j0 < lastIndexY_ ? 1 : 0);
        const int k11 = k10 + (k01 - k00);
        *sample = interpolate(setA_, rateA_, k00, k10, k01, k11, fx, fy);
        *state = interpolate(setB_, rateB_, k00, k10, k01, k11, fx, fy);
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
    double interpolate(const PcaTableSet& set, const RateWeights& w, int k00, int k10, int k01, int k11, double fx,
                       double fy) const
    {
        const float* plane0 = set.planes;
        const float* plane1 = set.planes + planeSize_;
        auto at = [&](int k) { return static_cast<double>(w.plane0 * plane0[k] + w.plane1 * plane1[k] + w.mean); };
        return at(k00) * (1.0 - fx) * (1.0 - fy) + at(k10) * fx * (1.0 - fy) + at(k01) * (1.0 - fx) * fy
               + at(k11) * fx * fy;
    }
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
