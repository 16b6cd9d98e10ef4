// The Win32, shlwapi and runtime calls on paths, over the drive table.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compat/backend.h"
#include "compat/drives.h"
#include "compat/mbcs.h"
#include "compat/pathmap.h"
#include "compat/win32.h"

namespace {

// A lead byte counts as a pair only when the byte after it is a trail byte; otherwise it is taken
// as a single byte, so a lone lead byte at the end is not run past.
bool IsPairAt(const unsigned char* s, size_t i) { return _ismbblead(s[i]) && _ismbbtrail(s[i + 1]); }

// The byte is compared unsigned, so a high Shift_JIS byte never matches a letter; path[1] is only
// read once path[0] is a letter, so an empty string is fine.
bool IsDriveLetterRoot(const char* path) {
    unsigned char c = static_cast<unsigned char>(path[0]);
    return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':';
}

// Copies at most size - 1 bytes without splitting a double-byte character.
void CopyPart(char* out, size_t size, const char* from, size_t length) {
    // A null out means the caller does not want that part, as _splitpath allows.
    if (out == nullptr) return;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(from);
    size_t n = 0;
    while (n < length) {
        // A pair counts only when both of its bytes lie inside length, so a lead byte at the last
        // place is copied alone.
        size_t step = IsPairAt(s, n) && n + 1 < length ? 2 : 1;
        // Stops before the NUL's place. For example, with size 4 and "ab" followed by a pair, n
        // reaches 2, the pair would need 4 bytes, and only "ab" is copied.
        if (n + step > size - 1) break;
        n += step;
    }
    memcpy(out, from, n);
    out[n] = '\0';
}

bool IsDirectory(const std::string& hostPath) {
    struct stat st;
    return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

namespace compat {}  // namespace compat

// Only the program's own module (null) is answered. The test's override comes first; otherwise the
// /proc/self/exe link is used, in Windows form.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
    if (module != nullptr || buffer == nullptr || size == 0) return 0;
    std::string name = compat::ModuleFileNameOverride();
    if (name.empty()) {
        std::vector<char> link(PATH_MAX + 1);
        // readlink does not terminate, so only its n bytes are used.
        ssize_t n = readlink("/proc/self/exe", link.data(), link.size() - 1);
        if (n <= 0) return 0;
        name = compat::ToWindowsPath(std::string(link.data(), static_cast<size_t>(n)));
    }
    return compat::CopyModuleFileName(name, buffer, size);
}

// TMPDIR is taken only when it is absolute; otherwise /tmp is used.
DWORD GetTempPathA(DWORD size, char* buffer) {
    const char* dir = getenv("TMPDIR");
    std::string path = compat::ToWindowsPath(dir != nullptr && dir[0] == '/' ? dir : "/tmp");
    if (path.back() != '\\' || IsDbcsByte(path.c_str(), static_cast<int>(path.size()) - 1)) path += '\\';
    // Too small a buffer is left alone and the size needed, NUL included,
    // is the answer.
    if (buffer == nullptr || path.size() + 1 > size) return static_cast<DWORD>(path.size() + 1);
    // On success the answer leaves out the NUL. For a 7-byte path, a size of 8 gets 7 back, and a
    // size of 7 gets 8 back with the buffer untouched.
    memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

// A null root means the drive of the current directory.
UINT GetDriveTypeA(const char* rootPath) {
    std::string root;
    if (rootPath == nullptr) {
        std::vector<char> cwd(PATH_MAX + 1);
        if (getcwd(cwd.data(), cwd.size()) == nullptr) return DRIVE_NO_ROOT_DIR;
        std::string here = compat::ToWindowsPath(cwd.data());
        root = here.substr(0, compat::WindowsRootLength(here.c_str()));
    } else {
        size_t length = compat::WindowsRootLength(rootPath);
        if (length == 0) return DRIVE_NO_ROOT_DIR;
        const char* rest = rootPath + length;
        // Only a bare root is accepted, with or without one trailing backslash, so "C:\\dir" is no
        // root.
        if (!(rest[0] == '\0' || (rest[0] == '\\' && rest[1] == '\0'))) return DRIVE_NO_ROOT_DIR;
        root.assign(rootPath, length);
    }
    std::optional<compat::Drive> drive = compat::FindDrive(root.c_str());
    // A drive whose mapped host folder is missing answers as no root.
    if (!drive || !IsDirectory(drive->hostDir)) return DRIVE_NO_ROOT_DIR;
    return drive->type;
}

// The security argument is ignored. Roots and read-only drives are refused, and mkdir's 0777 is
// still cut by the umask.
BOOL CreateDirectoryA(const char* path, void* /*security*/) {
    std::optional<compat::ResolvedPath> resolved = compat::ResolvePath(path);
    if (!resolved || resolved->isRoot || resolved->drive.readOnly) return FALSE;
    return mkdir(resolved->host.c_str(), 0777) == 0 ? TRUE : FALSE;
}

BOOL RemoveDirectoryA(const char* path) {
    // A drive's root is never removed: it is the mapped host folder itself.
    std::optional<compat::ResolvedPath> resolved = compat::ResolvePath(path);
    // A read-only drive in the table refuses removal, whatever the host allows.
    if (!resolved || resolved->isRoot || resolved->drive.readOnly) return FALSE;
    return rmdir(resolved->host.c_str()) == 0 ? TRUE : FALSE;
}

// A path that maps to no drive does not exist.
BOOL PathFileExistsA(const char* path) {
    std::optional<compat::ResolvedPath> resolved = compat::ResolvePath(path);
    struct stat st;
    return resolved && stat(resolved->host.c_str(), &st) == 0 ? TRUE : FALSE;
}

BOOL PathIsDirectoryA(const char* path) {
    std::optional<compat::ResolvedPath> resolved = compat::ResolvePath(path);
    return resolved && IsDirectory(resolved->host) ? TRUE : FALSE;
}

// Answers the text after the root and its separator. "C:\\dir" gives "dir" and "\\dir" gives
// "dir". "C:dir", relative paths and a UNC root without a following backslash give null.
const char* PathSkipRootA(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    if (path[0] == '\\' && path[1] == '\\') {
        size_t length = compat::WindowsRootLength(path);
        if (length == 0 || path[length] != '\\') return nullptr;
        return path + length + 1;
    }
    if (IsDriveLetterRoot(path)) return path[2] == '\\' ? path + 3 : nullptr;
    if (path[0] == '\\') return path + 1;
    return nullptr;
}

// Cuts the root in place.
BOOL PathStripToRootA(char* path) {
    if (path == nullptr || path[0] == '\0') return FALSE;
    if (path[0] == '\\' && path[1] == '\\') {
        size_t length = compat::WindowsRootLength(path);
        if (length == 0) {
            // "\\\\server" alone is the root of itself.
            size_t end = compat::FindSeparator(path, 2);
            if (end != std::string::npos || path[2] == '\0') return FALSE;
            return TRUE;
        }
        // Cuts at the separator after the share: "\\\\srv\\share\\a" becomes "\\\\srv\\share".
        path[length] = '\0';
        return TRUE;
    }
    if (IsDriveLetterRoot(path)) {
        // "C:\\a" becomes "C:\\", and "C:a" becomes "C:".
        path[path[2] == '\\' ? 3 : 2] = '\0';
        return TRUE;
    }
    if (path[0] == '\\') {
        path[1] = '\0';
        return TRUE;
    }
    return FALSE;
}

int _access(const char* path, int mode) {
    int hostMode;
    switch (mode) {
    // The runtime's modes are 0 for existence, 2 for write, 4 for read and 6 for both; any other
    // mode is EINVAL.
    case 0:
        hostMode = F_OK;
        break;
    case 2:
        hostMode = W_OK;
        break;
    case 4:
        hostMode = R_OK;
        break;
    case 6:
        hostMode = R_OK | W_OK;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    std::optional<compat::ResolvedPath> resolved = compat::ResolvePath(path);
    if (!resolved) {
        errno = ENOENT;
        return -1;
    }
    // The host's access leaves its own errno.
    if (access(resolved->host.c_str(), hostMode) != 0) return -1;
    // The host may allow writing while the drive table marks the drive read-only; the table wins
    // with EACCES.
    if ((mode & 2) != 0 && resolved->drive.readOnly) {
        errno = EACCES;
        return -1;
    }
    return 0;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    // Every part is cleared first, so a part the path lacks comes back empty.
    for (char* out : {drive, dir, fname, ext})
        if (out != nullptr) out[0] = '\0';
    if (path == nullptr) return;
    const char* rest = path;
    if (path[0] != '\0' && !_ismbblead(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        CopyPart(drive, _MAX_DRIVE, path, 2);
        rest = path + 2;
    }
    const unsigned char* s = reinterpret_cast<const unsigned char*>(rest);
    size_t length = strlen(rest);
    size_t nameStart = 0;
    size_t lastDot = std::string::npos;
    // Pairs are stepped over whole, so a trail byte equal to '\\' is not taken for a separator.
    for (size_t i = 0; i < length;) {
        if (IsPairAt(s, i)) {
            i += 2;
            continue;
        }
        if (s[i] == '\\' || s[i] == '/') {
            nameStart = i + 1;
            // A dot before the last separator belongs to a folder, not to the extension.
            lastDot = std::string::npos;
        } else if (s[i] == '.') {
            lastDot = i;
        }
        ++i;
    }
    CopyPart(dir, _MAX_DIR, rest, nameStart);
    // For "C:\\a\\b.tar.gz" the parts are "C:", "\\a\\", "b.tar" and ".gz". The directory keeps
    // its final separator, and the extension keeps its dot.
    size_t nameEnd = lastDot != std::string::npos ? lastDot : length;
    CopyPart(fname, _MAX_FNAME, rest + nameStart, nameEnd - nameStart);
    CopyPart(ext, _MAX_EXT, rest + nameEnd, length - nameEnd);
}
