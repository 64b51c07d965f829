// What the frame's tests share: a recorder of window events beside the
// console (support::Console), PNG pictures read back with cairo, and a
// scratch folder.
#ifndef FRAME_TEST_SUPPORT_HPP
#define FRAME_TEST_SUPPORT_HPP

#include "host_api.h"
#include "host_embed.hpp"
#include "host_windows.hpp"
#include "outlet_recorder.hpp"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace frame_test {

struct WindowEvent {
    std::string what; // "open" or "close"
    host::WindowInfo info;
};

struct Recorder : support::Console, host::WindowSink {
    std::vector<WindowEvent> events;
    void opened(const host::WindowInfo &w) override { events.push_back({"open", w}); }
    void closed(const host::WindowInfo &w) override { events.push_back({"close", w}); }
    long count(const std::string &what) const {
        long n = 0;
        for (const WindowEvent &e : events) {
            n += e.what == what;
        }
        return n;
    }
};

inline Recorder &recorder() {
    static Recorder r;
    return r;
}

// A PNG read back; pixels as cairo keeps them (ARGB, premultiplied).
struct Image {
    cairo_surface_t *s = nullptr;
    explicit Image(const std::string &path)
        : s(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Image() { cairo_surface_destroy(s); }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    bool ok() const { return cairo_surface_status(s) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(s); }
    int height() const { return cairo_image_surface_get_height(s); }
    uint32_t at(int x, int y) const {
        cairo_surface_flush(s);
        const unsigned char *row =
            cairo_image_surface_get_data(s) + (size_t)y * (size_t)cairo_image_surface_get_stride(s);
        return ((const uint32_t *)row)[x];
    }
    int alpha(int x, int y) const { return int(at(x, y) >> 24); }
    // Pixels of the area drawn nearly opaque in a light grey-blue, the
    // colour of the splash's text lines (0.75 0.8 0.85).
    long text_pixels(int x0, int y0, int x1, int y1) const {
        long n = 0;
        for (int y = y0; y < y1 && y < height(); ++y) {
            for (int x = x0; x < x1 && x < width(); ++x) {
                uint32_t p = at(x, y);
                int a = int(p >> 24), r = int(p >> 16 & 255), g = int(p >> 8 & 255),
                    b = int(p & 255);
                n += a > 160 && r > 120 && b >= g && g >= r;
            }
        }
        return n;
    }
};

inline std::string scratch(const std::string &name) {
    std::filesystem::create_directories(VOK_TEST_SCRATCH_DIR);
    return std::string(VOK_TEST_SCRATCH_DIR) + "/" + name;
}

inline t_object *new_patcher(const char *attributes) {
    long ac = 0;
    t_atom *av = nullptr;
    atom_setparse(&ac, &av, attributes);
    t_dictionary *d = dictionary_new();
    attr_args_dictionary(d, (short)ac, av);
    sysmem_freeptr(av);
    t_atom a;
    atom_setobj(&a, d);
    t_object *p = (t_object *)object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a);
    object_free(d);
    return p;
}

} // namespace frame_test

#endif
