/*
 * Reduces eight rate columns to two principal components. compress takes each column's mean,
 * accumulates the covariance of the centred values and diagonalises it with jacobiEigen. It ranks
 * the eigenvalues from largest down and keeps the two leading eigenvectors, sign-fixed, as float
 * weights, with each point's projections as the planes. rebuild evaluates one value back from a
 * Result in single precision, and worstError runs rebuild over a whole column, so its error is
 * that of the float form.
 */
#include "PcaCompressor.h"

#include <algorithm>
#include <cmath>

using valvetables::kNumRates;

namespace
{
// Cyclic Jacobi eigen decomposition of a symmetric 8 x 8 matrix: eigenvalues on the diagonal
// of a, eigenvectors in the columns of v. Deterministic and accurate to rounding.
void jacobiEigen(double a[kNumRates][kNumRates], double v[kNumRates][kNumRates])
{
    // v starts as the identity and collects every rotation, so its columns end as the
    // eigenvectors.
    for (int i = 0; i < kNumRates; ++i)
        for (int j = 0; j < kNumRates; ++j)
            v[i][j] = i == j ? 1.0 : 0.0;
    for (int sweep = 0; sweep < 100; ++sweep)
    {
        double off = 0.0, diag = 0.0;
        for (int i = 0; i < kNumRates; ++i)
            for (int j = 0; j < kNumRates; ++j)
                (i == j ? diag : off) += a[i][j] * a[i][j];
        // Stops once the off-diagonal energy is negligible against the diagonal; an already
        // diagonal or all-zero matrix returns on the first check with v still the identity. After
        // 100 sweeps it returns whatever it has reached.
        if (off <= 1e-30 * diag)
            return;
        for (int p = 0; p < kNumRates - 1; ++p)
            for (int q = p + 1; q < kNumRates; ++q)
            {
                if (a[p][q] == 0.0)
                    continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // t is the tangent of the rotation angle, the smaller root of t^2 + 2 theta t - 1
                // = 0, so |t| <= 1 and the angle stays within 45 degrees; this form avoids
                // cancellation when theta is large.
                const double t = (theta >= 0.0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                for (int k = 0; k < kNumRates; ++k)
                {
                    // Rotating columns p, q and then rows p, q forms J^T a J, which zeroes a[p][q]
                    // and keeps a symmetric.
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < kNumRates; ++k)
                {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < kNumRates; ++k)
                {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
    }
}
} // namespace

PcaCompressor::Result PcaCompressor::compress(const std::vector<std::vector<double>>& columns)
{
    // columns must hold kNumRates vectors of one length; column 0 fixes that length n.
    const size_t n = columns[0].size();
    Result result;
    double mean[kNumRates];
    for (int r = 0; r < kNumRates; ++r)
    {
        double sum = 0.0;
        for (double value : columns[static_cast<size_t>(r)])
            sum += value;
        mean[r] = sum / static_cast<double>(n);
        result.means[r] = static_cast<float>(mean[r]);
    }
    double cov[kNumRates][kNumRates] = {};
    for (size_t k = 0; k < n; ++k)
        for (int r = 0; r < kNumRates; ++r)
        {
            const double dr = columns[static_cast<size_t>(r)][k] - mean[r];
            // Only the upper triangle is summed here and mirrored below; leaving the sum
            // unnormalised scales the eigenvalues but not the eigenvectors.
            for (int s = r; s < kNumRates; ++s)
                cov[r][s] += dr * (columns[static_cast<size_t>(s)][k] - mean[s]);
        }
    for (int r = 0; r < kNumRates; ++r)
        for (int s = 0; s < r; ++s)
            cov[r][s] = cov[s][r];
    double vectors[kNumRates][kNumRates];
    jacobiEigen(cov, vectors);
    int order[kNumRates];
    for (int r = 0; r < kNumRates; ++r)
        order[r] = r;
    // After jacobiEigen the eigenvalues sit on cov's diagonal; stable_sort puts the largest first
    // and keeps lower indices first on ties, so the chosen pair is deterministic.
    std::stable_sort(order, order + kNumRates, [&](int a, int b) { return cov[a][a] > cov[b][b]; });

    // Plane p occupies planes[p * n] to planes[p * n + n - 1].
    result.planes.assign(2 * n, 0.0f);
    for (int p = 0; p < 2; ++p)
    {
        // Fix each vector's sign (largest component positive) so the output never flips.
        double e[kNumRates];
        int largest = 0;
        for (int r = 0; r < kNumRates; ++r)
        {
            e[r] = vectors[r][order[p]];
            if (std::fabs(e[r]) > std::fabs(e[largest]))
                largest = r;
        }
        const double sign = e[largest] < 0.0 ? -1.0 : 1.0;
        for (int r = 0; r < kNumRates; ++r)
        {
            e[r] *= sign;
            result.weights[r + p * kNumRates] = static_cast<float>(e[r]);
        }
        // Project on the weights as stored, so that rounding them does not bias the planes.
        for (size_t k = 0; k < n; ++k)
        {
            double projection = 0.0;
            for (int r = 0; r < kNumRates; ++r)
                projection += (columns[static_cast<size_t>(r)][k] - mean[r]) * e[r];
            result.planes[static_cast<size_t>(p) * n + k] = static_cast<float>(projection);
        }
    }
    return result;
}

float PcaCompressor::rebuild(const Result& result, int n, int rate)
{
    const size_t points = result.planes.size() / 2;
    // Example: weights[rate] = 0.5, weights[rate + kNumRates] = 0, plane 0 value 2 and mean 1 give
    // 0.5 * 2 + 1 = 2.
    const float w0 = result.weights[rate];
    const float w1 = result.weights[rate + kNumRates];
    return w0 * result.planes[static_cast<size_t>(n)] + w1 * result.planes[points + static_cast<size_t>(n)]
           + result.means[rate];
}

double PcaCompressor::worstError(const Result& result, const std::vector<double>& column, int rate)
{
    double worst = 0.0;
    for (size_t k = 0; k < column.size(); ++k)
        worst = std::max(worst, std::fabs(static_cast<double>(rebuild(result, static_cast<int>(k), rate)) - column[k]));
    return worst;
}
