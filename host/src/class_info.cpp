// What a class holds, read back for host programs (host_class_info.hpp).
#include "host_class_info.hpp"

#include "host_internal.hpp"

namespace host {

using namespace detail;

// Copies a class's method and attribute tables into vectors for a host program, in the order the
// class stores them. Both readers check the class first and give an empty vector for a null or
// unregistered one. A missing selector, name or type is reported as an empty string.
std::vector<MethodInfo> class_methods(t_class *c) {
    std::vector<MethodInfo> out;
    if (!class_is_valid(c))
        return out;
    for (const MethodEntry &m : klass(c)->methods) {
        MethodInfo info;
        info.selector = m.selector && m.selector->s_name ? m.selector->s_name : "";
        // A method added without argument codes leaves args empty; one added with A_LONG, A_SYM
        // yields those two codes in that order.
        switch (m.kind) {
        case METHOD_GIMME:
            info.args.push_back(A_GIMME);
            break;
        case METHOD_CANT:
            info.args.push_back(A_CANT);
            break;
        case METHOD_TYPED:
            for (int i = 0; i < m.ntyped && i < MAX_TYPED_ARGS; ++i)
                info.args.push_back(m.types[i]);
            break;
        default:
            break;
        }
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<AttributeInfo> class_attributes(t_class *c) {
    std::vector<AttributeInfo> out;
    if (!class_is_valid(c))
        return out;
    for (const host_attribute *a : klass(c)->attrs) {
        AttributeInfo info;
        info.name = a->name ? a->name->s_name : "";
        info.type = a->type ? a->type->s_name : "";
        info.size = 1;
        info.clip_min = a->clip_min;
        info.clip_max = a->clip_max;
        info.min = a->min;
        info.max = a->max;
        out.push_back(std::move(info));
    }
    return out;
}

} // namespace host
