/*
 * Gives the FS vibrato pre amplifier's default constructor FT's embedded pre-amp tables.
 */
#include "FSVibratoPreAmp.h"

#include "EmbeddedValveTables.h"

FSVibratoPreAmp::FSVibratoPreAmp() : FSVibratoPreAmp(embeddedvalvetables::ftPreAmp())
{
}
