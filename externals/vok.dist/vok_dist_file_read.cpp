// Reading a store file of any layout (store_file_layouts.h) for "read FILE"
// (vok_dist_file.cpp), in units of their own: the JSON reader's loop over
// the bytes is the time of a read, and a unit that holds more (the writers
// of three layouts, or both JSON readers) leaves the compiler too little
// room to inline it. Here CSV and the vok.dist layout; any other JSON file
// (a dataset) in vok_dist_file_read_json.cpp.
#include "vok_dist.h"

#include "store_file/store_file_layouts.h"

namespace sf = dist::store_file;

namespace {
struct vok_dist_read_unit; // the readers made here are this unit's alone
} // namespace

bool vok_dist_read_store_file(std::ptrdiff_t (*read)(void *, char *, size_t), void *source,
                              const char *(*take)(void *, const sf::Key &, const t_atom_float *,
                                                  long),
                              void *sink, sf::Fault *fault) {
    typedef sf::Replayed<sf::CalledSource<vok_dist_read_unit>> Replayed;
    sf::CalledSource<vok_dist_read_unit> in{read, source};
    sf::CalledSink<vok_dist_read_unit, t_atom_float> out{take, sink};
    auto other_json = [](Replayed &r, sf::CalledSink<vok_dist_read_unit, t_atom_float> &s,
                         sf::Fault *f, sf::Layout *) {
        auto from = [](void *replayed, char *buffer, size_t n) -> std::ptrdiff_t {
            return (*(Replayed *)replayed)(buffer, n);
        };
        return vok_dist_read_json_store_file(from, &r, s.take, s.arg, f);
    };
    sf::Layout layout = sf::Layout::kVok;
    return sf::read_any_layout<t_atom_float, vok_dist_memory>(in, out, fault, &layout, other_json);
}
