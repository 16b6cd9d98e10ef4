// The program file a test names in place of the real one, and the copy of
// a module file name into a caller's buffer as Windows makes it; both
// backends' GetModuleFileNameA answer through them.
#include <cstring>
#include <mutex>
#include <string>

#include "compat/backend.h"
#include "compat/drives.h"

namespace {

std::mutex g_moduleMutex;
std::string g_moduleOverride;

}  // namespace

namespace compat {

void SetModuleFileNameOverride(const std::string& windowsPath) {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    g_moduleOverride = windowsPath;
}

std::string ModuleFileNameOverride() {
    std::lock_guard<std::mutex> lock(g_moduleMutex);
    return g_moduleOverride;
}

DWORD CopyModuleFileName(const std::string& name, char* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    // Windows cuts a name that does not fit, terminates it and answers size.
    if (name.size() >= size) {
        std::memcpy(buffer, name.data(), size - 1);
        buffer[size - 1] = '\0';
        return size;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
}

}  // namespace compat
