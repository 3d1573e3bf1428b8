/*
 * Builds once, on first use, the groups of valve tables that the pre and power amplifier stages
 * read, from the raw tables in ValveTables.h. Each accessor holds a function-local static, so its
 * first call converts the tables and every later call returns that same object for the life of the
 * program. The language runs that initialisation once even when several threads call at the same
 * time.
 */
#include "EmbeddedValveTables.h"

#include "ValveTables.h"

namespace embeddedvalvetables
{
namespace
{
// The braces fill the result in this order: the grid's x range and count, its y range and count,
// then the output set, then the state set.
TwoInputValveTable twoInput(const valvetables::TwoInputTable& t)
{
    return { t.grid.xLow,         t.grid.xHigh,       t.grid.nx,          t.grid.yLow,
             t.grid.yHigh,        t.grid.ny,          t.outputSet.planes, t.outputSet.weights,
             t.outputSet.means,   t.stateSet.planes,  t.stateSet.weights, t.stateSet.means };
}

ValveCurve curve(const valvetables::Curve& c)
{
    return { c.range.low, c.range.high, c.values };
}
} // namespace

const PreAmpValveTables& ftPreAmp()
{
    // FS stages read these FT tables as well.
    static const PreAmpValveTables tables{ twoInput(valvetables::ftTube1Table()), twoInput(valvetables::ftTube2Table()),
                                           twoInput(valvetables::ftTube3Table()) };
    return tables;
}

const PreAmpValveTables& fvPreAmp()
{
    // FV's third table is its cathode follower's.
    static const PreAmpValveTables tables{ twoInput(valvetables::fvTube1Table()), twoInput(valvetables::fvTube2Table()),
                                           twoInput(valvetables::fvCathodeFollowerTable()) };
    return tables;
}

const PowerAmpValveTables& ftPowerAmp()
{
    static const PowerAmpValveTables tables{ twoInput(valvetables::ftPhaseInverterTable()),
                                             curve(valvetables::ftPushPullTable()) };
    return tables;
}

const PowerAmpValveTables& fvPowerAmp()
{
    static const PowerAmpValveTables tables{ twoInput(valvetables::fvPhaseInverterTable()),
                                             curve(valvetables::fvPushPullTable()) };
    return tables;
}
} // namespace embeddedvalvetables
