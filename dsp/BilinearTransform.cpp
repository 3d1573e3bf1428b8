/*
 * Turns the coefficients of an analog polynomial into digital ones by expanding the bilinear
 * substitution term by term, using factorials for the binomial counts.
 */
#include "BilinearTransform.h"

#include <algorithm>

double factorial(int n)
{
    return n <= 0 ? 1.0 : static_cast<double>(n) * factorial(n - 1);
}

double bilinearTermSum(const double* analog, int order, int index, double sampleRate)
{
    if (order < 0)
        return 0.0;
    const double k = 2.0 * sampleRate;
    double result = 0.0;
    double kPower = 1.0;
    for (int i = 0; i <= order; ++i)
    {
        // Coefficient of z^-index in (1 - z^-1)^i (1 + z^-1)^(order - i).
        double s = 0.0;
        // Only these j keep every factorial argument non-negative. For example, order 1 at index 0
        // gives s = 1 for both i, so the result is analog[0] + analog[1] * 2 fs.
        for (int j = std::max(0, i + index - order); j <= std::min(i, index); ++j)
        {
            const double sign = (j % 2 == 0) ? 1.0 : -1.0;
            s += sign * factorial(i) * factorial(order - i)
                 / (factorial(j) * factorial(i - j) * factorial(index - j)
                    * factorial(order - i - index + j));
        }
        result += analog[i] * kPower * s;
        kPower *= k;
    }
    return result;
}
