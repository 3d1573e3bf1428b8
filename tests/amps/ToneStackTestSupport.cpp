/*
 * Supplies the shared tone-stack test machinery. A templated adapter exposes each concrete stack
 * through the ToneStackHandle interface. Element lists give the three schematic networks, and a
 * modified nodal solver computes their complex response. Two further routines give the digital
 * response of the a1..aN, b0..bN coefficient layout and check that its poles lie within a given
 * radius. The networks and the solver share only the Node numbering, so they never touch the
 * closed-form polynomials the stacks compute.
 */
#include "ToneStackTestSupport.h"

#include "FSToneStack.h"
#include "FTToneStack.h"
#include "FVToneStack.h"
#include "PotTaper.h"

#include <cmath>
#include <stdexcept>

std::string modelName(Model model)
{
    switch (model)
    {
    case Model::FT: return "FT";
    case Model::FS: return "FS";
    case Model::FV: return "FV";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

namespace
{
// Forwards each call to one concrete stack; Stack must provide static order and numCoefficients
// and the member functions called here.
template <typename Stack>
class Handle : public ToneStackHandle
{
public:
    int order() const override { return Stack::order; }
    void setSampleRate(float rate) override { stack_.setSampleRate(rate); }
    // Every call sets all five controls, so a field left at its Controls default means 0.5 rather
    // than "unchanged".
    void setControls(const Controls& c) override
    {
        stack_.setLow(c.low);
        stack_.setMid(c.mid);
        stack_.setHigh(c.high);
        stack_.setVolume(c.volume);
        stack_.setBrightOn(c.bright);
    }
    void refresh() override { stack_.refresh(); }
    void stepCoefficientRamp() override { stack_.stepCoefficientRamp(); }
    void processMono(double* sample) override { stack_.processMono(sample); }
    void processStereo(double* left, double* right) override { stack_.processStereo(left, right); }
    void analog(std::vector<double>& den, std::vector<double>& num) const override
    {
        // Both vectors are zero-filled to order + 1 entries before the stack writes into them, so
        // any entry it leaves alone reads as 0.
        den.assign(Stack::order + 1, 0.0);
        num.assign(Stack::order + 1, 0.0);
        stack_.computeAnalogCoefficients(den.data(), num.data());
    }
    std::vector<double> currentCoefficients() const override
    {
        // Copies numCoefficients doubles, laid out as a1..aN then b0..bN.
        const double* c = stack_.getCurrentCoefficients();
        return std::vector<double>(c, c + Stack::numCoefficients);
    }
    std::vector<double> targetCoefficients() const override
    {
        const double* c = stack_.getTargetCoefficients();
        return std::vector<double>(c, c + Stack::numCoefficients);
    }
    int rampLength() const override { return stack_.getCoefficientRampLength(); }

private:
    Stack stack_;
};

double taper(float x, float base) { return static_cast<double>(potTaper(x, base)); }
}  // namespace

std::unique_ptr<ToneStackHandle> makeToneStack(Model model)
{
    switch (model)
    {
    case Model::FT: return std::make_unique<Handle<FTToneStack>>();
    case Model::FS: return std::make_unique<Handle<FSToneStack>>();
    case Model::FV: return std::make_unique<Handle<FVToneStack>>();
    }
    // Returns null for a value outside the enumerators; callers dereference the result directly.
    return nullptr;
}

std::vector<Element> toneNetwork(Model model, const Controls& c)
{
    // rt is the treble track's resistance below the wiper, and rv that of the volume pot below its
    // wiper at nodeV.
    const double rt = 250e3 * taper(c.high, 5.445f);
    const double rv = 1e6 * taper(c.volume, 5.445f);
    std::vector<Element> n;
    // Both lambdas append to n; the capacitor flag tells the solver whether value is ohms or
    // farads.
    auto r = [&n](int a, int b, double ohms) { n.push_back({ false, a, b, ohms }); };
    auto cap = [&n](int a, int b, double farads) { n.push_back({ true, a, b, farads }); };

    // In FV the treble track runs 250 kohm from nodeA to nodeL, with its tap at nodeB 50 kohm from
    // nodeL. The branch picks which side of the tap the wiper sits on; at rt = 50e3 exactly the
    // first layout gives a 0 ohm W–B resistor, which the solver accepts.
    if (model == Model::FV)
    {
        const double rb = 250e3 * taper(c.low, 81.0f);
        // FV mid is a linear 10 kohm resistance, with no taper.
        const double rm = 10e3 * static_cast<double>(c.mid);
        cap(input, nodeA, 330e-12);
        if (rt >= 50e3)
        {
            r(nodeA, nodeW, 250e3 - rt);
            r(nodeW, nodeB, rt - 50e3);
            r(nodeB, nodeL, 50e3);
        }
        else
        {
            r(nodeA, nodeB, 200e3);
            r(nodeB, nodeW, 50e3 - rt);
            r(nodeW, nodeL, rt);
        }
        cap(nodeL, ground, 6.8e-9);
        r(input, nodeX, 100e3);
        cap(nodeX, nodeB, 100e-9);
        r(nodeB, nodeM, rb);
        cap(nodeX, nodeM, 47e-9);
        r(nodeM, ground, rm);
    }
    else
    {
        // FT and FS differ only in the bass taper base and in the capacitor from nodeX to nodeM.
        const double rb = 250e3 * taper(c.low, model == Model::FT ? 81.0f : 32.0f);
        const double rm = 10e3 * taper(c.mid, 9.0f);
        cap(input, nodeA, 250e-12);
        r(nodeA, nodeW, 250e3 - rt);
        r(nodeW, nodeB, rt);
        r(input, nodeX, 100e3);
        cap(nodeX, nodeB, 100e-9);
        r(nodeB, nodeM, rb);
        cap(nodeX, nodeM, model == Model::FT ? 47e-9 : 22e-9);
        r(nodeM, ground, rm);
    }
    // Volume pot shared by all models: 1 Mohm split at nodeV, which is the default output of
    // nodalResponse.
    r(nodeW, nodeV, 1e6 - rv);
    r(nodeV, ground, rv);
    // The bright capacitor bridges the volume pot's upper leg.
    if (c.bright)
        cap(nodeW, nodeV, 120e-12);
    return n;
}

std::complex<double> nodalResponse(const std::vector<Element>& network, double omega, int output)
{
    using C = std::complex<double>;
    // Unknowns: node voltages 1..numNodes-1, then one current per resistor, then the
    // source current.
    int resistors = 0;
    for (const auto& e : network)
        resistors += e.capacitor ? 0 : 1;
    // Ground is not an unknown; node k maps to row and column k - 1 through v.
    const int nodes = numNodes - 1;
    // For example, FT with bright off has 7 resistors, so size is 8 + 7 + 1 = 16 unknowns and the
    // matrix is 16 by 17, with the right-hand side in the last column.
    const int size = nodes + resistors + 1;
    std::vector<std::vector<C>> m(size, std::vector<C>(size + 1, C(0.0)));
    auto at = [&m](int row, int col) -> C& { return m[row][col]; };
    auto v = [](int node) { return node - 1; };

    int branch = nodes;
    for (const auto& e : network)
    {
        if (e.capacitor)
        {
            // A capacitor is stamped as admittance j omega C, like a conductance, and adds no
            // unknown.
            const C y(0.0, omega * e.value);
            if (e.a != ground)
                at(v(e.a), v(e.a)) += y;
            if (e.b != ground)
                at(v(e.b), v(e.b)) += y;
            if (e.a != ground && e.b != ground)
            {
                at(v(e.a), v(e.b)) -= y;
                at(v(e.b), v(e.a)) -= y;
            }
            continue;
        }
        // Current i flows from a to b; va - vb - R i = 0.
        if (e.a != ground)
        {
            // The branch current leaves node a (+1 in a's current balance) and enters node b (-1);
            // the same signs in the branch row give va - vb.
            at(v(e.a), branch) += 1.0;
            at(branch, v(e.a)) += 1.0;
        }
        if (e.b != ground)
        {
            at(v(e.b), branch) -= 1.0;
            at(branch, v(e.b)) -= 1.0;
        }
        at(branch, branch) -= e.value;
        ++branch;
    }
    // Unit source into the input node.
    at(v(input), branch) += 1.0;
    at(branch, v(input)) += 1.0;
    at(branch, size) = 1.0;

    // Unused node rows (nodes a network does not have) pin their voltage to 0.
    for (int node = 1; node < numNodes; ++node)
    {
        // For example, FT and FS never use nodeL; its row and column would be all zero and
        // elimination would throw.
        bool used = false;
        for (const auto& e : network)
            used = used || e.a == node || e.b == node;
        if (!used)
            at(v(node), v(node)) = 1.0;
    }

    // Gaussian elimination with partial pivoting.
    for (int col = 0; col < size; ++col)
    {
        // Picks the largest magnitude in the column to keep elimination stable with mixed ohm and
        // farad scales.
        int pivot = col;
        for (int row = col + 1; row < size; ++row)
            if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
                pivot = row;
        // Throws when the whole remaining column is zero, e.g. a node joined only through
        // capacitors at omega 0.
        if (std::abs(m[pivot][col]) == 0.0)
            throw std::runtime_error("singular network");
        std::swap(m[col], m[pivot]);
        for (int row = col + 1; row < size; ++row)
        {
            const C f = m[row][col] / m[col][col];
            // The loop runs to size inclusive, so the right-hand side is eliminated along with the
            // matrix.
            for (int k = col; k <= size; ++k)
                m[row][k] -= f * m[col][k];
        }
    }
    std::vector<C> x(size);
    // Back substitution on the upper-triangular system, from the last unknown up.
    for (int row = size - 1; row >= 0; --row)
    {
        C sum = m[row][size];
        for (int k = row + 1; k < size; ++k)
            sum -= m[row][k] * x[k];
        x[row] = sum / m[row][row];
    }
    // The input is held at 1, so the output node voltage is the transfer ratio itself.
    return x[v(output)];
}

// Index k - 1 holds a_k and index order + k holds b_k; for order 4 that is 9 values, with b0 at
// index 4.
std::complex<double> digitalResponse(const std::vector<double>& coefficients, int order,
                                     double omega)
{
    using C = std::complex<double>;
    // z^-1 on the unit circle at angle omega; its powers are built up by repeated multiplication
    // below.
    const C zInverse = std::polar(1.0, -omega);
    C den(1.0), num(coefficients[order]);
    C power(1.0);
    for (int k = 1; k <= order; ++k)
    {
        power *= zInverse;
        den += coefficients[k - 1] * power;
        num += coefficients[order + k] * power;
    }
    return num / den;
}

bool polesWithin(const std::vector<double>& coefficients, int order, double radius)
{
    // Roots inside |z| < radius are the roots of the polynomial in w = z / radius inside
    // the unit circle: coefficient k scales by radius^-k.
    std::vector<double> a(order + 1);
    // The leading coefficient is the implicit 1 of the monic denominator.
    a[0] = 1.0;
    double scale = 1.0;
    for (int k = 1; k <= order; ++k)
    {
        scale /= radius;
        a[k] = coefficients[k - 1] * scale;
    }
    // Each step-down stage lowers the degree by one; all roots lie inside the circle only if every
    // reflection coefficient has magnitude below 1.
    for (int m = order; m >= 1; --m)
    {
        const double reflection = a[m] / a[0];
        // The negated test also rejects NaN, which any plain comparison would let through.
        if (!(std::abs(reflection) < 1.0))
            return false;
        std::vector<double> next(m);
        for (int i = 0; i < m; ++i)
            next[i] = a[i] - reflection * a[m - i];
        a.assign(next.begin(), next.end());
    }
    return true;
}
