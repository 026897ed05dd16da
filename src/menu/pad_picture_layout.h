// The gamepad picture of the Controls page: its size, where it lies in the
// menu, and the controls its labels point at. Control positions are in the
// picture's layout space, which maps to menu units by
//   x' = (x - 425) * 0.17043479 + 142,  y' = (y - 108) * 0.17043479 + 97.7513
// (0.469565 texels a layout unit). The picture's generator
// (tools/padpicture) draws every control where this table puts it.
#pragma once

#include <array>
#include <cstdint>

namespace tf {

inline constexpr int kPadPictureWidth = 540, kPadPictureHeight = 332;  // RGBA 5551 texels
inline constexpr uint32_t kPadPictureTexels = 540u * 332u;

// Top-left corner in menu units and the texels per menu unit (196 units wide).
inline constexpr float kPadPictureLeft = 142.0f, kPadPictureTop = 97.7513f;
inline constexpr float kPadTexelsPerUnit = 2.7551022f;
// Layout space to menu units.
inline constexpr float kPadLayoutLeft = 425.0f, kPadLayoutTop = 108.0f;
inline constexpr float kPadLayoutScale = 0.17043479f;

struct PadPictureButton {
  const char* name;   // SDL game-controller name; "@left" / "@right" the sticks; "" the Back button
  const char* label;  // as shown beside the picture
  int side;           // 0 label left of the picture, 1 right
  int x, y, size;     // centre and diameter-like size, layout space
};

inline constexpr int kPadPictureRows = 18;
inline constexpr std::array<PadPictureButton, kPadPictureRows> kPadPictureButtons{{
    {"lefttrigger", "LT", 0, 675, 170, 42},
    {"leftshoulder", "LB", 0, 690, 258, 48},
    {"", "Back", 0, 875, 477, 38},
    {"@left", "Left stick", 0, 650, 515, 85},
    {"leftstick", "L3 (press)", 0, 650, 525, 70},
    {"dpup", "D-pad up", 0, 825, 600, 32},
    {"dpleft", "D-pad left", 0, 770, 650, 32},
    {"dpright", "D-pad right", 0, 880, 650, 32},
    {"dpdown", "D-pad down", 0, 825, 702, 32},
    {"righttrigger", "RT", 1, 1325, 170, 42},
    {"rightshoulder", "RB", 1, 1310, 258, 48},
    {"y", "Y", 1, 1359, 394, 48},
    {"b", "B", 1, 1448, 462, 48},
    {"x", "X", 1, 1258, 472, 48},
    {"start", "Start", 1, 1131, 477, 38},
    {"a", "A", 1, 1353, 542, 48},
    {"@right", "Right stick", 1, 1163, 675, 85},
    {"rightstick", "R3 (press)", 1, 1163, 685, 70},
}};
inline constexpr int kPadBackRow = 2;

// The centre button: drawn, never labelled (it opens the menu, as Back does).
inline constexpr PadPictureButton kPadCentreButton{"guide", "", 0, 1002, 475, 60};

// One pair of the picture's run-length table: `count` texels of `texel`.
struct PadPictureRun {
  uint16_t count;
  uint16_t texel;
  bool operator==(const PadPictureRun&) const = default;
};

inline constexpr bool is_stick_row(const PadPictureButton& b) { return b.name[0] == '@'; }

// Layout space to menu units, and a control's radius in menu units.
inline constexpr float pad_menu_x(float x) { return (x - kPadLayoutLeft) * kPadLayoutScale + kPadPictureLeft; }
inline constexpr float pad_menu_y(float y) { return (y - kPadLayoutTop) * kPadLayoutScale + kPadPictureTop; }
inline constexpr float pad_menu_radius(float size) { return size * kPadLayoutScale; }

}  // namespace tf
