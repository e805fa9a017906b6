// Unload on POSIX: dlclose (or process end) runs this destructor, which
// gives back every block the library still holds, unless the process is
// ending on the fatal path (heap_keep_all). Loading does nothing.
#include "heap.h"

namespace zantrix {

namespace {

[[gnu::destructor]] void unload() {
    heap_release_all();
}

} // namespace

} // namespace zantrix
