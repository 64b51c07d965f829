// The package's icon.png, made from the splash artwork: the whole picture
// scaled into a square, centred, the rest of the square transparent.
//   vok_package_icon ARTWORK.png ICON.png [SIZE]    (SIZE default 256)
#include <cairo.h>

#include <cstdio>
#include <cstdlib>

// Checks the arguments, loads the artwork, paints it onto a new transparent surface and writes
// that out. The exit status is 2 for bad arguments, 1 when the artwork cannot be read or the icon
// cannot be written, and 0 on success.
int main(int argc, char **argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: vok_package_icon ARTWORK.png ICON.png [SIZE]\n");
        return 2;
    }
    // Text that is not a number becomes 0, which the range check refuses.
    int size = argc == 4 ? std::atoi(argv[3]) : 256;
    if (size < 16 || size > 4096) {
        std::fprintf(stderr, "vok_package_icon: SIZE must be 16 to 4096\n");
        return 2;
    }
    cairo_surface_t *art = cairo_image_surface_create_from_png(argv[1]);
    if (cairo_surface_status(art) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "vok_package_icon: cannot read %s: %s\n", argv[1],
                     cairo_status_to_string(cairo_surface_status(art)));
        cairo_surface_destroy(art);
        return 1;
    }
    double w = cairo_image_surface_get_width(art), h = cairo_image_surface_get_height(art);
    // The longer side fills the square: 800 by 400 at size 256 gives scale 0.32, so 256 by 128
    // with 64 clear rows above and below.
    double scale = size / (w > h ? w : h);
    cairo_surface_t *icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t *cr = cairo_create(icon);
    // Translating before scaling keeps the offsets in icon pixels.
    cairo_translate(cr, (size - w * scale) / 2, (size - h * scale) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, art, 0, 0);
    // The filter belongs to the current source pattern, so it must be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_status_t written = cairo_surface_write_to_png(icon, argv[2]);
    cairo_surface_destroy(icon);
    cairo_surface_destroy(art);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "vok_package_icon: cannot write %s: %s\n", argv[2],
                     cairo_status_to_string(written));
        return 1;
    }
    return 0;
}
