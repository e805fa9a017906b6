// The DLL entry point. Loading and thread notifications do nothing;
// unloading destroys the private heap, giving back all tables at once.
#include "heap.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH) zantrix::heap_release_all();
    return TRUE;
}
