// vok.dist: keeps a store of keyed reference lists and, for every list that
// arrives at its left inlet, sends the value of the chosen measure against
// each stored list (middle outlet, in store order) and then the key of the
// closest one (left outlet). The right inlet takes the keyed lists; the right
// outlet sends the list of stored keys.
//
// The instance is in vok_dist.h, the store's layout in record_store.h, the
// measures as defined in measure_definitions.h, and their fast pass over the
// store, with the choice of vector units, in distance_measures.h and
// measure_pass.h. With "k", the closest k go out instead
// (nearest_selection.h, vok_dist_nearest.cpp); "name" shares a store between
// boxes (vok_dist_shared_stores.cpp).
#include "vok_dist.h"

#include "measure_pass.h"
#include "vok_descriptors.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

// One message carries at most this many atoms: the host API's counts are
// short. The middle outlet sends the values of the first records up to it,
// the key list the selector and the keys up to it.
static const long vok_dist_max_atoms = SHRT_MAX;

const char *const vok_dist_memory_error =
    "memory allocation issue... How the hell did this happen?";

// A record holds at most this many values, and an input a third of it (its
// derived values take three doubles a value): the counts are 32-bit.
static const long vok_dist_max_values = INT32_MAX;
static const long vok_dist_max_input = INT32_MAX / 3;

t_class *vok_dist_class = nullptr;

t_symbol *_sym_vok_dist_none = nullptr;
t_symbol *_sym_vok_dist_order = nullptr;
t_symbol *_sym_vok_dist_keys = nullptr;
t_symbol *_sym_vok_dist_mode = nullptr;
t_symbol *_sym_vok_dist_euclidian = nullptr;
t_symbol *_sym_vok_dist_minkowsky = nullptr;
t_symbol *_sym_vok_dist_cosine = nullptr;
t_symbol *_sym_vok_dist_covariance = nullptr;
t_symbol *_sym_vok_dist_kullback_liebler = nullptr;
t_symbol *_sym_vok_dist_values = nullptr;
t_symbol *_sym_vok_dist_size = nullptr;

// What a pass over the store hands over, block after block: the values of
// the first count records become the middle outlet's float atoms.
struct vok_dist_emit {
    t_atom *atoms; // null when none could be had
    long count;
    // The records whose values are wanted.
    long wanted() const { return atoms ? count : 0; }
    void operator()(long first, const double *values, long n, const dist::Search &search);
};

// With "k", a pass of its own whose blocks go to the selection alone: its
// loops carry no output of atoms, and run as the pass that sends nothing.
struct vok_dist_nearest_emit {
    dist::NearestSelection<t_atom_float, vok_dist_memory> *nearest;
    long wanted() const { return LONG_MAX; } // the selection takes every value
    void operator()(long first, const double *values, long n, const dist::Search &) {
        nearest->take(first, values, n);
    }
};

// The pass over the store compiled for the widest vector units of this
// processor, chosen once when the class is made.
static dist::MeasureStore<t_vok_dist_store, vok_dist_emit> vok_dist_measure_store = nullptr;
static dist::MeasureStore<t_vok_dist_store, vok_dist_nearest_emit> vok_dist_measure_nearest =
    nullptr;

void vok_dist_initsymbols(void);
void *vok_dist_new(t_symbol *s, long argc, t_atom *argv);
void vok_dist_free(t_vok_dist *x);
void vok_dist_assist(t_vok_dist *x, void *b, long m, long a, char *s);
void vok_dist_list(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv);
void vok_dist_anything(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv);
void vok_get_keys(t_vok_dist *x);
void vok_dist_clear(t_vok_dist *x);
void vok_dist_dump_max(t_vok_dist *x);
t_max_err vok_dist_setattr_mode(t_vok_dist *x, t_object *attr, long argc, t_atom *argv);
t_max_err vok_dist_setattr_order(t_vok_dist *x, t_object *attr, long argc, t_atom *argv);
t_max_err vok_dist_setattr_name(t_vok_dist *x, t_object *attr, long argc, t_atom *argv);

static bool vok_dist_count_fits(t_vok_dist *x, long count, long most);
static void vok_dist_store_keyed(t_vok_dist *x, const t_atom *key, long count,
                                 const t_atom *values);
