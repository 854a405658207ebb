/*
 * Lists the audio output drivers and devices that libout123 reports. Each function opens its own
 * quiet handle, lets libout123 fill name and description arrays into a StringLists, and copies
 * what it needs before the handle and the arrays are freed at scope exit. AvailableDrivers keeps
 * only the Pulse and ALSA drivers.
 */
#include "platform/audio/output_devices.h"

#include <out123.h>

#include <algorithm>
#include <memory>

namespace platform::audio {
namespace {

struct HandleDeleter {
    void operator()(out123_handle* handle) const { out123_del(handle); }
};
using Handle = std::unique_ptr<out123_handle, HandleDeleter>;

// A handle that prints nothing: a missing module or server is an empty list, not a message.
Handle QuietHandle() {
    Handle handle(out123_new());
    if (handle) out123_param_int(handle.get(), OUT123_ADD_FLAGS, OUT123_QUIET);
    return handle;
}

// Takes over the lists libout123 made and frees them.
class StringLists {
public:
    ~StringLists() { out123_stringlists_free(names_, descriptions_, count_); }
    // A negative count from libout123 is kept as 0, so the loops below visit nothing.
    void keep(int count) { count_ = std::max(count, 0); }
    char*** names() { return &names_; }
    char*** descriptions() { return &descriptions_; }
    int count() const { return count_; }
    std::string name(int i) const { return Text(names_, i); }
    std::string description(int i) const { return Text(descriptions_, i); }

private:
    static std::string Text(char** list, int i) {
        // A null list or null entry reads as an empty string.
        return list && list[i] ? std::string(list[i]) : std::string();
    }

    char** names_ = nullptr;
    char** descriptions_ = nullptr;
    int count_ = 0;
};

}  // namespace

std::vector<std::string> AvailableDrivers() {
    std::vector<std::string> offered;
    Handle handle = QuietHandle();
    if (!handle) return offered;
    StringLists lists;
    lists.keep(out123_drivers(handle.get(), lists.names(), lists.descriptions()));
    // The result follows this order, Pulse before ALSA, not libout123's order; the break adds each
    // driver at most once.
    for (const char* driver : {kPulseDriver, kAlsaDriver})
        for (int i = 0; i < lists.count(); ++i)
            if (lists.name(i) == driver) {
                offered.emplace_back(driver);
                break;
            }
    return offered;
}

std::vector<OutputDevice> DevicesOf(const std::string& driver) {
    std::vector<OutputDevice> devices;
    // An empty driver name returns an empty list without asking libout123.
    if (driver.empty()) return devices;
    Handle handle = QuietHandle();
    if (!handle) return devices;
    StringLists lists;
    lists.keep(
        out123_devices(handle.get(), driver.c_str(), lists.names(), lists.descriptions(), nullptr));
    for (int i = 0; i < lists.count(); ++i) {
        // Entries with an empty name are left out.
        if (lists.name(i).empty()) continue;
        devices.push_back({lists.name(i), lists.description(i)});
    }
    return devices;
}

}  // namespace platform::audio
