#pragma once

#include "RampedSZBase.h"

// Fifth-order ramped section (the FV tone stack).
class ModSZBase5y : public RampedSZBase<5>
{
};
