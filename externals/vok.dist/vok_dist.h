// vok.dist: keeps a store of keyed reference lists and, for every list that
// arrives at its left inlet, sends the value of the chosen measure against
// each stored list (middle outlet, in store order) and then the key of the
// closest one (left outlet). The right inlet takes the keyed lists; the right
// outlet sends the list of stored keys.
//
// The procedures fall into one file each: the store (vok_dist_store.cpp), its
// key index with the comparison of keys (vok_dist_key_index.cpp), the
// measures (vok_dist_measures.cpp over the kernels of distance_kernels.h),
// the finders (vok_dist_finders.cpp), the matching (vok_dist_list.cpp) and
// the class itself (vok_dist.cpp).
#ifndef VOK_DIST_H
#define VOK_DIST_H

#include "ext.h"
#include "ext_obex.h"
#include "vok_dist_key_index.h"

// One stored keyed list. sum, sum_sq and norm always describe values: they
// are recomputed whenever the values are set, so that a measure needs one
// pass over the values of each record and nothing more.
typedef struct _a_list {
    t_atom key;     // an int (stored by "list") or a symbol (stored by "anything")
    t_int32 count;  // number of values, 0 or more
    double *values; // count doubles, owned by the record; null when count is 0
    double sum;
    double sum_sq;
    double norm; // square root of sum_sq
    double dist; // this record's value of the last measure against the input
} t_a_list;

// How far the search for the closest record has come in the current pass. It
// is tracked apart from best_key, so that any key, "none" among them, is an
// ordinary key, and a value that is not a number never holds the best place
// while another record has one.
enum {
    VOK_DIST_SEARCH_START = 0,    // no record seen yet
    VOK_DIST_SEARCH_NAN_ONLY = 1, // only values that are not numbers so far
    VOK_DIST_SEARCH_NUMBER = 2    // best_key, min_dist and max_dist hold numbers
};

typedef struct _vok_dist {
    t_object ob;
    long in;              // inlet number slot of the proxy; read through proxy_getinlet only
    void *proxy;          // makes the right inlet
    t_int32 mode;         // 0 euclidian, 1 minkowsky, 2 cosine, 3 covariance, 4 kullback-liebler
    t_int32 order;        // Minkowsky order, at least 1
    double order_inv;     // 1 / order, kept in step by the order setter
    t_int32 input_count;  // never more than input_values holds
    double *input_values; // the last input list, owned; null until the first input
    double input_sum;
    double input_sum_sq;
    double input_norm;
    t_atom best_key;     // key of the closest record of the last search
    double min_dist;     // smallest value of the last search (values that are numbers)
    double max_dist;     // largest value of the last search (values that are numbers)
    t_int32 append;      // attribute "append": every keyed list makes a new record
    t_int32 quiet;       // attribute "quiet": no key list after a new record
    t_linklist *store;   // of t_a_list, in the order of insertion; the list releases
                         // each record's block, the store's procedures its values
    t_outlet *out_key;   // left
    t_outlet *out_dist;  // middle
    t_outlet *out_dump;  // right
    t_int32 search;      // VOK_DIST_SEARCH_*, for the pass that runs
    t_atom *dist_out;    // while the finder runs: where each record's value goes, or null
    long dist_out_count; // values written to dist_out so far
    // Where the first record under each key stands in store.
    t_vok_dist_key_index key_index;
} t_vok_dist;

extern t_class *vok_dist_class;

extern t_symbol *_sym_vok_dist_none;
extern t_symbol *_sym_vok_dist_order;
extern t_symbol *_sym_vok_dist_keys;
extern t_symbol *_sym_vok_dist_mode;
extern t_symbol *_sym_vok_dist_euclidian;
extern t_symbol *_sym_vok_dist_minkowsky;
extern t_symbol *_sym_vok_dist_cosine;
extern t_symbol *_sym_vok_dist_covariance;
extern t_symbol *_sym_vok_dist_kullback_liebler;

// Reads count atoms as doubles into values, with their sum and the sum of
// their squares: what a record and the input both keep of their values.
inline void vok_dist_read_values(const t_atom *atoms, t_int32 count, double *values, double *sum,
                                 double *sum_sq) {
    double s = 0.0, sq = 0.0;
    for (t_int32 i = 0; i < count; ++i) {
        const double v = atom_getfloat(atoms + i);
        values[i] = v;
        s += v;
        sq += v * v;
    }
    *sum = s;
    *sum_sq = sq;
}

// The report for every allocation that fails while storing or matching.
extern const char *const vok_dist_memory_error;

// The store (vok_dist_store.cpp), with its key index (vok_dist_key_index.cpp).
t_a_list *a_list_new(t_vok_dist *x, const t_atom *key, t_int32 count, const t_atom *values);
void a_list_free(t_a_list *r);
void vok_dist_store_keyed(t_vok_dist *x, const t_atom *key, long count, const t_atom *values);
void vok_dist_release_store(t_vok_dist *x);
void vok_dist_anything(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv);
void vok_dist_clear(t_vok_dist *x);
void vok_dist_dump_max(t_vok_dist *x);
void vok_get_keys(t_vok_dist *x);

// Key comparison (vok_dist_key_index.cpp): 1 when the record's key equals
// key, else 0. The callback form of linklist_findfirst, which takes a long.
long a_list_match_index(t_a_list *r, t_atom *key);

// The measures (vok_dist_measures.cpp): each writes the record's dist.
void a_list_compute_euclidian(t_a_list *r, t_vok_dist *x);
void a_list_compute_minkowsky(t_a_list *r, t_vok_dist *x);
void a_list_compute_cosine(t_a_list *r, t_vok_dist *x);
void a_list_compute_covariance(t_a_list *r, t_vok_dist *x);
void a_list_compute_kullback_liebler(t_a_list *r, t_vok_dist *x);

// The finders (vok_dist_finders.cpp): smallest value closest, largest closest.
// Matching runs each right after the measure of the same record, and the
// finder gathers the record's value into dist_out, when it is set, so that
// the store is walked once.
void a_list_find_minmax_minkey(t_a_list *r, t_vok_dist *x);
void a_list_find_minmax_maxkey(t_a_list *r, t_vok_dist *x);

// The matching (vok_dist_list.cpp).
void vok_dist_list(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv);

// The class (vok_dist.cpp).
void vok_dist_initsymbols(void);
void *vok_dist_new(t_symbol *s, long argc, t_atom *argv);
void vok_dist_free(t_vok_dist *x);
void vok_dist_assist(t_vok_dist *x, void *b, long m, long a, char *s);
t_max_err vok_dist_setattr_mode(t_vok_dist *x, t_object *attr, long argc, t_atom *argv);
t_max_err vok_dist_setattr_order(t_vok_dist *x, t_object *attr, long argc, t_atom *argv);

#endif
