// The five measures as callbacks of the store's linklist_funall: each reads
// one record and the object's current input, runs its kernel over the values
// the two have in common and leaves the result in the record's dist.
#include "vok_dist.h"

#include "distance_kernels.h"

// Only the first n values of each list enter a sum.
static inline long vok_dist_compared(const t_a_list *r, const t_vok_dist *x) {
    return r->count < x->input_count ? r->count : x->input_count;
}

// The number of records of the pass, the divisor of covariance and
// kullback-liebler.
static inline double vok_dist_records(t_vok_dist *x) {
    return (double)linklist_getsize(x->store);
}

void a_list_compute_euclidian(t_a_list *r, t_vok_dist *x) {
    r->dist = distance::euclidian(r->values, x->input_values, vok_dist_compared(r, x));
}

void a_list_compute_minkowsky(t_a_list *r, t_vok_dist *x) {
    r->dist = distance::minkowsky(r->values, x->input_values, vok_dist_compared(r, x), x->order,
                                  x->order_inv);
}

void a_list_compute_cosine(t_a_list *r, t_vok_dist *x) {
    r->dist = distance::cosine(r->values, x->input_values, vok_dist_compared(r, x), r->norm,
                               x->input_norm);
}

void a_list_compute_covariance(t_a_list *r, t_vok_dist *x) {
    r->dist = distance::covariance(r->values, r->count, r->sum, x->input_values, x->input_count,
                                   x->input_sum, vok_dist_compared(r, x), vok_dist_records(x));
}

void a_list_compute_kullback_liebler(t_a_list *r, t_vok_dist *x) {
    r->dist = distance::kullback_liebler(r->values, x->input_values, vok_dist_compared(r, x),
                                         vok_dist_records(x));
}
