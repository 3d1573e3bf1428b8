/*
 * Builds the FT normal power amplifier from its valve tables, with a fixed grid bias and output
 * gain.
 */
#include "FTNormalPowerAmp.h"

#include "EmbeddedValveTables.h"

namespace
{
constexpr float kGridBias = -40.0f;
constexpr float kOutputGain = 0.003f;
} // namespace

FTNormalPowerAmp::FTNormalPowerAmp() : FTNormalPowerAmp(embeddedvalvetables::ftPowerAmp())
{
}

FTNormalPowerAmp::FTNormalPowerAmp(const PowerAmpValveTables& tables) : PowerAmpStage(tables, kGridBias, kOutputGain)
{
}
