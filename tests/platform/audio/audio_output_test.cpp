/*
 * Checks that ResolveOutputChoice keeps the settings' driver and device unless
 * CHIMEPLAN_AUDIO_DRIVER or CHIMEPLAN_AUDIO_DEVICE is set and not empty, each variable overriding
 * only its own field. ScopedEnvironment sets both variables for one case and restores them
 * afterwards.
 */
#include "platform/audio/audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using platform::audio::OutputChoice;
using platform::audio::ResolveOutputChoice;

// Sets an environment variable (or removes it, for nullopt) for one scope, then puts back what
// was there.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before Set runs, since setenv may invalidate getenv's pointer;
        // an unset variable stays nullopt and is removed again on destruction.
        if (const char* old = std::getenv(name)) previous_ = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(previous_); }
    // A copy would restore the variable a second time when it is destroyed.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Points at the caller's string, which must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(ResolveOutputChoice, EnvironmentOverridesWhereSetAndNotEmpty) {
    struct Case {
        std::optional<std::string> driverVariable;
        std::optional<std::string> deviceVariable;
        OutputChoice expected;
    };
    const OutputChoice settings{"alsa", "hw:1"};
    // The driver text is passed whole, so "pulse,alsa" comes back unchanged, while its empty
    // device leaves "hw:1".
    const Case cases[] = {
        {std::nullopt, std::nullopt, {"alsa", "hw:1"}}, {"", "", {"alsa", "hw:1"}},
        {"pulse", std::nullopt, {"pulse", "hw:1"}},     {std::nullopt, "cap", {"alsa", "cap"}},
        {"wav", "out.wav", {"wav", "out.wav"}},         {"pulse,alsa", "", {"pulse,alsa", "hw:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driverVariable.value_or("(unset)") + " / " +
                     c.deviceVariable.value_or("(unset)"));
        // Made inside the loop, so both variables are restored before the next case, the device
        // first.
        ScopedEnvironment driver("CHIMEPLAN_AUDIO_DRIVER", c.driverVariable);
        ScopedEnvironment device("CHIMEPLAN_AUDIO_DEVICE", c.deviceVariable);
        const OutputChoice chosen = ResolveOutputChoice(settings);
        EXPECT_EQ(chosen.driver, c.expected.driver);
        EXPECT_EQ(chosen.device, c.expected.device);
    }
}

}  // namespace
