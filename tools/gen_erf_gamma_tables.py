#!/usr/bin/env python3
"""Writes the coefficient tables of the special functions and their reference data.

  core/FpErfGammaTables.inc              LanczosNum, LanczosNumExpG, LanczosDen (13 each), TemmeC0..TemmeC12
                                        and AuxGammaCheb (17), included by core/FpErfGamma.cpp
  core/tests/data/erf_gamma_reference.tsv results of the error, gamma and incomplete gamma and beta functions
                                        at exact extended arguments, for the accuracy tests in
                                        core/tests/FpErfGammaTest.cpp and FpIncGammaBetaTest.cpp

Run from the repository root with Debian's python3-mpmath:  /usr/bin/python3 tools/gen_erf_gamma_tables.py
The output is committed; the build never runs this script. The seed is fixed, so a rerun writes the same files.

Tables
------
Lanczos sum, 13 terms: Gamma(z) = L(z) * (z + g - 1/2)^(z - 1/2) / e^(z + g - 1/2), with L(z) = N(z)/D(z),
D(z) = z (z+1) ... (z+11) and N the numerator polynomial. The coefficients of the Lanczos series are
  p_k = sum_{a=0..k} T_{2k}[x^{2a}] * sqrt(2)/pi * Gamma(a + 1/2) * (a + g + 1/2)^-(a + 1/2) * e^(a + g + 1/2)
(T_{2k}[x^{2a}] the power coefficients of the Chebyshev polynomial), and for Gamma(z)
  L(z) = sqrt(2 pi) (p_0/2 + sum_{j=1..12} p_j (z-1)(z-2)...(z-j) / (z (z+1) ... (z+j-1))),
which multiplied out over D(z) gives N. g is the double nearest 13.144565 (13.1445650000000000546): the
published table of this approximation was made with it, and IGammaPrefix uses the same g - 1/2 (exact in
extended), so tables and prefix agree to the last bit. LanczosNumExpG is LanczosNum * e^-g.

Temme's uniform expansion of Q(a, x) (Temme 1979; DiDonato and Morris 1986):
  c_0(eta) = 1/(lambda - 1) - 1/eta,   c_k(eta) = c'_{k-1}(eta)/eta + (-1)^k gamma_k/(lambda - 1),
with lambda = x/a, eta^2/2 = lambda - 1 - ln(lambda) (eta of the sign of lambda - 1) and gamma_k the
coefficients of Gamma*(a) = sum gamma_k a^-k (1, 1/12, 1/288, -139/51840, ...). The power series in eta are
carried in exact rationals, so every coefficient is exact before its single rounding.

AuxGamma: g(x) = (1/Gamma(1 + x) - 1)/(x (x - 1)) on [0, 1] as a Chebyshev series in t = 2x - 1, in the
convention of ChebEval (the first coefficient is halved on evaluation).

Reference data
--------------
One case per line: name<TAB>a<TAB>b<TAB>x<TAB>expected, '-' for an unused argument; every number is a
hexadecimal float literal that strtold reads exactly, computed at the exact extended arguments and rounded
to the nearest extended value (confirmed at two working precisions). Names and arguments:
  FpErf, FpErfc, FpGamma, FpLnGamma, AuxGamma   x
  LanczosSum                                    a = 1 for the scaled sum, 0 for the plain one; x
  IncGammaP, IncGammaQ                          a, x
  IncompleteBeta                                a, b, x
Lines starting with '#' are comments.
"""

import os
import random
import sys
from fractions import Fraction

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from extended_hex import (E, MIN_EXP, ExtSampler, around, correctly_rounded, ext_value,  # noqa: E402
                          sample, step, to_ext_hex)

mp.mp.prec = 800

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = os.path.join(ROOT, "core", "FpErfGammaTables.inc")
REFERENCE = os.path.join(ROOT, "core", "tests", "data", "erf_gamma_reference.tsv")

