// The library's start-up, run by every external from its main. The first
// external of a run of the host registers the splash classes and binds the
// one splash object to the symbol "vok_descriptors_post_string"; every
// external loads its own artwork and gets "dblclick".
#include "vok_descriptors.h"
#include "vok_splash.h"

t_common_symbols_table *_common_symbols = nullptr;

void common_symbols_init(void) {
    _common_symbols = common_symbols_gettable();
}

void vok_descriptors_postversion(t_object *x) {
    (void)x;
    t_object *splash = gensym(VOK_SPLASH_BINDING)->s_thing;
    if (splash) {
        vok_splash_vis((t_vok_splash *)splash);
    }
}

void vok_descriptors_init(t_class *c, void *module) {
    t_symbol *binding = gensym(VOK_SPLASH_BINDING);
    common_symbols_init();
    vok_splash_surface = jgraphics_image_surface_create_from_resource(module, "vok_splash");
    class_addmethod(c, HOST_METHOD(vok_descriptors_postversion), "dblclick", A_CANT, 0);

    if (binding->s_thing) {
        // the library has started already in this run of the host
        return;
    }

    t_class *splash =
        class_new("vok.splash", HOST_METHOD(vok_splash_new), HOST_METHOD(vok_splash_free),
                  (long)sizeof(t_vok_splash), nullptr, A_GIMME, 0);
    class_addmethod(splash, HOST_METHOD(vok_splash_notify), "notify", A_CANT, 0);
    class_register(gensym("nobox"), splash);
    s_vok_splash_class = splash;

    t_class *ui =
        class_new("vok_splash_ui", HOST_METHOD(vok_splash_ui_new), HOST_METHOD(vok_splash_ui_free),
                  (long)sizeof(t_vok_splash_ui), nullptr, A_GIMME, 0);
    class_setflags(ui, CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(ui, 0);
    class_addmethod(ui, HOST_METHOD(vok_splash_ui_paint), "paint", A_CANT, 0);
    class_addmethod(ui, HOST_METHOD(vok_splash_ui_mousedoubleclick), "mousedoubleclick", A_CANT, 0);
    class_addmethod(ui, HOST_METHOD(jbox_notify), "notify", A_CANT, 0);
    class_register(gensym("box"), ui);
    s_vok_splash_ui_class = ui;

    gensym(VOK_SPLASH_BINDING)->s_thing = (t_object *)vok_splash_new();
}
