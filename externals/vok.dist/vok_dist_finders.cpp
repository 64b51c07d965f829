// The two finders, run on each record right after its measure: each picks the
// closest record by its dist (the smallest for the distances, the largest for
// the similarities) and keeps the smallest and largest value of the pass.
//
// The start of the search is told by the object's search state, never by the
// key in best_key, so a record stored under the key "none" is a record like
// any other. Comparisons are strict, so of equal values the first in store
// order stays the closest. A value that is not a number is passed over: it
// becomes the closest only as the first of a pass in which no record has a
// number, and it never enters min_dist or max_dist while a number does.
#include "vok_dist.h"

#include <cmath>

// Each record's value as an atom for the middle outlet, in store order; the
// caller makes room for every record of the pass.
static inline void vok_dist_gather(t_a_list *r, t_vok_dist *x) {
    if (x->dist_out) {
        atom_setfloat(x->dist_out + x->dist_out_count++, r->dist);
    }
}

static inline void vok_dist_take_first(t_a_list *r, t_vok_dist *x, double d) {
    x->best_key = r->key;
    x->min_dist = d;
    x->max_dist = d;
}

// Whether the finder is done with this record before comparing: true for the
// first record of the pass, for a value that is not a number, and for the
// first number after values that were not.
static inline bool vok_dist_search_step(t_a_list *r, t_vok_dist *x, double d) {
    if (x->search == VOK_DIST_SEARCH_START) {
        vok_dist_take_first(r, x, d);
        x->search = std::isnan(d) ? VOK_DIST_SEARCH_NAN_ONLY : VOK_DIST_SEARCH_NUMBER;
        return true;
    }
    if (std::isnan(d)) {
        return true;
    }
    if (x->search == VOK_DIST_SEARCH_NAN_ONLY) {
        vok_dist_take_first(r, x, d);
        x->search = VOK_DIST_SEARCH_NUMBER;
        return true;
    }
    return false;
}

void a_list_find_minmax_minkey(t_a_list *r, t_vok_dist *x) {
    vok_dist_gather(r, x);
    const double d = r->dist;
    if (vok_dist_search_step(r, x, d)) {
        return;
    }
    if (d < x->min_dist) {
        x->best_key = r->key;
        x->min_dist = d;
    }
    if (d > x->max_dist) {
        x->max_dist = d;
    }
}

void a_list_find_minmax_maxkey(t_a_list *r, t_vok_dist *x) {
    vok_dist_gather(r, x);
    const double d = r->dist;
    if (vok_dist_search_step(r, x, d)) {
        return;
    }
    if (d < x->min_dist) {
        x->min_dist = d;
    }
    if (d > x->max_dist) {
        x->best_key = r->key;
        x->max_dist = d;
    }
}
