#pragma once

#include "AmpModel.h"
#include "FVNormalPowerAmp.h"
#include "FVNormalPreAmp.h"
#include "FVVibratoPowerAmp.h"
#include "FVVibratoPreAmp.h"

extern template class AmpModel<FVNormalPreAmp, FVVibratoPreAmp, FVNormalPowerAmp, FVVibratoPowerAmp>;

// Amplifier model FV: its Normal and Vibrato channels, each a pre and a power amplifier.
class FV final : public AmpModel<FVNormalPreAmp, FVVibratoPreAmp, FVNormalPowerAmp, FVVibratoPowerAmp>
{
};
