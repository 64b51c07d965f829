// A model of vok.fund as a patch sees it: the attributes, the note bounds
// they give and the last fundamental, and the estimate that each list should
// give, worked out plainly and apart from the class's code: notes by
// 69 + 12 log2(f / 440), votes gathered per note in a map, the winner found
// by walking the notes upward; the share of the votes that the winner took,
// the runners-up, and the note refined off the grid by the mean of the exact
// notes that voted for it. Used by the fuzz harness and the memory-fault
// sweep.
//
// Where the object's conversion (a fixed factor for 12 / ln 2) and this one
// could round a note to different grid steps, the note is not sure: an
// estimate that depends on one is not checked exactly, and a bound set from
// one is read back from the object.
#ifndef RELIABILITY_FUND_MODEL_HPP
#define RELIABILITY_FUND_MODEL_HPP

#include "host_api.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace reliability {

inline bool is_number(const t_atom &a) {
    return a.a_type == A_LONG || a.a_type == A_FLOAT;
}

// A number as the object reads frequencies, amplitudes and settings: in
// single precision, rounded as IEEE rounding does (beyond the largest float
// by half a unit in its last place, an infinity), whatever the atoms' width.
inline float single_of(const t_atom &a) {
    const double v = atom_getfloat(&a);
    const double top = FLT_MAX, past = top + std::ldexp(1.0, 103);
    if (std::isnan(v) || std::fabs(v) <= top)
        return float(v);
    return float(std::copysign(std::fabs(v) >= past ? HUGE_VAL : top, v));
}

// What one list gives: the note and its score, the quality, and the
// runners-up as (note, score) pairs.
struct FundEstimate {
    double note = 0, score = 0, quality = 0;
    // False when the votes cast cancel to within their rounding: the sign of
    // their sum, and so the quality (0, or 1 past the clip), depends on the
    // order of the additions, which nothing fixes.
    bool quality_sure = true;
    std::vector<std::pair<double, double>> runners_up;
};

class FundModel {
  public:
    double grid = 1.0, freqmin = 20.0, freqmax = 22050.0;
    double midimin = 0.0, midimax = 127.0, last_fund = 0.0;
    int harmonics = 7, refine = 0, candidates = 0;
    double ampmin = 0.0, rolloff = 0.0;
    // A grid that is not a finite number has no rule here: the model reads
    // the object's grid back, and a note bound derived before that is unknown
    // until it is set again (or read back).
    bool grid_known = true, midimin_known = true, midimax_known = true;
    bool bounds_known() const { return midimin_known && midimax_known; }

    // The note of a frequency on the grid: the step nearest to it, a half
    // going up; below minus half a step the count of steps is cut toward
    // zero, as the object's integer conversion does. *sure false when the
    // note lies so near the middle between two steps that the object's own
    // conversion may take the other one.
    double note_on_grid(double hz, bool *sure) const {
        double note = 69.0 + 12.0 * std::log2(hz / 440.0);
        double steps = note / grid + 0.5;
        if (std::fabs(steps - std::nearbyint(steps)) < 1e-6)
            *sure = false;
        return grid * std::trunc(steps);
    }

    // The estimate of a list, as the doubles the object puts into its float
    // atoms: false when it cannot be told for sure. With refine on, the note
    // is only near what the object sends (the two logarithms differ in the
    // last places), and so is the quality always.
    bool estimate(const std::vector<t_atom> &atoms, double &note, double &score) {
        FundEstimate e;
        bool sure = estimate(atoms, e);
        note = e.note;
        score = e.score;
        return sure;
    }

