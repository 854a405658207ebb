// Keeps the sound output's modules loaded for the whole test program. libout123 loads a module
// per driver (and with it the sound server's libraries) and lets go of it when its handle goes;
// the leak check runs at the end of the program, when the frames of a module let go of have no
// name any more, so what those libraries keep for the process could not be told from a leak of
// ours and the suppressions for them would not apply.

#include <dlfcn.h>

#include <filesystem>

namespace {

const bool kModulesResident = [] {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(CHIMEPLAN_OUTPUT_MODULE_DIR, error)) {
        if (entry.path().extension() == ".so")
            ::dlopen(entry.path().c_str(), RTLD_LAZY | RTLD_NODELETE);
    }
    return true;
}();

}  // namespace
