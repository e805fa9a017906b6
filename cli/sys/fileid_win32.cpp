#include "fileid.h"

#include "widetext.h"

#include <io.h>
#include <windows.h>

namespace zantrixcli {

namespace {

// What the open handle is: a file or folder on a disk has a volume serial
// number and a file ID; devices, pipes and consoles have neither.
fileinfo info_of(HANDLE handle) {
    fileinfo info;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return info;
    info.kind = filekind::other;
    BY_HANDLE_FILE_INFORMATION data{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &data))
        return info;
    const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.kind = folder ? filekind::directory : filekind::regular;
    info.known = true;
    info.volume = data.dwVolumeSerialNumber;
    info.index = (std::uint64_t{data.nFileIndexHigh} << 32) | data.nFileIndexLow;
    info.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return info;
}

} // namespace

fileinfo file_at(const std::string& path) {
    // No access asked for: only what the file is. Folders open only with
    // backup semantics.
    const HANDLE handle = CreateFileW(to_wide(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {};
    const fileinfo info = info_of(handle);
    CloseHandle(handle);
    return info;
}

fileinfo file_of(int fd) {
    return info_of(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
}

} // namespace zantrixcli
