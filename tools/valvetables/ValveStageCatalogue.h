#pragma once

#include "ValveStages.h"

// The circuit of every valve stage the tables hold. Component values are those of the
// classic circuits these amplifiers follow; the few that no schematic fixes (source
// resistances seen by grid current, the phase inverter's operating point) are fitted so the
// tables reproduce the operating points and transfer values the amplifier models are tuned to.
namespace valves
{
constexpr double kCathodeBypass = 22e-6; // F, every pre-amplifier cathode

// Pre-amplifier triodes, common cathode. Fields: valve, supply V, plate load, cathode resistor,
// cathode bypass, grid divider ratio, source resistance seen by grid current (fitted).
// First stages: the input jack's 68 k / 68 k divider halves the guitar signal and feeds the
// grid from 34 k.
constexpr CommonCathodeStage kFtTube1Stage{ k12AX7, 393.0, 100e3, 1500.0, kCathodeBypass, 0.5, 34e3 };
constexpr CommonCathodeStage kFvTube1Stage{ k12AX7, 302.0, 100e3, 1500.0, kCathodeBypass, 0.5, 34e3 };
// Second stages, driven from the tone stack (about 60 k). The FV stage's 100 k load is shunted by the
// 220 k of the network it drives.
constexpr CommonCathodeStage kFtTube2Stage{ k12AX7, 393.0, 100e3, 820.0, kCathodeBypass, 1.0, 60.5e3 };
constexpr CommonCathodeStage kFvTube2Stage{ k12AX7, 302.0, 100e3 * 220e3 / 320e3, 820.0, kCathodeBypass, 1.0, 60.5e3 };
// Third stage behind the post stage: the model's gain of 23.2558 is undone by a 1:23.2558
// divider at the grid, whose high source resistance lets grid current clamp hard.
constexpr CommonCathodeStage kFtTube3Stage{ k12AX7, 393.0, 100e3, 820.0, kCathodeBypass, 1.0 / 23.2558139535, 282e3 };

// Stages behind a coupling capacitor. Fields: valve, supply V, plate load, second plate load
// (0: none), unbypassed cathode resistor (0: fixed bias), grid bias V, series resistor, grid
// leak, coupling capacitor, grid-conduction law.
//
// FV vibrato stage fed straight from the second valve's plate: a triode with a fixed 1.48 V
// cathode bias behind a 47 nF coupling into a 1.27 M / 502 k divider. The stage's output falls
// as its input rises, so it is taken at the plate.
constexpr CoupledStage kFvCathodeFollowerStage{ k12AX7,    302.0,     100e3, 0.0, 0.0, -1.48255,
                                                1.27434e6, 501.599e3, 47e-9, kGridDiode };

// Phase inverters: a triode over an unbypassed cathode resistor, whose local feedback keeps
// the transfer nearly straight (slope below 17 V/V across +-12 V, which the FT/FS feedback
// loop needs to stay stable). The coupling capacitor times the divider's total resistance is
// 1 ms (0.977 per sample at 44.1 kHz), as with the classic 1 nF / 1 M input. The FT stage
// keeps falling deep into grid conduction, which a soft (square-root-like) law reproduces.
constexpr GridDiodeConstants kFtInverterGridDiode{ 8.96106e-05, -0.0683, 0.0202, 0.440865 };
constexpr CoupledStage kFtPhaseInverterStage{ k12AX7,    428.0,     858.352e3, 0.0, 31501.4, 4.25286,
                                              1.66654e6, 5.84473e6, 1e-3 / (1.66654e6 + 5.84473e6),
                                              kFtInverterGridDiode };
constexpr CoupledStage kFvPhaseInverterStage{ k12AX7,   358.0,     89.1773e3, 0.0, 2770.71, 2.81443,
                                              2.6849e6, 7.25571e6, 1e-3 / (2.6849e6 + 7.25571e6),
                                              kGridDiode };

// Push-pull output pentodes, screen at the supply, into a 4 k load. Grid conduction works
// against the phase inverter's output impedance (fitted: 1.36 k and a nearly linear law).
constexpr GridDiodeConstants kPowerGridDiode{ 1.09213e-3, -1.24611, 0.0196109, 1.01732 };
constexpr PowerPentodeStage kFtPushPullStage{ k6L6, 442.0, 4000.0, 1357.73, kPowerGridDiode };
constexpr PowerPentodeStage kFvPushPullStage{ k6L6, 437.0, 4000.0, 1357.73, kPowerGridDiode };
} // namespace valves
