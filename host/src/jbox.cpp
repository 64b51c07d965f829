// Boxes: the t_jbox header every box class begins with, its class set-up and
// its place in a patcher.
#include "host_internal.hpp"
#include "window_internal.hpp"

#include <cstddef>

using host::detail::to_method;

namespace {

// b_host of a box that has declared itself ready to draw.
char box_ready_mark;

t_max_err patching_rect_set(void *x, t_object *attr, long argc, t_atom *argv) {
    (void)attr;
    t_jbox *b = (t_jbox *)x;
    double *v[4] = {&b->b_patching_rect.x, &b->b_patching_rect.y, &b->b_patching_rect.width,
                    &b->b_patching_rect.height};
    for (long i = 0; i < argc && i < 4; ++i) {
        if (host::detail::atom_is_number(&argv[i])) {
            *v[i] = host::detail::atom_number(&argv[i]);
        }
    }
    // a box is never smaller than nothing
    if (b->b_patching_rect.width < 0) {
        b->b_patching_rect.width = 0;
    }
    if (b->b_patching_rect.height < 0) {
        b->b_patching_rect.height = 0;
    }
    return MAX_ERR_NONE;
}

t_max_err patching_rect_get(void *x, t_object *attr, long *argc, t_atom **argv) {
    (void)attr;
    if (!*argv || *argc < 4) {
        *argv = (t_atom *)sysmem_newptr((long)sizeof(t_atom) * 4);
        if (!*argv) {
            host::detail::out_of_memory("an attribute of a box not read");
            *argc = 0;
            return MAX_ERR_OUT_OF_MEM;
        }
    }
    const t_rect &r = ((t_jbox *)x)->b_patching_rect;
    atom_setfloat(*argv + 0, r.x);
    atom_setfloat(*argv + 1, r.y);
    atom_setfloat(*argv + 2, r.width);
    atom_setfloat(*argv + 3, r.height);
    *argc = 4;
    return MAX_ERR_NONE;
}

} // namespace

namespace host {
namespace detail {
bool is_box(const void *x) {
    return x && object_live(x) &&
           (static_cast<const t_object *>(x)->o_class->c_flags & CLASS_FLAG_BOX);
}
} // namespace detail
} // namespace host

void jbox_initclass(t_class *c, long flags) {
    (void)flags;
    if (!c || !host::detail::class_is_valid(c)) {
        return;
    }
    if (c->c_flags & CLASS_FLAG_BOX) {
        return;
    }
    // The flag last: a class whose attribute memory did not allow is tried
    // again at the next call.
    t_object *a =
        attr_offset_new("patching_rect", gensym("float64"), 0, to_method(patching_rect_get),
                        to_method(patching_rect_set), (long)offsetof(t_jbox, b_patching_rect));
    if (!a) {
        return;
    }
    if (class_addattr(c, a) != MAX_ERR_NONE) {
        object_free(a);
        return;
    }
    c->c_flags |= CLASS_FLAG_BOX;
}

t_max_err jbox_new(t_jbox *b, long flags, long argc, t_atom *argv) {
    if (!b) {
        return MAX_ERR_INVALID_PTR;
    }
    b->b_flags = flags;
    b->b_firstin = (t_object *)b;
    b->b_host = nullptr;
    t_dictionary *d = object_dictionaryarg(argc, argv);
    if (!d) {
        return MAX_ERR_NONE;
    }
    t_atom *av = nullptr;
    long ac = 0;
    dictionary_getatoms(d, gensym("patching_rect"), &ac, &av);
    if (ac > 0) {
        patching_rect_set(b, nullptr, ac, av);
    }
    // the patcher that newobject_sprintf is making the box in
    dictionary_getatoms(d, gensym("patcher"), &ac, &av);
    if (ac > 0 && av[0].a_type == A_OBJ && host::detail::as_patcher(av[0].a_w.w_obj)) {
        b->b_patcher = av[0].a_w.w_obj;
    }
    return MAX_ERR_NONE;
}

void jbox_ready(t_jbox *b) {
    if (b) {
        b->b_host = &box_ready_mark;
    }
}

void jbox_free(t_jbox *b) {
    if (!b) {
        return;
    }
    if (b->b_patcher) {
        host::detail::patcher_forget_box(b->b_patcher, (t_object *)b);
        b->b_patcher = nullptr;
    }
    b->b_host = nullptr;
}

t_max_err jbox_notify(t_jbox *b, t_symbol *s, t_symbol *msg, void *sender, void *data) {
    // Nothing is on screen to redraw: a box's notices need no answer here.
    (void)b;
    (void)s;
    (void)msg;
    (void)sender;
    (void)data;
    return MAX_ERR_NONE;
}

t_max_err jbox_get_rect_for_view(t_object *box, t_object *patcherview, t_rect *rect) {
    (void)patcherview;
    if (!rect) {
        return MAX_ERR_INVALID_PTR;
    }
    if (!host::detail::is_box(box)) {
        *rect = t_rect{0, 0, 0, 0};
        return MAX_ERR_INVALID_PTR;
    }
    *rect = ((t_jbox *)box)->b_patching_rect;
    return MAX_ERR_NONE;
}

namespace host {
namespace detail {
bool box_is_ready(const t_jbox *b) {
    return b->b_host == &box_ready_mark;
}
} // namespace detail
} // namespace host