LANCZOS_N = 13
LANCZOS_G = mp.mpf(13.144565)          # the double nearest 13.144565, exactly

TEMME_COUNTS = [19, 17, 15, 13, 11, 9, 11, 9, 7, 5, 3, 5, 3]
AUX_TERMS = 17

SEED = 0x5350
rng = random.Random(SEED)
_sampler = ExtSampler(rng)
uniform, log_uniform, random_sign = _sampler.uniform, _sampler.log_uniform, _sampler.random_sign


# ---- Lanczos sum. ----

def chebyshev_power_coeffs(n):
    """Power coefficients of T_n, constant term first (exact integers)."""
    t_prev, t = [1], [0, 1]
    if n == 0:
        return t_prev
    for _ in range(2, n + 1):
        nxt = [0] * (len(t) + 1)
        for i, c in enumerate(t):
            nxt[i + 1] += 2 * c
        for i, c in enumerate(t_prev):
            nxt[i] -= c
        t_prev, t = t, nxt
    return t


def poly_mul(a, b):
    r = [0] * (len(a) + len(b) - 1)
    for i, x in enumerate(a):
        for j, y in enumerate(b):
            r[i + j] += x * y
    return r


def poly_from_shifts(shifts):
    """prod (z + s) over shifts, constant term first."""
    r = [1]
    for s in shifts:
        r = poly_mul(r, [s, 1])
    return r


def lanczos_tables(g):
    half = mp.mpf(1) / 2
    p = []
    for k in range(LANCZOS_N):
        t = chebyshev_power_coeffs(2 * k)
        s = mp.mpf(0)
        for a in range(k + 1):
            s += (t[2 * a] * mp.sqrt(2) / mp.pi * mp.gamma(a + half) * (a + g + half) ** -(a + half)
                  * mp.exp(a + g + half))
        p.append(s)
    den = poly_from_shifts(range(0, LANCZOS_N - 1))
    num = [p[0] / 2 * c for c in den]
    for j in range(1, LANCZOS_N):
        q = poly_mul(poly_from_shifts([-i for i in range(1, j + 1)]), poly_from_shifts(range(j, LANCZOS_N - 1)))
        for i, c in enumerate(q):
            num[i] += p[j] * c
    num = [mp.sqrt(2 * mp.pi) * c for c in num]
    num_expg = [c * mp.exp(-g) for c in num]
    return num, num_expg, den


# ---- Temme coefficients, in exact rationals. ----

SERIES = 40


def s_mul(a, b, n=SERIES):
    r = [Fraction(0)] * n
    for i, x in enumerate(a[:n]):
        if x:
            for j, y in enumerate(b[:n - i]):
                r[i + j] += x * y
    return r


def s_inv(a, n=SERIES):
    r = [Fraction(0)] * n
    r[0] = 1 / a[0]
    for k in range(1, n):
        r[k] = -sum(a[j] * r[k - j] for j in range(1, min(k, len(a) - 1) + 1)) / a[0]
    return r


def s_sqrt1(a, n=SERIES):
    """Square root of a series with constant term 1."""
    r = [Fraction(0)] * n
    r[0] = Fraction(1)
    for k in range(1, n):
        s = sum(r[j] * r[k - j] for j in range(1, k))
        r[k] = ((a[k] if k < len(a) else 0) - s) / 2
    return r


def bernoulli(n):
    a = [Fraction(0)] * (n + 1)
    out = []
    for m in range(n + 1):
        a[m] = Fraction(1, m + 1)
        for j in range(m, 0, -1):
            a[j - 1] = j * (a[j - 1] - a[j])
        out.append(a[0])
    return out


