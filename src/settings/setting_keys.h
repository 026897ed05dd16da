// Every key of settings.cfg with its field, default and accepted values,
// declared once: the parser, the writer and the default file all read this
// table. A key written to users' files never changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "src/settings/settings.h"

namespace tf {

// A decimal integer in [min, max]; with `only` set it must also be one of
// those texts exactly (so "08" is no msaa value).
struct IntSetting {
  const char* key;
  int32_t Settings::*field;
  int32_t def, min, max;
  std::array<const char*, 4> only{};
};

// The two families of switch words. Files write the first pair.
enum class SwitchWords : uint8_t {
  yes_no,  // yes / no, also true / false, 1 / 0
  on_off,  // on / off, also yes / no, 1 / 0
};
struct SwitchSetting {
  const char* key;
  bool Settings::*field;
  bool def;
  SwitchWords words;
};

// One of a few texts.
struct ChoiceSetting {
  const char* key;
  std::string Settings::*field;
  const char* def;
  std::array<const char*, 4> choices{};
};

// Free text with its own test.
struct TextSetting {
  const char* key;
  std::string Settings::*field;
  const char* def;
  bool (*accepts)(std::string_view value);
};

bool gpu_value_ok(std::string_view value);    // 1-64 bytes, no control byte, "#" or DEL
bool start_value_ok(std::string_view value);  // "off" or "<1-5>-<1-4>"

inline constexpr IntSetting kVolume{"volume", &Settings::volume, 100, 0, 100};
inline constexpr SwitchSetting kFullscreen{"fullscreen", &Settings::fullscreen, false, SwitchWords::yes_no};
inline constexpr IntSetting kMsaa{"msaa", &Settings::msaa, 2, 0, 8, {"0", "2", "4", "8"}};
inline constexpr ChoiceSetting kResolution{"resolution", &Settings::resolution, "auto", {"auto", "1x", "2x"}};
inline constexpr ChoiceSetting kAspect{"aspect", &Settings::aspect, "original", {"original", "expand"}};
inline constexpr ChoiceSetting kFramerate{"framerate", &Settings::framerate, "original", {"original", "display"}};
inline constexpr ChoiceSetting kSticks{"sticks", &Settings::sticks, "twin", {"twin", "n64"}};
inline constexpr SwitchSetting kInvertLook{"invert_look", &Settings::invert_look, false, SwitchWords::yes_no};
inline constexpr ChoiceSetting kApi{"api", &Settings::api, "auto", {"auto", "d3d12", "vulkan"}};
inline constexpr TextSetting kGpu{"gpu", &Settings::gpu, "auto", gpu_value_ok};
inline constexpr TextSetting kStart{"start", &Settings::start, "off", start_value_ok};
inline constexpr SwitchSetting kFpsCounter{"fps_counter", &Settings::fps_counter, false, SwitchWords::on_off};
inline constexpr ChoiceSetting kPadStick{"pad_stick", &Settings::pad_stick, "auto", {"auto", "left", "right", "none"}};
inline constexpr ChoiceSetting kPadCStick{
    "pad_c_stick", &Settings::pad_c_stick, "auto", {"auto", "left", "right", "none"}};
inline constexpr SwitchSetting kMouse{"mouse", &Settings::mouse, true, SwitchWords::on_off};
inline constexpr IntSetting kMouseSensitivity{"mouse_sensitivity", &Settings::mouse_sensitivity, 50, 1, 100};
inline constexpr SwitchSetting kMouseInvertY{"mouse_invert_y", &Settings::mouse_invert_y, false, SwitchWords::yes_no};
inline constexpr IntSetting kTurnSensitivity{"turn_sensitivity", &Settings::turn_sensitivity, 100, 10, 200};
inline constexpr IntSetting kLookSensitivity{"look_sensitivity", &Settings::look_sensitivity, 100, 10, 200};

using SettingKey = std::variant<const IntSetting*, const SwitchSetting*, const ChoiceSetting*, const TextSetting*>;

// Every record key, in the record's order.
inline constexpr std::array<SettingKey, 19> kSettingKeys{&kVolume,
                                                         &kFullscreen,
                                                         &kMsaa,
                                                         &kResolution,
                                                         &kAspect,
                                                         &kFramerate,
                                                         &kSticks,
                                                         &kInvertLook,
                                                         &kApi,
                                                         &kGpu,
                                                         &kStart,
                                                         &kFpsCounter,
                                                         &kPadStick,
                                                         &kPadCStick,
                                                         &kMouse,
                                                         &kMouseSensitivity,
                                                         &kMouseInvertY,
                                                         &kTurnSensitivity,
                                                         &kLookSensitivity};

const char* key_of(const SettingKey& key);
// The record key of that name, or nullptr.
const SettingKey* find_setting_key(std::string_view key);
// The value as settings.cfg writes it: decimal, yes/no, on/off or the text.
std::string setting_value_text(const Settings& s, const SettingKey& key);

// The 14 console buttons a mouse button can press (or "none").
inline constexpr std::array<const char*, 15> kMouseButtonNames{"none",    "a",    "b",      "z",      "start",
                                                               "l",       "r",    "c_up",   "c_down", "c_left",
                                                               "c_right", "d_up", "d_down", "d_left", "d_right"};

}  // namespace tf
