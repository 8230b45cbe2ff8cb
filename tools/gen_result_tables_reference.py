#!/usr/bin/env python3
"""Writes the reference texts of the result and statistics pages and the rank-statistics table.

results/tests/data/golden/<fixture>_<page>.txt: the text the page's table copies (GridToText, cells
tab-separated, rows ended by CR LF, numbers in the grid's "0.000E+0000" format) for the three fixtures of
results/tests/pages/GoldenTablesTest.cpp, computed here in 60-digit arithmetic from the same inputs: Ycalc
and Y - Ycalc from the model in closed form, the sensitivities P[i] * dY/dP[i] from its exact derivatives,
the residual histogram, and for the third fixture the five statistics pages.

results/tests/data/rank_stats_reference.tsv: Kendall's tau, ZTau, ProbTau and the Spearman rows (D, ZD,
ProbD, Rs, ProbRs) of small column pairs, ties included, as 25-digit decimals.

Run from the repository root with Debian's python3-mpmath:  python3 tools/gen_result_tables_reference.py
"""

import decimal
import os
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_spearman_reference import ranks  # noqa: E402  (rank 1 the largest, ties the mean rank)

mp.mp.dps = 60
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
DATA = os.path.join(ROOT, "results", "tests", "data")
E = mp.mpf


def fmt(v):
    """FormatFloat(\"0.000E+0000\"): four significant digits, decimal halves away from zero."""
    if mp.isinf(v):
        return "Inf" if v > 0 else "-Inf"
    if v == 0:
        return "0.000E+0000"
    d = decimal.Decimal(mp.nstr(v, 50, min_fixed=1, max_fixed=0))
    sign = "-" if d < 0 else ""
    d = abs(d)
    e = d.adjusted()
    m = (d.scaleb(-e)).quantize(decimal.Decimal("0.001"), rounding=decimal.ROUND_HALF_UP)
    if m >= 10:
        m = (m / 10).quantize(decimal.Decimal("0.001"), rounding=decimal.ROUND_HALF_UP)
        e += 1
    return "%s%sE%s%04d" % (sign, m, "-" if e < 0 else "+", abs(e))


def text(rows):
    return "".join("\t".join(r) + "\r\n" for r in rows)


# ---- the fixtures (the same numbers as GoldenTablesTest.cpp) ----------------------------------------------

def exp1(x, p, k):
    """Function 1 with one background term: P1 exp(-P2 K1 x) + P3, and dY/dP."""
    e = mp.exp(-p[1] * k[0] * x[0])
    return p[0] * e + p[2], [e, -p[0] * k[0] * x[0] * e, E(1)]


def exp2(x, p, k):
    """Function 2 with two exponentials: P1 + P2 exp(-P3 K1 x) + P4 exp(-P5 K2 x)."""
    e1 = mp.exp(-p[2] * k[0] * x[0])
    e2 = mp.exp(-p[4] * k[1] * x[0])
    return (p[0] + p[1] * e1 + p[3] * e2,
            [E(1), e1, -p[1] * k[0] * x[0] * e1, e2, -p[3] * k[1] * x[0] * e2])


def lin2(x, p, k):
    """Function 8 with the intercept and two X columns: P1 + P2 X1 + P3 X2."""
    return p[0] + p[1] * x[0] + p[2] * x[1], [E(1), x[0], x[1]]


def S(values):
    return [E(v) for v in values]


FIXTURES = {
    "exp1": dict(
        model=exp1, xnames=["X"], method=0, constrained=False,
        x=[[E(i)] for i in range(1, 11)],
        y=S(["4.52", "3.41", "2.71", "2.12", "1.80", "1.55", "1.30", "1.22", "1.09", "1.07"]),
        sigma=[E(1)] * 10,
        p=S(["5.1", "0.35", "0.9"]), pdev=S(["0.12", "0.011", "0.05"]), names=["A", "k", "B"],
        k=S(["1"]), knames=["K1"], pll=None, pul=None, var=E("0.0009"), first=1, last=10),
    "exp2c": dict(
        model=exp2, xnames=["X"], method=1, constrained=True,
        x=[[E(i) / 2] for i in range(1, 11)],
        y=S(["4.414", "3.681", "3.204", "2.781", "2.561", "2.324", "2.243", "2.108", "2.036", "1.919"]),
        sigma=[E(1)] * 10,
        p=S(["0.5", "3.0", "0.8", "2.0", "0.3"]), pdev=S(["0.02", "0.1", "0.03", "0", "0.004"]),
        names=["P1", "P2", "P3", "P4", "P5"], k=S(["1", "0.25"]), knames=["K1", "K2"],
        pll=S(["0", "0", "0", "0", "0"]), pul=S(["10", "10", "10", "2", "10"]), var=E("0.0004"),
        first=1, last=10),
    "lin2x": dict(
        model=lin2, xnames=["X1", "X2"], method=2, constrained=False,
        x=[[E(u), E(v)] for u, v in zip([1, 2, 3, 5, 6, 7, 8, 10, 11, 13], [3, 1, 4, 1, 5, 9, 2, 6, 5, 3])],
        y=S(["1.37", "4.66", "4.28", "10.79", "9.37", "8.64", "16.21", "17.02", "19.63", "25.91"]),
        sigma=S(["0.5", "0.5", "1", "1", "1", "2", "2", "0.5", "1", "2"]),
        p=S(["1.5", "2.0", "-0.75"]), pdev=S(["0.3", "0.05", "0.07"]), names=["P1", "P2", "P3"],
        k=[], knames=[], pll=None, pul=None, var=E("0.09"), first=2, last=10),
}


