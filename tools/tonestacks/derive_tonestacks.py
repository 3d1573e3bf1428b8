#!/usr/bin/env python3
"""Symbolic nodal analysis of the passive tone stacks (FT, FS and FV).

Run:  python3 derive_tonestacks.py          derives, checks against the reference rows and
                                            prints the C++ blocks
      python3 derive_tonestacks.py --check  also checks that the blocks between the
                                            BEGIN/END DERIVED markers in amps/FTFSNetwork.cpp
                                            and amps/FVNetwork.cpp are exactly these
                                            (exit status 1 on any failure)
Needs sympy (Debian: python3-sympy); takes about half a minute. Output is deterministic. Not
part of the build: the amps tests check the C++ formulas independently with a numeric complex
nodal solver.

Method. Every element has its own symbol (each part of a potentiometer is a separate
resistor). Nodal analysis with the input node driven by an ideal source gives Y v = i, where
Y holds the branch admittances 1/r and s c. By Cramer's rule the output is
V = det(Y_out) / det(Y), Y_out being Y with the output column replaced by i. Multiplying
numerator and denominator by the product of all resistances clears every 1/r, so both become
polynomials in s whose coefficients are sums of products of resistances and capacitances:
no division by a resistance remains, and a resistance of 0 (a potentiometer at its end)
simply removes the terms in which that branch is open. The denominator's constant term is the
sum of the resistances of the one resistive loop that reaches ground through the volume
control, at least 1 MOhm, so it never vanishes.

Each coefficient of s^k is a sum over products of k capacitors; the printed form groups the
terms by that capacitor product, with the resistor polynomial beside it.
"""
import os
import sys
import sympy as sp

s = sp.Symbol("s")


def transfer(nodes, elements, source, output):
    """nodes: unknown node names; elements: (symbol, kind 'r'/'c', a, b); ground is 'gnd'.
    Returns (numerator, denominator) as expanded polynomials in s, in product form."""
    index = {n: i for i, n in enumerate(nodes)}
    n = len(nodes)
    Y = sp.zeros(n, n)
    rhs = sp.zeros(n, 1)
    resistors = []
    for sym, kind, a, b in elements:
        y = 1 / sym if kind == "r" else s * sym
        if kind == "r":
            resistors.append(sym)
        for p, q in ((a, b), (b, a)):
            if p in index:
                Y[index[p], index[p]] += y
                if q in index:
                    Y[index[p], index[q]] -= y
                elif q == source:
                    rhs[index[p]] += y  # driven by a unit source
    scale = sp.Mul(*resistors)
    Yout = Y.copy()
    Yout[:, index[output]] = rhs
    den = sp.expand(sp.cancel(Y.det(method="berkowitz") * scale))
    num = sp.expand(sp.cancel(Yout.det(method="berkowitz") * scale))
    return sp.Poly(num, s), sp.Poly(den, s)


def coefficients(poly, order):
    c = poly.all_coeffs()[::-1]
    return [sp.expand(x) for x in c] + [sp.Integer(0)] * (order + 1 - len(c))


# --- FT and FS (FS differs only in values) -------------------------------------------------
c1, c2, c3, c4 = sp.symbols("c1 c2 c3 c4")  # treble, bass, middle, bright
r1, rtu, rtl, rb, rm, rvu, rvl = sp.symbols("r1 rtu rtl rb rm rvu rvl")
FT_ELEMENTS = [
    (c1, "c", "in", "A"),     # treble capacitor
    (rtu, "r", "A", "W"),     # treble pot, above the wiper
    (rtl, "r", "W", "B"),     # treble pot, below the wiper
    (r1, "r", "in", "X"),     # slope resistor
    (c2, "c", "X", "B"),      # bass capacitor
    (rb, "r", "B", "M"),      # bass pot (variable resistor)
    (c3, "c", "X", "M"),      # middle capacitor
    (rm, "r", "M", "gnd"),    # middle pot (variable resistor)
    (rvu, "r", "W", "V"),     # volume pot, above the wiper
    (rvl, "r", "V", "gnd"),   # volume pot, below the wiper
    (c4, "c", "W", "V"),      # bright capacitor (0 when off)
]
FT_CAPS = [c1, c2, c3, c4]

# --- FV: a treble track with a fixed tap B, its lower end L to ground through c5 -------------
c5 = sp.Symbol("c5")
t1, t2, t3 = sp.symbols("t1 t2 t3")  # the track's three segments, from its upper end down


