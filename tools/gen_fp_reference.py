#!/usr/bin/env python3
"""Writes core/tests/data/fp_reference.tsv: correctly rounded results of the elementary functions of the
numeric core, for the accuracy test core/tests/FpReferenceTest.cpp.

Run from the repository root with Debian's python3-mpmath:  /usr/bin/python3 tools/gen_fp_reference.py
The output is committed; the build never runs this script. The seed is fixed, so a rerun writes the same file.

Every argument is first rounded to an extended value, and the result is computed at that exact binary
argument (the extended value nearest 1e300 is not 10^300), then rounded to the nearest extended value. Each
result is evaluated at two working precisions and only accepted when both round the same way.

Format: one case per line, name<TAB>x<TAB>y<TAB>expected, every number a hexadecimal float literal that
strtold reads exactly; y is '-' for functions of one argument. For FpArcTan2, x is the first argument (Y) and
y the second (X); for FpIntPower, y is the integer exponent N. Lines starting with '#' are comments.
"""

import os
import random
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from extended_hex import (E, MIN_EXP, ExtSampler, around, correctly_rounded, ext_value,  # noqa: E402
                          sample, step, to_ext_hex)

mp.mp.prec = 512   # ample for building arguments; results set their own precision below

SEED = 0x4B58
rng = random.Random(SEED)
_sampler = ExtSampler(rng)
uniform, log_uniform, random_sign = _sampler.uniform, _sampler.log_uniform, _sampler.random_sign

MAX_EXT = mp.ldexp(2 ** 64 - 1, 16384 - 64)
MIN_NORMAL = mp.ldexp(1, -16382)
MIN_SUBNORMAL = mp.ldexp(1, MIN_EXP)
LN_MAX = ext_value(mp.mpf("11356.523406294143949"))   # the program's LnMaxExtended
COSH_LIMIT = mp.log(2 * MAX_EXT)                     # cosh and sinh overflow above this
MAX_PREC = 1 << 16                                   # the highest working precision correctly_rounded may reach


# ---- Reference functions at the exact argument. ----

def mag(x):
    """Binary exponent of x, 0 for 0."""
    return 0 if x == 0 else int(mp.floor(mp.log(abs(x), 2)))


def power(x, y):
    if x == 0:
        return mp.mpf(0) if y > 0 else mp.inf
    if x < 0:
        r = mp.power(-x, y)
        return -r if int(y) % 2 else r
    return mp.power(x, y)


def powm1(x, y):
    if x > 0:
        return mp.expm1(y * mp.log(x))
    return power(x, y) - 1


def ln1pmx(x):
    # ln(1+x) - x cancels to about x^2/2: carry twice the bits of |x| below 1 on top.
    with mp.workprec(mp.mp.prec + 2 * max(0, -mag(x))):
        return mp.log1p(x) - x


def coshm1(x):
    return 2 * mp.sinh(x / 2) ** 2


REFERENCE = {
    "FpExp": mp.exp,
    "FpExp10": lambda x: mp.power(10, x),
    "FpLn": mp.log,
    "FpLog10": mp.log10,
    "FpSqrt": mp.sqrt,
    "FpExpm1": mp.expm1,
    "FpLn1p": mp.log1p,
    "FpLn1pmx": ln1pmx,
    "FpExpX2": lambda x: mp.exp(x * abs(x)),
    "FpPower": power,
    "FpPowM1": powm1,
    "FpIntPower": power,
    "FpSin": mp.sin,
    "FpCos": mp.cos,
    "FpTan": mp.tan,
    "FpSinPi": mp.sinpi,
    "FpArcTan": mp.atan,
    "FpArcTan2": mp.atan2,
    "FpArcSin": mp.asin,
    "FpArcCos": mp.acos,
    "FpSinh": mp.sinh,
    "FpCosh": mp.cosh,
    "FpCoshM1": coshm1,
}


# ---- Cases per function. ----

def exp_cases():
    xs = sample(70, lambda: uniform(-11355, 11356.5))
    xs += sample(40, lambda: random_sign(log_uniform(1e-30, 1)))
    xs += sample(20, lambda: uniform(-1, 1))
    xs += around(1, ks=(2, 8, 20, 40, 62), ulps=(1, 3)) + around(-1, ks=(2, 8, 20, 40, 62), ulps=(1, 3))
    xs += [step(LN_MAX, -i) for i in (0, 1, 2, 5, 100, 10 ** 6)] + [E(LN_MAX - d) for d in (1e-12, 1e-6, 1e-3, 0.4)]
    xs += [E(v) for v in (0, "1e-4000", "-1e-4000", 0.5, -0.5, 10, 100, -100, "-11355.1", -11380, -11398)]
    return [(x,) for x in xs]


