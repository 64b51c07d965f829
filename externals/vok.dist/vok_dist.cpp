// The vok.dist object class: its symbols, creation and destruction, help
// texts, the two attribute setters and, at the bottom, the bundle's entry that
// registers the class, its methods and its attributes.
#include "vok_dist.h"

#include "vok_descriptors.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>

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

const char *const vok_dist_memory_error =
    "memory allocation issue... How the hell did this happen?";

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
}

// An object is made whole or not at all: when the instance, its proxy, its
// store or an outlet cannot be had, what was had goes back through the
// destructor and the box gets no object.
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
    x->store = linklist_new();
    if (!x->store) {
        object_free(x);
        return nullptr;
    }
    linklist_flags(x->store, OBJ_FLAG_MEMORY);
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
    vok_dist_release_store(x);
    if (x->input_values) {
        sysmem_freeptr(x->input_values);
        x->input_values = nullptr;
    }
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

// Keeps the host's getter and installs the class's setter on an attribute.
static void vok_dist_attr_setter(t_class *c, const char *name, method setter) {
    t_object *attr = (t_object *)class_attr_get(c, gensym(name));
    object_method(attr, gensym("setmethod"), gensym("get"), nullptr);
    object_method(attr, gensym("setmethod"), gensym("set"), setter);
}

static void vok_dist_attr_default(t_class *c, const char *name, const char *text) {
    t_object *attr = (t_object *)class_attr_get(c, gensym(name));
    t_symbol *type = (t_symbol *)object_method(attr, gensym("gettype"));
    class_attr_addattr_parse(c, name, "default", type, 0, text);
}

static void vok_dist_attr_label(t_class *c, const char *name, const char *label) {
    class_attr_addattr_format(c, name, "label", gensym("symbol"), 0, "s", gensym(label));
}

static void vok_dist_attr_style(t_class *c, const char *name, const char *style) {
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, style);
}

// The fields are 32-bit: "int32" binds them on every host ("long" would bind
// a C long, 8 bytes on macOS).
static void vok_dist_add_long_attr(t_class *c, const char *name, long offset) {
    class_addattr(c, attr_offset_new(name, gensym("int32"), 0, nullptr, nullptr, offset));
}

void ext_main(void *r) {
    t_class *c = class_new("vok.dist", VOK_METHOD(vok_dist_new), VOK_METHOD(vok_dist_free),
                           (long)sizeof(t_vok_dist), nullptr, A_GIMME, 0);
    vok_descriptors_init(c, r);
    vok_dist_initsymbols();

    class_addmethod(c, VOK_METHOD(vok_dist_list), "list", A_GIMME, 0);
    class_addmethod(c, VOK_METHOD(vok_dist_anything), "anything", A_GIMME, 0);
    class_addmethod(c, VOK_METHOD(vok_get_keys), "getkeys", 0);
    class_addmethod(c, VOK_METHOD(vok_dist_assist), "assist", A_CANT, 0);
    class_addmethod(c, VOK_METHOD(vok_dist_clear), "clear", 0);
    class_addmethod(c, VOK_METHOD(vok_dist_dump_max), "dump", 0);

    vok_dist_add_long_attr(c, "mode", (long)offsetof(t_vok_dist, mode));
    vok_dist_attr_style(c, "mode", "enumindex");
    class_attr_addattr_parse(c, "mode", "enumvals", gensym("atom"), 0,
                             "Euclidian Minkowsky Cosine Covariance Kullback-Liebler");
    vok_dist_attr_default(c, "mode", "0");
    vok_dist_attr_label(c, "mode", "Distance Type");
    vok_dist_attr_setter(c, "mode", VOK_METHOD(vok_dist_setattr_mode));

    vok_dist_add_long_attr(c, "order", (long)offsetof(t_vok_dist, order));
    vok_dist_attr_default(c, "order", "2");
    vok_dist_attr_label(c, "order", "Minkowsky Order");
    attr_addfilter_clip(class_attr_get(c, gensym("order")), 1.0, 0.0, 1, 0);
    vok_dist_attr_setter(c, "order", VOK_METHOD(vok_dist_setattr_order));

    vok_dist_add_long_attr(c, "append", (long)offsetof(t_vok_dist, append));
    vok_dist_attr_style(c, "append", "onoff");
    vok_dist_attr_label(c, "append", "Append Mode");

    vok_dist_add_long_attr(c, "quiet", (long)offsetof(t_vok_dist, quiet));
    vok_dist_attr_style(c, "quiet", "onoff");
    vok_dist_attr_label(c, "quiet", "Quiet Mode");

    class_register(CLASS_BOX, c);
    vok_dist_class = c;
}