def columns(f):
    """The data columns: X columns, Y, SigmaY."""
    n = len(f["y"])
    return [[f["x"][i][c] for i in range(n)] for c in range(len(f["xnames"]))] + [f["y"], f["sigma"]]


def fit_page(f):
    m1 = f["method"] == 1
    limits = f["constrained"] and any(
        p <= lo or p >= hi for p, lo, hi in list(zip(f["p"], f["pll"], f["pul"]))[1:])
    head = ["Parameter", "Name", "Value", "Abs. Dev." if m1 else "Std. Dev.", "RAD /%" if m1 else "RSD /%"]
    if limits:
        head += ["Lower Limit", "Upper Limit"]
    rows = [head]
    for i, (p, d) in enumerate(zip(f["p"], f["pdev"])):
        row = [str(i + 1), f["names"][i], fmt(p), fmt(d), fmt(abs(d / p * 100) if p != 0 else E(0))]
        if limits:
            row += [fmt(f["pll"][i]), fmt(f["pul"][i])]
        rows.append(row)
    if f["k"]:
        rows.append(["Constant"] + [""] * (len(head) - 1))
        for j, (k, name) in enumerate(zip(f["k"], f["knames"])):
            rows.append([str(j + 1), name, fmt(k)] + [""] * (len(head) - 3))
    return text(rows)


def resid_page(f):
    cols = columns(f)
    rows = [["Pt#"] + f["xnames"] + ["Y", "SigmaY", "Ycalc", "Y-Ycalc"]]
    for i in range(len(f["y"])):
        yc, _ = f["model"](f["x"][i], f["p"], f["k"])
        rows.append([str(i + 1)] + [fmt(c[i]) for c in cols] + [fmt(yc), fmt(f["y"][i] - yc)])
    return text(rows)


def dist_page(f):
    sd = mp.sqrt(f["var"])
    counts = [0] * 13
    for i in range(f["first"] - 1, f["last"]):
        yc, _ = f["model"](f["x"][i], f["p"], f["k"])
        r = (yc - f["y"][i]) / sd
        b = int(mp.nint(r)) + 6  # nint rounds halves to even, as the program's rounding does
        if 0 <= b <= 12:
            counts[b] += 1
    n = f["last"] - f["first"] + 1
    rows = [["Std. Dev. from Best Fit", "# of Pts", "% of Pts"]]
    for b in range(13):
        label = "%4.1f to %4.1f" % (b + 1 - 7.5, b + 1 - 6.5)
        rows.append([label, str(counts[b]), fmt(E(counts[b]) / n * 100)])
    return text(rows)


def sen_page(f):
    cols = columns(f)
    nt = len(f["p"])
    rows = [["Pt#"] + f["xnames"] + ["Y", "SigmaY"] + ["(\u2202Y/\u2202P%d)*P%d" % (i, i) for i in range(1, nt + 1)]]
    for i in range(len(f["y"])):
        _, d = f["model"](f["x"][i], f["p"], f["k"])
        rows.append([str(i + 1)] + [fmt(c[i]) for c in cols] + [fmt(f["p"][j] * d[j]) for j in range(nt)])
    return text(rows)


# ---- statistics ---------------------------------------------------------------------------------------------

