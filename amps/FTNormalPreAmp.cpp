/*
 * Default FT normal pre amplifier, built from the embedded FT pre-amp tables.
 */
#include "FTNormalPreAmp.h"

#include "EmbeddedValveTables.h"

FTNormalPreAmp::FTNormalPreAmp() : FTNormalPreAmp(embeddedvalvetables::ftPreAmp())
{
}
