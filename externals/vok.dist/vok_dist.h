// The instance of vok.dist, apart from its class file (vok_dist.cpp) so that
// the tests and the fuzz harness can read what no outlet shows: the input
// buffer and the records of the store.
//
// The store is the object's own (record_store.h): values contiguous in
// pages at the precision of the host's float atoms, every record's sum and
// norm beside them, the keys and the key index apart. Keys are host atoms,
// compared and hashed here; every block comes from the host's memory.
#ifndef VOK_DIST_H
#define VOK_DIST_H

#include "distance_measures.h"
#include "ext.h"
#include "ext_obex.h"
#include "nearest_selection.h"
#include "record_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// A key as the store keeps it: the atom's word and type without the atom's
// padding, copied in and out byte by byte since they stand unaligned.
struct vok_dist_key_slot {
    unsigned char bytes[sizeof(union word) + sizeof(short)];
};

// Keys of different types never match, so the int key 1 and a symbol
// spelled 1 are different keys; float keys (which no message stores) match
// by value, and a float that is not a number matches nothing.
struct vok_dist_key_traits {
    typedef vok_dist_key_slot Slot;

    static Slot pack(const t_atom &a) {
        Slot s;
        const short type = a.a_type;
        std::memcpy(s.bytes, &a.a_w, sizeof a.a_w);
        std::memcpy(s.bytes + sizeof a.a_w, &type, sizeof type);
        return s;
    }
    static t_atom unpack(const Slot &s) {
        t_atom a;
        std::memset(&a, 0, sizeof a);
        short type;
        std::memcpy(&a.a_w, s.bytes, sizeof a.a_w);
        std::memcpy(&type, s.bytes + sizeof a.a_w, sizeof type);
        a.a_type = type;
        return a;
    }

    static bool same(const t_atom &a, const t_atom &b) {
        if (a.a_type != b.a_type) {
            return false;
        }
        switch (a.a_type) {
        case A_LONG:
            return a.a_w.w_long == b.a_w.w_long;
        case A_SYM:
            return a.a_w.w_sym == b.a_w.w_sym;
        case A_FLOAT:
            return a.a_w.w_float == b.a_w.w_float;
        default:
            return false;
        }
    }

    // Agrees with same(): false for a key that matches nothing.
    static bool hash(const t_atom &key, uint32_t *h) {
        uint64_t v;
        switch (key.a_type) {
        case A_LONG:
            v = (uint64_t)key.a_w.w_long;
            break;
        case A_SYM:
            v = (uint64_t)(uintptr_t)key.a_w.w_sym;
            break;
        case A_FLOAT: {
            t_atom_float f = key.a_w.w_float;
            if (f != f) {
                return false;
            }
            if (f == 0) {
                f = 0; // -0 compares equal to 0, so it must hash alike
            }
            unsigned char bytes[sizeof f];
            std::memcpy(bytes, &f, sizeof f);
            v = 0;
            for (size_t i = 0; i < sizeof f; ++i) {
                v = (v << 8) | bytes[i];
            }
            break;
        }
        default:
            return false;
        }
        // The type goes in too, so that the int 5 and a float 5 spread
        // apart; then the finaliser of splitmix64, since ints count up and
        // symbols sit side by side in memory.
        v += (uint64_t)key.a_type * 0x9e3779b97f4a7c15ull;
        v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
        v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
        v ^= v >> 31;
        *h = (uint32_t)v;
        return true;
    }
};

// The blocks of the store, and of the reader of a store file, from the
// host's memory.
struct vok_dist_memory {
    static void *allocate(size_t bytes) { return sysmem_newptr((t_ptr_size)bytes); }
    // The SDK promises of sysmem_resizeptr only that it is "similar to
    // realloc()": a block that is not there yet is taken new.
    static void *resize(void *p, size_t bytes) {
        return p ? sysmem_resizeptr(p, (t_ptr_size)bytes) : sysmem_newptr((t_ptr_size)bytes);
    }
    static void release(void *p) { sysmem_freeptr(p); }
};

