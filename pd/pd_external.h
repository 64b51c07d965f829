/* What each external's setup function calls: the bridge's entry in
   libvokhost_pd, which starts the external's code in the stand-in and makes
   the Pd class of the same name. */
#ifndef VOK_PD_EXTERNAL_H
#define VOK_PD_EXTERNAL_H

#ifdef __cplusplus
extern "C" {
#endif

/* name: the class ("vok.dist"); entry: the bundle's entry point, as the
   stand-in's loader would find it; resources_dir: the folder of the
   external's artwork; value_outlets: bit i set when a lone symbol out of
   outlet i is a value (sent as "symbol S") rather than a message S. */
__attribute__((visibility("default"))) void vok_pd_setup_external(const char *name, void *entry,
                                                                  const char *resources_dir,
                                                                  unsigned value_outlets);

#ifdef __cplusplus
}
#endif

#endif
