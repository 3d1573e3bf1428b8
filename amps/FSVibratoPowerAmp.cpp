/*
 * Builds the FS vibrato channel's power amplifier from FT's power-amp tables. Only its output gain
 * differs from the normal channel's.
 */
#include "FSVibratoPowerAmp.h"

#include "EmbeddedValveTables.h"

namespace
{
constexpr float kGridBias = -41.0f;
constexpr float kOutputGain = 0.0015f;
} // namespace

FSVibratoPowerAmp::FSVibratoPowerAmp() : FSVibratoPowerAmp(embeddedvalvetables::ftPowerAmp())
{
}

FSVibratoPowerAmp::FSVibratoPowerAmp(const PowerAmpValveTables& tables) : PowerAmpStage(tables, kGridBias, kOutputGain)
{
}