def stirling_gammas(count):
    """gamma_k of Gamma*(a) = exp(sum B_2n/(2n(2n-1)) a^(1-2n)) = sum gamma_k a^-k."""
    b = bernoulli(2 * count + 2)
    log_series = [Fraction(0)] * count
    for n in range(1, count):
        if 2 * n - 1 < count:
            log_series[2 * n - 1] = b[2 * n] / (2 * n * (2 * n - 1))
    result = [Fraction(1)] + [Fraction(0)] * (count - 1)
    term = list(result)
    for i in range(1, count):
        term = [x / i for x in s_mul(term, log_series, count)]
        result = [x + y for x, y in zip(result, term)]
    return result


def temme_tables():
    # eta = mu*s(mu) with mu = lambda - 1: (mu - ln(1 + mu))*2/mu^2 = sum_{k>=2} 2(-1)^k mu^(k-2)/k.
    s = s_sqrt1([Fraction(2 * (-1) ** k, k) for k in range(2, SERIES + 2)])
    # Lagrange inversion: [eta^n] mu = [mu^(n-1)] s(mu)^-n / n.
    s_recip = s_inv(s)
    mu = [Fraction(0)] * SERIES
    power = [Fraction(1)] + [Fraction(0)] * (SERIES - 1)
    for n in range(1, SERIES):
        power = s_mul(power, s_recip)
        mu[n] = power[n - 1] / n
    # 1/(lambda - 1) = 1/mu = inv_mu(eta)/eta.
    inv_mu = s_inv(mu[1:], SERIES - 1)
    gam = stirling_gammas(len(TEMME_COUNTS) + 1)
    c = [inv_mu[j + 1] for j in range(SERIES - 2)]
    tables = [c]
    for k in range(1, len(TEMME_COUNTS)):
        # The 1/eta terms of c'_{k-1}/eta and of gamma_k/mu cancel.
        assert c[1] + (-1) ** k * gam[k] * inv_mu[0] == 0
        c = [(j + 2) * c[j + 2] + (-1) ** k * gam[k] * inv_mu[j + 1] for j in range(len(c) - 2)]
        tables.append(c)
    for k, n in enumerate(TEMME_COUNTS):
        assert len(tables[k]) >= n
    return [[mp.mpf(x.numerator) / x.denominator for x in t[:n]] for t, n in zip(tables, TEMME_COUNTS)]


# ---- AuxGamma. ----

def aux_gamma(x):
    return (1 / mp.gamma(1 + x) - 1) / (x * (x - 1))


def aux_gamma_cheb(n, nodes=128):
    """Chebyshev coefficients of aux_gamma on [0, 1] in t = 2x - 1, f = c_0/2 + sum c_k T_k(t)."""
    samples = []
    for j in range(nodes):
        th = mp.pi * (j + mp.mpf(1) / 2) / nodes
        samples.append((th, aux_gamma((mp.cos(th) + 1) / 2)))
    return [2 * sum(v * mp.cos(k * th) for th, v in samples) / nodes for k in range(n)]


# ---- Output of the tables. ----

def ext_array(name, values, comment):
    lines = ["// " + comment, "const Extended %s[%d] = {" % (name, len(values))]
    for v in values:
        lines.append("    %sL,  // %s" % (to_ext_hex(v), mp.nstr(ext_value(v), 20)))
    lines.append("};")
    return "\n".join(lines)


def write_tables(num, num_expg, den, temme, aux):
    out = ["// Generated by tools/gen_erf_gamma_tables.py; do not edit.",
           "// Included once, by core/FpErfGamma.cpp; the declarations are in core/FpErfGamma.h and",
           "// core/FpIncGammaBeta.h.",
           "",
           "namespace kx {",
           ""]
    out.append(ext_array("LanczosNum", num, "Numerator of the 13-term Lanczos sum, g = 13.144565 (as a double)."))
    out.append("")
    out.append(ext_array("LanczosNumExpG", num_expg, "The same numerator times e^-g."))
    out.append("")
    out.append(ext_array("LanczosDen", den, "Denominator z (z+1) ... (z+11)."))
    out.append("")
    for k, t in enumerate(temme):
        out.append(ext_array("TemmeC%d" % k, t, "Coefficients of c_%d(eta) of Temme's expansion." % k))
        out.append("")
    out.append(ext_array("AuxGammaCheb", aux,
                         "(1/Gamma(1+x) - 1)/(x(x-1)) on [0, 1], Chebyshev series in 2x - 1."))
    out.append("")
    out.append("}  // namespace kx")
    with open(TABLES, "w") as f:
        f.write("\n".join(out) + "\n")


