/*
 * Builds the FV vibrato pre amplifier; besides the shared valves, it attaches the third table to
 * the cathode follower.
 */
#include "FVVibratoPreAmp.h"

#include "EmbeddedValveTables.h"

FVVibratoPreAmp::FVVibratoPreAmp() : FVVibratoPreAmp(embeddedvalvetables::fvPreAmp())
{
}

FVVibratoPreAmp::FVVibratoPreAmp(const PreAmpValveTables& tables) : PreAmpStage(tables, 10.0f)
{
    attachValveTable(cathodeFollower_, tables.third);
    reset();
    update();
}
