#pragma once

#include "FTPostSecondTubeStage.h"

// The FS vibrato channel has the same post stage as FT.
class FSPostSecondTubeStage : public FTPostSecondTubeStage
{
};