def exp10_cases():
    xs = sample(80, lambda: uniform(-4931, 4932.07))
    xs += sample(30, lambda: random_sign(log_uniform(1e-25, 1)))
    xs += sample(20, lambda: uniform(-5, 5))
    xs += around(1, ks=(3, 30, 60), ulps=(1,)) + around(-1, ks=(3, 30, 60), ulps=(1,))
    xs += [E(k) for k in range(-5, 28)]                # 10^k is exact up to k = 27
    xs += [E(4932), E("4932.0754"), E(-4950), E(0)]
    return [(x,) for x in xs]


def log_cases(exact_powers_of_ten):
    xs = sample(90, lambda: log_uniform(mp.mpf("1e-4900"), mp.mpf("1e4900")))
    xs += sample(15, lambda: log_uniform(MIN_SUBNORMAL, MIN_NORMAL))
    xs += sample(20, lambda: uniform(0.5, 2))
    xs += around(1, ks=(1, 2, 5, 10, 20, 32, 45, 63), ulps=(1, 2, 7))
    xs += [E(1), E(2), E(MIN_SUBNORMAL), E(MIN_NORMAL), E(MAX_EXT), E(mp.ldexp(1, 16000)), E(mp.ldexp(3, -16440))]
    if exact_powers_of_ten:
        xs += [E(mp.mpf(10) ** k) for k in range(0, 28)] + [E(mp.mpf(10) ** -k) for k in (1, 5, 30, 4900)]
    return [(x,) for x in xs]


def sqrt_cases():
    xs = sample(120, lambda: log_uniform(MIN_SUBNORMAL, MAX_EXT))
    xs += sample(20, lambda: log_uniform(MIN_SUBNORMAL, MIN_NORMAL))
    xs += sample(20, lambda: uniform(0.25, 4))
    xs += [E(mp.mpf(n) ** 2) for n in (1, 3, 12345, 2 ** 31 + 1, 4294967295)]
    xs += [E(v) for v in (0, MIN_SUBNORMAL, 4 * MIN_SUBNORMAL, MIN_NORMAL, MAX_EXT, 2, 0.5)]
    xs += around(1, ulps=(1, 2)) + around(4, ulps=(1,))
    return [(x,) for x in xs]


def expm1_cases():
    xs = sample(70, lambda: uniform(-1, 1))
    xs += around(1, ks=(5, 20, 40, 63), ulps=(1, 2)) + around(-1, ks=(5, 20, 40, 63), ulps=(1, 2))
    xs += sample(25, lambda: random_sign(log_uniform(mp.mpf("1e-4900"), 1e-4)))
    xs += sample(45, lambda: uniform(-50, 50))
    xs += sample(6, lambda: uniform(-11000, 11000))
    xs += [E(v) for v in (0, 1, -1, 0.5, -0.5, "1e-20", "-1e-20")]
    return [(x,) for x in xs]


def ln1p_cases():
    xs = sample(60, lambda: uniform(-0.9999, 1))
    xs += sample(40, lambda: log_uniform(1, 1e10))
    xs += sample(15, lambda: -log_uniform(0.25, 0.9999))
    for c in (-0.25, 0.375, 4):
        xs += around(c, ks=(10, 40, 63), ulps=(1, 2))
    xs += sample(25, lambda: random_sign(log_uniform(mp.mpf("1e-4900"), 1e-4)))
    xs += [E(v) for v in (0, "-0.9999", -0.5, 1, 1e10, "1e100", "1e4000", "-0.999999999")]
    return [(x,) for x in xs]


def ln1pmx_cases():
    xs = sample(70, lambda: uniform(-0.99, 1.5))
    xs += sample(25, lambda: log_uniform(1.5, 100))
    for c in ("-0.525", "1.05", "0.016", "-0.016"):
        xs += around(c, ks=(12, 40, 63), ulps=(1, 2))
    xs += sample(25, lambda: random_sign(log_uniform(mp.mpf("1e-2400"), 1e-3)))
    xs += [E(v) for v in (0, "-0.99", 100, 0.5, -0.5, "1e-10", "-1e-10")]
    return [(x,) for x in xs]


def expx2_cases():
    xs = sample(90, lambda: uniform(-106.7, 106.5))
    xs += sample(30, lambda: uniform(-3, 3))
    xs += around(1, ks=(8, 30, 63), ulps=(1, 2)) + around(-1, ks=(8, 30, 63), ulps=(1, 2))
    xs += sample(10, lambda: random_sign(log_uniform(1e-30, 1e-2)))
    xs += [step(E(mp.sqrt(mp.log(MAX_EXT))), -i) for i in (1, 3, 1000)]
    xs += [E(v) for v in (0, 106.5, "106.5669902281", "-106.7", "-106.6", "-106.75", "-106.768", 2, -2, 10, -10)]
    return [(x,) for x in xs]


