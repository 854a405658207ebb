#pragma once
// The fixed table through which the main program reaches its plug-in libraries and one function
// of the platform. Start-up fills in paths and export names only; each entry is bound at its
// function's first call and stays bound for the rest of the run, its library never unloaded.
//
// A library or export that cannot be bound is fatal: the fatal handler is told the native path of
// the library file looked for (setup/tickdown.so below the run directory) and the export, and
// ends the process (the program's handler shows an error box first).
//
// The libraries use the platform's C calling convention, so a call cannot leave the stack
// unbalanced; there is nothing to check after a call. The exports' signatures are the ones
// plugins/plugin_exports.h declares for the libraries themselves.

#include "platform/native_library.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace chimeplan {

enum class DllEntry : int {
    Tickdown = 0,     // setup\tickdown.dll     dll_tickdown
    Wetday = 1,       // setup\wetday.dll       wetday
    About = 2,        // setup\about.dll        关于
    SeasonCross = 3,  // setup\seasoncross.dll  子程序_seasoncross
    SeasonPick = 4,   // setup\seasonpick.dll   子程序_seasonpick
    CursorPos = 5,    // user32                 GetCursorPos
};

class DllBinding {
public:
    static constexpr int kEntryCount = 6;

    struct Entry {
        std::string libraryPath;  // as the programs write it: "setup\tickdown.dll"
        std::string exportName;
        platform::LibraryHandle library = nullptr;
        void* address = nullptr;
    };

    // Must end the process; it is never expected to return.
    using FatalHandler =
        std::function<void(const std::string& libraryFile, const std::string& exportName)>;

    DllBinding();

    // Writes the six paths and export names; loads nothing.
    void fill();

    // Replaces the default fatal handler (a line on standard error, then exit code -1).
    void setFatalHandler(FatalHandler handler) { fatal_ = std::move(handler); }

    const Entry& entry(DllEntry which) const { return entries_[index(which)]; }
    // How many times a library load was tried; a bound entry loads nothing more.
    int loadAttempts() const { return loadAttempts_; }

    // The countdown text for two seconds-of-day values, copied at once.
    std::string tickdown(std::int32_t laterSeconds, std::int32_t earlierSeconds);
    void wetday();
    void about();
    // The season chosen in the plug-in's dialog, copied at once.
    std::string seasonCross(const std::string& text);
    std::string seasonPick(const std::string& text);
    void getCursorPos(platform::Point32* point);

private:
    static std::size_t index(DllEntry which) { return static_cast<std::size_t>(which); }
    // The bound address of an entry, binding it at the first call.
    void* bind(DllEntry which);
    platform::LibraryHandle load(const std::string& libraryPath);
    // The file a table path leads to: below the run directory, made native.
    static std::string nativeLibraryPath(const std::string& libraryPath);

    std::array<Entry, kEntryCount> entries_;
    FatalHandler fatal_;
    int loadAttempts_ = 0;
};

}  // namespace chimeplan
