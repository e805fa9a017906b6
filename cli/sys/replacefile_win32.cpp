#include "replacefile.h"

#include "fileid.h"
#include "rawio.h"
#include "widetext.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <sys/stat.h>
#include <windows.h>

namespace zantrixcli {

namespace {

// Set while the temporary file exists. A console interrupt (Ctrl-C, the
// window closed) then waits, a moment at most, until it has been renamed
// or removed, and ends the process as it would have.
std::atomic<bool> replacing{false};

BOOL WINAPI hold_interrupt(DWORD) {
    for (int k = 0; k < 300 && replacing.load(); ++k)
        Sleep(10);
    return FALSE;
}

class heldinterrupts {
  public:
    heldinterrupts() {
        replacing = true;
        SetConsoleCtrlHandler(hold_interrupt, TRUE);
    }
    ~heldinterrupts() {
        replacing = false;
        SetConsoleCtrlHandler(hold_interrupt, FALSE);
    }
    heldinterrupts(const heldinterrupts&) = delete;
    heldinterrupts& operator=(const heldinterrupts&) = delete;
};

// Creates a new hidden-named file beside `file` (".NAME.PID-N"): its
// descriptor, or -1 with errno set.
int create_beside(const std::wstring& file, std::wstring& temporary) {
    const auto slash = file.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"" : file.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? file : file.substr(slash + 1);
    for (int k = 0; k < 100; ++k) {
        temporary = folder + L"." + name + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(k);
        const int fd =
            _wopen(temporary.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes `data` to the open temporary file, through to the disk, and
// closes it: 0 or errno.
int fill(int fd, std::string_view data) {
    int error = write_all(fd, data.data(), data.size()) && _commit(fd) == 0 ? 0 : errno;
    if (_close(fd) != 0 && error == 0) error = errno;
    return error;
}

std::string system_error(DWORD code) {
    return code == ERROR_ACCESS_DENIED ? std::string(std::strerror(EACCES))
                                       : "Windows error " + std::to_string(code);
}

} // namespace

bool replace_file(const std::string& path, std::string_view data, std::string& error) {
    const fileinfo old = file_at(path);
    if (old.kind == filekind::other) return write_file(path, data, error); // NUL, a device
    const std::wstring file = to_wide(path);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        error = std::strerror(EACCES);
        return false;
    }
    const heldinterrupts held;
    std::wstring temporary;
    const int fd = create_beside(file, temporary);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (const int status = fill(fd, data); status != 0) {
        _wunlink(temporary.c_str());
        error = std::strerror(status);
        return false;
    }
    if (MoveFileExW(temporary.c_str(), file.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = system_error(GetLastError());
    _wunlink(temporary.c_str());
    return false;
}

} // namespace zantrixcli