static bool vok_dist_append_record(t_vok_dist *x, const t_atom *key, long count,
                                   const t_atom *values);
static bool vok_dist_take_input(t_vok_dist *x, long argc, const t_atom *argv);
static void vok_dist_float_atoms(t_atom *atoms, const double *values, long n, bool in_range);
static void vok_dist_match(t_vok_dist *x);

void ext_main(void *r) {
    t_class *c = class_new("vok.dist", (method)vok_dist_new, (method)vok_dist_free,
                           (long)sizeof(t_vok_dist), nullptr, A_GIMME, 0);
    vok_descriptors_init(c, r);
    vok_dist_initsymbols();
    vok_dist_measure_store = dist::measure_store_for<t_vok_dist_store, vok_dist_emit>();
    vok_dist_measure_nearest = dist::measure_store_for<t_vok_dist_store, vok_dist_nearest_emit>();

    class_addmethod(c, (method)vok_dist_list, "list", A_GIMME, 0);
    class_addmethod(c, (method)vok_dist_anything, "anything", A_GIMME, 0);
    class_addmethod(c, (method)vok_get_keys, "getkeys", 0);
    class_addmethod(c, (method)vok_dist_assist, "assist", A_CANT, 0);
    class_addmethod(c, (method)vok_dist_clear, "clear", 0);
    class_addmethod(c, (method)vok_dist_dump_max, "dump", 0);
    class_addmethod(c, (method)vok_dist_write, "write", A_GIMME, 0);
    class_addmethod(c, (method)vok_dist_read, "read", A_GIMME, 0);
    class_addmethod(c, (method)vok_dist_remove, "remove", A_GIMME, 0);
    class_addmethod(c, (method)vok_dist_get, "get", A_GIMME, 0);
    class_addmethod(c, (method)vok_dist_size, "size", 0);

    // The fields are 32-bit: "int32" binds them on every host ("long" would
    // bind a C long, 8 bytes on macOS).
    CLASS_ATTR_INT32(c, "mode", 0, t_vok_dist, mode);
    CLASS_ATTR_ENUMINDEX(c, "mode", 0, "Euclidian Minkowsky Cosine Covariance Kullback-Liebler");
    CLASS_ATTR_DEFAULT(c, "mode", 0, "0");
    CLASS_ATTR_LABEL(c, "mode", 0, "Distance Type");
    CLASS_ATTR_ACCESSORS(c, "mode", nullptr, vok_dist_setattr_mode);

    CLASS_ATTR_INT32(c, "order", 0, t_vok_dist, order);
    CLASS_ATTR_DEFAULT(c, "order", 0, "2");
    CLASS_ATTR_LABEL(c, "order", 0, "Minkowsky Order");
    CLASS_ATTR_FILTER_MIN(c, "order", 1);
    CLASS_ATTR_ACCESSORS(c, "order", nullptr, vok_dist_setattr_order);

    CLASS_ATTR_INT32(c, "append", 0, t_vok_dist, append);
    CLASS_ATTR_STYLE_LABEL(c, "append", 0, "onoff", "Append Mode");

    CLASS_ATTR_INT32(c, "quiet", 0, t_vok_dist, quiet);
    CLASS_ATTR_STYLE_LABEL(c, "quiet", 0, "onoff", "Quiet Mode");

    CLASS_ATTR_INT32(c, "k", 0, t_vok_dist, k);
    CLASS_ATTR_DEFAULT(c, "k", 0, "0");
    CLASS_ATTR_LABEL(c, "k", 0, "Nearest Records");
    CLASS_ATTR_FILTER_CLIP(c, "k", 0, vok_dist_max_atoms);

    CLASS_ATTR_DOUBLE(c, "radius", 0, t_vok_dist, radius);
    CLASS_ATTR_DEFAULT(c, "radius", 0, "0.");
    CLASS_ATTR_LABEL(c, "radius", 0, "Radius");
    CLASS_ATTR_FILTER_MIN(c, "radius", 0);

    CLASS_ATTR_INT32(c, "vote", 0, t_vok_dist, vote);
    CLASS_ATTR_STYLE_LABEL(c, "vote", 0, "onoff", "Vote");

    CLASS_ATTR_SYM(c, "name", 0, t_vok_dist, name);
    CLASS_ATTR_LABEL(c, "name", 0, "Shared Store Name");
    CLASS_ATTR_ACCESSORS(c, "name", nullptr, vok_dist_setattr_name);

    class_register(CLASS_BOX, c);
    vok_dist_class = c;
}

