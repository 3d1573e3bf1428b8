#pragma once

#include "AmpModel.h"
#include "FTNormalPowerAmp.h"
#include "FTNormalPreAmp.h"
#include "FTVibratoPowerAmp.h"
#include "FTVibratoPreAmp.h"

extern template class AmpModel<FTNormalPreAmp, FTVibratoPreAmp, FTNormalPowerAmp, FTVibratoPowerAmp>;

// Amplifier model FT: its Normal and Vibrato channels, each a pre and a power amplifier.
class FT final : public AmpModel<FTNormalPreAmp, FTVibratoPreAmp, FTNormalPowerAmp, FTVibratoPowerAmp>
{
};
