/* The splash window: the one "vok.splash" object of a run of the host, which
   owns the window and the clock that closes it, and the "vok_splash_ui" box
   that paints the artwork inside the window. Private to the frame; the
   structures stand here so that tests can read the window's state. */
#ifndef VOK_SPLASH_H
#define VOK_SPLASH_H

#include "ext.h"
#include "jpatcher_api.h"
#include "jgraphics.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The symbol every external of the library finds the splash object by. */
#define VOK_SPLASH_BINDING "vok_descriptors_post_string"

/* The window closes by itself this long after it was built. */
#define VOK_SPLASH_CLOSE_DELAY_MS 3000

typedef struct _vok_splash {
    t_object ob;
    t_object *window; /* the patcher; owned, null while there is no window */
    t_object *version_box;
    t_object *credits_box;
    t_object *image_box;
    t_clock *clock; /* made at the first build, reused for later ones */
} t_vok_splash;

typedef struct _vok_splash_ui {
    t_jbox jbox;
    t_object *window; /* the window holding the box; not owned */
} t_vok_splash_ui;

/* Loads this bundle's artwork, the image resource "vok_splash" of module. */
void vok_splash_load_artwork(void *module);

/* Registers the classes "vok.splash" (name space "nobox") and
   "vok_splash_ui" (name space "box") and makes the splash object, which
   opens the window. Run once, by the first external of a run of the host;
   every method of the two classes is then that bundle's code. Other bundles
   reach the object by messages: "vis" shows the window. */
t_object *vok_splash_start(void);

/* The build stamp of this bundle, "Mon DD YYYY" and "HH:MM:SS", taken when
   the bundle is compiled (SOURCE_DATE_EPOCH fixes it for a reproducible
   build). */
const char *vok_build_date(void);
const char *vok_build_time(void);

#ifdef __cplusplus
}
#endif

#endif
