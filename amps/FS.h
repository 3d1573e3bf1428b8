#pragma once

#include "AmpModel.h"
#include "FSNormalPowerAmp.h"
#include "FSNormalPreAmp.h"
#include "FSVibratoPowerAmp.h"
#include "FSVibratoPreAmp.h"

extern template class AmpModel<FSNormalPreAmp, FSVibratoPreAmp, FSNormalPowerAmp, FSVibratoPowerAmp>;

// Amplifier model FS: its Normal and Vibrato channels, each a pre and a power amplifier.
class FS final : public AmpModel<FSNormalPreAmp, FSVibratoPreAmp, FSNormalPowerAmp, FSVibratoPowerAmp>
{
};
