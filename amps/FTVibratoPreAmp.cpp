#include "FTVibratoPreAmp.h"

#include "EmbeddedValveTables.h"

FTVibratoPreAmp::FTVibratoPreAmp() : FTVibratoPreAmp(embeddedvalvetables::ftPreAmp())
{
}

FTVibratoPreAmp::FTVibratoPreAmp(const PreAmpValveTables& tables) : PreAmpStage(tables, 15.0f)
{
    attachValveTable(tube3_, tables.third);
    reset();
    update();
}
