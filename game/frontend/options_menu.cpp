// The options menu's item callbacks (0x00276A58 .. 0x00276F0C): each option
// has a change callback on the item's select slot that steps or toggles it,
// and a text callback that points the item at the text of its value.
#include "game/records/frontend/options_menu.h"

#include "game/frontend/menu_engine.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/kernel/sys_init.h"
#include "game/records/screen/view.h"
#include "game/sound/sym.h"

namespace game::frontend {

using guest::call_guest;
using guest::Guest;
using behaviour::GameOptions;
using behaviour::OptionsEntry;
using namespace options_data;

namespace {

constexpr uint32_t kOptions = GameOptions::base;
constexpr uint32_t kLayout = kOptions + GameOptions::entry0 + OptionsEntry::control_layout.off;
constexpr guest::Global<int32_t> screen_relayout =
    guest::global(screen::Screen::base, screen::Screen::layout_countdown);

int32_t step(Guest& g, uint32_t inst, int32_t value, int32_t by, int32_t minimum, int32_t maximum, int32_t wrap) {
  return call_guest<int32_t>(g, sym::menu_step_value, inst, value, by, minimum, maximum, wrap);
}

// A slot item shows the text its pair record's right word holds.
void show(Guest& g, uint32_t state, uint32_t slot) {
  g.write(g.read(state, MenuItemState::value), MenuPairSpec::right, slot);
}

template <typename T>
void toggle(Guest& g, Field<T> f) {
  g.write(kOptions, f, static_cast<T>(g.read(kOptions, f) == 0 ? 1 : 0));
}

template <typename T>
void show_flag(Guest& g, uint32_t state, Field<T> f, uint32_t when_zero, uint32_t otherwise) {
  show(g, state, g.read(kOptions, f) == 0 ? when_zero : otherwise);
}

int32_t change_volume(Guest& g, uint32_t inst, Field<uint16_t> f) {
  const int32_t v = step(g, inst, g.read(kOptions, f), kVolumeStep, 0, kVolumeMax, 0);
  g.write(kOptions, f, static_cast<uint16_t>(v));
  menu_words::menu_select_quiet.set(g, 1);
  return v;
}

void show_volume(Guest& g, uint32_t state, Field<uint16_t> f, uint32_t slot) {
  call_guest<int32_t>(g, sym::sprintf, g.u32(slot), kVolumeFormat, static_cast<uint32_t>(g.read(kOptions, f) >> 3));
  show(g, state, slot);
}

}  // namespace

/// 0x00276A58 option_layout_change: steps the control layout 0..1, wrapping.
int32_t option_layout_change(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  g.write_u8(kLayout, static_cast<uint8_t>(step(g, inst, g.s8(kLayout), 1, 0, 1, 1)));
  return 0;
}
GUEST_ROUTINE(option_layout_change);

/// 0x00276AA8 option_layout_text: the layout's name; any other byte leaves
/// the item as it is.
int32_t option_layout_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  const int8_t layout = g.s8(kLayout);
  if (layout == 0 || layout == 1) show(g, state, kLayoutSlots[layout]);
  return 0;
}
GUEST_ROUTINE(option_layout_text);

/// 0x00276AF8 option_split_change: steps the split orientation 0..1,
/// wrapping, and has the Views laid out anew.
int32_t option_split_change(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  const int32_t v = step(g, inst, g.read(kOptions, GameOptions::split_orientation), 1, 0, 1, 1);
  g.write(kOptions, GameOptions::split_orientation, static_cast<uint8_t>(v));
  screen_relayout.set(g, kRelayout);
  return 0;
}
GUEST_ROUTINE(option_split_change);

/// 0x00276B50 option_split_text: the orientation's name, nothing for others.
int32_t option_split_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  const uint8_t split = g.read(kOptions, GameOptions::split_orientation);
  if (split <= 1) show(g, state, kSplitSlots[split]);
  return 0;
}
GUEST_ROUTINE(option_split_text);

/// 0x00276BA0 option_volume_a_change: volume A by 8 in 0..256, quietly.
int32_t option_volume_a_change(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  change_volume(g, inst, GameOptions::music_volume);
  return 0;
}
GUEST_ROUTINE(option_volume_a_change);