typedef dist::RecordStore<t_atom_float, t_atom, vok_dist_key_traits, vok_dist_memory>
    t_vok_dist_store;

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
    t_int32 append; // attribute "append": every keyed list makes a new record
    t_int32 quiet;  // attribute "quiet": no key list after a new record
    t_int32 k;      // attribute "k": the closest k records go out, closest first; 0: all
    double radius;  // attribute "radius": only records within it count; 0: no bound
    t_int32 vote;   // attribute "vote": with k, the key most of the k hold goes out
    t_symbol *name; // attribute "name": the shared store's name; empty: the box's own
    // The store the box holds: own_store, or the one shared by name
    // (vok_dist_shared_stores.cpp).
    t_vok_dist_store *store;
    t_vok_dist_store own_store;
    // The k closest of the last pass, kept from one input to the next.
    dist::NearestSelection<t_atom_float, vok_dist_memory> nearest;
    // What the measures derive from the input once per input (centred
    // values, logarithms), 3 values per value of an input of up to
    // input_work_count values: never fewer than input_count.
    double *input_work;
    long input_work_count;
    // The atoms of the middle outlet, reused from one input to the next and
    // grown only with the store; an input that arrives while this object
    // is still sending takes atoms of its own.
    t_atom *out_values;
    long out_values_count;
    long sending; // outputs of this object under way, nested
    // The folder the box was made in (the patch's): where "write" puts a
    // relative name and the first place "read" looks for one.
    short folder;
    t_outlet *out_key;  // left
    t_outlet *out_dist; // middle
    t_outlet *out_dump; // right
} t_vok_dist;

// The box's last input as the pass over a store of records records takes
// it, with what its mode derives from it (vok_dist.cpp; the benchmarks time
// the pass alone over it).
inline dist::Query vok_dist_query(t_vok_dist *x, long records) {
    dist::Query q;
    q.values = x->input_values;
    q.count = x->input_count;
    q.sum = x->input_sum;
    q.norm = x->input_norm;
    q.order = x->order;
    q.order_inv = x->order_inv;
    q.records = (double)records;
    dist::query_prepare(q, x->mode, x->input_work);
    return q;
}

// The console's words when memory runs out, and the selectors of "get" and
// "size" (vok_dist.cpp).
extern const char *const vok_dist_memory_error;
extern t_symbol *_sym_vok_dist_values;
extern t_symbol *_sym_vok_dist_size;

// Writing the store to a file and reading it back (vok_dist_file.cpp).
void vok_dist_write(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv);
void vok_dist_read(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv);

// Reads a store file of any layout, its bytes from read(source, buffer, n),
// each record to take(sink, key, values, count) (vok_dist_file_read.cpp).
namespace dist {
namespace store_file {
struct Key;
struct Fault;
} // namespace store_file
} // namespace dist
bool vok_dist_read_store_file(std::ptrdiff_t (*read)(void *, char *, size_t), void *source,
                              const char *(*take)(void *, const dist::store_file::Key &,
                                                  const t_atom_float *, long),
                              void *sink, dist::store_file::Fault *fault);
// The same for a JSON file whose first field does not name the vok.dist
// layout (vok_dist_file_read_json.cpp).
bool vok_dist_read_json_store_file(std::ptrdiff_t (*read)(void *, char *, size_t), void *source,
                                   const char *(*take)(void *, const dist::store_file::Key &,
                                                       const t_atom_float *, long),
                                   void *sink, dist::store_file::Fault *fault);

// Editing the store: "remove KEY", "get KEY" and "size" (vok_dist_edit.cpp).
void vok_dist_remove(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv);
void vok_dist_get(t_vok_dist *x, t_symbol *s, long argc, t_atom *argv);
void vok_dist_size(t_vok_dist *x);

// Stores shared by name (vok_dist_shared_stores.cpp). The box joins the
// store of name (the empty name: a new store of its own) and leaves the one
// it held, which goes with its last box; false, with the box as it was,
// when memory runs out.
bool vok_dist_store_join(t_vok_dist *x, t_symbol *name);
// The box leaves its store: a shared one goes with its last box, its own is
// emptied.
void vok_dist_store_leave(t_vok_dist *x);

// The k closest records of the last pass (x->nearest), their values, their
// keys or the key they vote for, out of the outlets (vok_dist_nearest.cpp).
void vok_dist_send_nearest(t_vok_dist *x);

// The message "getkeys" (vok_dist.cpp), which a read sends as storing does.
void vok_get_keys(t_vok_dist *x);

// After the store grew from size_before records: when it now holds more
// than one message can list and held no more before, the console says so.
void vok_dist_store_grew(t_vok_dist *x, long size_before);

#endif
