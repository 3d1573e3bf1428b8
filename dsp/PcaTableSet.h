#pragma once

// One compressed output of a two-input valve table: two planes of nx x ny floats (plane 1
// directly after plane 0, point (i, j) at i x ny + j), a weight pair per rate index
// (weights[r] for plane 0, weights[r + 8] for plane 1) and a mean per rate index.
// Read-only data referenced by pointer, never owned.
struct PcaTableSet
{
    static constexpr int kNumRates = 8;

    const float* planes = nullptr;
    const float* weights = nullptr;
    const float* means = nullptr;
};
