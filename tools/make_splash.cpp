// Draws the splash artwork of vok.descriptors, resources/vok_splash.png.
//
//   vok_make_splash OUT.png
//
// The splash window lays the version line (at 20,14) and the credits line
// (at 260,14, two lines once wrapped to its 200 px box) under the image, so
// the band that holds them is left fully transparent; the artwork is a dark
// panel below it: a spectrum of harmonic partials with the fundamental
// marked, and the library's name.
#include <cairo.h>

#include <dlfcn.h>
#include <math.h>
#include <stdio.h>

namespace {

const int width = 480;
const int height = 300;
const double band = 50; // transparent band for the two text lines
const double pi = 3.14159265358979323846;

void rounded_rect(cairo_t *cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void draw_panel(cairo_t *cr) {
    const double x = 4, y = band + 4, w = width - 8, h = height - band - 8;
    rounded_rect(cr, x, y, w, h, 14);
    cairo_pattern_t *bg = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.10, 0.13, 0.20);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.03, 0.04, 0.07);
    cairo_set_source(cr, bg);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(bg);
    cairo_set_source_rgba(cr, 0.55, 0.65, 0.80, 0.45);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The partials of a tone: bars at multiples of the fundamental, falling off,
// each with the faint arcs of the votes it casts for lower fundamentals.
void draw_spectrum(cairo_t *cr) {
    const double base = 262, left = 40, step = 50, top = 120;
    cairo_set_line_width(cr, 1);
    for (int k = 1; k <= 8; ++k) {
        double px = left + step * k;
        double amp = (base - top) * pow(0.78, k - 1);
        for (int d = 2; d <= 4 && px - step * (k - k / d) > left; ++d) {
            if (k % d != 0) {
                continue;
            }
            double fx = left + step * (k / d);
            cairo_set_source_rgba(cr, 0.45, 0.70, 0.95, 0.16);
            cairo_move_to(cr, px, base - amp);
            cairo_curve_to(cr, px, base - amp - 30, fx, base - amp - 30, fx, base - 6);
            cairo_stroke(cr);
        }
        cairo_pattern_t *bar = cairo_pattern_create_linear(0, base - amp, 0, base);
        cairo_pattern_add_color_stop_rgba(bar, 0, 0.55, 0.85, 1.00, 0.95);
        cairo_pattern_add_color_stop_rgba(bar, 1, 0.15, 0.35, 0.70, 0.60);
        cairo_set_source(cr, bar);
        cairo_rectangle(cr, px - 7, base - amp, 14, amp);
        cairo_fill(cr);
        cairo_pattern_destroy(bar);
    }
    // the elected fundamental
    cairo_set_source_rgba(cr, 1.0, 0.75, 0.35, 0.95);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, left + step, base + 10);
    cairo_line_to(cr, left + step, top - 14);
    cairo_stroke(cr);
    cairo_arc(cr, left + step, top - 20, 5, 0, 2 * pi);
    cairo_fill(cr);
    // axis
    cairo_set_source_rgba(cr, 0.55, 0.65, 0.80, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, 30, base + 0.5);
    cairo_line_to(cr, width - 30, base + 0.5);
    cairo_stroke(cr);
}

void draw_name(cairo_t *cr) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 34);
    cairo_text_extents_t e;
    const char *name = "vok.descriptors";
    cairo_text_extents(cr, name, &e);
    double x = width - 36 - e.x_advance, y = 102;
    cairo_set_source_rgba(cr, 0.92, 0.95, 1.0, 0.97);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, name);

    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    const char *sub = "vok.dist  \xc2\xb7  vok.fund";
    cairo_text_extents(cr, sub, &e);
    cairo_set_source_rgba(cr, 0.60, 0.72, 0.88, 0.95);
    cairo_move_to(cr, width - 38 - e.x_advance, y + 20);
    cairo_show_text(cr, sub);
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t *cr = cairo_create(s);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    draw_panel(cr);
    draw_spectrum(cr);
    draw_name(cr);
    cairo_destroy(cr);
    cairo_status_t st = cairo_surface_write_to_png(s, argv[1]);
    cairo_surface_destroy(s);
    // give fontconfig's caches back, so that a leak checker sees a clean exit
    cairo_debug_reset_static_data();
    if (void *fini = dlsym(RTLD_DEFAULT, "FcFini")) {
        reinterpret_cast<void (*)(void)>(fini)();
    }
    if (st != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "%s: %s\n", argv[1], cairo_status_to_string(st));
        return 1;
    }
    return 0;
}