def fv_elements(above_tap):
    # Wiper at or above the tap: A-t1-W-t2-B-t3-L. Below: A-t1-B-t2-W-t3-L.
    upper, middle = ("W", "B") if above_tap else ("B", "W")
    return [
        (c1, "c", "in", "A"),
        (t1, "r", "A", upper),
        (t2, "r", upper, middle),
        (t3, "r", middle, "L"),
        (c5, "c", "L", "gnd"),
        (r1, "r", "in", "X"),
        (c2, "c", "X", "B"),
        (rb, "r", "B", "M"),
        (c3, "c", "X", "M"),
        (rm, "r", "M", "gnd"),
        (rvu, "r", "W", "V"),
        (rvl, "r", "V", "gnd"),
        (c4, "c", "W", "V"),
    ]


FV_CAPS = [c1, c2, c3, c4, c5]


def cpp_coefficient(expr, caps):
    """Groups a coefficient by its capacitor product; each group's resistor polynomial is
    factored where that is shorter. Returns the groups as C++ source texts."""
    if expr == 0:
        return ["0.0"]
    groups = {}
    for term in sp.Add.make_args(expr):
        capPart = sp.Mul(*[f for f in sp.Mul.make_args(term) if f in caps or
                           (f.is_Pow and f.base in caps)])
        groups[capPart] = groups.get(capPart, 0) + sp.cancel(term / capPart)
    parts = []
    for capPart in sorted(groups, key=sp.default_sort_key):
        rest = sp.expand(groups[capPart])
        factored = sp.factor(rest)
        if len(str(factored)) < len(str(rest)):
            rest = factored
        text = sp.cxxcode(rest)
        if isinstance(rest, sp.Add):
            text = "(" + text + ")"
        parts.append(text if capPart == 1 else sp.cxxcode(capPart) + " * " + text)
    return parts


def wrap(statement, width=100, indent="    ", continuation="        "):
    """Breaks a long assignment after its '+' signs."""
    pieces = statement.split(" + ")
    lines, line = [], indent + pieces[0]
    for piece in pieces[1:]:
        if len(line) + 3 + len(piece) + 2 > width:
            lines.append(line + " +")
            line = continuation + piece
        else:
            line += " + " + piece
    return lines + [line]


def emit(num, den, order, caps):
    """The C++ block that sits between a pair of BEGIN and END DERIVED markers: one line (or
    more, wrapped) per capacitor group."""
    lines = []
    for label, poly in (("den", den), ("num", num)):
        for k, c in enumerate(coefficients(poly, order)):
            groups = cpp_coefficient(c, caps)
            if len(groups) == 1 and len(groups[0]) < 80:
                lines.append(f"    {label}[{k}] = {groups[0]};")
                continue
            lines.append(f"    {label}[{k}] =")
            for i, group in enumerate(groups):
                end = ";" if i == len(groups) - 1 else " +"
                lines += wrap(group + end, indent="        ", continuation="            ")
    return lines


def source_block(path, name):
    """The lines between '// BEGIN DERIVED: name' and '// END DERIVED' in a source file, with
    any indentation beyond the function body's four spaces removed."""
    lines = open(path).read().splitlines()
    start = [l.strip() for l in lines].index(f"// BEGIN DERIVED: {name}")
    extra = len(lines[start]) - len(lines[start].lstrip()) - 4
    end = [l.strip() for l in lines].index("// END DERIVED", start)
    return [l[extra:] for l in lines[start + 1:end]]


def normalised(num, den, order, values):
    d = [float(x.subs(values)) for x in coefficients(den, order)]
    n = [float(x.subs(values)) for x in coefficients(num, order)]
    return [x / d[0] for x in d], [x / d[0] for x in n]


def pot_taper(x, base):
    # Single precision in the product; double is close enough for a 1e-6 check.
    return (base ** x - 1.0) / (base - 1.0)