def power_cases():
    out = []
    # Exponents that keep the result well inside the range, non-integral and rounded to integers.
    for _ in range(60):
        x = log_uniform(1e-100, 1e100)
        lx = mp.log(x, 2)
        if abs(lx) < 1e-3:
            continue
        y = E(uniform(-16000, 16000) / lx)
        out.append((x, y))
        if abs(y) >= 1:
            out.append((x, E(mp.nint(y))))
    # Small integral exponents: the repeated squaring path.
    for _ in range(45):
        n = rng.randint(-2048, 2048)
        out.append((uniform(0.5, 2), E(n)))
    for _ in range(15):
        n = rng.randint(-60, 60)
        out.append((random_sign(log_uniform(1e-100, 1e100)), E(n)))
    # Large exponents, integral and not, on bases near 1.
    for _ in range(30):
        x = E(1 + random_sign(log_uniform(1e-15, 1e-3)))
        lx = mp.log(x, 2)
        y = E(uniform(-15000, 15000) / lx)
        out.append((x, y if rng.random() < 0.5 else E(mp.nint(y))))
    # Large exponents on bases away from 1, beyond the repeated squaring.
    for _ in range(16):
        x = uniform(0.25, 0.9) if rng.random() < 0.5 else uniform(1.1, 4)
        y = E(random_sign(uniform(2049, 15000)) / mp.log(x, 2))
        out.append((x, y if rng.random() < 0.5 else E(mp.nint(y))))
    # Negative bases with integral exponents, both paths.
    for _ in range(20):
        x = -uniform(0.5, 2)
        out.append((x, E(rng.randint(-2048, 2048))))
        y = rng.randint(3000, 20000)
        out.append((-E(1 + log_uniform(1e-6, 1e-3)), E(random_sign(y))))
    out += [(E(x), E(y)) for x, y in ((2, 0.5), (2, -0.5), (3, 1), (3, -1), ("1e100", 2.5), ("1e-100", -2.5),
                                      (10, 4000.5), (2, 16383), (2, -16382), (1.5, "1e-10"), ("0.1", 1e4))]
    return out


# Results beyond the range: these must come out as exact infinities or zeros.
POWER_LIMITS = [(10, 5000), (10, -5000), (-10, 5001), (-10, -5001), (0.5, 20000), ("1e100", 1e3), (0, 3),
                (0, -2)]


def powm1_cases():
    out = []
    for _ in range(70):
        x = E(1 + random_sign(log_uniform(mp.mpf("1e-19"), 0.25)))
        out.append((x, random_sign(log_uniform(1e-12, 200))))
    for k in (1, 10, 30, 50, 63):
        out.append((E(1 + mp.ldexp(1, -k)), E(1e-8)))
        out.append((E(1 - mp.ldexp(1, -k - 1)), E(-3)))
    for _ in range(50):
        out.append((log_uniform(1e-3, 1e3), uniform(-20, 20)))
    for _ in range(15):
        out.append((log_uniform(1e-3, 1e3), E(rng.randint(-60, 60))))
    for _ in range(10):
        out.append((-uniform(0.5, 3), E(rng.randint(-30, 30))))
    # Just inside |y ln x| < 4, where the rounding of y ln x weighs most on expm1.
    for _ in range(12):
        x = log_uniform(1e-3, 1e3)
        out.append((x, E(random_sign(4 - log_uniform(1e-6, 0.7)) / mp.log(x))))
    out.append((mp.ldexp(0xff138608d7f79a09, -70), -mp.ldexp(0xd5552a56602ec1e9, -64)))
    out += [(E(x), E(y)) for x, y in ((2, "1e-30"), (0.5, "-1e-30"), (1e10, "1e-12"), (3, 0.25), (5, 40))]
    return out


def intpower_cases():
    out = []
    for _ in range(110):
        out.append((uniform(0.5, 2), E(rng.randint(-2048, 2048))))
    for _ in range(50):
        x = random_sign(log_uniform(1e-300, 1e300))
        n = rng.choice([i for i in range(-10, 11) if i != 0])
        out.append((x, E(n)))
    out += [(E(x), E(n)) for x, n in ((2, 0), (3, 2048), (0.5, -2048), (1 + 2 ** -40, 2048), (-1.5, 1001),
                                      (10, 27), (-10, -5), (1 - mp.ldexp(1, -62), -2047))]
    return out


