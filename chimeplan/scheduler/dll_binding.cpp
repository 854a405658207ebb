#include "chimeplan/scheduler/dll_binding.h"

#include "platform/run_directory.h"
#include "plugins/plugin_exports.h"

#include <cstdio>
#include <cstdlib>

namespace chimeplan {
namespace {

// The types of the exports as the plug-ins declare them, and of the platform's stand-in for
// GetCursorPos: a signature that changes on one side no longer compiles here.
using TickdownFn = decltype(&::dll_tickdown);
using WetdayFn = decltype(&::wetday);
using AboutFn = decltype(&::关于);
using SeasonCrossFn = decltype(&::子程序_seasoncross);
using SeasonPickFn = decltype(&::子程序_seasonpick);
using CursorFn = decltype(&platform::BuiltinGetCursorPos);

std::string CopyText(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace

DllBinding::DllBinding()
    : fatal_([](const std::string& library, const std::string& exportName) {
          std::fprintf(stderr, "chimeplan: cannot bind %s in %s\n", exportName.c_str(),
                       library.c_str());
          std::exit(-1);
      }) {}

void DllBinding::fill() {
    static constexpr std::array<std::pair<const char*, const char*>, kEntryCount> kTable{{
        {"setup\\tickdown.dll", "dll_tickdown"},
        {"setup\\wetday.dll", "wetday"},
        {"setup\\about.dll", "关于"},
        {"setup\\seasoncross.dll", "子程序_seasoncross"},
        {"setup\\seasonpick.dll", "子程序_seasonpick"},
        {"user32", "GetCursorPos"},
    }};
    for (std::size_t i = 0; i < kTable.size(); ++i)
        entries_[i] = Entry{kTable[i].first, kTable[i].second, nullptr, nullptr};
}

std::string DllBinding::nativeLibraryPath(const std::string& libraryPath) {
    // A path with a drive colon is taken as it is; any other lies below the run directory.
    if (libraryPath.find(':') != std::string::npos) return platform::NativePath(libraryPath);
    return platform::RunPath(libraryPath);
}

platform::LibraryHandle DllBinding::load(const std::string& libraryPath) {
    ++loadAttempts_;
    // Looked for in the run directory first, then the platform's own way (the current directory
    // is the run directory).
    if (auto library = platform::LoadNativeLibrary(nativeLibraryPath(libraryPath))) return library;
    if (libraryPath.find(':') != std::string::npos) return nullptr;
    return platform::LoadNativeLibrary(platform::NativePath(libraryPath));
}

void* DllBinding::bind(DllEntry which) {
    Entry& e = entries_[index(which)];
    if (e.address) return e.address;
    platform::LibraryHandle library = load(e.libraryPath);
    void* address = library ? platform::FindExport(library, e.exportName) : nullptr;
    if (!address) {
        platform::FreeNativeLibrary(library);
        // The operator is told the file that was really looked for, not the table's notation.
        fatal_(nativeLibraryPath(e.libraryPath), e.exportName);
        std::exit(-1);  // a fatal handler never returns; make sure of it
    }
    e.library = library;
    e.address = address;
    return address;
}

std::string DllBinding::tickdown(std::int32_t laterSeconds, std::int32_t earlierSeconds) {
    auto fn = reinterpret_cast<TickdownFn>(bind(DllEntry::Tickdown));
    return CopyText(fn(laterSeconds, earlierSeconds));
}

void DllBinding::wetday() {
    reinterpret_cast<WetdayFn>(bind(DllEntry::Wetday))();
}

void DllBinding::about() {
    reinterpret_cast<AboutFn>(bind(DllEntry::About))();
}

std::string DllBinding::seasonCross(const std::string& text) {
    auto fn = reinterpret_cast<SeasonCrossFn>(bind(DllEntry::SeasonCross));
    return CopyText(fn(text.c_str()));
}

std::string DllBinding::seasonPick(const std::string& text) {
    auto fn = reinterpret_cast<SeasonPickFn>(bind(DllEntry::SeasonPick));
    return CopyText(fn(text.c_str()));
}

void DllBinding::getCursorPos(platform::Point32* point) {
    reinterpret_cast<CursorFn>(bind(DllEntry::CursorPos))(point);
}

}  // namespace chimeplan
