/*
 * Default FT vibrato pre amplifier, built from the embedded FT pre-amp tables.
 */
#include "FTVibratoPreAmp.h"

#include "EmbeddedValveTables.h"

FTVibratoPreAmp::FTVibratoPreAmp() : FTVibratoPreAmp(embeddedvalvetables::ftPreAmp())
{
}