# ---- Reference arguments. ----

def is_integer(x):
    return x == mp.floor(x)


# ---- Reference functions at the exact arguments. ----

def ln_abs_gamma(x):
    if x > 0:
        return mp.loggamma(x)
    return mp.log(abs(mp.gamma(x)))


def gamma_series_p(a, x):
    """P(a, x) = x^a e^-x / Gamma(a + 1) * sum_{n>=0} x^n/((a+1)...(a+n)); for x < a the terms fall."""
    eps = mp.ldexp(1, -mp.mp.prec - 8)
    term = s = mp.mpf(1)
    n = 0
    while True:
        n += 1
        term *= x / (a + n)
        s += term
        if term < eps * s:
            break
    return mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1)) * s


def gamma_fraction_q(a, x):
    """Q(a, x) = x^a e^-x / Gamma(a) / (x + 1 - a - 1(1 - a)/(x + 3 - a - 2(2 - a)/(...))), by Lentz's method;
    used for x >= a."""
    eps = mp.ldexp(1, -mp.mp.prec - 8)
    tiny = mp.ldexp(1, -mp.mp.prec * 4)
    b = x + 1 - a
    c = 1 / tiny
    d = 1 / b
    h = d
    i = 0
    while True:
        i += 1
        an = -i * (i - a)
        b += 2
        d = an * d + b
        d = tiny if d == 0 else d
        c = b + an / c
        c = tiny if c == 0 else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < eps:
            break
    return mp.exp(a * mp.log(x) - x - mp.loggamma(a)) * h


def use_series(a, x):
    # The fraction converges slowly for small x; the series (all terms positive) then serves for both.
    return x < a or x < 4


def p_ratio(a, x):
    # The smaller ratio is computed directly where it is small; the larger is 1 minus it.
    return gamma_series_p(a, x) if use_series(a, x) else 1 - gamma_fraction_q(a, x)


def q_ratio(a, x):
    return 1 - gamma_series_p(a, x) if use_series(a, x) else gamma_fraction_q(a, x)


def ibeta(a, b, x):
    return mp.betainc(a, b, 0, x, regularized=True)


MAX_PREC = 1 << 14     # the highest working precision correctly_rounded may reach


# ---- Cases. ----

GAMMA_MAX = E("1755.455")
MIN_NORMAL = mp.ldexp(1, -16382)


def erf_cases():
    xs = sample(110, lambda: uniform(-1, 1))
    xs += sample(40, lambda: random_sign(log_uniform(mp.mpf("1e-4930"), 1e-3)))
    xs += around(1, ks=(8, 30, 62), ulps=(1, 2)) + around(-1, ks=(8, 30, 62), ulps=(1, 2))
    xs += sample(120, lambda: random_sign(uniform(1, 6.5)))
    xs += around(6.5, ks=(10, 40), ulps=(1,)) + around(-6.5, ks=(10, 40), ulps=(1,))
    xs += [E(v) for v in (0, 1, -1, 0.5, 2, -3, 6.6, -7, 10, "1e4000", "-1e4000", mp.ldexp(1, MIN_EXP))]
    return [(x,) for x in xs]


