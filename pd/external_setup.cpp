// The setup function of one external (VOK_PD_SETUP, e.g. setup_vok0x2edist,
// which Pd calls when it loads NAME.pd_linux): it hands the bundle's entry
// point and the artwork folder beside the file to the bridge. Compiled once
// per external with the class's name, its setup name and the bundle's entry
// symbol defined; the only name an external exports.
#include "pd_external.h"

#include <dlfcn.h>
#include <string>

// The bundle's entry point, by the link name the stand-in's loader looks for.
// It is only handed on, never called here.
extern "C" void vok_pd_bundle_entry(void) __asm__(VOK_PD_ENTRY);

extern "C" __attribute__((visibility("default"))) void VOK_PD_SETUP(void);

void VOK_PD_SETUP(void) {
    std::string dir;
    Dl_info info;
    if (dladdr(reinterpret_cast<void *>(&VOK_PD_SETUP), &info) && info.dli_fname) {
        dir = info.dli_fname;
        std::string::size_type slash = dir.rfind('/');
        dir = slash == std::string::npos ? std::string() : dir.substr(0, slash + 1);
    }
    vok_pd_setup_external(VOK_PD_CLASS, reinterpret_cast<void *>(&vok_pd_bundle_entry),
                          (dir + "resources/").c_str(), VOK_PD_VALUE_OUTLETS);
}
