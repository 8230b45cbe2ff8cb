"""Exact text of x87 80-bit extended values, shared by the generators in this folder.

to_ext_hex(x) rounds an mpmath number to the nearest extended value (64-bit significand, ties to even,
subnormals below 2^-16382 on the 2^-16445 grid, infinity above the largest finite value) and writes it as a
C hexadecimal floating literal without suffix, e.g. 0x8000000000000000p-63 for 1.0, which both the C++
compiler and strtold read exactly.

The reference generators also share the helpers below: exact extended arguments (E, step, around, and an
ExtSampler drawing random ones from a seeded generator) and correctly_rounded, which evaluates a function at
doubling working precisions until its extended rounding settles.
"""

import mpmath as mp

MIN_EXP = -16445          # exponent of the smallest subnormal
MAX_EXP = 16384           # 2^16384 and above round to infinity


def round_ext(x):
    """Returns (sign, M, e) with |value| = M*2^e, M < 2^64, or None for infinity; x must be finite."""
    x = mp.mpf(x)
    if x == 0:
        return (1 if mp.sign(x) < 0 else 0, 0, 0)
    sign = 1 if x < 0 else 0
    a = abs(x)
    _, e2 = mp.frexp(a)                       # a = m*2^e2, 0.5 <= m < 1
    e = max(e2 - 64, MIN_EXP)
    M = int(mp.nint(mp.ldexp(a, -e)))         # nint rounds ties to even
    if M == 2 ** 64:
        M, e = 2 ** 63, e + 1
    if M * mp.mpf(2) ** e >= mp.mpf(2) ** MAX_EXP:
        return None
    return (sign, M, e)


def to_ext_hex(x):
    x = mp.mpf(x)
    if mp.isnan(x):
        return "nan"
    if mp.isinf(x):
        return "-inf" if x < 0 else "inf"
    r = round_ext(x)
    if r is None:
        return "-inf" if x < 0 else "inf"
    sign, M, e = r
    return ("-" if sign else "") + "0x%xp%d" % (M, e)


def ext_value(x):
    """The extended value nearest x, as an exact mpmath number."""
    r = round_ext(x)
    if r is None:
        return mp.inf if x > 0 else -mp.inf
    sign, M, e = r
    v = mp.ldexp(mp.mpf(M), e)
    return -v if sign else v


# ---- Arguments: every helper returns an exact extended value. ----

def E(v):
    return ext_value(mp.mpf(v))


def step(v, i):
    """The extended value i units in the last place away from the extended value v."""
    _, _, e = round_ext(v)
    return E(v + i * mp.ldexp(1, e))


def around(c, ks=(), ulps=()):
    """Points on both sides of c: c*(1 +- 2^-k) and c +- i ulps of the extended value nearest c."""
    c = E(c)
    out = []
    for k in ks:
        out += [E(c * (1 + mp.ldexp(1, -k))), E(c * (1 - mp.ldexp(1, -k)))]
    for i in ulps:
        out += [step(c, i), step(c, -i)]
    return out


def sample(n, gen):
    return [gen() for _ in range(n)]


class ExtSampler:
    """Random exact extended values drawn from one random.Random, so that a fixed seed gives the same file."""

    def __init__(self, rng):
        self.rng = rng

    def frac(self):
        """Uniform in [0, 1) with a full 64-bit significand."""
        return mp.ldexp(self.rng.getrandbits(64), -64)

    def uniform(self, lo, hi):
        return E(mp.mpf(lo) + (mp.mpf(hi) - mp.mpf(lo)) * self.frac())

    def log_uniform(self, lo, hi):
        """Magnitudes spread evenly over the exponents between lo > 0 and hi."""
        a, b = mp.log(mp.mpf(lo)), mp.log(mp.mpf(hi))
        return E(mp.exp(a + (b - a) * self.frac()))

    def random_sign(self, v):
        return v if self.rng.random() < 0.5 else -v


# ---- Results. ----

def correctly_rounded(f, args, max_prec):
    """(hex, value): the extended value nearest f(*args) as to_ext_hex writes it, confirmed at two working
    precisions (from 256 bits, doubling up to max_prec), and f(*args) at the higher of the two."""
    prec = 256
    while True:
        with mp.workprec(prec):
            low_hex = to_ext_hex(f(*args))
        with mp.workprec(2 * prec):
            high = f(*args)
            high_hex = to_ext_hex(high)
        if low_hex == high_hex:
            return high_hex, high
        prec *= 2
        if prec > max_prec:
            raise RuntimeError("no agreement for %r" % (args,))