def erfc_cases():
    xs = sample(80, lambda: uniform(-1, 1))
    xs += sample(20, lambda: random_sign(log_uniform(mp.mpf("1e-4930"), 1e-3)))
    xs += around(1, ks=(8, 30, 62), ulps=(1, 2)) + around(-1, ks=(8, 30, 62), ulps=(1, 2))
    xs += sample(60, lambda: uniform(-6.5, -1))
    xs += around(-6.5, ks=(10, 40), ulps=(1,))
    xs += sample(90, lambda: uniform(1, 8))
    xs += around(8, ks=(10, 40), ulps=(1,))
    xs += sample(90, lambda: uniform(8, 106.75))
    # The tail: erfc falls below the smallest normal near 106.5 and below the smallest subnormal near 106.75.
    xs += sample(20, lambda: uniform(100, 106.45)) + sample(40, lambda: uniform(106.45, 106.75))
    xs += around(106.75, ks=(14, 40), ulps=(1,))
    xs += [E(v) for v in (0, 0.5, 1, 2, 27, 50, -6.6, 106.5, 106.6, 106.7, 107, 200, -200)]
    return [(x,) for x in xs]


def gamma_cases():
    xs = sample(140, lambda: uniform(0, 13))
    xs += sample(30, lambda: log_uniform(mp.mpf("1e-4930"), 1e-3))
    xs += around(13, ks=(10, 40), ulps=(1,)) + around(-13, ks=(10, 40), ulps=(1,))
    xs += sample(130, lambda: log_uniform(13, GAMMA_MAX))
    xs += [step(GAMMA_MAX, -i) for i in (0, 1, 1000)] + [E(1755.45), E(1700.5), E(1000.25)]
    xs += sample(120, lambda: uniform(-13, 0))
    xs += sample(20, lambda: -log_uniform(mp.mpf("1e-4930"), 1e-3))
    for n in (1, 2, 3, 7, 12, 20, 170, 1000, 1754):
        xs += [E(-n + random_sign(log_uniform(1e-15, 0.3))) for _ in range(3)]
    xs += sample(130, lambda: -log_uniform(13, GAMMA_MAX))
    # Near -1755.455 the reflected product a*sin(pi d)*Gamma(a) exceeds the largest finite value.
    xs += sample(40, lambda: uniform(-GAMMA_MAX, -1754.5))
    xs += [step(-GAMMA_MAX, i) for i in (0, 1, 1000)]
    xs += [E(v) for v in (0.5, -0.5, 1.5, -20.5, 5.5, "1e-30", "-1e-30", -1755.45, -1755.4, -1755.1, -1754.9,
                          -1754.55)]
    xs = [x for x in xs if not is_integer(x)]
    return [(x,) for x in xs]


def lngamma_zeros():
    """Zeros of ln|Gamma| on the negative axis: |Gamma| crosses 1 twice in each interval (-n-1, -n) for
    n = 2..7 (ever closer to the poles), and not at all further out. Sign changes on a grid, then bisection."""
    def f(t):
        return mp.log(abs(mp.gamma(t)))
    out = []
    for n in range(2, 8):
        lo_end, hi_end = mp.mpf(-n - 1), mp.mpf(-n)
        # |Gamma| > 1 only very near the poles once n grows: grid finer towards both ends.
        grid = sorted(set([lo_end + mp.ldexp(1, -k) for k in range(1, 40)] +
                          [hi_end - mp.ldexp(1, -k) for k in range(1, 40)]))
        for a, b in zip(grid, grid[1:]):
            if f(a) * f(b) < 0:
                out.append(mp.findroot(f, (a, b), solver="anderson"))
    return out


