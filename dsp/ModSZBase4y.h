#pragma once

#include "RampedSZBase.h"

// Fourth-order ramped section (the FT and FS tone stacks).
class ModSZBase4y : public RampedSZBase<4>
{
};
