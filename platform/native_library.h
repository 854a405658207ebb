#pragma once
// Loading shared libraries and finding their exports, with a few functions of the platform
// itself offered as built-in libraries ("user32" with GetCursorPos).

#include <cstdint>
#include <string>

namespace platform {

struct NativeLibrary;  // opaque
using LibraryHandle = NativeLibrary*;

// A screen point, as GetCursorPos fills it.
struct Point32 {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Loads a library by native path ("./x.so", "/opt/x.so") or a built-in module by name
// (case-insensitive, with or without ".dll"). A path without a separator is searched the
// platform's ordinary way. Null when it cannot be loaded.
LibraryHandle LoadNativeLibrary(const std::string& path);

// The address of an export, or null.
void* FindExport(LibraryHandle library, const std::string& name);

// Releases one load of a library; its handle stays valid for the process. Libraries whose code
// may still be running (widgets they made, texts they returned) must not be released; the
// binding never does.
void FreeNativeLibrary(LibraryHandle library);

// Built-in user32!GetCursorPos: the mouse position in screen coordinates. Returns 1.
std::int32_t BuiltinGetCursorPos(Point32* point);

}  // namespace platform
