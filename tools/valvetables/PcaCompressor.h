#pragma once

#include "ValveTableLayout.h"

#include <string>
#include <vector>

// Compresses the eight rate columns of one table output into the two-plane form: the column
// means, the two leading eigenvectors of the 8 x 8 covariance as weights, and the projections
// as planes. Then rebuilds every value exactly as the reader does (single precision) and
// reports the worst error.
class PcaCompressor
{
public:
    struct Result
    {
        std::vector<float> planes; // 2 x points
        float weights[2 * valvetables::kNumRates];
        float means[valvetables::kNumRates];
    };

    // columns[r][n]: the value at grid point n for rate index r.
    static Result compress(const std::vector<std::vector<double>>& columns);
    // Largest |rebuilt - exact| for rate index r.
    static double worstError(const Result& result, const std::vector<double>& column, int rate);
    // The value the reader computes at point n for rate r.
    static float rebuild(const Result& result, int n, int rate);
};
