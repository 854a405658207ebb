#include "platform/native_library.h"

#include <dlfcn.h>

#include <QCursor>

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace platform {

struct NativeLibrary {
    void* dl = nullptr;  // dlopen handle, or null for a built-in module
    const struct BuiltinModule* builtin = nullptr;
};

struct BuiltinExport {
    std::string_view name;
    void* address;
};

struct BuiltinModule {
    std::string_view name;
    std::array<BuiltinExport, 1> exports;
};

namespace {

const BuiltinModule kUser32{"user32",
                            {{{"GetCursorPos", reinterpret_cast<void*>(&BuiltinGetCursorPos)}}}};
NativeLibrary kUser32Handle{nullptr, &kUser32};

// One handle per loaded library for the whole process, as the libraries themselves stay loaded:
// loading a library again hands back its handle, so no handle is lost or made twice.
std::mutex librariesMutex;
std::map<void*, std::unique_ptr<NativeLibrary>> libraries;

bool SameModuleName(std::string_view requested, std::string_view builtin) {
    std::string lower;
    for (char c : requested)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == builtin || lower == std::string(builtin) + ".dll";
}

}  // namespace

LibraryHandle LoadNativeLibrary(const std::string& path) {
    if (SameModuleName(path, kUser32.name)) return &kUser32Handle;
    // dlopen("") would hand back the program itself.
    if (path.empty()) return nullptr;
    // Never unloaded while the process runs: a plug-in's widgets and texts may outlive a call.
    void* dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!dl) return nullptr;
    std::lock_guard lock(librariesMutex);
    std::unique_ptr<NativeLibrary>& library = libraries[dl];
    if (!library) library = std::make_unique<NativeLibrary>(NativeLibrary{dl, nullptr});
    return library.get();
}

void* FindExport(LibraryHandle library, const std::string& name) {
    if (!library) return nullptr;
    if (library->builtin) {
        const auto& exports = library->builtin->exports;
        const auto it = std::find_if(exports.begin(), exports.end(),
                                     [&](const BuiltinExport& e) { return e.name == name; });
        return it == exports.end() ? nullptr : it->address;
    }
    return ::dlsym(library->dl, name.c_str());
}

void FreeNativeLibrary(LibraryHandle library) {
    if (!library || library->builtin) return;
    // The handle stays valid: another load of the same library may hold it.
    ::dlclose(library->dl);
}

std::int32_t BuiltinGetCursorPos(Point32* point) {
    if (!point) return 0;
    const QPoint pos = QCursor::pos();
    point->x = pos.x();
    point->y = pos.y();
    return 1;
}

}  // namespace platform
