#include "fatal.h"

#include "heap.h"

namespace zantrix {

namespace {

constexpr char identifier[] = "ZANTRIX-F016";

// Appends text to the line being composed, never past its end.
struct linebuffer {
    char* buf;
    size_t size;
    size_t length = 0;

    void put(const char* text) {
        for (; *text != '\0'; ++text)
            if (length + 1 < size) buf[length++] = *text;
    }

    // Kilobytes of 1024 bytes rounded up, as exactly eight digits. A size
    // beyond the field shows as 99999999.
    void putkb(int64_t bytes) {
        uint64_t kb = bytes <= 0 ? 0 : (static_cast<uint64_t>(bytes) + 1023) / 1024;
        if (kb > 99999999) kb = 99999999;
        char digits[9];
        for (int k = 7; k >= 0; --k) {
            digits[k] = static_cast<char>('0' + kb % 10);
            kb /= 10;
        }
        digits[8] = '\0';
        put(digits);
    }
};

} // namespace

size_t fatal_line(char* buf, size_t size, const char* place, int64_t used, int64_t required) {
    linebuffer line{buf, size};
    line.put(identifier);
    line.put(" ");
    line.put(place != nullptr ? place : "?");
    line.put(": The dynamic area cannot be reserved because of insufficient area. ");
    line.put("The used size is ");
    line.putkb(used);
    line.put("KB. The required size is ");
    line.putkb(required);
    line.put("KB.");
    if (size > 0) buf[line.length] = '\0';
    return line.length;
}

void fatal_storage(const char* place, int64_t used, int64_t required) {
    char line[256];
    const size_t length = fatal_line(line, sizeof line, place, used, required);
    console_write_line(line, length);
    // The process's normal exit runs the library's unload step, which
    // would give every table back while other threads may still be
    // evaluating one: they keep it until the process is gone.
    heap_keep_all();
    process_exit(fatal_exit_code);
}

} // namespace zantrix
