// The address space a process holds, to see storage go back to the
// system: a large table's blocks are mappings of their own (huge pages),
// no part of the C heap that heap_bytes_in_use measures.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>

#include <cstdio>
#endif

namespace zantrixtest {

// Bytes of address space the process holds right now: on Windows its
// committed private memory (heaps and VirtualAlloc), elsewhere the size of
// its mappings (/proc/self/statm); 0 where that cannot be read.
inline uint64_t address_space_in_use() {
#if defined(_WIN32)
    uint64_t total = 0;
    MEMORY_BASIC_INFORMATION info;
    const char* at = nullptr;
    while (VirtualQuery(at, &info, sizeof info) == sizeof info) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
        const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
        if (next <= at) break; // the top of the address space
        at = next;
    }
    return total;
#else
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(f, "%llu", &pages) == 1;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? pages * static_cast<uint64_t>(page) : 0;
#endif
}

} // namespace zantrixtest