REFERENCE = {
    # name: (values, expected den, expected num), both scaled to den[0] = 1
    "FT off": ("FT", False, [1, 1.756563e-2, 1.292665e-5, 7.264245e-10, 0],
               [0, 7.872185e-4, 2.313884e-7, 6.693866e-11, 0]),
    "FT on": ("FT", True, [1, 1.759630e-2, 1.346152e-5, 1.105936e-9, 2.048175e-14],
              [0, 7.872185e-4, 2.975158e-7, 8.637558e-11, 5.622933e-15]),
    "FS off": ("FS", False, [1, 1.618606e-2, 9.271574e-6, 5.050431e-10, 0],
               [0, 1.100166e-3, 2.183937e-7, 4.653877e-11, 0]),
    "FS on": ("FS", True, [1, 1.621733e-2, 9.769908e-6, 7.772104e-10, 1.423984e-14],
              [0, 1.100166e-3, 3.108091e-7, 6.488412e-11, 3.909317e-15]),
    "FV 0.5 off": ("FV", (0.5, False), [1, 1.846173e-2, 2.241253e-5, 5.932771e-9, 3.010417e-13, 0],
                   [0, 9.250354e-4, 6.191721e-7, 1.546494e-10, 1.593103e-14, 0]),
    "FV 0.5 on": ("FV", (0.5, True),
                  [1, 1.849000e-2, 2.292915e-5, 6.542175e-9, 4.604648e-13, 8.020055e-18],
                  [0, 9.250354e-4, 6.968763e-7, 2.066607e-10, 2.892178e-14, 1.338227e-18]),
    "FV 0.2 off": ("FV", (0.2, False), [1, 1.844726e-2, 2.218016e-5, 5.844017e-9, 2.969081e-13, 0],
                   [0, 9.206730e-4, 4.111743e-7, 5.802722e-11, 2.546380e-15, 0]),
    "FV 0.2 on": ("FV", (0.2, True),
                  [1, 1.847565e-2, 2.269783e-5, 6.436685e-9, 4.496166e-13, 7.710573e-18],
                  [0, 9.206730e-4, 4.885120e-7, 9.256639e-11, 7.420741e-15, 2.138992e-19]),
}


def main():
    check_only = "--check" in sys.argv
    ok = True
    ft_num, ft_den = transfer(["A", "W", "B", "X", "M", "V"], FT_ELEMENTS, "in", "V")
    fv = {above: transfer(["A", "W", "B", "L", "X", "M", "V"], fv_elements(above), "in", "V")
          for above in (True, False)}

    # The two FV networks are one potentiometer: with the wiper on the tap (middle segment 0)
    # they must be the same polynomials.
    for a, b in zip(fv[True], fv[False]):
        if sp.expand(a.as_expr().subs(t2, 0) - b.as_expr().subs(t2, 0)) != 0:
            print("FV: the two wiper networks differ at the tap")
            ok = False

    rt, rv = 250e3 * pot_taper(0.5, 5.445), 1e6 * pot_taper(0.5, 5.445)
    for name, (model, extra, expD, expN) in REFERENCE.items():
        if model in ("FT", "FS"):
            bright = extra
            values = {c1: 250e-12, c2: 100e-9, c3: 47e-9 if model == "FT" else 22e-9,
                      c4: 120e-12 if bright else 0, r1: 100e3, rtu: 250e3 - rt, rtl: rt,
                      rb: 250e3 * pot_taper(0.5, 81 if model == "FT" else 32),
                      rm: 10e3 * 0.25, rvu: 1e6 - rv, rvl: rv}
            d, n = normalised(ft_num, ft_den, 4, values)
        else:
            treble, bright = extra
            rtv = 250e3 * pot_taper(treble, 5.445)
            above = rtv >= 50e3
            track = {t1: 250e3 - rtv, t2: rtv - 50e3, t3: 50e3} if above else \
                {t1: 200e3, t2: 50e3 - rtv, t3: rtv}
            values = {c1: 330e-12, c2: 100e-9, c3: 47e-9, c4: 120e-12 if bright else 0,
                      c5: 6.8e-9, r1: 100e3, rb: 250e3 * pot_taper(0.5, 81), rm: 5e3,
                      rvu: 1e6 - rv, rvl: rv, **track}
            d, n = normalised(*fv[above], 5, values)
        for got, want in zip(d + n, expD + expN):
            if abs(got - want) > 1e-6 * abs(want) + (1e-30 if want == 0 else 0):
                print(f"{name}: {got:.7e} differs from {want:.7e}")
                ok = False

    blocks = [("FT and FS", "FTFSNetwork.cpp", emit(ft_num, ft_den, 4, FT_CAPS)),
              ("FV above the tap", "FVNetwork.cpp", emit(*fv[True], 5, FV_CAPS)),
              ("FV below the tap", "FVNetwork.cpp", emit(*fv[False], 5, FV_CAPS))]
    amps = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "amps")
    for name, file, lines in blocks:
        if check_only:
            if source_block(os.path.join(amps, file), name) != lines:
                print(f"amps/{file}: the block '{name}' differs from the derivation")
                ok = False
        else:
            print(f"    // BEGIN DERIVED: {name}")
            print("\n".join(lines))
            print("    // END DERIVED")
    print("checks passed" if ok else "checks FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
