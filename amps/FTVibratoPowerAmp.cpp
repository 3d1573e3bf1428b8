/*
 * Builds the FT vibrato power amplifier with the same tables and grid bias as the normal one, but
 * a lower output gain.
 */
#include "FTVibratoPowerAmp.h"

#include "EmbeddedValveTables.h"

namespace
{
constexpr float kGridBias = -40.0f;
constexpr float kOutputGain = 0.0018f;
} // namespace

FTVibratoPowerAmp::FTVibratoPowerAmp() : FTVibratoPowerAmp(embeddedvalvetables::ftPowerAmp())
{
}

FTVibratoPowerAmp::FTVibratoPowerAmp(const PowerAmpValveTables& tables) : PowerAmpStage(tables, kGridBias, kOutputGain)
{
}
