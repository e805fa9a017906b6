#include "child.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zantrixtest {

namespace {

// Between fork and exec only async-signal-safe calls: the test may have
// other threads, one of which could hold the allocator's lock.
[[noreturn]] void exec_child(char* const* argv, const char* out, const char* err) {
    // Under a terminal, fd 0 is its slave side: keep one descriptor on it
    // open, so the terminal lives until the child ends even though all
    // three standard streams are redirected.
    (void)dup(0);
    const int devnull = open("/dev/null", O_RDONLY);
    const int fo = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int fe = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (devnull < 0 || fo < 0 || fe < 0) _exit(125);
    dup2(devnull, 0);
    dup2(fo, 1);
    dup2(fe, 2);
    execv(argv[0], argv);
    _exit(127);
}

// Children are started one at a time, so that none inherits another's
// terminal: a terminal ends (and its reader sees the end) only when every
// process holding it has closed it.
std::mutex starting;

} // namespace

childresult run_child(const std::vector<std::string>& args, console mode) {
    char dir[] = "/tmp/zantrix-child-XXXXXX";
    if (mkdtemp(dir) == nullptr) return {};
    const std::string out = std::string(dir) + "/out";
    const std::string err = std::string(dir) + "/err";

    std::vector<char*> argv;
    // A test that runs under an emulator starts its children under it too.
    if (const char* emulator = std::getenv("ZANTRIX_CHILD_EMULATOR"); emulator && *emulator)
        argv.push_back(const_cast<char*>(emulator));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    childresult result;
    pid_t pid = -1;
    int master = -1;
    {
        const std::lock_guard<std::mutex> one_at_a_time(starting);
        if (mode == console::terminal) {
            pid = forkpty(&master, nullptr, nullptr, nullptr);
            if (pid == 0) exec_child(argv.data(), out.c_str(), err.c_str());
            if (master >= 0) fcntl(master, F_SETFD, FD_CLOEXEC);
        } else {
            pid = fork();
            if (pid == 0) {
                setsid(); // a new session has no controlling terminal
                exec_child(argv.data(), out.c_str(), err.c_str());
            }
        }
    }
    if (pid < 0) return {};

    if (master >= 0) {
        // Read the terminal until the child's side closes (EIO on Linux).
        char buf[4096];
        for (;;) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                result.terminal.append(buf, static_cast<size_t>(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else
                break;
        }
        close(master);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.out = read_whole_file(out);
    result.err = read_whole_file(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    rmdir(dir);
    return result;
}

bool have_console() {
    return true;
}

std::string program_dir() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

} // namespace zantrixtest
