#include "vok_fund_estimate.h"

#include <cmath>
#include <cstdint>

double vok_fund_note_on_grid(double f, double grid, double inv_ref) {
    // Zero, negatives, NaN and infinities have no logarithm and would make k
    // a value that no integer holds; so does a frequency so small that its
    // ratio to the reference underflows to zero.
    double ratio = f * inv_ref;
    if (!(ratio > 0.0) || std::isinf(ratio)) {
        return -HUGE_VAL;
    }
    double m = std::log(ratio) * VOK_FUND_SEMITONES_PER_LOG + 69.0;
    // Any positive finite double lies within some 13000 semitones of note 69,
    // so on a grid of 0.25 or more k fits in 32 bits.
    double k = m / grid + 0.5;
    return grid * (int32_t)k;
}

void vok_fund_candidates(float f, double grid, double inv_ref,
                         double candidates[VOK_FUND_DIVISORS]) {
    for (int h = 1; h <= VOK_FUND_DIVISORS; ++h) {
        float fh = f / (float)h;
        candidates[h - 1] = vok_fund_note_on_grid((double)fh, grid, inv_ref);
    }
}

void vok_fund_vote(double *scores, const double *candidates, long count, double amplitude,
                   double midimin, double midimax) {
    for (long i = 0; i < count; ++i) {
        double v = candidates[i];
        if (!(midimin <= v && v <= midimax)) {
            continue;
        }
        double b = v * VOK_FUND_BINS_PER_NOTE + 0.5;
        // trunc(b) is a bin of the table exactly when -1 < b < VOK_FUND_BINS.
        if (!(b > -1.0 && b < VOK_FUND_BINS)) {
            continue;
        }
        scores[(long)b] += amplitude;
    }
}

long vok_fund_best_bin(const double *scores, long nbins) {
    double best = -1.0;
    long best_bin = -1;
    for (long k = 0; k < nbins; ++k) {
        if (scores[k] > best) {
            best = scores[k];
            best_bin = k;
        }
    }
    return best_bin;
}

double vok_fund_grid_step(double value, double current) {
    double r = std::fmod(std::fabs(value), 1.0);
    if (std::isnan(r)) {
        return current;
    }
    int q = (int)(r * 4.0 + 0.5);
    return q == 0 ? 1.0 : q * 0.25;
}
