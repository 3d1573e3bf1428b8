#pragma once

// A network whose denominator has a lower degree than the digital section's order (bright
// switch off, a capacitor shorted by a pot at its end, two capacitors put in parallel by a
// pot at 0) would map each missing degree to a pole at z = -1, cancelled only by a zero there.
// Rounding splits such pole pairs off the unit circle, and a double one grows without bound.
// Multiplying numerator and denominator by (1 + s / 2fs) once per missing degree leaves H(s)
// unchanged but moves each of those pole-zero pairs to z = 0.
// den and num hold order + 1 coefficients by ascending power of s and are changed in place.
void padToFilterOrder(double* den, double* num, int order, double sampleRate);
