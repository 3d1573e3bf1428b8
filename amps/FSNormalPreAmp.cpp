/*
 * Gives the FS normal pre amplifier's default constructor FT's embedded pre-amp tables.
 */
#include "FSNormalPreAmp.h"

#include "EmbeddedValveTables.h"

FSNormalPreAmp::FSNormalPreAmp() : FSNormalPreAmp(embeddedvalvetables::ftPreAmp())
{
}
