#pragma once

#include "Tube1TableReader.h"
#include "Tube2TableReaderPCA.h"

// The valve tables a stage reads: grids and ranges with pointers into read-only data that the
// readers reference and never copy.
struct TwoInputValveTable
{
    float xLow, xHigh;
    int nx;
    float yLow, yHigh;
    int ny;
    const float* planesA; // set A, the output
    const float* weightsA;
    const float* meansA;
    const float* planesB; // set B, the next kept state
    const float* weightsB;
    const float* meansB;
};

struct ValveCurve
{
    float low, high;
    const float* values; // 2049 entries
};

// A pre amplifier's valves; `third` is the third valve stage or the cathode follower of the
// vibrato channels and is not read by the normal channels.
struct PreAmpValveTables
{
    TwoInputValveTable tube1, tube2, third;
};

struct PowerAmpValveTables
{
    TwoInputValveTable phaseInverter;
    ValveCurve pushPull;
};

inline void attachValveTable(Tube2TableReaderPCA& reader, const TwoInputValveTable& t)
{
    reader.setGrid(t.xLow, t.xHigh, t.nx, t.yLow, t.yHigh, t.ny);
    reader.setTables(t.planesA, t.weightsA, t.meansA, t.planesB, t.weightsB, t.meansB);
}

inline void attachValveCurve(Tube1TableReader& reader, const ValveCurve& c)
{
    reader.setRange(c.low, c.high);
    reader.setTable(c.values);
}
