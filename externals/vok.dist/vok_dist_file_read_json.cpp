// Reading a JSON store file whose first field does not name the vok.dist
// layout (a dataset, or a file that starts with a field of its own), for
// vok_dist_file_read.cpp: store_file_layouts.h's read_json_layouts, in a
// unit of its own for the reason given there.
#include "vok_dist.h"

#include "store_file/store_file_layouts.h"

namespace sf = dist::store_file;

namespace {
struct vok_dist_read_json_unit; // the readers made here are this unit's alone
} // namespace

bool vok_dist_read_json_store_file(std::ptrdiff_t (*read)(void *, char *, size_t), void *source,
                                   const char *(*take)(void *, const sf::Key &,
                                                       const t_atom_float *, long),
                                   void *sink, sf::Fault *fault) {
    sf::CalledSource<vok_dist_read_json_unit> in{read, source};
    sf::CalledSink<vok_dist_read_json_unit, t_atom_float> out{take, sink};
    sf::Layout layout = sf::Layout::kVok;
    return sf::read_json_layouts<t_atom_float, vok_dist_memory>(in, out, fault, &layout);
}
