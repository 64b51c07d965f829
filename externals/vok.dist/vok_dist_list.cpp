// The "list" method: at the right inlet a keyed list to store under its int
// key; at the left inlet the input, compared with every record by the measure
// that "mode" selects, answered with every record's value out of the middle
// outlet and then the closest record's key out of the left one.
#include "vok_dist.h"

#include "vok_descriptors.h"

#include <climits>
#include <cmath>
#include <cstdint>

typedef void (*vok_dist_pass)(t_a_list *, t_vok_dist *);

// Takes the atoms as the input, with its statistics. The buffer lives from
// one input to the next and is resized only when the length changes; when it
// cannot be, the previous input stays whole and false is given back.
static bool vok_dist_take_input(t_vok_dist *x, long argc, const t_atom *argv) {
    if (argc < 0 || argc > INT32_MAX) {
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return false;
    }
    const t_int32 m = argv ? (t_int32)argc : 0;
    if (!x->input_values || m != x->input_count) {
        double *values =
            (double *)sysmem_resizeptr(x->input_values, (long)m * (long)sizeof(double));
        if (!values) {
            object_error((t_object *)x, "%s", vok_dist_memory_error);
            return false;
        }
        x->input_values = values;
        x->input_count = m;
    }
    vok_dist_read_values(argv, m, x->input_values, &x->input_sum, &x->input_sum_sq);
    x->input_norm = std::sqrt(x->input_sum_sq);
    return true;
}

// A record measured and then weighed by the finder, in one walk of the
// store: the record is read while it is at hand, and the finder sees every
// record's value in store order exactly as after a pass of the measure.
template <vok_dist_pass Measure, vok_dist_pass Finder>
__attribute__((flatten)) static void vok_dist_measure_and_find(t_a_list *r, t_vok_dist *x) {
    Measure(r, x);
    Finder(r, x);
}

// The pass of a mode; any mode out of range is euclidian.
static vok_dist_pass vok_dist_pass_for(t_int32 mode) {
    switch (mode) {
    case 1:
        return vok_dist_measure_and_find<a_list_compute_minkowsky, a_list_find_minmax_minkey>;
    case 2:
        return vok_dist_measure_and_find<a_list_compute_cosine, a_list_find_minmax_maxkey>;
    case 3:
        return vok_dist_measure_and_find<a_list_compute_covariance, a_list_find_minmax_maxkey>;
    case 4:
        return vok_dist_measure_and_find<a_list_compute_kullback_liebler,
                                         a_list_find_minmax_minkey>;
    default:
        return vok_dist_measure_and_find<a_list_compute_euclidian, a_list_find_minmax_minkey>;
    }
}

// Matches the current input against the store. The key is copied before the
// values go out: what runs downstream of the middle outlet may send this
// object a new input, and the key that follows is still this search's.
static void vok_dist_match(t_vok_dist *x) {
    const t_atom_long n = linklist_getsize(x->store);
    if (n < 1) {
        return;
    }
    t_atom *values = (t_atom *)sysmem_newptr((long)(n * (t_atom_long)sizeof(t_atom)));

    atom_setsym(&x->best_key, _sym_vok_dist_none);
    x->search = VOK_DIST_SEARCH_START;
    x->dist_out = values;
    x->dist_out_count = 0;
    linklist_funall(x->store, VOK_METHOD(vok_dist_pass_for(x->mode)), x);
    x->dist_out = nullptr;
    t_atom best = x->best_key;

    if (values) {
        // one message holds at most SHRT_MAX atoms
        const long n_out = x->dist_out_count < SHRT_MAX ? x->dist_out_count : SHRT_MAX;
        outlet_atoms(x->out_dist, (short)n_out, values);
        sysmem_freeptr(values);
    }
    outlet_atoms(x->out_key, 1, &best);
}

void vok_dist_list(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv) {
    (void)s;
    if (proxy_getinlet((t_object *)x) != 0) {
        // A list without atoms has no key to read.
        if (argc < 1 || !argv || atom_gettype(argv) != A_LONG) {
            object_error((t_object *)x, "key must be an Integer or a Symbol!");
            return;
        }
        vok_dist_store_keyed(x, argv, argc - 1, argv + 1);
        return;
    }
    if (vok_dist_take_input(x, argc, argv)) {
        vok_dist_match(x);
    }
}
