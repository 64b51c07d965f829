// Windows only: each external's own DllMain. The SDK's scripts link
// MaxAudio.lib, which exports a DllMain; without one of its own the external
// would take that one and import its entry point from MaxAudio.dll.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        // no per-thread work: spare the loader the thread notifications
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
