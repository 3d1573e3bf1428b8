#include "FTNormalPreAmp.h"

#include "EmbeddedValveTables.h"

FTNormalPreAmp::FTNormalPreAmp() : FTNormalPreAmp(embeddedvalvetables::ftPreAmp())
{
}

FTNormalPreAmp::FTNormalPreAmp(const PreAmpValveTables& tables) : PreAmpStage(tables, 15.0f)
{
    reset();
    update();
}
