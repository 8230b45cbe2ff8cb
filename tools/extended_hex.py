"""Exact text of x87 80-bit extended values, shared by the generators in this folder.

to_ext_hex(x) rounds an mpmath number to the nearest extended value (64-bit significand, ties to even,
subnormals below 2^-16382 on the 2^-16445 grid, infinity above the largest finite value) and writes it as a
C hexadecimal floating literal without suffix, e.g. 0x8000000000000000p-63 for 1.0, which both the C++
compiler and strtold read exactly.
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