def lngamma_cases():
    xs = sample(120, lambda: log_uniform(mp.mpf("1e-4900"), mp.mpf("1e4900")))
    xs += sample(100, lambda: uniform(0, 8))
    xs += around(1, ks=(4, 20, 50), ulps=(1, 3)) + around(2, ks=(4, 20, 50), ulps=(1, 3))
    xs += around(8, ks=(10, 40), ulps=(1,)) + around(1.5, ulps=(1,))
    xs += sample(100, lambda: uniform(-30, 0))
    for z in lngamma_zeros():
        xs += around(z, ks=(20, 50), ulps=(1, 4))
    xs += sample(40, lambda: -log_uniform(30, 1e18))
    xs += [E(v) for v in (1, 2, 3, 0.5, -2.5, -0.5, "1e-30", 10, 100, "1e100", "2.47860728199e4930",
                          "1e4930", mp.ldexp(1, MIN_EXP))]
    xs = [x for x in xs if not (x <= 0 and is_integer(x))]
    return [(x,) for x in xs]


def aux_gamma_cases():
    xs = sample(10, lambda: uniform(-1, 0)) + sample(14, lambda: uniform(0, 1)) + sample(8, lambda: uniform(1, 2))
    xs += sample(6, lambda: uniform(2, 20)) + [E(v) for v in (1.1, 0.5, -0.5, 1.5, "1e-10", "0.9999999")]
    return [(x,) for x in xs]


def lanczos_cases():
    xs = sample(15, lambda: uniform(0, 1)) + sample(20, lambda: log_uniform(1, 1e8))
    xs += [E(v) for v in (1, 0.5, "1e-10", 1e20)]
    return [(E(s), x) for x in xs for s in (0, 1)]


