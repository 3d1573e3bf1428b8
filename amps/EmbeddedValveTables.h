#pragma once

#include "ValveStageTables.h"

// The embedded valve tables, grouped as each family of stages reads them. FT and FS share
// their tables; FV has its own.
namespace embeddedvalvetables
{
const PreAmpValveTables& ftPreAmp();
const PreAmpValveTables& fvPreAmp();
const PowerAmpValveTables& ftPowerAmp();
const PowerAmpValveTables& fvPowerAmp();
} // namespace embeddedvalvetables