/// 0x00276BFC option_volume_b_text: volume B as 0..32.
int32_t option_volume_b_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  show_volume(g, state, GameOptions::effects_volume, kVolumeBSlot);
  return 0;
}
GUEST_ROUTINE(option_volume_b_text);

/// 0x00276C40 option_volume_b_change: volume B, then a sound to hear it by.
int32_t option_volume_b_change(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  change_volume(g, inst, GameOptions::effects_volume);
  call_guest(g, sym::sound_stop_all);
  call_guest<int32_t>(g, sym::sound_play, kVolumeBPreviewSound, 0u);
  return 0;
}
GUEST_ROUTINE(option_volume_b_change);

/// 0x00276CAC option_volume_a_text: volume A as 0..32.
int32_t option_volume_a_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  show_volume(g, state, GameOptions::music_volume, kVolumeASlot);
  return 0;
}
GUEST_ROUTINE(option_volume_a_text);

/// 0x00276CF0 option_volume_c_change: volume C, then a stream to hear it by.
int32_t option_volume_c_change(Guest& g, guest::Unread, uint32_t inst, guest::Unread) {
  change_volume(g, inst, GameOptions::speech_volume);
  call_guest(g, sym::sound_play_stream, kVolumeCPreviewStream, 0u);
  return 0;
}
GUEST_ROUTINE(option_volume_c_change);

/// 0x00276D54 option_volume_c_text: volume C as 0..32.
int32_t option_volume_c_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  show_volume(g, state, GameOptions::speech_volume, kVolumeCSlot);
  return 0;
}
GUEST_ROUTINE(option_volume_c_text);

/// 0x00276D98 option_sound_mode_text: mono for 0, stereo for anything else.
int32_t option_sound_mode_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  show_flag(g, state, GameOptions::stereo, kMonoSlot, kStereoSlot);
  return 0;
}
GUEST_ROUTINE(option_sound_mode_text);

/// 0x00276DD4 option_sound_mode_toggle
int32_t option_sound_mode_toggle(Guest& g, guest::Unread, guest::Unread, guest::Unread) {
  toggle(g, GameOptions::stereo);
  return 0;
}
GUEST_ROUTINE(option_sound_mode_toggle);

/// 0x00276DFC option_subtitles_text: off for 0, on for anything else.
int32_t option_subtitles_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  show_flag(g, state, GameOptions::line_text, kOffSlot, kOnSlot);
  return 0;
}
GUEST_ROUTINE(option_subtitles_text);

/// 0x00276E38 option_subtitles_toggle
int32_t option_subtitles_toggle(Guest& g, guest::Unread, guest::Unread, guest::Unread) {
  toggle(g, GameOptions::line_text);
  return 0;
}
GUEST_ROUTINE(option_subtitles_toggle);

/// 0x00276E54 option_hud_text: off for 0, on for anything else.
int32_t option_hud_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  show_flag(g, state, GameOptions::unk_14, kOffSlot, kOnSlot);
  return 0;
}
GUEST_ROUTINE(option_hud_text);

/// 0x00276E90 option_hud_toggle
int32_t option_hud_toggle(Guest& g, guest::Unread, guest::Unread, guest::Unread) {
  toggle(g, GameOptions::unk_14);
  return 0;
}
GUEST_ROUTINE(option_hud_toggle);

/// 0x00276EAC option_video_mode_text: the mode's name; the item shows only
/// where the memory holds more than one mode.
int32_t option_video_mode_text(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  const bool small = g.read(kernel::SysMemory::base, kernel::SysMemory::ram_size) == kSmallRam;
  menu_item_set_flags(g, state, kItemVisible, !small);
  g.write(state, MenuItemState::value, call_guest<uint32_t>(g, sym::video_mode_name));
  return 0;
}
GUEST_ROUTINE(option_video_mode_text);

/// 0x00276F0C option_video_mode_change: starts the delayed change to the next
/// mode and shows its name at once.
int32_t option_video_mode_change(Guest& g, uint32_t state, guest::Unread, guest::Unread) {
  call_guest(g, sym::video_mode_cycle);
  g.write(state, MenuItemState::value, call_guest<uint32_t>(g, sym::video_mode_name));
  screen_relayout.set(g, kRelayout);
  return 0;
}
GUEST_ROUTINE(option_video_mode_change);

}  // namespace game::frontend
