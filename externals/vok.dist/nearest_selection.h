// The k closest records of one pass over the store, and the bound of a
// radius: plain C++, free of host types. The pass hands its values over
// block by block, in store order (take); a heap of at most k entries keeps
// the closest seen so far, with the worst of them on top, so that most
// values cost one comparison with it and nothing is sorted but the k kept
// (finish).
//
// Values are compared as they leave the object: rounded to the type of the
// host's float atoms (Sent), so that values that go out equal keep store
// order. Closest is the smallest value for the distances and the largest
// for the similarities (largest_closest); a value that is not a number is
// never closer than a number, and values equally close keep store order.
// With a radius R > 0, only a value that counts enters: at most R for the
// distances, at least R for the similarities (never one that is not a
// number).
//
// Every block comes from Memory (allocate, resize and release of byte
// blocks). A selection whose bytes are all zero is empty and holds none:
// the host clears the object that holds it.
#ifndef VOK_DIST_NEAREST_SELECTION_H
#define VOK_DIST_NEAREST_SELECTION_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#if defined(__GNUC__) || defined(__clang__)
#define VOK_DIST_OUT_OF_LINE __attribute__((noinline))
#else
#define VOK_DIST_OUT_OF_LINE
#endif

namespace dist {

// A value as a float atom of type Sent holds it, rounded as IEEE rounding
// does: past the largest Sent by half a step or more, an infinity.
template <typename Sent>
inline double as_sent(double v) {
    typedef std::numeric_limits<Sent> L;
    const double top = (double)L::max();
    if (sizeof(Sent) >= sizeof(double) || !(std::fabs(v) > top)) {
        return (double)(Sent)v; // within the range, or not a number
    }
    const double half_step = std::ldexp(1.0, L::max_exponent - L::digits - 1);
    const double r = std::fabs(v) < top + half_step ? top : L::infinity();
    return v < 0 ? -r : r;
}

// Whether a value counts within radius (radius > 0; otherwise every value
// counts).
inline bool within_radius(double v, bool largest_closest, double radius) {
    if (!(radius > 0)) {
        return true;
    }
    return largest_closest ? v >= radius : v <= radius;
}

struct Neighbour {
    double value; // as sent
    long index;   // in the store
};

template <typename Sent, typename Memory>
struct NearestSelection {
    typedef std::numeric_limits<Sent> L;

    Neighbour *entries; // room of them; a heap while taking, sorted after finish
    long room;
    long size;
    long k;
    bool largest;  // the similarities: the largest is the closest
    bool bounded;  // a radius is in force
    double radius; // when bounded
    bool nan_top;  // the heap is full and its worst is not a number
    // While scan holds, only a value on the near side of edge (strictly
    // smaller for the distances, larger for the similarities) may enter:
    // the next value of Sent past the worst kept once the heap is full, or
    // past the radius until then.
    bool scan;
    double edge;
    double radius_edge; // when bounded; an infinity for none that helps

    // A pass of at most k records kept (k ≥ 1, no more than the store
    // holds), closest as the mode says. False when memory runs out.
    bool start(long keep, bool largest_closest, double r) {
        if (keep > room) {
            Neighbour *grown =
                (Neighbour *)Memory::resize(entries, (size_t)keep * sizeof(Neighbour));
            if (!grown) {
                return false;
            }
            entries = grown;
            room = keep;
        }
        size = 0;
        k = keep;
        largest = largest_closest;
        bounded = r > 0;
        radius = r;
        if (bounded) {
            // The farthest value of Sent that counts, and the next past it.
            const double rounded = as_sent<Sent>(r);
            const bool beyond = largest_closest ? rounded < r : rounded > r;
            const double last = beyond ? step(rounded, !largest_closest) : rounded;
            radius_edge = step(last, largest_closest);
        }
        state_changed();
        return true;
    }

    // The values of records first to first + n - 1. A call of its own, not
    // flattened into the pass that calls it: the pass's loops keep their
    // registers.
    VOK_DIST_OUT_OF_LINE void take(long first, const double *values, long n) {
        if (largest) {
            take_block<true>(first, values, n);
        } else {
            take_block<false>(first, values, n);
        }
    }

