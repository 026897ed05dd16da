// The fifteen items of the settings menu's main list: their labels, the rule
// by which left and right change each one, and the value shown beside it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "src/settings/settings.h"

namespace tf {

enum MainListItem : int {
  kItemResume = 0,
  kItemControls,
  kItemVolume,
  kItemWindowMode,
  kItemPictureShape,
  kItemRenderResolution,
  kItemAntiAliasing,
  kItemFrameRate,
  kItemGamepadSticks,
  kItemLookUpDown,
  kItemTurnSpeed,
  kItemLookSpeed,
  kItemFpsCounter,
  kItemTestRumble,
  kItemQuitGame,
};
inline constexpr int kMainListSize = 15;

inline constexpr std::array<const char*, kMainListSize> kMainListLabels{
    "Resume",        "Controls",    "Volume",         "Window mode",      "Picture shape", "Render resolution",
    "Anti-aliasing", "Frame rate",  "Gamepad sticks", "Look up and down", "Turn speed",    "Look speed",
    "FPS counter",   "Test rumble", "Quit game"};

// Setting key names changed since the last successful save: no duplicates,
// in order of first change.
using PendingNames = std::vector<std::string>;
void mark_setting_changed(PendingNames& pending, std::string_view name);

// One step (direction -1 or +1) of the item's rule on the record; the keys
// it changed are marked. False when nothing changed (also for the items
// that hold no setting).
bool change_menu_item(Settings& s, PendingNames& pending, int item, int direction);

// The text beside the item; empty for the items that hold no setting.
std::string menu_item_value_text(const Settings& s, int item);

}  // namespace tf