def half_pi_convergents(exponents):
    """Extended values M*2^e, M < 2^64, that lie closest to multiples of pi/2: M/k are the convergents of
    (pi/2)/2^e, the classical worst cases of an argument reduction."""
    out = []
    with mp.workprec(2000):
        for e in exponents:
            a = (mp.pi / 2) / mp.ldexp(1, e)
            h0, h1, k0, k1 = 0, 1, 1, 0
            best = None
            for _ in range(400):
                q = int(mp.floor(a))
                h0, h1 = h1, q * h1 + h0
                k0, k1 = k1, q * k1 + k0
                if h1 >= 2 ** 64:
                    break
                if h1 >= 2 ** 40:
                    best = h1
                r = a - q
                if r == 0:
                    break
                a = 1 / r
            if best is not None:
                out.append(mp.ldexp(best, e))
    return out


def trig_arguments():
    xs = sample(25, lambda: uniform(-mp.pi / 4, mp.pi / 4))
    xs += sample(6, lambda: random_sign(log_uniform(mp.mpf("1e-4000"), 1e-5)))
    xs += sample(30, lambda: uniform(-100, 100))
    xs += sample(30, lambda: random_sign(log_uniform(1, 2 ** 39)))
    xs += sample(25, lambda: random_sign(log_uniform(2 ** 39, mp.mpf("1e4000"))))
    xs += [E(k * mp.pi / 2) for k in range(1, 13)]
    xs += [random_sign(E(rng.randint(1, 10 ** 6) * mp.pi / 2)) for _ in range(30)]
    xs += [E(k * mp.pi / 2) for k in (10 ** 9 + 7, 10 ** 12 + 1, 2 ** 45 + 3, 10 ** 15 + 3, 10 ** 18 + 1)]
    xs += half_pi_convergents(range(-62, 300, 9))
    xs += [E(v) for v in (0, 355, -355, "1e22", "1e300", 2 ** 39, 2 ** 39 + 1, mp.pi / 4, -mp.pi / 4, MAX_EXT)]
    return xs


def sinpi_cases():
    xs = sample(70, lambda: uniform(-10, 10))
    for n in (0, 1, -1, 2, 3, -7, 10):
        xs += [E(n + random_sign(log_uniform(1e-18, 1e-3))) for _ in range(3)]
        xs += around(n, ulps=(1,)) if n else []
    for h in (0.5, -0.5, 1.5, 2.5, -3.5, 9.5):
        xs += around(h, ks=(20, 62), ulps=(1,))
    xs += sample(20, lambda: random_sign(log_uniform(10, 2 ** 64)))
    xs += sample(5, lambda: random_sign(log_uniform(2 ** 64, mp.mpf("1e4000"))))
    xs += [E(v) for v in (0, 0.25, -0.25, 0.75, "1e-4000", mp.ldexp(2 ** 63 + 1, -1), mp.ldexp(2 ** 64 - 1, -2),
                                2 ** 63 + 1, "1e30")]
    return [(x,) for x in xs]


def arctan_cases():
    xs = sample(100, lambda: random_sign(log_uniform(MIN_SUBNORMAL, MAX_EXT)))
    xs += sample(30, lambda: uniform(-4, 4))
    xs += around(1, ks=(10, 40, 63), ulps=(1,)) + around(-1, ks=(10, 40, 63), ulps=(1,))
    xs += [E(v) for v in (0, 1, -1, "1e-20", "1e20", 2 ** 64, MAX_EXT, -MAX_EXT, MIN_SUBNORMAL)]
    return [(x,) for x in xs]


def arctan2_cases():
    out = []
    for _ in range(110):
        r = log_uniform(1e-300, 1e300)
        ratio = log_uniform(1e-25, 1e25)
        out.append((random_sign(E(r * ratio)), random_sign(r)))
    for _ in range(30):
        out.append((uniform(-4, 4), uniform(-4, 4)))
    for _ in range(10):
        a = log_uniform(1e-10, 1e10)
        out.append((random_sign(a), random_sign(step(a, rng.randint(-5, 5)))))
    out += [(E(y), E(x)) for y, x in ((0, 1), (0, -1), (1, 0), (-1, 0), (1, 1), (-1, -1), (1, -1), (-1, 1),
                                      ("1e-4000", "1e4000"), ("1e4000", "-1e-4000"), (MIN_SUBNORMAL, -MAX_EXT),
                                      (-MAX_EXT, MIN_SUBNORMAL), ("1e-20", -1), ("-1e-20", -1))]
    return out


