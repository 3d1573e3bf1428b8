#pragma once

#include "PcaCompressor.h"
#include "ValveStages.h"
#include "ValveTableLayout.h"

#include <string>
#include <vector>

// Simulates every valve stage of the amplifier models on its table grid and writes the tables
// as little-endian float32 files, one per table. Refuses to write a two-input table whose
// compressed form does not rebuild its values (output within 0.05 V, state within 1 % of the
// largest state step at each rate).
class ValveTableGenerator
{
public:
    struct TwoInputTable
    {
        PcaCompressor::Result outputSet; // set A
        PcaCompressor::Result stateSet;  // set B
        double worstOutputError = 0.0;
        double worstStateErrorRatio = 0.0; // worst error / largest step, over the rates
    };

    explicit ValveTableGenerator(int threads);

    // A common-cathode stage: set A the plate voltage, set B the cathode capacitor voltage
    // after one step.
    TwoInputTable commonCathodeTable(const valvetables::GridLayout& grid,
                                     const valves::CommonCathodeStage& stage) const;
    // A stage behind a coupling capacitor: set A the plate voltage as a function of the input
    // minus the capacitor voltage, set B that difference after one step of the capacitor.
    TwoInputTable coupledTable(const valvetables::GridLayout& grid, const valves::CoupledStage& stage) const;
    // Plate voltage of a power valve against its grid input, 2049 points.
    std::vector<float> pushPullCurve(const valvetables::CurveLayout& range,
                                     const valves::PowerPentodeStage& stage) const;

    // The file layout of a two-input table: set A then set B, each planes, weights, means.
    static std::vector<float> serialise(const TwoInputTable& table);
    // Writes little-endian float32, through a temporary file so that a failed run never
    // leaves a truncated table behind. Returns false on any I/O failure.
    static bool writeFloats(const std::string& path, const std::vector<float>& values);

private:
    // Runs body(i) for i in [0, count) on the worker threads; each i writes only its own slots.
    template <class Body> void parallelFor(int count, Body&& body) const;
    static TwoInputTable compressAndCheck(const std::vector<std::vector<double>>& outputs,
                                          const std::vector<std::vector<double>>& states,
                                          const std::vector<double>& stateBase);

    int threads_;
};
