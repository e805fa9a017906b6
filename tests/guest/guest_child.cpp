// guest-child: a Windows program for the tests of the Win32 guest's runner
// (tools/win32-guest/win32-guest), showing what reached it and ending as
// it is told.
//
//   guest-child args ARG...          each argument on a line of its own
//   guest-child env NAME...          NAME=value, or NAME unset
//   guest-child cwd                  the working folder
//   guest-child streams              one line to each output stream
//   guest-child exit N               exits with code N
//   guest-child sleep MS TEXT        prints TEXT after MS milliseconds
//   guest-child panic MARKER         unless MARKER exists: creates it and
//                                    makes the guest's kernel panic (an
//                                    emulation fault, as far as the runner
//                                    can tell); then prints "survived"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

namespace {

int usage() {
    std::fputs("usage: guest-child args|env|cwd|streams|exit|sleep|panic ...\n", stderr);
    return 2;
}

int panic(const char* marker) {
    if (std::FILE* seen = std::fopen(marker, "rb")) {
        std::fclose(seen);
        std::puts("survived");
        return 0;
    }
    std::FILE* mark = std::fopen(marker, "wb");
    if (!mark) {
        std::perror(marker);
        return 3;
    }
    std::fclose(mark);
    // Wine maps the guest's root folder to drive Z:.
    std::FILE* trigger = std::fopen("Z:\\proc\\sysrq-trigger", "wb");
    if (!trigger) {
        std::perror("sysrq-trigger");
        return 3;
    }
    std::fputc('c', trigger);
    std::fclose(trigger);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    std::fputs("the kernel did not panic\n", stderr);
    return 3;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const char* mode = argv[1];
    if (std::strcmp(mode, "args") == 0) {
        for (int i = 2; i < argc; ++i)
            std::printf("[%s]\n", argv[i]);
    } else if (std::strcmp(mode, "env") == 0) {
        for (int i = 2; i < argc; ++i) {
            const char* value = std::getenv(argv[i]);
            if (value)
                std::printf("%s=%s\n", argv[i], value);
            else
                std::printf("%s unset\n", argv[i]);
        }
    } else if (std::strcmp(mode, "cwd") == 0) {
        std::printf("%s\n", std::filesystem::current_path().string().c_str());
    } else if (std::strcmp(mode, "streams") == 0) {
        std::puts("to standard output");
        std::fflush(stdout);
        std::fputs("to standard error\n", stderr);
    } else if (std::strcmp(mode, "exit") == 0 && argc == 3) {
        return std::atoi(argv[2]);
    } else if (std::strcmp(mode, "sleep") == 0 && argc == 4) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        std::puts(argv[3]);
    } else if (std::strcmp(mode, "panic") == 0 && argc == 3) {
        return panic(argv[2]);
    } else {
        return usage();
    }
    return 0;
}
