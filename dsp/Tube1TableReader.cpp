/*
 * Maps input values to table positions and tracks the oversampled rate.
 */
#include "Tube1TableReader.h"

#include "ValveTableMath.h"

Tube1TableReader::Tube1TableReader()
{
    sampleRate_ = 44100.0f;
}

void Tube1TableReader::setRange(float low, float high)
{
    rangeLow_ = low;
    rangeHigh_ = high;
    indexOffset_ = -low;
    // low maps to position 0 and high to 2048: for a range of -2..2, input 0 lands at 1024.
    indexScale_ = 2048.0f / (high - low);
}

float Tube1TableReader::computeOversampledRate() const
{
    return valvetable::oversampledRate(sampleRate_, oversamplingExponent_);
}

void Tube1TableReader::refresh()
{
    const float rate = computeOversampledRate();
    if (rate != oversampledRate_)
        oversampledRate_ = rate;
}
