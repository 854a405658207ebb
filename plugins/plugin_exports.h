#pragma once
// The functions the main program calls in its plug-in libraries, one export per library, under
// the names the libraries have always had. Each library defines its export against this
// declaration and the program's binding (chimeplan/scheduler/dll_binding.h) takes its function
// types from it, so the compiler holds both sides to the same signature.
//
// The exports use the platform's C calling convention and are the only symbols a library shows;
// the rest of each library is built hidden. Texts are UTF-8; a returned text belongs to the
// library until its next call.

#include <cstdint>

extern "C" {

// setup/tickdown: the countdown text for the seconds from `earlier` to `later` (seconds of the
// day), such as "1小时5分钟20秒".
__attribute__((visibility("default"))) const char* dll_tickdown(std::int32_t later,
                                                                std::int32_t earlier);

// setup/wetday: shows the rainy-day music list modally and returns when it has been closed.
__attribute__((visibility("default"))) void wetday();

// setup/about: shows the about box with its settings page modally and returns when it has been
// closed.
__attribute__((visibility("default"))) void 关于();

// setup/seasoncross: lets the operator choose the target season of a copy across seasons and
// returns it. The caller's own target is passed but not used.
__attribute__((visibility("default"))) const char* 子程序_seasoncross(const char* callerTarget);

// setup/seasonpick: lets the operator choose the current season and returns it. The caller's
// season is passed but not used.
__attribute__((visibility("default"))) const char* 子程序_seasonpick(const char* callerSeason);

}  // extern "C"
