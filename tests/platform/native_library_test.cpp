/*
 * Checks that a native-library lookup answers the Windows user32 name with a built-in module and
 * opens real shared objects through the system loader. Names it cannot resolve give null.
 */
#include "platform/native_library.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using platform::FindExport;
using platform::LoadNativeLibrary;

TEST(NativeLibrary, BuiltInUser32) {
    // The three spellings differ in case and in the .dll suffix, yet each must resolve to the same
    // built-in module.
    for (const char* name : {"user32", "USER32.dll", "User32.DLL"}) {
        SCOPED_TRACE(name);
        const auto library = LoadNativeLibrary(name);
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(FindExport(library, "GetCursorPos"),
                  reinterpret_cast<void*>(&platform::BuiltinGetCursorPos));
        EXPECT_EQ(FindExport(library, "GetCursorPosition"), nullptr);
        // Export lookup is case-sensitive, so a lower-case name finds nothing.
        EXPECT_EQ(FindExport(library, "getcursorpos"), nullptr);
        // Freeing the built-in module does not invalidate its handle, so the lookup after it still
        // succeeds.
        platform::FreeNativeLibrary(library);  // a built-in module stays usable
        EXPECT_NE(FindExport(library, "GetCursorPos"), nullptr);
    }
}

TEST(NativeLibrary, MissingFilesGiveNull) {
    // "user32.so" is not taken for the built-in module, and an empty name is refused.
    for (const char* name : {"", "user32.so", "./no-such-library.so", "/nowhere/x.so"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadNativeLibrary(name), nullptr);
    }
    EXPECT_EQ(FindExport(nullptr, "cos"), nullptr);
}

TEST(NativeLibrary, SystemLibraryExports) {
    const auto library = LoadNativeLibrary("libm.so.6");
    ASSERT_NE(library, nullptr);
    using Cosine = double (*)(double);
    const auto cosine = reinterpret_cast<Cosine>(FindExport(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    // cos(0) = 1 shows the pointer really calls the library's function.
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(FindExport(library, "no_such_function_here"), nullptr);
    platform::FreeNativeLibrary(library);
}

}  // namespace
