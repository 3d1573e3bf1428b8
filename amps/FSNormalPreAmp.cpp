#include "FSNormalPreAmp.h"

#include "EmbeddedValveTables.h"

FSNormalPreAmp::FSNormalPreAmp() : FSNormalPreAmp(embeddedvalvetables::ftPreAmp())
{
}

FSNormalPreAmp::FSNormalPreAmp(const PreAmpValveTables& tables) : PreAmpStage(tables, 15.0f)
{
    reset();
    update();
}
