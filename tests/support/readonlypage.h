// One page of memory that a test fills and then makes read-only, so that a
// write through any argument placed in it faults.
#pragma once

#include <cstddef>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zantrixtest {

class readonlypage {
  public:
    readonlypage() {
#if defined(_WIN32)
        size_ = 4096;
        mem_ = VirtualAlloc(nullptr, size_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
#else
        size_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        mem_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mem_ == MAP_FAILED) mem_ = nullptr;
#endif
    }
    ~readonlypage() {
        if (mem_ == nullptr) return;
#if defined(_WIN32)
        VirtualFree(mem_, 0, MEM_RELEASE);
#else
        munmap(mem_, size_);
#endif
    }
    readonlypage(const readonlypage&) = delete;
    readonlypage& operator=(const readonlypage&) = delete;

    // Null when no page could be had.
    void* data() const {
        return mem_;
    }
    size_t size() const {
        return size_;
    }

    // From now on the page can only be read; false when that failed.
    bool protect() {
#if defined(_WIN32)
        DWORD old = 0;
        return VirtualProtect(mem_, size_, PAGE_READONLY, &old) != 0;
#else
        return mprotect(mem_, size_, PROT_READ) == 0;
#endif
    }

  private:
    void* mem_ = nullptr;
    size_t size_ = 0;
};

} // namespace zantrixtest
