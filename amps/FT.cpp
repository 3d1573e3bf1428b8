/*
 * Compiles FT's AmpModel here once, for FT.h's extern template declaration.
 */
#include "FT.h"

template class AmpModel<FTNormalPreAmp, FTVibratoPreAmp, FTNormalPowerAmp, FTVibratoPowerAmp>;
