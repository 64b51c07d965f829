// The Minkowsky roots of four sums at once, in vectors of four doubles
// (row_sums.h), without a pow per record: a square root for order 2, a cube
// root for 3, two square roots for 4, and for higher orders an exponential
// of a logarithm, each to within a few units of the double's last place.
//
// Every root here is of a positive normal number x = 2^e m, m in [1, 2):
// with e = p q + r, 0 <= r < p, the p-th root is 2^q times the p-th root of
// 2^r m, whose argument stays within [1, 2^p), so that the result keeps
// the precision of the double over the whole range. Lanes that are not
// positive normal numbers give arbitrary values: the caller takes those
// records the long way (distance_measures.h).
#ifndef VOK_DIST_VECTOR_ROOTS_H
#define VOK_DIST_VECTOR_ROOTS_H

#include "row_sums.h"

#include <cfloat>
#include <cstdint>

namespace dist {

VOK_DIST_VECTOR_FN FourBits bits_of(uint64_t v) {
    return FourBits{v, v, v, v};
}

// Where a lane of a comparison is true: 1.0 in that lane, else 0.0.
VOK_DIST_VECTOR_FN Four ones_where(FourBits mask) {
    return (Four)(mask & (FourBits)four_of(1.0));
}

// floor(y) for |y| < 2^51: rounded to the nearest integer by the 2^52 shift,
// one less where that went up.
VOK_DIST_VECTOR_FN Four floor_four(Four y) {
    const Four shift = four_of(0x1.8p52);
    const Four t = (y + shift) - shift;
    return t - ones_where((FourBits)(t > y));
}

// 2^k for integer-valued k with 2^k normal: the exponent field made directly.
VOK_DIST_VECTOR_FN Four power_of_two(Four k) {
    const Four biased = k + four_of(1023.0 + 0x1.8p52);
    return (Four)((FourBits)biased << 52);
}

// x = 2^e m for positive normal x: e exact as a double, m in [1, 2).
VOK_DIST_VECTOR_FN void split_exponent(Four x, Four &e, Four &m) {
    const FourBits b = (FourBits)x;
    const FourBits biased = (b >> 52) | (FourBits)four_of(0x1p52);
    e = (Four)biased - four_of(0x1p52 + 1023.0);
    m = (Four)((b & bits_of(0x000fffffffffffffull)) | (FourBits)four_of(1.0));
}

// e = p q + r with 0 <= r < p, for integer-valued e and p >= 1.
VOK_DIST_VECTOR_FN void divide_exponent(Four e, double p, double p_inv, Four &q, Four &r) {
    const Four pp = four_of(p);
    q = floor_four(e * four_of(p_inv));
    r = e - q * pp;
    // The product with the rounded 1 / p may land one off either way.
    const Four over = ones_where((FourBits)(r >= pp)), under = ones_where((FourBits)(r < 0.0));
    q += over - under;
    r += (under - over) * pp;
}

// The cube roots: with e = 3 q + r, q is the integer nearest (e - 1) / 3,
// which e / 3 with the rounded 1 / 3 gives to within 10^-13 over the whole
// range of e, and y = 2^r m lies in [1, 8). A polynomial of degree 6 in m
// (relative error below 6e-7, in Estrin's order for a short chain) times
// 2^(r/3) (a quadratic in r through 1, 2^(1/3) and 2^(2/3)) is the first
// guess, then one step of Halley's iteration, which triples the digits.
VOK_DIST_VECTOR_FN Four cube_roots(Four x) {
    Four e, m;
    split_exponent(x, e, m);
    const Four shift = four_of(0x1.8p52);
    const Four q = ((e * (1.0 / 3.0) - 1.0 / 3.0) + shift) - shift;
    const Four r = e - 3.0 * q;
    const Four y = m * power_of_two(r);
    const Four m2 = m * m, m4 = m2 * m2;
    const Four low = four_of(0.9435717490122691) * m + 0.4487419187375994;
    const Four mid = four_of(0.37568740093017183) * m + -0.6552264647963773;
    const Four high =
        (four_of(-0.002728721953927984) * m2 + 0.02967536764242107 * m) + -0.13972072860741305;
    Four t = (low + m2 * mid) + m4 * high;
    // 1 + r (a + b r): 1.2599210498948732 at r = 1, 1.5874010519681994 at 2.
    const double b = (1.5874010519681994 - 2.0 * 1.2599210498948732 + 1.0) / 2.0;
    const double a = 1.2599210498948732 - 1.0 - b;
    t *= (r * b + a) * r + 1.0;
    const Four t3 = t * t * t;
    t = t * (t3 + 2.0 * y) / (2.0 * t3 + y);
    return t * power_of_two(q);
}

// log(m) for m in [1, 2): m halved above sqrt(2), with the halving
// returned in h (1.0 or 0.0), then log(m) = 2 atanh(s), s = (m - 1) / (m + 1),
// |s| < 0.172, by its series to s^19.
VOK_DIST_VECTOR_FN Four log_mantissa(Four m, Four &h) {
    h = ones_where((FourBits)(m > 1.4142135623730951));
    m *= four_of(1.0) - four_of(0.5) * h;
    const Four s = (m - 1.0) / (m + 1.0), z = s * s;
    Four w = four_of(1.0 / 19);
    w = w * z + 1.0 / 17;
    w = w * z + 1.0 / 15;
    w = w * z + 1.0 / 13;
    w = w * z + 1.0 / 11;
    w = w * z + 1.0 / 9;
    w = w * z + 1.0 / 7;
    w = w * z + 1.0 / 5;
    w = w * z + 1.0 / 3;
    const Four s2 = s + s;
    return s2 * (w * z) + s2;
}

// exp(t) for t in [-0.35, 0.78]: by ln 2 above ln 2 / 2 (k, 1.0 or 0.0,
// returned), then its series to u^13 for |u| < 0.35.
VOK_DIST_VECTOR_FN Four exp_reduced(Four t, Four &k) {
    const double ln2_hi = 0x1.62e42fefa39efp-1, ln2_lo = 0x1.abc9e3b39803fp-56;
    k = ones_where((FourBits)(t > 0.34657359027997264));
    const Four u = (t - k * ln2_hi) - k * ln2_lo;
    Four w = four_of(1.0 / 6227020800.0);
    w = w * u + 1.0 / 479001600.0;
    w = w * u + 1.0 / 39916800.0;
    w = w * u + 1.0 / 3628800.0;
    w = w * u + 1.0 / 362880.0;
    w = w * u + 1.0 / 40320.0;
    w = w * u + 1.0 / 5040.0;
    w = w * u + 1.0 / 720.0;
    w = w * u + 1.0 / 120.0;
    w = w * u + 1.0 / 24.0;
    w = w * u + 1.0 / 6.0;
    w = w * u + 0.5;
    w = w * u + 1.0;
    return w * u + 1.0;
}

// The p-th roots for p >= 2: 2^q exp((r ln 2 + log m) / p), the argument of
// exp within [-0.35 / p, ln 2 + 0.35 / p].
VOK_DIST_VECTOR_FN Four general_roots(Four x, int32_t p) {
    const double pd = (double)p, p_inv = 1.0 / pd;
    Four e, m, q, r, h, k;
    split_exponent(x, e, m);
    divide_exponent(e, pd, p_inv, q, r);
    const Four l = log_mantissa(m, h);
    const Four t = ((r + h) * 0.6931471805599453 + l) / pd;
    const Four v = exp_reduced(t, k);
    return v * power_of_two(q + k);
}

// Whether every lane is a positive normal number.
VOK_DIST_VECTOR_FN bool all_normal(Four x) {
    const FourBits ok = (FourBits)(x >= DBL_MIN) & (FourBits)(x <= DBL_MAX);
    return (ok[0] & ok[1] & ok[2] & ok[3]) != 0;
}

// The p-th roots of four sums of p-th powers, p >= 1: order 1 is the sum
// itself, 2 a square root, 4 two; 3 the cube roots; higher orders above.
VOK_DIST_VECTOR_FN Four minkowsky_roots(Four x, int32_t p) {
    switch (p) {
    case 1:
        return x;
    case 2:
        return Four{__builtin_sqrt(x[0]), __builtin_sqrt(x[1]), __builtin_sqrt(x[2]),
                    __builtin_sqrt(x[3])};
    case 3:
        return cube_roots(x);
    case 4: {
        const Four s = {__builtin_sqrt(x[0]), __builtin_sqrt(x[1]), __builtin_sqrt(x[2]),
                        __builtin_sqrt(x[3])};
        return Four{__builtin_sqrt(s[0]), __builtin_sqrt(s[1]), __builtin_sqrt(s[2]),
                    __builtin_sqrt(s[3])};
    }
    default:
        return general_roots(x, p);
    }
}

} // namespace dist

#endif
