/*
 * Builds the FS normal channel's power amplifier from FT's power-amp tables, with a grid bias and
 * output gain of its own.
 */
#include "FSNormalPowerAmp.h"

#include "EmbeddedValveTables.h"

namespace
{
constexpr float kGridBias = -41.0f;
constexpr float kOutputGain = 0.0025f;
} // namespace

FSNormalPowerAmp::FSNormalPowerAmp() : FSNormalPowerAmp(embeddedvalvetables::ftPowerAmp())
{
}

FSNormalPowerAmp::FSNormalPowerAmp(const PowerAmpValveTables& tables) : PowerAmpStage(tables, kGridBias, kOutputGain)
{
}
