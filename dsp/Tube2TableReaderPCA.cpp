#include "Tube2TableReaderPCA.h"

#include "ValveTableMath.h"

Tube2TableReaderPCA::Tube2TableReaderPCA()
{
    sampleRate_ = 44100.0f;
}

void Tube2TableReaderPCA::reset()
{
    keptStateLeft_ = 0.0;
    keptStateRight_ = 0.0;
}

void Tube2TableReaderPCA::setTables(const float* planesA, const float* weightsA, const float* meansA,
                                    const float* planesB, const float* weightsB, const float* meansB)
{
    setA_ = { planesA, weightsA, meansA };
    setB_ = { planesB, weightsB, meansB };
}

void Tube2TableReaderPCA::setGrid(float xLow, float xHigh, int nx, float yLow, float yHigh, int ny)
{
    xLow_ = xLow;
    xHigh_ = xHigh;
    yLow_ = yLow;
    yHigh_ = yHigh;
    gridSizeX_ = nx;
    gridSizeY_ = ny;
    planeSize_ = nx * ny;
    lastIndexX_ = nx - 1;
    lastIndexY_ = ny - 1;
    xOffset_ = -xLow;
    xScale_ = static_cast<float>(nx - 1) / (xHigh - xLow);
    yOffset_ = -yLow;
    yScale_ = static_cast<float>(ny - 1) / (yHigh - yLow);
}

int Tube2TableReaderPCA::rateIndexFor(float oversampledRate)
{
    switch (static_cast<int>(oversampledRate / 1000.0f))
    {
        case 44: return 0;
        case 48: return 1;
        case 88: return 2;
        case 96: return 3;
        case 176: return 4;
        case 192: return 5;
        case 352: return 6;
        case 384: return 7;
        default: return -1;
    }
}

void Tube2TableReaderPCA::refresh()
{
    const float rate = valvetable::oversampledRate(sampleRate_, oversamplingExponent_);
    if (rate == oversampledRate_)
        return;
    const int index = rateIndexFor(rate);
    if (index >= 0)
        rateIndex_ = index;
    oversampledRate_ = rate;
}

double Tube2TableReaderPCA::interpolate(const PcaTableSet& set, int i0, int i1, double fx, int j0, int j1,
                                        double fy) const
{
    const float w0 = set.weights[rateIndex_];
    const float w1 = set.weights[rateIndex_ + PcaTableSet::kNumRates];
    const float mean = set.means[rateIndex_];
    const float* plane0 = set.planes;
    const float* plane1 = set.planes + planeSize_;
    auto at = [&](int i, int j) {
        const int k = i * gridSizeY_ + j;
        return static_cast<double>(w0 * plane0[k] + w1 * plane1[k] + mean);
    };
    return at(i0, j0) * (1.0 - fx) * (1.0 - fy) + at(i1, j0) * fx * (1.0 - fy) + at(i0, j1) * (1.0 - fx) * fy
           + at(i1, j1) * fx * fy;
}

void Tube2TableReaderPCA::lookup(double* sample, double* state) const
{
    const double px = (static_cast<double>(xOffset_) + *sample) * static_cast<double>(xScale_);
    const double py = (static_cast<double>(yOffset_) + *state) * static_cast<double>(yScale_);
    int i0 = 0, j0 = 0;
    double fx = 0.0, fy = 0.0;
    valvetable::splitPosition(px, lastIndexX_, i0, fx);
    valvetable::splitPosition(py, lastIndexY_, j0, fy);
    const int i1 = i0 < lastIndexX_ ? i0 + 1 : i0;
    const int j1 = j0 < lastIndexY_ ? j0 + 1 : j0;
    *sample = interpolate(setA_, i0, i1, fx, j0, j1, fy);
    *state = interpolate(setB_, i0, i1, fx, j0, j1, fy);
}

void Tube2TableReaderPCA::processStereo(double* left, double* right)
{
    lookup(left, &keptStateLeft_);
    lookup(right, &keptStateRight_);
}

void Tube2TableReaderPCA::processMono(double* sample)
{
    lookup(sample, &keptStateLeft_);
}
