#include "ValveStages.h"

#include <algorithm>

namespace valves
{
namespace
{
// Plate voltage of a triode with a resistive load from the supply and its cathode at vk.
double loadedPlate(const TriodeConstants& t, double supply, double load, double vgk, double vk)
{
    return solveIncreasing([&](double vp) { return (vp - supply) / load + triodePlateCurrent(t, vgk, vp - vk); }, vk,
                           supply);
}
} // namespace

StagePoint CommonCathodeStage::evaluate(double x, double y) const
{
    // Grid node: the divider's Thevenin voltage minus the drop of the grid current.
    const double vth = inputGain * x;
    double vg = vth;
    // Well below the diode's onset the grid draws nothing and the solve would return vth.
    if (vth - y > kGridDiode.onset - 40.0 * kGridDiode.knee)
        vg = solveIncreasing([&](double g) { return g - vth + sourceResistance * gridCurrent(kGridDiode, g - y); },
                             std::min(vth, y) - 2.0, vth);
    const double vgk = vg - y;
    const double vp = loadedPlate(valve, supply, plateLoad, vgk, y);
    const double ip = (supply - vp) / plateLoad;
    const double ig = gridCurrent(kGridDiode, vgk);
    return { vp, (ip + ig - y / cathodeResistor) / cathodeCapacitor };
}

StagePoint CoupledStage::evaluate(double d) const
{
    const double openCircuit = d * gridLeak / (seriesResistor + gridLeak);
    double vg = 0.0, vk = 0.0, vp = supply;
    // For a cathode voltage: the grid node, the output plate, and the output valve's cathode
    // current (plate plus grid).
    auto settle = [&](double cathode) {
        const double low = std::min(openCircuit, cathode - gridBias) - 2.0;
        vg = solveIncreasing(
            [&](double g) {
                return (g - d) / seriesResistor + g / gridLeak + gridCurrent(gridDiode, g + gridBias - cathode);
            },
            low, openCircuit);
        vp = loadedPlate(valve, supply, plateLoad, vg + gridBias - cathode, cathode);
        return (supply - vp) / plateLoad + gridCurrent(gridDiode, vg + gridBias - cathode);
    };
    if (tailResistor <= 0.0)
    {
        settle(0.0);
    }
    else
    {
        vk = solveIncreasing(
            [&](double cathode) {
                const double first = settle(cathode);
                double second = 0.0;
                if (otherPlateLoad > 0.0)
                    second = (supply - loadedPlate(valve, supply, otherPlateLoad, gridBias - cathode, cathode))
                             / otherPlateLoad;
                return cathode - tailResistor * (first + second);
            },
            0.0, supply);
        settle(vk);
    }
    return { vp, (d - vg) / (seriesResistor * couplingCapacitor) };
}

double PowerPentodeStage::evaluate(double gridInput) const
{
    const double low = std::min(gridInput, 0.0) - 2.0;
    const double vg = solveIncreasing(
        [&](double g) { return g - gridInput + driveResistance * gridCurrent(gridDiode, g); }, low, gridInput);
    return solveIncreasing(
        [&](double vp) { return (vp - screenVoltage) / plateLoad + pentodePlateCurrent(valve, vg, screenVoltage, vp); },
        0.0, screenVoltage);
}
} // namespace valves
