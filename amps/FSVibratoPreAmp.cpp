#include "FSVibratoPreAmp.h"

#include "EmbeddedValveTables.h"

FSVibratoPreAmp::FSVibratoPreAmp() : FSVibratoPreAmp(embeddedvalvetables::ftPreAmp())
{
}

FSVibratoPreAmp::FSVibratoPreAmp(const PreAmpValveTables& tables) : PreAmpStage(tables, 15.0f)
{
    attachValveTable(tube3_, tables.third);
    reset();
    update();
}
