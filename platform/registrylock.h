// Platform seam: the lock that lets one registration at a time change the
// registry. It is a static object with a constant initialiser on both
// platforms (a pthread mutex, a Windows slim reader/writer lock): nothing
// sets it up at load, nothing takes it down at unload, and the DLL entry
// point never sees it. Not recursive; held only inside tablenew.
#pragma once

namespace zantrix {

void registrylock_acquire();
void registrylock_release();

// The lock, held for the lifetime of a scope.
class registryheld {
  public:
    registryheld() { registrylock_acquire(); }
    ~registryheld() { registrylock_release(); }
    registryheld(const registryheld&) = delete;
    registryheld& operator=(const registryheld&) = delete;
};

} // namespace zantrix
