// What the host update sends the settings menu and what the menu answers. The
// menu sits above the devices in the port's order, so the words they share
// live here, below both.
#pragma once

namespace tf {

enum MenuAction : int {
  kMenuOpenClose = 0,
  kMenuUp = 1,
  kMenuDown = 2,
  kMenuLeft = 3,
  kMenuRight = 4,
  kMenuSelect = 5,
  kMenuBack = 6,
};
// Results of settings_menu_input.
enum MenuResult : int { kMenuNothing = 0, kMenuSettingChanged = 1, kMenuQuit = 2, kMenuRumbleTest = 3 };
// Binding capture modes.
enum MenuCapture : int { kCaptureNone = 0, kCapturePad = 1, kCaptureKey = 2 };

}  // namespace tf
