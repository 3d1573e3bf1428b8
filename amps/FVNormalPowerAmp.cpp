/*
 * Builds the FV normal power amplifier from the embedded FV tables, with its own grid bias and
 * output gain.
 */
#include "FVNormalPowerAmp.h"

#include "EmbeddedValveTables.h"

namespace
{
constexpr float kGridBias = -45.0f;
constexpr float kOutputGain = 0.0017f;
} // namespace

FVNormalPowerAmp::FVNormalPowerAmp() : FVNormalPowerAmp(embeddedvalvetables::fvPowerAmp())
{
}

FVNormalPowerAmp::FVNormalPowerAmp(const PowerAmpValveTables& tables) : PowerAmpStage(tables, kGridBias, kOutputGain)
{
}
