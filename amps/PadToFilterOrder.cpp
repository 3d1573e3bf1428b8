#include "PadToFilterOrder.h"

void padToFilterOrder(double* den, double* num, int order, double sampleRate)
{
    const double tau = 1.0 / (2.0 * sampleRate);
    int degree = order;
    while (degree > 0 && den[degree] == 0.0)
        --degree;
    for (; degree < order; ++degree)
    {
        // p(s) (1 + tau s); the top coefficients are 0, as the network's H(s) is proper.
        for (int k = order; k > 0; --k)
        {
            den[k] += tau * den[k - 1];
            num[k] += tau * num[k - 1];
        }
    }
}
