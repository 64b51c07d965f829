// What a registered class holds, for host programs that document a class or
// check what documents it (vokhost --refpage, the help patchers' tests).
// Bundles never see this: a class is theirs to build, not to read back.
#ifndef HOST_CLASS_INFO_HPP
#define HOST_CLASS_INFO_HPP

#include "host_api.h"

#include <string>
#include <vector>

namespace host {

struct MethodInfo {
    std::string selector;
    // The argument codes it was added with, in order: A_GIMME, A_CANT, or the
    // typed ones (A_LONG, A_FLOAT, A_SYM, A_DEFLONG, A_DEFFLOAT, A_DEFSYM);
    // empty for a method without arguments.
    std::vector<long> args;
};

struct AttributeInfo {
    std::string name;
    std::string type;        // "long", "float32", "float64", "symbol", "atom", "object"
    long size;               // values it holds: 1 for every attribute of this host
    bool clip_min, clip_max; // its clip filter's bounds in force
    double min, max;
};

// The class's methods in the order they were added (a selector added twice
// stands where it was added first); empty for anything that is not a class.
HOST_API std::vector<MethodInfo> class_methods(t_class *c);
// The class's attributes in the order they were added.
HOST_API std::vector<AttributeInfo> class_attributes(t_class *c);

} // namespace host

#endif