    bool estimate(const std::vector<t_atom> &atoms, FundEstimate &out) {
        const size_t pairs = atoms.size() < 2 ? 0 : std::min<size_t>(atoms.size() / 2, 63);
        bool sure = true;
        std::map<long, double> votes; // quarter steps of a note -> amplitude
        // Each positive vote with the exact note it came from, by bin.
        std::map<long, std::vector<std::pair<double, double>>> voters;
        double cast = 0.0, magnitude = 0.0;
        for (size_t p = 0; p < pairs; ++p) {
            const t_atom &freq = atoms[2 * p], &amp = atoms[2 * p + 1];
            if (!is_number(amp))
                continue;
            const double a = double(single_of(amp));
            if (ampmin > 0 && !(a >= ampmin))
                continue; // below the floor
            for (int h = 1; h <= harmonics; ++h) {
                double v, exact = 0.0;
                if (!is_number(freq)) {
                    v = 0.0; // the note of a frequency that is no number
                } else {
                    float f = single_of(freq);
                    float fh = f / float(h);
                    if (!(fh > 0) || std::isinf(fh))
                        continue; // no logarithm: below every bound
                    v = note_on_grid(double(fh), &sure);
                    exact = 69.0 + 12.0 * std::log2(double(fh) / 440.0);
                }
                if (v < midimin || v > midimax)
                    continue;
                long quarter = std::lround(v * 4);
                if (quarter >= 508)
                    continue; // note 127 and above: past the table
                const double vote = a * std::pow(double(h), -rolloff);
                votes[quarter] += vote;
                cast += vote;
                magnitude += std::fabs(vote);
                if (vote > 0)
                    voters[quarter].push_back({vote, exact});
            }
        }
        // The most voted note, the lowest of equals; a note without votes
        // has 0, so with no vote above 0 the lowest such note wins.
        long best = -1;
        double best_score = -1.0;
        for (long q = 0; q < 508; ++q) {
            auto it = votes.find(q);
            double s = it == votes.end() ? 0.0 : it->second;
            if (s > best_score) {
                best_score = s;
                best = q;
            }
        }
        double n = best * 0.25;
        out = FundEstimate();
        if (midimin <= n && n <= midimax) {
            if (refine) {
                double weight = 0, moment = 0;
                for (const auto &v : voters[best]) {
                    weight += v.first;
                    moment += v.first * v.second;
                }
                if (weight > 0 && std::isfinite(moment / weight))
                    n = moment / weight;
            }
            out.note = n;
            out.score = best_score;
            last_fund = n;
            double q = cast > 0 ? best_score / cast : 0.0;
            out.quality = q > 0 ? std::min(q, 1.0) : 0.0;
            out.quality_sure = !(std::fabs(cast) <= 1e-9 * magnitude) || magnitude == 0.0;
            // Every other note with a positive score, best first, the lower
            // of equals first.
            std::vector<std::pair<double, long>> others;
            for (const auto &v : votes) {
                if (v.first != best && v.second > 0)
                    others.push_back({v.second, v.first});
            }
            std::stable_sort(others.begin(), others.end(),
                             [](const std::pair<double, long> &x,
                                const std::pair<double, long> &y) { return x.first > y.first; });
            for (size_t i = 0; i < others.size() && i < size_t(candidates); ++i) {
                out.runners_up.push_back({others[i].second * 0.25, others[i].first});
            }
        } else {
            out.note = last_fund;
        }
        return sure;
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
        if (v.empty()) {
            return;
        }
        // Single precision, as the setters read it.
        double value = single_of(v[0]);
        if (name == "harmonics" || name == "ampmin" || name == "rolloff" || name == "refine" ||
            name == "candidates") {
            if (std::isnan(value))
                return;
            auto clamp = [value](double lo, double hi) {
                return std::max(lo, std::min(hi, value));
            };
            if (name == "harmonics")
                harmonics = int(clamp(1, 16));
            else if (name == "ampmin")
                ampmin = clamp(0, HUGE_VAL);
            else if (name == "rolloff")
                rolloff = clamp(0, 4);
            else if (name == "refine")
                refine = int(clamp(0, 1));
            else
                candidates = int(clamp(0, 16));
            return;
        }
        if (name != "grid" && name != "freqmin" && name != "freqmax") {
            return;
        }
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
            bool sure = true;
            midimin = note_on_grid(freqmin, &sure);
            midimin_known = grid_known && sure;
        } else {
            freqmax = !(value > freqmin) ? freqmin : value < 22050 ? value : 22050.0;
            bool sure = true;
            midimax = note_on_grid(freqmax, &sure);
            midimax_known = grid_known && sure;
        }
    }

  private:
    static bool is_attribute_word(const t_atom &a) {
        return a.a_type == A_SYM && a.a_w.w_sym->s_name[0] == '@';
    }
};

} // namespace reliability

#endif