    // The records kept, closest first: entries[0] to entries[size - 1].
    long finish() {
        const bool l = largest;
        std::sort(entries, entries + size,
                  [l](const Neighbour &a, const Neighbour &b) { return closer(a, b, l); });
        return size;
    }

    void release() {
        Memory::release(entries);
        entries = nullptr;
        room = size = k = 0;
    }

    // Whether a is closer than b (a total order: b's index breaks a tie).
    static bool closer(const Neighbour &a, const Neighbour &b, bool largest_closest) {
        const bool an = std::isnan(a.value), bn = std::isnan(b.value);
        if (an != bn) {
            return bn;
        }
        if (!an && a.value != b.value) {
            return largest_closest ? a.value > b.value : a.value < b.value;
        }
        return a.index < b.index;
    }

  private:
    // Values are passed over kRun at a time while none is on the near side
    // of the edge: one test of each run's nearest, in vector registers.
    static constexpr long kRun = 32;

    // The next value of Sent past v, away from the closest (up for the
    // distances with down false...): down, the next below.
    static double step(double v, bool down) {
        return (double)std::nextafter((Sent)v, down ? -L::infinity() : L::infinity());
    }

    template <bool Largest>
    void take_block(long first, const double *values, long n) {
        long j = 0;
        while (j < n) {
            if (scan) {
                j = next_near<Largest>(values, j, n, edge);
                for (const long end = j + kRun < n ? j + kRun : n; j < end; ++j) {
                    take_one<Largest>(first + j, values[j]);
                }
                continue;
            }
            take_one<Largest>(first + j, values[j]);
            ++j;
        }
    }

    // From j on, the first run of kRun values that holds one on the near
    // side of e (or the last values, fewer than a run): the nearest of each
    // run in lanes of 4 (a value that is not a number is never the nearest).
    template <bool Largest>
    static long next_near(const double *values, long j, long n, double e) {
        for (; j + kRun <= n; j += kRun) {
            double lane[4] = {e, e, e, e};
            for (long i = 0; i < kRun; i += 4) {
                for (int l = 0; l < 4; ++l) {
                    const double v = values[j + i + l];
                    lane[l] = (Largest ? v > lane[l] : v < lane[l]) ? v : lane[l];
                }
            }
            if (lane[0] != e || lane[1] != e || lane[2] != e || lane[3] != e) {
                break;
            }
        }
        return j;
    }

    template <bool Largest>
    void take_one(long index, double value) {
        const double v = as_sent<Sent>(value);
        if (size == k && !nan_top) {
            // Only a value strictly closer than the worst kept displaces it
            // (an equal one comes later in store order); one that is not a
            // number never does.
            if (Largest ? v > entries[0].value : v < entries[0].value) {
                replace_top(v, index);
            }
            return;
        }
        if (bounded && !within_radius(v, Largest, radius)) {
            return;
        }
        if (size < k) {
            push(v, index);
        } else if (!std::isnan(v)) {
            replace_top(v, index); // the top is not a number
        }
    }

    bool worse(long a, long b) const { return closer(entries[b], entries[a], largest); }

    void push(double v, long index) {
        long i = size++;
        entries[i] = Neighbour{v, index};
        while (i > 0) {
            const long parent = (i - 1) / 2;
            if (!worse(i, parent)) {
                break;
            }
            std::swap(entries[i], entries[parent]);
            i = parent;
        }
        if (size == k) {
            state_changed();
        }
    }

    void replace_top(double v, long index) {
        entries[0] = Neighbour{v, index};
        long i = 0;
        for (;;) {
            const long l = 2 * i + 1, r = l + 1;
            long w = i;
            if (l < size && worse(l, w)) {
                w = l;
            }
            if (r < size && worse(r, w)) {
                w = r;
            }
            if (w == i) {
                break;
            }
            std::swap(entries[i], entries[w]);
            i = w;
        }
        state_changed();
    }

    void state_changed() {
        nan_top = size == k && std::isnan(entries[0].value);
        if (size == k) {
            edge = nan_top ? 0.0 : step(entries[0].value, largest);
            scan = !nan_top && std::isfinite(edge);
        } else {
            edge = bounded ? radius_edge : 0.0;
            scan = bounded && std::isfinite(edge);
        }
    }
};

} // namespace dist

#endif
