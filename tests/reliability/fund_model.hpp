// A model of vok.fund as a patch sees it: the attributes, the note bounds
// they give and the last fundamental, and the estimate that each list should
// give. Used by the fuzz harness and the memory-fault sweep.
#ifndef RELIABILITY_FUND_MODEL_HPP
#define RELIABILITY_FUND_MODEL_HPP

#include "host_api.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace reliability {

inline bool is_number(const t_atom &a) {
    return a.a_type == A_LONG || a.a_type == A_FLOAT;
}

class FundModel {
  public:
    double grid = 1.0, freqmin = 20.0, freqmax = 22050.0;
    double midimin = 0.0, midimax = 127.0, last_fund = 0.0;
    // A grid that is not a finite number has no rule here: the model reads
    // the object's grid back, and a note bound derived before that is unknown
    // until it is set again.
    bool grid_known = true, midimin_known = true, midimax_known = true;
    bool bounds_known() const { return midimin_known && midimax_known; }

    double ftom_grid(double f) const {
        double m = std::log(f * (1.0 / 440.0)) * 17.31234050465299 + 69;
        int32_t k = (int32_t)(m / grid + 0.5);
        return grid * k;
    }

    // The pair's candidate for divisor h; -inf for a frequency without a
    // logarithm, which lies below every bound.
    double candidate(const t_atom &freq, int h) const {
        if (!is_number(freq)) {
            return 0.0;
        }
        float f = atom_getfloat(&freq);
        float fh = f / (float)h;
        if (!(fh > 0) || std::isinf(fh)) {
            return -INFINITY;
        }
        return ftom_grid((double)fh);
    }

    void estimate(const std::vector<t_atom> &atoms, float &note, float &score) {
        size_t pairs = atoms.size() < 2 ? 0 : std::min<size_t>(atoms.size() / 2, 63);
        std::vector<double> scores(508, 0.0);
        for (size_t p = 0; p < pairs; ++p) {
            const t_atom &freq = atoms[2 * p], &amp = atoms[2 * p + 1];
            for (int h = 1; h <= 7; ++h) {
                double v = candidate(freq, h);
                if (midimin <= v && v <= midimax && is_number(amp)) {
                    long bin = (long)(v * 4 + 0.5);
                    if (bin < 508) {
                        scores[bin] += (double)atom_getfloat(&amp);
                    }
                }
            }
        }
        double best = -1.0;
        long best_bin = -1;
        for (long k = 0; k < 508; ++k) {
            if (scores[k] > best) {
                best = scores[k];
                best_bin = k;
            }
        }
        double n = best_bin * 0.25;
        if (midimin <= n && n <= midimax) {
            note = (float)n;
            score = (float)scores[best_bin];
            last_fund = n;
        } else {
            note = (float)last_fund;
            score = 0.0f;
        }
    }

    void create(const std::vector<t_atom> &args) {
        size_t i = 0;
        while (i < args.size() && !is_attribute_word(args[i])) {
            ++i;
        }
        while (i < args.size()) {
            std::string name = args[i].a_w.w_sym->s_name + 1;
            size_t j = i + 1;
            while (j < args.size() && !is_attribute_word(args[j])) {
                ++j;
            }
            set(name, std::vector<t_atom>(args.begin() + i + 1, args.begin() + j));
            i = j;
        }
    }

    // A setting by the rules of the class's setters.
    void set(const std::string &name, const std::vector<t_atom> &v) {
        if (v.empty() || (name != "grid" && name != "freqmin" && name != "freqmax")) {
            return;
        }
        double value = atom_getfloat(&v[0]);
        if (name == "grid") {
            double a = std::fabs(value);
            if (!std::isfinite(a)) {
                grid_known = false;
                return;
            }
            double r = std::fmod(a, 1.0);
            int q = (int)(r * 4 + 0.5);
            grid = q == 0 ? 1.0 : q * 0.25;
            grid_known = true;
        } else if (name == "freqmin") {
            freqmin = !(value > 20) ? 20.0 : freqmax > value ? value : freqmax;
            midimin = ftom_grid(freqmin);
            midimin_known = grid_known;
        } else {
            freqmax = !(value > freqmin) ? freqmin : value < 22050 ? value : 22050.0;
            midimax = ftom_grid(freqmax);
            midimax_known = grid_known;
        }
    }

  private:
    static bool is_attribute_word(const t_atom &a) {
        return a.a_type == A_SYM && a.a_w.w_sym->s_name[0] == '@';
    }
};

} // namespace reliability

#endif
