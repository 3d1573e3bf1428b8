#pragma once

// Law of the tone-control potentiometers: (base^x - 1) / (base - 1) for a control value x in
// 0..1, so 0 at x = 0 and exactly 1 at x = 1. Computed in single precision, as the controls
// are stored; the caller widens the result before scaling it by the pot's resistance.
float potTaper(float x, float base);

// Control value clamped to 0..1; NaN becomes 0, so a bad value cannot reach the filter.
float clampControl(float x);

// potTaper of the clamped control, widened to double for scaling a pot's resistance.
double taperedPosition(float control, float base);
