#pragma once

#include "BasicAntiAliasIir.h"

// Single-precision anti-alias filter, used where a response is converted in float.
class AntiAliasIirFloat : public BasicAntiAliasIir<float>
{
};
