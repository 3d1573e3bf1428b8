#pragma once

#include "ModuleBase.h"
#include "PcaTableSet.h"

// Two-input valve stage: maps (input sample, kept state) to (output, new state) through two
// compressed table sets on a shared grid, bilinearly interpolated and held at the edges. The
// weights and means follow the oversampled rate, chosen by rate index.
class Tube2TableReaderPCA : public ModuleBase
{
public:
    Tube2TableReaderPCA();

    void reset() override;
    void refresh() override;
    void processStereo(double* left, double* right) override;
    void processMono(double* sample) override;

    void setTables(const float* planesA, const float* weightsA, const float* meansA, const float* planesB,
                   const float* weightsB, const float* meansB);
    void setGrid(float xLow, float xHigh, int nx, float yLow, float yHigh, int ny);
    void setOversamplingExponent(int exponent) { oversamplingExponent_ = exponent; }

    // Reads the grid at (*sample, *state): set A's value replaces the sample, set B's the state.
    void lookup(double* sample, double* state) const;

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
    double interpolate(const PcaTableSet& set, int i0, int i1, double fx, int j0, int j1, double fy) const;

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
};
