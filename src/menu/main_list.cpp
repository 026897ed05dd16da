/*
 * Applies a left or right step to one setting of the main list and gives the text shown for it.
 * change_menu_item selects the rule by item number; the rule writes the record and adds the key's
 * name to the pending list. The result tells the caller whether a setting was changed. Small
 * helpers reach the field through the member pointer in the setting's key, so one rule serves
 * several settings.
 */
#include "src/menu/main_list.h"

#include <algorithm>

#include "src/settings/setting_keys.h"

namespace tf {

namespace {

constexpr std::array<const char*, 3> kResolutions{"auto", "1x", "2x"};
constexpr std::array<int32_t, 4> kSampleCounts{0, 2, 4, 8};

// Turn and look speeds move between multiples of 10.
bool change_speed(Settings& s, PendingNames& pending, const IntSetting& key, int direction) {
  int32_t& v = s.*(key.field);
  // From 43 a right step gives 50 and a left step 40; from 40 they give 50 and 30. The clamp keeps
  // the result in range, and at a limit nothing is marked.
  int32_t next = std::clamp(direction > 0 ? v - v % 10 + 10 : v - (v + 9) % 10 - 1, key.min, key.max);
  if (next == v) return false;
  v = next;
  mark_setting_changed(pending, key.key);
  return true;
}

void toggle(Settings& s, PendingNames& pending, const SwitchSetting& key) {
  s.*(key.field) = !(s.*(key.field));
  mark_setting_changed(pending, key.key);
}

// A two-valued text: `from` becomes `to`, anything else becomes `from`.
void flip(Settings& s, PendingNames& pending, const ChoiceSetting& key, const char* from, const char* to) {
  std::string& v = s.*(key.field);
  // A text that is neither of the two also becomes `from`, so one step always leaves a known
  // value.
  v = v == from ? to : from;
  mark_setting_changed(pending, key.key);
}

}  // namespace

void mark_setting_changed(PendingNames& pending, std::string_view name) {
  // A name already present keeps its place, so repeated changes do not lengthen the list.
  if (std::find(pending.begin(), pending.end(), name) == pending.end()) pending.emplace_back(name);
}

bool change_menu_item(Settings& s, PendingNames& pending, int item, int direction) {
  switch (item) {
    case kItemVolume: {
      int32_t next = std::clamp(s.volume + 5 * direction, kVolume.min, kVolume.max);
      if (next == s.volume) return false;
      s.volume = next;
      mark_setting_changed(pending, kVolume.key);
      return true;
    }
    case kItemWindowMode: toggle(s, pending, kFullscreen); return true;
    case kItemPictureShape: flip(s, pending, kAspect, "expand", "original"); return true;
    case kItemRenderResolution: {
      auto at = std::find(kResolutions.begin(), kResolutions.end(), s.resolution);
      // An unknown text counts as "auto": right then gives "1x" and left gives "2x".
      int index = at == kResolutions.end() ? 0 : static_cast<int>(at - kResolutions.begin());
      s.resolution = kResolutions[static_cast<size_t>((index + direction + 3) % 3)];
      mark_setting_changed(pending, kResolution.key);
      return true;
    }
    case kItemAntiAliasing: {
      auto at = std::find(kSampleCounts.begin(), kSampleCounts.end(), s.msaa);
      int index = at == kSampleCounts.end() ? 0 : static_cast<int>(at - kSampleCounts.begin());
      // Adding 4 lets a left step wrap: from 0 samples, (0 - 1 + 4) % 4 = 3 selects 8.
      s.msaa = kSampleCounts[static_cast<size_t>((index + direction + 4) % 4)];
      mark_setting_changed(pending, kMsaa.key);
      return true;
    }
    case kItemFrameRate: flip(s, pending, kFramerate, "display", "original"); return true;
    case kItemGamepadSticks:
      flip(s, pending, kSticks, "n64", "twin");
      // While either stick setting differs from "auto", the item is shown as "Custom". Clearing
      // both makes the new layout's name appear.
      if (s.pad_stick != "auto" || s.pad_c_stick != "auto") {
        // A custom stick choice would contradict the new layout.
        s.pad_stick = kPadStick.def;
        s.pad_c_stick = kPadCStick.def;
        mark_setting_changed(pending, kPadStick.key);
        mark_setting_changed(pending, kPadCStick.key);
      }
      return true;
    case kItemLookUpDown: toggle(s, pending, kInvertLook); return true;
    case kItemTurnSpeed: return change_speed(s, pending, kTurnSensitivity, direction);
    case kItemLookSpeed: return change_speed(s, pending, kLookSensitivity, direction);
    case kItemFpsCounter: toggle(s, pending, kFpsCounter); return true;
    // Resume, Controls, Test rumble and Quit game end up here, as they hold no setting to step.
    default: return false;
  }
}

std::string menu_item_value_text(const Settings& s, int item) {
  switch (item) {
    case kItemVolume: return std::to_string(s.volume);
    case kItemWindowMode: return s.fullscreen ? "Fullscreen" : "Window";
    case kItemPictureShape: return s.aspect == "expand" ? "Widescreen" : "Original 4:3";
    // Any text other than the two fixed sizes reads as "Match window", in line with the fallback
    // to "auto" when stepping.
    case kItemRenderResolution: return s.resolution == "1x" || s.resolution == "2x" ? s.resolution : "Match window";
    case kItemAntiAliasing: return s.msaa == 0 ? "Off" : std::to_string(s.msaa) + "x";
    case kItemFrameRate: return s.framerate == "display" ? "Match display" : "Original 30";
    case kItemGamepadSticks:
      if (s.pad_stick != "auto" || s.pad_c_stick != "auto") return "Custom";
      return s.sticks == "n64" ? "N64 layout" : "Twin stick";
    case kItemLookUpDown: return s.invert_look ? "Up looks up" : "Original";
    case kItemTurnSpeed: return std::to_string(s.turn_sensitivity) + " %";
    case kItemLookSpeed: return std::to_string(s.look_sensitivity) + " %";
    case kItemFpsCounter: return s.fps_counter ? "On" : "Off";
    default: return {};
  }
}

}  // namespace tf
