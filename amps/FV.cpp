/*
 * Compiles the FV model's AmpModel instance once, matching the extern declaration in FV.h.
 */
#include "FV.h"

template class AmpModel<FVNormalPreAmp, FVVibratoPreAmp, FVNormalPowerAmp, FVVibratoPowerAmp>;
