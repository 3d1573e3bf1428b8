#pragma once

#include <complex>
#include <memory>
#include <string>
#include <vector>

// Shared by the tone-stack tests: a uniform handle on the three tone stacks, the networks
// written out as element lists straight from their schematics, and a complex nodal solver
// that knows nothing of the closed-form polynomials.

enum class Model
{
    FT,
    FS,
    FV
};
std::string modelName(Model model);

struct Controls
{
    float low = 0.5f;
    float mid = 0.5f;
    float high = 0.5f;
    float volume = 0.5f;
    bool bright = false;
};

class ToneStackHandle
{
public:
    virtual ~ToneStackHandle() = default;
    virtual int order() const = 0;
    virtual void setSampleRate(float rate) = 0;
    virtual void setControls(const Controls& c) = 0;
    virtual void refresh() = 0;
    virtual void stepCoefficientRamp() = 0;
    virtual void processMono(double* sample) = 0;
    virtual void processStereo(double* left, double* right) = 0;
    // Analog H(s), unscaled, order + 1 coefficients each.
    virtual void analog(std::vector<double>& den, std::vector<double>& num) const = 0;
    // Digital a1..aN, then b0..bN, as the filter uses them now.
    virtual std::vector<double> currentCoefficients() const = 0;
    virtual std::vector<double> targetCoefficients() const = 0;
    virtual int rampLength() const = 0;
};
std::unique_ptr<ToneStackHandle> makeToneStack(Model model);

// --- the networks, from their schematics -----------------------------------------------------
enum Node
{
    ground = 0,
    input,
    nodeA,
    nodeW,
    nodeB,
    nodeL,
    nodeX,
    nodeM,
    nodeV,
    numNodes
};

struct Element
{
    bool capacitor;
    int a, b;
    double value;  // ohms or farads
};

std::vector<Element> toneNetwork(Model model, const Controls& c);

// V(output) / V(input) at s = j omega, by modified nodal analysis: the input is an ideal
// unit source and every resistor is a branch with its own current, so 0 ohm is allowed.
std::complex<double> nodalResponse(const std::vector<Element>& network, double omega,
                                   int output = nodeV);

// H(e^{j omega}) of a1..aN, b0..bN.
std::complex<double> digitalResponse(const std::vector<double>& coefficients, int order,
                                     double omega);

// Whether every root of z^N + a1 z^(N-1) + ... + aN (the poles of a1..aN) lies strictly
// inside the circle |z| = radius, by the Schur-Cohn step-down recursion.
bool polesWithin(const std::vector<double>& coefficients, int order, double radius);
