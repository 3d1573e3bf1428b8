/*
 * Builds the FV vibrato power amplifier with the same tables and grid bias as the FV normal one,
 * but a lower output gain.
 */
#include "FVVibratoPowerAmp.h"

#include "EmbeddedValveTables.h"

namespace
{
constexpr float kGridBias = -45.0f;
constexpr float kOutputGain = 0.001f;
} // namespace

FVVibratoPowerAmp::FVVibratoPowerAmp() : FVVibratoPowerAmp(embeddedvalvetables::fvPowerAmp())
{
}

FVVibratoPowerAmp::FVVibratoPowerAmp(const PowerAmpValveTables& tables) : PowerAmpStage(tables, kGridBias, kOutputGain)
{
}
