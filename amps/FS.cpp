/*
 * Compiles FS's AmpModel here once, for FS.h's extern template declaration.
 */
#include "FS.h"

template class AmpModel<FSNormalPreAmp, FSVibratoPreAmp, FSNormalPowerAmp, FSVibratoPowerAmp>;
