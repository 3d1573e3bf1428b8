#pragma once

#include "ValveTableLayout.h"

// Read-only access to the embedded valve tables. The data lives in the program image; the
// readers keep pointers into it and never copy it.
namespace valvetables
{
// One output of a two-input table in the reader's form.
struct TableSet
{
    const float* planes;  // 2 x nx x ny
    const float* weights; // 16
    const float* means;   // 8
};

struct TwoInputTable
{
    GridLayout grid;
    TableSet outputSet; // set A
    TableSet stateSet;  // set B
};

struct Curve
{
    CurveLayout range;
    const float* values; // kCurveSize
};

const TwoInputTable& ftTube1Table();
const TwoInputTable& ftTube2Table();
const TwoInputTable& ftTube3Table();
const TwoInputTable& fvTube1Table();
const TwoInputTable& fvTube2Table();
const TwoInputTable& fvCathodeFollowerTable();
const TwoInputTable& ftPhaseInverterTable();
const TwoInputTable& fvPhaseInverterTable();
const Curve& ftPushPullTable();
const Curve& fvPushPullTable();

// Size in bytes of each embedded table, as linked (for integrity checks).
long embeddedBytes(const char* name);
} // namespace valvetables