def standard(v):
    n = len(v)
    s = sorted(v, reverse=True)
    m = (n + 1) // 2
    median = s[m - 1] if n % 2 else (s[n // 2 - 1] + s[n // 2]) / 2
    mean = sum(v) / n
    sd = mp.sqrt(sum((x - mean) ** 2 for x in v) / (n - 1))
    ave = sum(abs(x - mean) for x in v) / n
    skew = sum(((x - mean) / sd) ** 3 for x in v) / n if sd > 0 else E(0)
    kurt = sum(((x - mean) / sd) ** 4 for x in v) / n if sd > 0 else E(0)
    return [min(v), mean, median, max(v), sd, ave, skew, kurt]


def pearson(x, y):
    n = len(x)
    ax, ay = sum(x) / n, sum(y) / n
    sxx = sum((a - ax) ** 2 for a in x)
    syy = sum((b - ay) ** 2 for b in y)
    sxy = sum((a - ax) * (b - ay) for a, b in zip(x, y))
    r = sxy / mp.sqrt(sxx * syy)
    df = E(n - 2)
    t = r * mp.sqrt(df / ((1 - r) * (1 + r)))
    prob = mp.betainc(df / 2, E(1) / 2, 0, df / (df + t * t), regularized=True)
    return [r, r * r, prob, mp.log((1 + r) / (1 - r)) / 2]


def kendall(x, y):
    n = len(x)
    nx = ny = s = 0
    for j in range(n - 1):
        for k in range(j + 1, n):
            dx, dy = x[j] - x[k], y[j] - y[k]
            if dx * dy != 0:
                nx += 1
                ny += 1
                s += 1 if dx * dy > 0 else -1
            else:
                nx += dx != 0
                ny += dy != 0
    tau = E(s) / (mp.sqrt(nx) * mp.sqrt(ny))
    z = tau / mp.sqrt(E(4 * n + 10) / (9 * n * (n - 1)))
    return [tau, z, mp.erfc(abs(z) / (E(14142136) / 10 ** 7))]


def spearman(x, y):
    """D, ZD, ProbD, Rs, ProbRs."""
    r1, sf = ranks(x)
    r2, sg = ranks(y)
    n = E(len(x))
    dq = sum((a - b) ** 2 for a, b in zip(r1, r2))
    d = E(dq.numerator) / dq.denominator
    en3n = n ** 3 - n
    aved = en3n / 6 - E(sf + sg) / 12
    fac = (1 - sf / en3n) * (1 - sg / en3n)
    vard = n * n * (n - 1) * (n + 1) ** 2 / 36 * fac
    zd = (d - aved) / mp.sqrt(vard)
    probd = mp.erfc(abs(zd) / (E(14142136) / 10 ** 7))
    rs = (1 - 6 / en3n * (d + E(sf + sg) / 12)) / mp.sqrt(fac)
    df = n - 2
    if (1 - rs) * (1 + rs) == 0:
        return [d, zd, probd, rs, E(0)]  # the program's guard for |Rs| = 1
    t = rs * mp.sqrt(df / ((1 - rs) * (1 + rs)))
    probrs = mp.betainc(df / 2, E(1) / 2, 0, df / (df + t * t), regularized=True)
    return [d, zd, probd, rs, probrs]


def stats_pages(f):
    names = f["xnames"] + ["Y", "SigmaY"]
    cols = [c[f["first"] - 1:f["last"]] for c in columns(f)]
    pages = {"standard": [["Col. Name", "Minimum", "Mean", "Median", "Maximum", "Std. Dev.", "Ave. Dev.",
                           "Skew", "Kurtosis"]]}
    pages["standard"] += [[name] + [fmt(v) for v in standard(c)] for name, c in zip(names, cols)]
    heads = {"pearson": ["R", "R^2", "ProbR", "Z"], "kendall": ["Tau", "ZTau", "ProbTau"],
             "spearman": ["Rs", "ProbRs"], "sumsqrddiff": ["D", "ZD", "ProbD"]}
    for page, head in heads.items():
        pages[page] = [["Column1", "Column2"] + head]
    for a in range(len(cols) - 1):
        for b in range(a + 1, len(cols)):
            pair = [names[a], names[b]]
            sp = spearman(cols[a], cols[b])
            pages["pearson"].append(pair + [fmt(v) for v in pearson(cols[a], cols[b])])
            pages["kendall"].append(pair + [fmt(v) for v in kendall(cols[a], cols[b])])
            pages["spearman"].append(pair + [fmt(v) for v in sp[3:]])
            pages["sumsqrddiff"].append(pair + [fmt(v) for v in sp[:3]])
    return {k: text(v) for k, v in pages.items()}


def write(name, content):
    with open(os.path.join(DATA, "golden", name), "w", encoding="utf-8", newline="") as fh:
        fh.write(content)


def rank_table():
    rng = random.Random(20261213)
    pairs = [
        ([1, 2, 3, 4, 5], [2, 1, 4, 3, 5]),
        ([1, 2, 3, 4, 5, 6, 7], [7, 6, 5, 4, 3, 2, 1]),
        ([1, 2, 2, 3, 5, 5, 5, 8, 9, 10], [4, 1, 3, 3, 6, 2, 9, 9, 7, 10]),
        ([3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5], [2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4]),
    ]
    for n in (12, 30, 61):
        pairs.append(([rng.randint(0, 20) for _ in range(n)], [rng.randint(0, 20) for _ in range(n)]))
    lines = ["# X\tY\tTau\tZTau\tProbTau\tD\tZD\tProbD\tRs\tProbRs "
             "(generated by tools/gen_result_tables_reference.py)"]
    for x, y in pairs:
        xs, ys = [E(v) for v in x], [E(v) for v in y]
        vals = kendall(xs, ys) + spearman(xs, ys)
        lines.append("\t".join([",".join(map(str, x)), ",".join(map(str, y))] + [mp.nstr(v, 25) for v in vals]))
    with open(os.path.join(DATA, "rank_stats_reference.tsv"), "w", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")


def main():
    os.makedirs(os.path.join(DATA, "golden"), exist_ok=True)
    for name, f in FIXTURES.items():
        write(name + "_fit.txt", fit_page(f))
        write(name + "_resid.txt", resid_page(f))
        write(name + "_dist.txt", dist_page(f))
        write(name + "_sen.txt", sen_page(f))
    for page, content in stats_pages(FIXTURES["lin2x"]).items():
        write("lin2x_" + page + ".txt", content)
    rank_table()


if __name__ == "__main__":
    main()
