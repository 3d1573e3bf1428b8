/*
 * Builds the FV normal pre amplifier from its tables, then resets and updates it once it is
 * constructed.
 */
#include "FVNormalPreAmp.h"

#include "EmbeddedValveTables.h"

FVNormalPreAmp::FVNormalPreAmp() : FVNormalPreAmp(embeddedvalvetables::fvPreAmp())
{
}

FVNormalPreAmp::FVNormalPreAmp(const PreAmpValveTables& tables) : PreAmpStage(tables, 10.0f)
{
    reset();
    update();
}
