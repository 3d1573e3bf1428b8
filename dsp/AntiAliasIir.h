#pragma once

#include "BasicAntiAliasIir.h"

// Double-precision anti-alias filter, used by the impulse-response resampler.
class AntiAliasIir : public BasicAntiAliasIir<double>
{
};
