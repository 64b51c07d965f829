// Graphics on cairo: image surfaces read from a bundle's resources, and the
// drawing context a box paints in.
#include "host_internal.hpp"
#include "window_internal.hpp"

#include <new>
#include <vector>

namespace {

// Every surface handed out, so that they stay reachable until the process
// ends (the externals keep theirs for the whole run).
std::vector<t_jsurface *> &surfaces() {
    static std::vector<t_jsurface *> *all = new std::vector<t_jsurface *>;
    return *all;
}

} // namespace

t_jsurface *jgraphics_image_surface_create_from_resource(const void *module, const char *name) {
    if (!name) {
        return nullptr;
    }
    // empty for a reference that names no bundle or a name that is no plain name
    std::string path = host::detail::module_resource_path(module, name, ".png");
    if (path.empty()) {
        return nullptr;
    }
    cairo_surface_t *s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    t_jsurface *h = new (std::nothrow) t_jsurface{s};
    if (!h) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    surfaces().push_back(h);
    return h;
}

int jgraphics_image_surface_get_width(t_jsurface *s) {
    return s ? cairo_image_surface_get_width(s->surface) : 0;
}

int jgraphics_image_surface_get_height(t_jsurface *s) {
    return s ? cairo_image_surface_get_height(s->surface) : 0;
}

void jgraphics_surface_destroy(t_jsurface *s) {
    if (!s) {
        return;
    }
    std::vector<t_jsurface *> &all = surfaces();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == s) {
            all.erase(all.begin() + (long)i);
            cairo_surface_destroy(s->surface);
            delete s;
            return;
        }
    }
}

void jgraphics_image_surface_draw(t_jgraphics *g, t_jsurface *s, t_rect src, t_rect dst) {
    if (!g || !g->cr || !s || src.width <= 0 || src.height <= 0 || dst.width <= 0 ||
        dst.height <= 0) {
        return;
    }
    cairo_t *cr = g->cr;
    cairo_save(cr);
    cairo_rectangle(cr, dst.x, dst.y, dst.width, dst.height);
    cairo_clip(cr);
    cairo_translate(cr, dst.x, dst.y);
    cairo_scale(cr, dst.width / src.width, dst.height / src.height);
    cairo_set_source_surface(cr, s->surface, -src.x, -src.y);
    cairo_paint(cr);
    cairo_restore(cr);
}

void jgraphics_set_source_rgba(t_jgraphics *g, double r, double gr, double b, double a) {
    if (g && g->cr) {
        cairo_set_source_rgba(g->cr, r, gr, b, a);
    }
}

void jgraphics_rectangle(t_jgraphics *g, double x, double y, double w, double h) {
    if (g && g->cr) {
        cairo_rectangle(g->cr, x, y, w, h);
    }
}

void jgraphics_fill(t_jgraphics *g) {
    if (g && g->cr) {
        cairo_fill(g->cr);
    }
}

// The context is no object; as in Max it travels as a t_object * and a box
// takes it back as the t_jgraphics * it is.
t_object *patcherview_get_jgraphics(t_object *patcherview) {
    host::detail::PatcherView *v = host::detail::as_patcher_view(patcherview);
    return v ? reinterpret_cast<t_object *>(v->graphics) : nullptr;
}