def inc_gamma_cases():
    out = []
    # The main sweep: x/a from 0.01 to 10.
    for _ in range(330):
        a = log_uniform(1e-3, 100)
        out.append((a, E(a * log_uniform(0.01, 10))))
    for _ in range(170):
        a = log_uniform(100, 1e5)
        out.append((a, E(a * log_uniform(0.01, 10))))
    # Small x: the series and the Taylor form for small a, both sides of x = 0.25 and x = 1.
    for _ in range(40):
        out.append((log_uniform(1e-3, 1.3), uniform(0.01, 1.2)))
    for x in ("0.25", 1):
        for xx in around(x, ks=(20, 60), ulps=(1,)):
            out.append((uniform(0.05, 1.2), xx))
    # Integer and half-integer a: the finite sums (a < 30, a < x + 1) and their neighbours.
    for a in list(range(2, 31, 3)) + [29, 30, 31]:
        for x in (a - 1.5, a - 0.9, a + 0.5, 2 * a + 3):
            out.append((E(a), E(max(x, 0.1))))
    for a in (1.5, 2.5, 7.5, 18.5, 29.5, 30.5):
        for x in (a - 1.5, a - 0.9, a + 0.5, 2 * a + 3):
            out.append((E(a), E(max(x, 0.1))))
    for x in (0.01, 0.5, 0.99, 1.01, 3, 30):
        out.append((E(0.5), E(x)))
        out.append((E(1), E(x)))
    # Both sides of the Temme limits: a = 20, |sigma| = 0.4 up to a = 200, sqrt(20/a) above.
    for a in around(20, ulps=(1,)) + [E(25), E(100), E(199)]:
        for s in (0.4, -0.4):
            for k in (-20, 20):   # sigma = s*(1 -+ 2^-20)
                out.append((a, E(a * (1 + s * (1 + mp.ldexp(k // abs(k), -abs(k)))))))
    for a in [E(201), E(1000), E(54321.5)]:
        for s in (1, -1):
            for f in (0.999, 1.001):
                out.append((a, E(a * (1 + s * f * mp.sqrt(20 / a)))))
    # The prefix: A > 150 with |A d^2| near 100.
    gmh = LANCZOS_G - mp.mpf(1) / 2
    for a in (E(151), E(2000)):
        agh = a + gmh
        for sgn in (1, -1):
            for f in (0.99, 1.01):
                out.append((a, E(a + gmh + sgn * f * 10 * agh / mp.sqrt(a))))
    out += [(E(a), E(x)) for a, x in ((3, 2.5), (3, 2), (2.5, 3), (1.1, 0.9), (100, 99), (10, 2), (10.3, 30))]
    return out


def beta_cases():
    out = []
    for _ in range(330):
        a, b = log_uniform(0.05, 50), log_uniform(0.05, 50)
        out.append((a, b, uniform(0, 1)))
    for _ in range(90):
        a, b = log_uniform(0.05, 50), log_uniform(0.05, 50)
        c = (a + 1) / (a + b + 2)
        out.append((a, b, E(c * (1 + random_sign(log_uniform(1e-18, 0.05))))))
    for _ in range(40):
        a, b = log_uniform(0.05, 50), log_uniform(0.05, 50)
        x = log_uniform(1e-30, 1e-3)
        out.append((a, b, x if rng.random() < 0.5 else E(1 - x)))
    # Large a with b = 1/2: the mass lies within a few 1/a of x = 1.
    half = E(0.5)
    for _ in range(170):
        a = log_uniform(50, 1e6)
        out.append((a, half, E(1 - log_uniform(0.01, 40) / a)))
    out += [(E(a), E(b), E(x)) for a, b, x in ((2, 2, 0.5), (1, 1, 0.3), (0.5, 0.5, 0.5), (5, 3, 0.7))]
    return out


FUNCTIONS = [
    ("FpErf", erf_cases, mp.erf),
    ("FpErfc", erfc_cases, mp.erfc),
    ("FpGamma", gamma_cases, mp.gamma),
    ("FpLnGamma", lngamma_cases, ln_abs_gamma),
    ("AuxGamma", aux_gamma_cases, aux_gamma),
]

TINY = mp.mpf("1e-4900")


def fmt(v):
    return "-" if v is None else to_ext_hex(v)


def write_reference(lanczos_num, lanczos_expg, lanczos_den):
    lines = ["# Generated by tools/gen_erf_gamma_tables.py; do not edit.",
             "# name\ta\tb\tx\texpected (hexadecimal extended values; '-' for an unused argument)"]
    for name, cases, f in FUNCTIONS:
        for (x,) in cases():
            hx, _ = correctly_rounded(f, (x,), MAX_PREC)
            lines.append("\t".join([name, "-", "-", fmt(x), hx]))

    # The Lanczos sum of the committed (rounded) coefficients, evaluated exactly.
    nums = {0: [ext_value(c) for c in lanczos_num], 1: [ext_value(c) for c in lanczos_expg]}
    den = [mp.mpf(c) for c in lanczos_den]
    for scaled, x in lanczos_cases():
        n = nums[int(scaled)]
        value = sum(c * x ** k for k, c in enumerate(n)) / sum(c * x ** k for k, c in enumerate(den))
        lines.append("\t".join(["LanczosSum", fmt(scaled), "-", fmt(x), to_ext_hex(value)]))

    for a, x in inc_gamma_cases():
        for name, f in (("IncGammaP", p_ratio), ("IncGammaQ", q_ratio)):
            hx, v = correctly_rounded(f, (a, x), MAX_PREC)
            if v >= TINY:
                lines.append("\t".join([name, fmt(a), "-", fmt(x), hx]))

    for a, b, x in beta_cases():
        hx, v = correctly_rounded(ibeta, (a, b, x), MAX_PREC)
        if v >= TINY:
            lines.append("\t".join(["IncompleteBeta", fmt(a), fmt(b), fmt(x), hx]))

    with open(REFERENCE, "w") as f:
        f.write("\n".join(lines) + "\n")
    return len(lines)


def main():
    num, num_expg, den = lanczos_tables(LANCZOS_G)
    temme = temme_tables()
    aux = aux_gamma_cheb(AUX_TERMS)
    write_tables(num, num_expg, den, temme, aux)
    n = write_reference(num, num_expg, den)
    print("wrote %s and %s (%d lines)" % (os.path.relpath(TABLES, ROOT), os.path.relpath(REFERENCE, ROOT), n))


if __name__ == "__main__":
    main()
