#pragma once

#include "ValveEquations.h"

// The circuits whose responses fill the tables. Each returns, for one point of its table grid,
// the stage's output voltage and the rate of change of its one kept state (a capacitor
// voltage); the table's state output is that state advanced by one forward-Euler step.
namespace valves
{
struct StagePoint
{
    double output;     // volts
    double stateSlope; // volts per second
};

// Common-cathode triode: the input reaches the grid through a divider (gain, Thevenin source
// resistance), the plate has a resistive load from the supply, the cathode resistor is
// bypassed by a capacitor whose voltage is the kept state. Grid current flows into the
// cathode node and through the source resistance.
struct CommonCathodeStage
{
    TriodeConstants valve;
    double supply;           // V
    double plateLoad;        // ohm
    double cathodeResistor;  // ohm
    double cathodeCapacitor; // F
    double inputGain;        // grid divider ratio
    double sourceResistance; // ohm, Thevenin resistance the grid current sees

    // x: input sample (V at the divider), y: cathode capacitor voltage.
    StagePoint evaluate(double x, double y) const;
};

// Stage behind a coupling capacitor: the capacitor feeds a series resistor into the grid node,
// which a grid leak returns to the bias point; the capacitor's current is the series
// resistor's. The valve is one triode with a fixed cathode bias (no tail), one triode over an
// unbypassed cathode resistor (tail, no second plate), or a long-tailed pair whose second grid
// is held at the bias point. Output: the (first) plate.
struct CoupledStage
{
    TriodeConstants valve;
    double supply;            // V
    double plateLoad;         // ohm, plate of the output side
    double otherPlateLoad;    // ohm, second plate of a long-tailed pair (0: no second valve)
    double tailResistor;      // ohm, unbypassed cathode resistance (0: fixed bias)
    double gridBias;          // V: grid-cathode bias (fixed) or bias point above the tail's foot
    double seriesResistor;    // ohm, capacitor to grid
    double gridLeak;          // ohm, grid to bias point
    double couplingCapacitor; // F
    GridDiodeConstants gridDiode;

    // d: input minus coupling-capacitor voltage. stateSlope is the capacitor's dV/dt.
    StagePoint evaluate(double d) const;
};

// Power pentode with a resistive plate load: plate voltage against control-grid voltage.
// Positive grid voltages are clamped by grid conduction through the driver's impedance.
struct PowerPentodeStage
{
    PentodeConstants valve;
    double screenVoltage;    // V, also the plate supply
    double plateLoad;        // ohm
    double driveResistance;  // ohm, source impedance the grid current works against
    GridDiodeConstants gridDiode;

    double evaluate(double gridInput) const;
};
} // namespace valves
