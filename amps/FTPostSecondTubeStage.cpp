#include "FTPostSecondTubeStage.h"

void FTPostSecondTubeStage::refresh()
{
    // Zeros at 0 and about 4.8 kHz, poles at about 2.1 Hz and 111 kHz.
    static constexpr double den[3] = { 1.0, 0.075933, 1.089e-7 };
    static constexpr double num[3] = { 0.0, 0.0033, 1.089e-7 };
    setAnalogCoefficients(den, num);
}
