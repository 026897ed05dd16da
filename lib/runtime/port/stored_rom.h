// The port's change to the game start: how a kept ROM copy that cannot be
// used when the game starts is reported.
#pragma once

namespace rt::port {

// "Error opening stored ROM! Please restart this program." on standard error
// alone when MARROWGATE is set, else through the error report; then the
// fatal exit with status 5.
[[noreturn]] void stored_rom_failed();

}  // namespace rt::port
