#pragma once

// n! by recursion; defined for n >= 0.
double factorial(int n);

// Coefficient of z^-index in the bilinear image (s = 2 fs (1 - z^-1) / (1 + z^-1), no
// prewarping) of the polynomial analog[0] + analog[1] s + ... of the given order, written
// over the common factor (1 + z^-1)^order. 0 for a negative order.
double bilinearTermSum(const double* analog, int order, int index, double sampleRate);
