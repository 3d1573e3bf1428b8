#pragma once

#include "ModuleBase.h"
#include "ValveTableMath.h"

// One-input valve transfer curve: 2049 floats spanning [rangeLow, rangeHigh], read with
// linear interpolation and held at the edges. The table is referenced, never copied.
class Tube1TableReader : public ModuleBase
{
public:
    static constexpr int kLastIndex = 2048;

    Tube1TableReader();

    void refresh() override;
    void processStereo(double* left, double* right) override
    {
        lookup(left);
        lookup(right);
    }
    void processMono(double* sample) override { lookup(sample); }

    void setTable(const float* table) { table_ = table; }
    void setRange(float low, float high);
    void setOversamplingExponent(int exponent) { oversamplingExponent_ = exponent; }

    // Replaces *x by the curve at *x.
    void lookup(double* x) const
    {
        const double p = (static_cast<double>(indexOffset_) + *x) * static_cast<double>(indexScale_);
        int i = 0;
        double f = 0.0;
        valvetable::splitPositionInCell(p, kLastIndex, i, f);
        *x = static_cast<double>(table_[i]) * (1.0 - f) + static_cast<double>(table_[i + 1]) * f;
    }

    float getOversampledRate() const { return oversampledRate_; }

protected:
    // The host rate times 2^exponent, with the factor capped as the oversampler caps it.
    float computeOversampledRate() const;

    const float* table_ = nullptr;
    float rangeLow_ = 0.0f;
    float rangeHigh_ = 1.0f;
    float indexOffset_ = 0.0f;
    float indexScale_ = 2048.0f;
    int oversamplingExponent_ = 0;
    float oversampledRate_ = -1.0f;
};
