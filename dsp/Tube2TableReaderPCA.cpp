/*
 * Holds the configuration of the two-input table reader: the table pointers, the grid-to-index
 * mapping and the rate index for the current oversampled rate. setTables, setGrid and a refresh
 * that sees a new rate each end by calling decodeTables. decodeTables acquires the decoded A/B
 * table for the current sets, plane size and rate index, and points decoded_ at it for lookup.
 */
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
    decodeTables();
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
    // Maps the x range onto indices 0..nx-1. For example, xLow -1, xHigh 1 and nx 5 give a scale
    // of 2, so a sample of 0 lands at (0 + 1) x 2 = 2, the middle index.
    xScale_ = static_cast<float>(nx - 1) / (xHigh - xLow);
    yOffset_ = -yLow;
    yScale_ = static_cast<float>(ny - 1) / (yHigh - yLow);
    decodeTables();
}

int Tube2TableReaderPCA::rateIndexFor(float oversampledRate)
{
    // Out-of-range (or NaN) rates must not reach the integer conversion.
    if (!(oversampledRate > 0.0f && oversampledRate < 1.0e7f))
        return -1;
    // Truncates to whole thousands: 44100 becomes 44 (index 0) and 88200 becomes 88 (index 2).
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
    // An unlisted rate keeps the previous rate index, yet the rate is still recorded and the
    // tables are decoded again.
    if (index >= 0)
        rateIndex_ = index;
    oversampledRate_ = rate;
    decodeTables();
}

void Tube2TableReaderPCA::decodeTables()
{
    decoding_ = DecodedValveTable::acquire(setA_, setB_, planeSize_, rateIndex_);
    // decoded_ stays valid while decoding_ holds the table, until the next decode replaces it.
    decoded_ = decoding_.get();
}