def arcsin_cases():
    xs = sample(80, lambda: uniform(-1, 1))
    xs += sample(20, lambda: random_sign(log_uniform(mp.mpf("1e-4900"), 1e-3)))
    xs += around(1, ks=(1, 3, 10, 25, 40, 55, 64), ulps=(1, 2, 3))[1::2]   # the side below 1
    xs += [-x for x in around(1, ks=(1, 3, 10, 25, 40, 55, 64), ulps=(1, 2, 3))[1::2]]
    xs += around(0.5, ks=(10, 63), ulps=(1,)) + around(-0.5, ks=(10, 63), ulps=(1,))
    xs += [E(v) for v in (0, 1, -1, 0.5, -0.5, "0.70710678118654752440", MIN_SUBNORMAL)]
    return [(x,) for x in xs]


def sinh_cosh_arguments():
    xs = sample(30, lambda: uniform(-11357.2, 11357.2))
    xs += sample(70, lambda: uniform(-30, 30))
    xs += sample(15, lambda: uniform(-2, 2))
    for c in (1, 23):
        xs += [random_sign(v) for v in around(c, ks=(20, 63), ulps=(1,))]
    xs += around(LN_MAX, ks=(30, 60), ulps=(1, 2))
    xs += [E(COSH_LIMIT - d) for d in (1e-3, 1e-6, 1e-10, 1e-14)]
    xs += [step(E(COSH_LIMIT), -i) for i in (1, 2, 3, 1000)]
    xs += sample(10, lambda: random_sign(uniform(11356.6, 11357.2)))
    xs += sample(8, lambda: random_sign(log_uniform(mp.mpf("1e-4900"), 1e-3)))
    xs += [E(v) for v in (0, 1, -1, 23, -23, "2.3e-10", "1e-9", "11357.2", "-11357.2")]
    return xs


def coshm1_cases():
    xs = sample(90, lambda: uniform(-5, 5))
    xs += sample(30, lambda: random_sign(log_uniform(mp.mpf("1e-2460"), 1e-2)))
    xs += around(1, ks=(20, 63), ulps=(1,)) + around(-1, ks=(20, 63), ulps=(1,))
    xs += [E(v) for v in (0, "1e-2470", "3e-10", 2 ** -32, 5, -5, 0.5)]
    return [(x,) for x in xs]


def all_cases():
    """(name, args, limit): limit cases may round to an infinity; other arguments whose result overflows
    are left out."""
    cases = []

    def add(name, arglist, limit=False):
        for args in arglist:
            cases.append((name, tuple(E(a) for a in args), limit))

    add("FpExp", exp_cases())
    add("FpExp10", exp10_cases())
    add("FpLn", log_cases(False))
    add("FpLog10", log_cases(True))
    add("FpSqrt", sqrt_cases())
    add("FpExpm1", expm1_cases())
    add("FpLn1p", ln1p_cases())
    add("FpLn1pmx", ln1pmx_cases())
    add("FpExpX2", expx2_cases())
    add("FpPower", power_cases())
    add("FpPower", POWER_LIMITS, limit=True)
    add("FpPowM1", powm1_cases())
    add("FpIntPower", intpower_cases())
    trig = [(x,) for x in trig_arguments()]
    add("FpSin", trig)
    add("FpCos", trig)
    add("FpTan", trig)
    add("FpSinPi", sinpi_cases())
    add("FpArcTan", arctan_cases())
    add("FpArcTan2", arctan2_cases())
    add("FpArcSin", arcsin_cases())
    add("FpArcCos", arcsin_cases())
    hyp = [(x,) for x in sinh_cosh_arguments()]
    add("FpSinh", hyp)
    add("FpCosh", hyp)
    add("FpCoshM1", coshm1_cases())
    return cases


def main():
    lines = [
        "# Generated by tools/gen_fp_reference.py; do not edit.",
        "# name\tx\ty\texpected: correctly rounded extended results at the exact extended arguments.",
    ]
    seen = set()
    counts = {}
    for name, args, limit in all_cases():
        key = (name,) + tuple(to_ext_hex(a) for a in args)
        if key in seen:
            continue
        seen.add(key)
        expected, _ = correctly_rounded(REFERENCE[name], args, MAX_PREC)
        if expected.endswith("inf") and not limit:
            continue
        cols = list(key[1:]) + (["-"] if len(args) == 1 else [])
        lines.append("\t".join([name] + cols + [expected]))
        counts[name] = counts.get(name, 0) + 1

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "core", "tests", "data",
                        "fp_reference.tsv")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")
    for name, n in counts.items():
        print("%-12s %4d" % (name, n))
    print("total        %4d" % sum(counts.values()))


if __name__ == "__main__":
    main()
