/* The splash window: the one "vok.splash" object of a run of the host, which
   owns the window and the clock that closes it, and the "vok_splash_ui" box
   that paints the artwork inside the window. Private to the frame. */
#ifndef VOK_SPLASH_H
#define VOK_SPLASH_H

#include "host_api.h"

HOST_BEGIN_C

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

/* This bundle's artwork, and the classes when this bundle registered them. */
extern t_jsurface *vok_splash_surface;
extern t_class *s_vok_splash_class;
extern t_class *s_vok_splash_ui_class;

t_vok_splash *vok_splash_new(void);
void vok_splash_free(t_vok_splash *x);
void vok_splash_vis(t_vok_splash *x);
void vok_splash_docreatepatch(t_vok_splash *x, t_symbol *s, short argc, t_atom *argv);
void vok_splash_close(t_vok_splash *x);
void vok_splash_wclose(t_vok_splash *x);
t_max_err vok_splash_notify(t_vok_splash *x, t_symbol *s, t_symbol *msg, void *sender, void *data);

t_vok_splash_ui *vok_splash_ui_new(t_symbol *s, long argc, t_atom *argv);
void vok_splash_ui_free(t_vok_splash_ui *x);
void vok_splash_ui_paint(t_vok_splash_ui *x, t_object *patcherview);
void vok_splash_ui_mousedoubleclick(t_vok_splash_ui *x, t_object *patcherview, t_pt pt,
                                    long modifiers);

/* The build stamp of this bundle, "Mon DD YYYY" and "HH:MM:SS", taken when
   the bundle is compiled (SOURCE_DATE_EPOCH fixes it for a reproducible
   build). */
const char *vok_build_date(void);
const char *vok_build_time(void);

HOST_END_C

#endif
