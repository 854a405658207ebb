#pragma once
// What the operator may choose as the sound output: the libout123 drivers the program offers
// that are installed on this machine, and for each the devices it can name. Asking never fails:
// a driver without its module, or a sound server that is not running, gives an empty list.

#include <string>
#include <vector>

namespace platform::audio {

// The drivers offered, in the order they are tried by default.
inline constexpr const char* kPulseDriver = "pulse";  // PulseAudio, also PipeWire's server
inline constexpr const char* kAlsaDriver = "alsa";

struct OutputDevice {
    std::string name;         // as the driver opens it, e.g. "hw:CARD=PCH,DEV=0"
    std::string description;  // as the driver describes it; may be empty
};

// Those of the offered drivers whose libout123 module can be loaded here.
std::vector<std::string> AvailableDrivers();

// The devices one driver names; empty when it names none or cannot reach its sound system.
std::vector<OutputDevice> DevicesOf(const std::string& driver);

}  // namespace platform::audio