void vok_dist_initsymbols(void) {
    _sym_vok_dist_none = gensym("none");
    _sym_vok_dist_order = gensym("order");
    _sym_vok_dist_keys = gensym("keys");
    _sym_vok_dist_mode = gensym("mode");
    _sym_vok_dist_euclidian = gensym("euclidian");
    _sym_vok_dist_minkowsky = gensym("minkowsky");
    _sym_vok_dist_cosine = gensym("cosine");
    _sym_vok_dist_covariance = gensym("covariance");
    _sym_vok_dist_kullback_liebler = gensym("kullback-liebler");
    _sym_vok_dist_values = gensym("values");
    _sym_vok_dist_size = gensym("size");
}

// An object is made whole or not at all: when the instance, its proxy or an
// outlet cannot be had, what was had goes back through the destructor and
// the box gets no object. The store starts empty, as the host clears the
// instance.
void *vok_dist_new(t_symbol *s, long argc, t_atom *argv) {
    (void)s;
    t_vok_dist *x = (t_vok_dist *)object_alloc(vok_dist_class);
    if (!x) {
        return nullptr;
    }
    x->proxy = proxy_new(x, 1, &x->in);
    if (!x->proxy) {
        object_free(x);
        return nullptr;
    }
    x->folder = path_getdefault();
    x->store = &x->own_store;
    x->name = gensym("");
    x->mode = 0;
    x->order = 2;
    x->order_inv = 0.5;

    attr_args_process(x, argc > SHRT_MAX ? SHRT_MAX : (short)argc, argv);
    // Once more through the setter, so that "order" is enabled exactly when
    // the mode is Minkowsky, whether or not the box gave a mode.
    object_attr_setlong(x, _sym_vok_dist_mode, x->mode);

    x->out_dump = outlet_new(x, nullptr);
    x->out_dist = x->out_dump ? outlet_new(x, nullptr) : nullptr;
    x->out_key = x->out_dist ? outlet_new(x, nullptr) : nullptr;
    if (!x->out_key) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void vok_dist_free(t_vok_dist *x) {
    vok_dist_store_leave(x);
    x->nearest.release();
    sysmem_freeptr(x->input_values);
    x->input_values = nullptr;
    x->input_count = 0;
    sysmem_freeptr(x->input_work);
    x->input_work = nullptr;
    x->input_work_count = 0;
    sysmem_freeptr(x->out_values);
    x->out_values = nullptr;
    x->out_values_count = 0;
    if (x->proxy) {
        object_free(x->proxy);
        x->proxy = nullptr;
    }
}

void vok_dist_assist(t_vok_dist *x, void *b, long m, long a, char *s) {
    (void)x;
    (void)b;
    const char *text = nullptr;
    if (m == ASSIST_INLET) {
        text = a == 0 ? "(list) Input List" : "(anything) {Key, Values to Be Compared}";
    } else if (a == 0) {
        text = "(int/symbol) Key of the Closest List";
    } else if (a == 1) {
        text = "(list) Normalized Distance";
    } else if (a == 2) {
        text = "dumpout";
    }
    if (text) {
        snprintf(s, ASSIST_MAX_STRING_LEN, "%s", text);
    }
}

// At the right inlet a keyed list to store under its int key; at the left
// inlet the input, matched against the store.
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

// A keyed list whose key is the selector, at the right inlet.
void vok_dist_anything(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv) {
    if (proxy_getinlet((t_object *)x) == 0) {
        object_error((t_object *)x, "Only accepts lists in the left inlet.");
        return;
    }
    if (argc <= 0) {
        object_error((t_object *)x,
                     "missing argument for message %s, you need to provide values after the key!",
                     s->s_name);
        return;
    }
    t_atom key;
    std::memset(&key, 0, sizeof key);
    atom_setsym(&key, s);
    vok_dist_store_keyed(x, &key, argc, argv);
}

// "keys" and the keys in store order, out of the right outlet, as many as
// one message carries. Nothing goes out for an empty store or when the atoms
// cannot be had. The atoms are this call's own.
void vok_get_keys(t_vok_dist *x) {
    const long n = x->store->size();
    if (n < 1) {
        return;
    }
    const long count = n < vok_dist_max_atoms ? n + 1 : vok_dist_max_atoms;
    t_atom *atoms = (t_atom *)sysmem_newptr((t_ptr_size)count * sizeof(t_atom));
    if (!atoms) {
        return;
    }
    atom_setsym(atoms, _sym_vok_dist_keys);
    for (long i = 1; i < count; ++i) {
        atoms[i] = x->store->key(i - 1);
    }
    outlet_atoms(x->out_dump, (short)count, atoms);
    sysmem_freeptr(atoms);
}

void vok_dist_clear(t_vok_dist *x) {
    x->store->clear();
}

void vok_dist_dump_max(t_vok_dist *x) {
    object_post((t_object *)x, "Number of items: %d", (int)x->store->size());
}

// A mode by name (the five names as written) or by number, clipped to 0..4.
// "order" is enabled exactly while the mode is Minkowsky.
t_max_err vok_dist_setattr_mode(t_vok_dist *x, t_object *attr, long argc, t_atom *argv) {
    (void)attr;
    if (argc <= 0 || !argv) {
        return MAX_ERR_NONE;
    }
    if (atom_gettype(argv) == A_SYM) {
        t_symbol *name = atom_getsym(argv);
        if (name == _sym_vok_dist_euclidian) {
            x->mode = 0;
        } else if (name == _sym_vok_dist_minkowsky) {
            x->mode = 1;
        } else if (name == _sym_vok_dist_cosine) {
            x->mode = 2;
        } else if (name == _sym_vok_dist_covariance) {
            x->mode = 3;
        } else if (name == _sym_vok_dist_kullback_liebler) {
            x->mode = 4;
        } else {
            object_error((t_object *)x, "%s unknown distance mode", name->s_name);
        }
    } else {
        const t_atom_long v = atom_getlong(argv);
        x->mode = v <= 0 ? 0 : v > 4 ? 4 : (t_int32)v;
    }
    object_attr_setdisabled((t_object *)x, _sym_vok_dist_order, x->mode != 1 ? 1 : 0);
    return MAX_ERR_NONE;
}

// At least 1, and at most what the field holds; order_inv follows.
t_max_err vok_dist_setattr_order(t_vok_dist *x, t_object *attr, long argc, t_atom *argv) {
    (void)attr;
    if (argc <= 0 || !argv) {
        return MAX_ERR_NONE;
    }
    t_atom_long v = atom_getlong(argv);
    if (v < 1) {
        v = 1;
    } else if (v > INT32_MAX) {
        v = INT32_MAX;
    }
    x->order = (t_int32)v;
    x->order_inv = 1.0 / (double)v;
    return MAX_ERR_NONE;
}

// The store shared by this name (the empty name: a store of the box's own).
// The box leaves the one it held; when memory runs out it keeps it.
t_max_err vok_dist_setattr_name(t_vok_dist *x, t_object *attr, long argc, t_atom *argv) {
    (void)attr;
    if (argc <= 0 || !argv) {
        return MAX_ERR_NONE;
    }
    if (atom_gettype(argv) != A_SYM) {
        object_error((t_object *)x, "name takes a symbol: the name of a shared store");
        return MAX_ERR_NONE;
    }
    t_symbol *name = atom_getsym(argv);
    if (name != x->name && !vok_dist_store_join(x, name)) {
        object_error((t_object *)x, "%s", vok_dist_memory_error);
    }
    return MAX_ERR_NONE;
}

// A count of values that the object cannot hold is refused with a message
// of its own (not the memory error: no memory was asked for).
static bool vok_dist_count_fits(t_vok_dist *x, long count, long most) {
    if (count >= 0 && count <= most) {
        return true;
    }
    object_error((t_object *)x, "a list of %ld values is refused: one holds at most %ld", count,
                 most);
    return false;
}

// Stores count value atoms under key: new values for the first record under
// that key, unless append is on or the key is new, when a record goes at the
// end of the store and, unless quiet is on, the key list goes out. A failed
// allocation leaves the store as it was.
static void vok_dist_store_keyed(t_vok_dist *x, const t_atom *key, long count,
                                 const t_atom *values) {
    if (!vok_dist_count_fits(x, count, vok_dist_max_values)) {
        return;
    }
    if (x->store->size() > 0 && !x->append) {
        const long found = x->store->find(*key);
        if (found >= 0) {
            if (!x->store->replace(found, count,
                                   [values](long i) { return atom_getfloat(values + i); })) {
                object_error((t_object *)x, "%s", vok_dist_memory_error);
            }
            return;
        }
    }
    if (vok_dist_append_record(x, key, count, values) && !x->quiet) {
        vok_get_keys(x);
    }
}

// A new record at the end of the store, as with "append" on. When the store
// grows to more records than one message can list, the console says so,
// once.
static bool vok_dist_append_record(t_vok_dist *x, const t_atom *key, long count,
                                   const t_atom *values) {
    const long before = x->store->size();
    if (!x->store->append(*key, count, [values](long i) { return atom_getfloat(values + i); })) {
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return false;
    }
    vok_dist_store_grew(x, before);
    return true;
}

// From 32,767 records on, "keys" no longer carries every key, and past that
// the middle outlet no longer every value.
void vok_dist_store_grew(t_vok_dist *x, long size_before) {
    if (size_before < vok_dist_max_atoms && x->store->size() >= vok_dist_max_atoms) {
        object_error((t_object *)x,
                     "the store holds more than one message can carry (%ld atoms): the middle "
                     "outlet sends the values of the first %ld records, \"keys\" the first %ld "
                     "keys",
                     vok_dist_max_atoms, vok_dist_max_atoms, vok_dist_max_atoms - 1);
    }
}

// Takes the atoms as the input, with its statistics. The buffers live from
// one input to the next and are resized only when the length changes; when
// they cannot be, the previous input stays whole and false is given back.
static bool vok_dist_take_input(t_vok_dist *x, long argc, const t_atom *argv) {
    if (!vok_dist_count_fits(x, argc, vok_dist_max_input)) {
        return false;
    }
    const t_int32 m = argv ? (t_int32)argc : 0;
    if (!x->input_values || m != x->input_count) {
        // The derived values first when they must grow, so that the work
        // buffer never serves fewer values than the input holds.
        if (m > x->input_work_count || !x->input_work) {
            double *work =
                (double *)vok_dist_memory::resize(x->input_work, 3 * (size_t)m * sizeof(double));
            if (!work) {
                object_error((t_object *)x, "%s", vok_dist_memory_error);
                return false;
            }
            x->input_work = work;
            x->input_work_count = m;
        }
        double *values =
            (double *)vok_dist_memory::resize(x->input_values, (size_t)m * sizeof(double));
        if (!values) {
            object_error((t_object *)x, "%s", vok_dist_memory_error);
            return false;
        }
        x->input_values = values;
        x->input_count = m;
    }
    double s = 0.0, sq = 0.0;
    for (t_int32 i = 0; i < m; ++i) {
        const double v = atom_getfloat(argv + i);
        x->input_values[i] = v;
        s += v;
        sq += v * v;
    }
    x->input_sum = s;
    x->input_sum_sq = sq;
    x->input_norm = std::sqrt(sq);
    return true;
}

// Float atoms of n values, as atom_setfloat makes them. Double atoms of the
// usual layout (a type word, then the value) take the value as it is: two
// atoms at a time from two values and the type word, in vectors of two
// 64-bit words, which every path's units hold in one register.
// Values of single-precision atoms that all lie within the float's range
// (or are not numbers) need no more than a cast and two stores per atom;
// otherwise every value goes through atom_setfloat, which rounds one beyond
// the range as IEEE rounding does.
static void vok_dist_float_atoms(t_atom *atoms, const double *values, long n, bool in_range) {
    long j = 0;
    if constexpr (std::is_same<t_atom_float, double>::value && sizeof(t_atom) == 16 &&
                  offsetof(t_atom, a_w) == 8) {
        t_atom head;
        std::memset(&head, 0, sizeof head);
        head.a_type = A_FLOAT;
        typedef uint64_t TwoWords __attribute__((vector_size(16)));
        uint64_t word;
        std::memcpy(&word, &head, sizeof word);
        const TwoWords type = {word, word};
        for (; j + 2 <= n; j += 2) {
            TwoWords v;
            std::memcpy(&v, values + j, sizeof v);
            const TwoWords first = __builtin_shufflevector(type, v, 0, 2);
            const TwoWords second = __builtin_shufflevector(type, v, 0, 3);
            std::memcpy(atoms + j, &first, sizeof first);
            std::memcpy(atoms + j + 1, &second, sizeof second);
        }
        in_range = true;
    }
    if (!in_range) {
        for (; j < n; ++j) {
            atom_setfloat(atoms + j, values[j]);
        }
        return;
    }
    for (; j < n; ++j) {
        t_atom a;
        a.a_type = A_FLOAT;
        a.a_w.w_long = 0;
        a.a_w.w_float = (t_atom_float)values[j];
        atoms[j] = a;
    }
}

// The search so far has seen every number of the block: when its smallest
// and largest lie within the float's range, so does every value.
void vok_dist_emit::operator()(long first, const double *values, long n,
                               const dist::Search &search) {
    if (atoms && first < count) {
        const double top = std::numeric_limits<t_atom_float>::max();
        const bool in_range = search.smallest >= -top && search.largest <= top;
        vok_dist_float_atoms(atoms + first, values, count - first < n ? count - first : n,
                             in_range);
    }
}

// The middle outlet's atoms for count values: the object's own, grown when
// the store has grown, or, for an input that arrives while this object is
// still sending, atoms of its own so that the values on their way to other
// cords stay as they are. Null when they cannot be had.
static t_atom *vok_dist_output_atoms(t_vok_dist *x, long count) {
    if (x->sending > 0) {
        return (t_atom *)sysmem_newptr((t_ptr_size)count * sizeof(t_atom));
    }
    if (x->out_values_count < count) {
        t_atom *atoms =
            (t_atom *)vok_dist_memory::resize(x->out_values, (size_t)count * sizeof(t_atom));
        if (!atoms) {
            return nullptr;
        }
        x->out_values = atoms;
        x->out_values_count = count;
    }
    return x->out_values;
}

// Matches the current input against every record: each record's value of
// the measure, in store order, out of the middle outlet (the first records'
// that one message carries), then the key of the closest among all records
// out of the left outlet, or a bang when a radius is set and it lies
// beyond. With "k", the closest k instead (vok_dist_send_nearest). What
// goes out is taken before anything does: what runs downstream may send
// this object (or another of its store's name) a new input, store, remove,
// clear or read, and what follows is still this search's.
static void vok_dist_match(t_vok_dist *x) {
    const long n = x->store->size();
    if (n < 1) {
        return;
    }
    const int mode = x->mode;
    const bool nearest = x->k > 0;
    if (nearest &&
        !x->nearest.start(x->k < n ? x->k : n, dist::largest_is_closest(mode), x->radius)) {
        object_error((t_object *)x, "%s", vok_dist_memory_error);
        return;
    }
    const long count = nearest ? 0 : n < vok_dist_max_atoms ? n : vok_dist_max_atoms;
    const bool own_atoms = x->sending > 0;
    t_atom *atoms = nearest ? nullptr : vok_dist_output_atoms(x, count);

    const dist::Query q = vok_dist_query(x, n);
    if (mode == 4) {
        x->store->keep_logs(); // without them, each term takes its logarithm
    }

    dist::Search search;
    if (nearest) {
        vok_dist_nearest_emit emit = {&x->nearest};
        vok_dist_measure_nearest(mode, q, *x->store, search, emit);
        vok_dist_send_nearest(x);
        return;
    }
    vok_dist_emit emit = {atoms, count};
    vok_dist_measure_store(mode, q, *x->store, search, emit);
    const t_atom best = x->store->key(search.best);
    const double closest = dist::largest_is_closest(mode) ? search.largest : search.smallest;
    const bool counts = dist::within_radius(dist::as_sent<t_atom_float>(closest),
                                            dist::largest_is_closest(mode), x->radius);

    ++x->sending;
    if (atoms) {
        outlet_atoms(x->out_dist, (short)count, atoms);
    }
    if (counts) {
        outlet_atoms(x->out_key, 1, const_cast<t_atom *>(&best));
    } else {
        outlet_bang(x->out_key);
    }
    --x->sending;
    if (own_atoms) {
        sysmem_freeptr(atoms);
    }
}
