// The Controller Pak save screens: one menu (the save menu) in three kinds,
// load, save and manage. Its callbacks run a small state machine over the
// port tracking: browse the options and the note list, ask through dialogs
// (sub-menus of the save menu), load, save or delete, show the result, then
// fade the panel out and request the next game mode. The dialogs' items
// answer through save_answer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/game_mode_table.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/screen/view.h"
#include "game/records/world/world.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "lib/runtime/sections.h"

namespace game::frontend {

using guest::call_guest;
using kernel::ControllerRecord;
using kernel::GameState;
using L = PakNoteList;

namespace {

// Either button confirms in savegame_browse_input, so the two are tested as one mask.
constexpr uint32_t kButtonAOrStart = kernel::kButtonA | kernel::kButtonStart;
constexpr uint32_t kButtonZ = 0x2000;
// The top line can run from 0 to 8: with the last line, 15, selected, the window starts at 15 - 7
// = 8.
constexpr int32_t kLines = 16, kVisibleLines = 8;
// Counted in menu updates, and only once the dialog has closed, since savegame_menu_update returns
// before the countdown while one is open. A delay of 4 falls to 0 over four updates, and the fifth
// acts on the answer.
constexpr int32_t kDialogDelay = 4;
constexpr int32_t kUnlockLevels = 16;
constexpr int32_t kModeLevelChoice = 12;  // after a save, and after the save kind is left

uint32_t first_view(Guest& g) { return call_guest<uint32_t>(g, sym::game_first_view, GameState::base); }
uint32_t main_menus(Guest& g) { return first_view(g) + screen::View::menus; }
int32_t open_menus(Guest& g) { return call_guest<int32_t>(g, sym::menu_count_open, main_menus(g)); }

uint32_t buttons(const Guest& g) { return g.read(save_controller.get(g), ControllerRecord::pub_pressed); }
bool pad(Guest& g, uint32_t query) { return call_guest<int32_t>(g, query, save_controller.get(g)) != 0; }
// Restarts the blink count along with the sound, so the blink begins afresh at each cursor press.
void cursor_sound(Guest& g) {
  call_guest<int32_t>(g, sym::sound_play, kSoundCursor, 0u);
  save_blink.set(g, 0);
}

void request_mode(Guest& g, int32_t mode) { call_guest(g, sym::game_mode_request, GameState::base, mode); }

// Drops the player back to the options rather than the list. The selected line is left alone, so
// entering the list again finds the cursor where it was.
void back_to_browsing(Guest& g) {
  save_pending.set(g, kPendingBrowse);
  save_in_list.set(g, 0);
}

int32_t selected(const Guest& g) { return g.read(L::base, L::selected); }

// The pak was pulled or swapped under a confirm dialog: the operation is off.
void pak_changed(Guest& g) {
  savegame_open_dialog(g, save_menus::kPakChanged);
  savegame_next_port(g, 1);
  back_to_browsing(g);
}

bool latch_taken(Guest& g) {
  return call_guest<uint32_t>(g, sym::pad_latch_take, static_cast<uint32_t>(save_input_port.get(g))) != 0;
}

// What option o of this kind does.
enum class Option { enter_load, enter_save, enter_delete, leave };
// The same option number means different things by kind: option 1 is delete in the save kind but
// leave in the load kind. Kinds other than load and save fall to the default, which offers delete
// and leave.
Option option_of(int32_t kind, int32_t o) {
  switch (kind) {
    case kSaveKindLoad: return o == 0 ? Option::enter_load : Option::leave;
    case kSaveKindSave: return o == 0 ? Option::enter_save : o == 1 ? Option::enter_delete : Option::leave;
    default: return o == 0 ? Option::enter_delete : Option::leave;
  }
}

// The save kind's set-up, shared by its openers: the question menu first,
// or the end of play once the level order is finished.
uint32_t open_save_kind(Guest& g, uint32_t manager, uint32_t parent) {
  // The kind and both exit modes are stored before the level order is tested, so they are set even
  // when no menu opens.
  save_menu_kind.set(g, kSaveKindSave);
  save_mode_after_done.set(g, kModeLevelChoice);
  save_mode_after_cancel.set(g, kModeLevelChoice);
  save_input_port.set(g, 0);
  // An index of -1 means no level is left to play, so the end screen's mode is requested and 0 is
  // returned in place of a menu instance.
  if (g.read(world::World::base, world::World::level_order_index) == -1) {
    request_mode(g, kernel::kModeScreen15);
    return 0;
  }
  return call_guest<uint32_t>(g, sym::menu_open_sub, manager, parent, save_menus::kSaveQuestion);
}

}  // namespace

// Runs savegame_screen_open first, then resets what the fade in savegame_menu_on_update uses: the
// panel level, the done flag and the flag that the back menu was opened.
void savegame_menu_on_open(Guest& g, uint32_t instance, uint32_t) {
  savegame_screen_open(g);
  save_panel_level.set(g, save_screen_data::panel_start.get(g));
  save_done.set(g, 0);
  save_back_opened.set(g, 0);
  g.write(instance, MenuInstance::controller, save_controller.get(g));
  // The number of open menus at this moment is the baseline. savegame_menu_update takes a higher
  // count to mean that a dialog lies over the save menu, and waits.
  save_base_menus.set(g, static_cast<int16_t>(open_menus(g)));
}

void savegame_menu_on_close(Guest& g, uint32_t, uint32_t) { savegame_screen_close(g); }

// The whole state machine runs from the draw callback, before the panel is drawn. The update
// callback handles nothing but the fade after the screen is left.
void savegame_menu_on_draw(Guest& g, uint32_t instance, uint32_t manager) {
  savegame_menu_update(g);
  call_guest(g, sym::menu_draw_panel, instance, manager);
}

// Returns 0 while the screen is active and while the panel still fades. Once the leave step clears
// save_screen_active, each call lowers the panel level by frame step times rate, and the call that
// reaches zero picks where to go next and returns 1.
int32_t savegame_menu_on_update(Guest& g, uint32_t instance, uint32_t manager) {
  if (save_screen_active.get(g) == 1) return 0;
  const float fade = kernel::words::frame_step.get(g) * save_screen_data::panel_fade_rate.get(g);
  const float level = save_panel_level.get(g) - fade;
  save_panel_level.set(g, level);
  if (level > 0.0f) return 0;
  save_panel_level.set(g, 0.0f);
  // Undoes the pause that savegame_screen_open set; without this the game would stay paused after
  // the menu.
  g.write(GameState::base, GameState::paused, 0);
  if (save_fade_back.get(g) != 0) call_guest(g, sym::fade_start_in, first_view(g), kFadeBackSpeed);
  // A finished save or load goes to the done mode. Otherwise the cancel mode applies, and a cancel
  // mode of -1 means no mode change: the back menu is opened instead.
  if (save_done.get(g) != 0) {
    request_mode(g, save_mode_after_done.get(g));
  } else if (save_mode_after_cancel.get(g) != -1) {
    request_mode(g, save_mode_after_cancel.get(g));
  } else if (save_back_opened.get(g) == 0) {
    call_guest<uint32_t>(g, sym::menu_open_back, manager, instance);
    // Should this callback run again with the panel already at zero, the flag keeps a second back
    // menu from opening.
    save_back_opened.set(g, 1);
  }
  return 1;
}

// Puts the state machine at browsing, on the first option, with an empty note list. The port
// tracking must be started by savegame_begin before the port is chosen.
void savegame_screen_open(Guest& g) {
  save_screen_active.set(g, 1);
  save_rumble_notice.set(g, 0);
  save_pending.set(g, kPendingBrowse);
  save_in_list.set(g, 0);
  save_option.set(g, 0);
  savegame_begin(g);
  savegame_set_port(g, save_input_port.get(g));
  // Any value but 0 keeps the player out of the note list and makes load, save and delete refuse,
  // so -1 holds them off until a pak has been checked.
  save_pak_result.set(g, -1);
  g.fill(L::base, 0, L::size);
  save_blink.set(g, 0);
  const uint32_t view = first_view(g);
  const bool front = g.read(GameState::base, GameState::mode) == kernel::kModeStartPressed;
  // Remembers whether the view was showing before the fade out below starts, so that
  // savegame_menu_on_update knows whether to fade it back in. Coming from the start-pressed mode,
  // there is no fade back.
  save_fade_back.set(g, front ? 0 : g.read(view, screen::View::shown));
  call_guest(g, sym::fade_start_out, view, kFadeOutSpeed);
  g.write(GameState::base, GameState::paused, 1);
}

// Repeats what the leave step of savegame_menu_update does, so savegame_end can run twice for one
// opening when the menu closes after a normal leave.
void savegame_screen_close(Guest& g) {
  save_screen_active.set(g, 0);
  savegame_end(g);
}

// One step of the state machine. save_pending says which dialog's answer is awaited, if any; the
// matching case acts on save_answer and yields a status, which savegame_show_result turns into the
// next dialog or into leaving.
void savegame_menu_update(Guest& g) {
  save_input_port.set(g, g.read(SaveScreenState::base, SaveScreenState::port));
  int32_t status = 0;
  // Drawn ahead of the early returns, so the screen stays visible behind a dialog, during the
  // delay and while the panel fades.
  savegame_menu_draw(g);
  if (save_screen_active.get(g) == 0 || open_menus(g) > save_base_menus.get(g)) return;
  if (const int32_t d = save_delay.get(g); d != 0) {
    save_delay.set(g, d - 1);
    return;
  }
  const int16_t pending = save_pending.get(g);
  const int32_t answer = save_answer.get(g);
  switch (pending) {
    case kPendingBrowse:
      // The result is dropped while browsing; the confirm states below test the same latch and
      // treat a set one as a changed pak.
      latch_taken(g);
      savegame_poll(g);
      savegame_update_info(g);
      // With action 0, a status of 0 shows nothing, which is the usual outcome of a browsing
      // update.
      save_action.set(g, 0);
      status = savegame_browse_input(g);
      break;
    case kPendingDelete:
      // Checked before the answer, so a Yes given for one pak is not carried out on another.
      if (latch_taken(g)) {
        pak_changed(g);
        break;
      }
      if (answer == kAnswerYes) {
        status = savegame_delete(g, selected(g));
        if (status == 0) {
          // The delete marked the port for reopening, so the paks are polled again and that status
          // replaces the delete's. The action is still 0, so a good status opens no second dialog
          // over this one.
          status = savegame_repoll(g);
          savegame_open_dialog(g, save_menus::kDeleted);
        }
      }
      back_to_browsing(g);
      break;
    case kPendingSave:
      if (latch_taken(g)) {
        pak_changed(g);
        break;
      }
      if (answer == kAnswerYes) {
        // The record is gathered only after a Yes, directly before it is written, so it holds the
        // state at that moment.
        savegame_build(g);
        status = savegame_save(g, save_buffer, selected(g));
        // Set whether or not the write worked: it selects the saved dialog on success and the
        // save-failed one on other errors. After a No it stays 0 and nothing is shown.
        save_action.set(g, 1);
        if (status == 0) status = savegame_repoll(g);
      }
      // Must come before savegame_show_result, which replaces the pending state with leaving after
      // a successful save.
      back_to_browsing(g);
      break;
    case kPendingNotPak:
      if (latch_taken(g)) {
        pak_changed(g);
        break;
      }
      // Retry moves on to the next port and then browses. Leave and No both end the screen, and
      // other answers return to the options.
      if (answer == kAnswerRetry) savegame_next_port(g, 1);
      if (answer == kAnswerLeave || answer == kAnswerNo) {
        save_pending.set(g, kPendingLeave);
      } else {
        back_to_browsing(g);
      }
      break;
    case kPendingLeave:
      // The notice is cleared but the pending state stays at leave, so the next update after the
      // dialog closes takes the other branch and really leaves.
      if (save_rumble_notice.get(g) == 2) {
        savegame_open_dialog(g, save_menus::kRumbleLeft);
        save_rumble_notice.set(g, 0);
      } else {
        save_action.set(g, 0);
        // Clearing this is what lets savegame_menu_on_update begin the fade.
        save_screen_active.set(g, 0);
        savegame_end(g);
      }
      break;
    default: break;
  }
  // Z changes port in whichever state this update was, but not under an open dialog or during the
  // delay, because those return earlier.
  if (buttons(g) & kButtonZ) savegame_next_port(g, 1);
  // Choosing leave still returns the pak's result from savegame_browse_input; this test keeps a
  // pak fault from opening a dialog over a screen that is closing.
  if (save_pending.get(g) != kPendingLeave) savegame_show_result(g, status, save_action.get(g));
}

// Works on two levels, the options and the note list, told apart by save_in_list. Returns the
// status to show; deletes and saves are only asked about here and carried out by
// savegame_menu_update after the answer.
int32_t savegame_browse_input(Guest& g) {
  const int32_t kind = save_menu_kind.get(g);
  if (save_in_list.get(g) == 0) {
    savegame_option_nav(g);
    if (buttons(g) & kButtonAOrStart) {
      if (option_of(kind, save_option.get(g)) == Option::leave) {
        save_pending.set(g, kPendingLeave);
      } else {
        save_in_list.set(g, 1);
      }
    }
    // Reports the pak's state on each update among the options, so a fault opens its dialog
    // without a button press.
    return save_pak_result.get(g);
  }
  // A pak fault throws the player out of the list. It returns 0 now, and the options branch
  // reports the fault on the next update.
  if (save_pak_result.get(g) != 0) {
    back_to_browsing(g);
    return 0;
  }
  savegame_list_nav(g);
  const uint32_t b = buttons(g);
  // Confirm wins when B is pressed in the same update.
  if ((b & kButtonAOrStart) == 0) {
    if (b & kernel::kButtonB) back_to_browsing(g);
    return 0;
  }
  int32_t status = 0;
  const int32_t line = selected(g);
  // 0 is this game's own note, kSaveNoPak an empty line and kSaveOtherGame a note of another game.
  const int32_t c = savegame_note_check_at(g, line);
  switch (option_of(kind, save_option.get(g))) {
    case Option::enter_load:
      if (c == kSaveOtherGame) {
        savegame_open_dialog(g, save_menus::kOtherGame);
        save_pending.set(g, kPendingBrowse);
      } else if (c == 0) {
        status = savegame_load(g, save_buffer, line, static_cast<int32_t>(SaveRecord::size));
        // The state is applied only after a complete read; a record with the wrong tag counts as
        // refused. Action 2 is set either way, so a failure gets the load's own dialog. An empty
        // line does nothing.
        if (status == 0 && savegame_apply(g) == 0) status = kSaveRefused;
        save_action.set(g, 2);
      }
      break;
    case Option::enter_save:
      if (c == kSaveOtherGame) {
        savegame_open_dialog(g, save_menus::kOtherGame);
        save_pending.set(g, kPendingBrowse);
      } else {
        // An empty line asks about a new note, and a line with this game's note asks about
        // overwriting it.
        savegame_open_dialog(g, c == kSaveNoPak ? save_menus::kConfirmNew : save_menus::kConfirmOver);
        save_pending.set(g, kPendingSave);
        save_delay.set(g, kDialogDelay);
      }
      break;
    case Option::enter_delete:
      // Any line that is not empty can be deleted, notes of other games included.
      if (c != kSaveNoPak) {
        savegame_open_dialog(g, save_menus::kConfirmDelete);
        save_pending.set(g, kPendingDelete);
        save_delay.set(g, kDialogDelay);
      }
      break;
    case Option::leave: break;
  }
  return status;
}

void savegame_option_nav(Guest& g) {
  // The save kind has three options, 0 to 2, and the others two. The cursor stops at either end
  // instead of wrapping.
  const int16_t last = save_menu_kind.get(g) == kSaveKindSave ? 2 : 1;
  if (pad(g, sym::pad_nav_down)) {
    cursor_sound(g);
    save_option.set(g, std::min<int16_t>(static_cast<int16_t>(save_option.get(g) + 1), last));
  }
  if (pad(g, sym::pad_nav_up)) {
    cursor_sound(g);
    save_option.set(g, std::max<int16_t>(static_cast<int16_t>(save_option.get(g) - 1), 0));
  }
}

void savegame_list_nav(Guest& g) {
  if (pad(g, sym::pad_nav_down)) {
    cursor_sound(g);
    const int32_t s = std::min(selected(g) + 1, kLines - 1);
    g.write(L::base, L::selected, s);
    if (g.read(L::base, L::top) + (kVisibleLines - 1) < s) g.write(L::base, L::top, s - (kVisibleLines - 1));
  }
  if (pad(g, sym::pad_nav_up)) {
    cursor_sound(g);
    const int32_t s = std::max(selected(g) - 1, 0);
    g.write(L::base, L::selected, s);
    if (s < g.read(L::base, L::top)) g.write(L::base, L::top, s);
  }
}

// Turns a status into a dialog and, where needed, a new pending state. The action tells what was
// tried: 0 nothing, 1 a save, 2 a load.
void savegame_show_result(Guest& g, int32_t status, int32_t action) {
  using namespace save_menus;
  switch (status) {
    case kSaveOtherGame: savegame_open_dialog(g, kOtherGame); return;
    case kSaveDirFull:
    case kSavePakFull: savegame_open_dialog(g, kFull); return;
    case kSaveNotPak:
      savegame_open_dialog(g, kNotPak);
      save_pending.set(g, kPendingNotPak);
      save_delay.set(g, kDialogDelay);
      return;
    // Stays silent because browsing without a pak can return this on update after update.
    case kSaveNoPak: return;
    case 0:
      if (action == 0) return;
      savegame_open_dialog(g, action == 2 ? kLoaded : kSaved);
      // Leaving is set at once but waits for the dialog to close, as the state machine stands
      // still under it. save_done then selects the done mode.
      save_pending.set(g, kPendingLeave);
      save_done.set(g, 1);
      if (action == 2) {
        kernel::mode_words::recreate_players.set(g, 1);
        kernel::mode_words::apply_loaded_save.set(g, 1);
      }
      return;
    default: savegame_open_dialog(g, action == 2 ? kLoadFailed : action == 1 ? kSaveFailed : kOtherFault); return;
  }
}

// Opens the dialog as a sub-menu of the save menu, which raises the open menu count and so halts
// savegame_menu_update until it closes.
uint32_t savegame_open_dialog(Guest& g, uint32_t descriptor) {
  return call_guest<uint32_t>(g, sym::menu_open_sub, main_menus(g), save_menu.get(g), descriptor);
}

// Returns 1 even when the level order is finished and no menu was opened.
int32_t savegame_open_save_menu(Guest& g, uint32_t, uint32_t instance, uint32_t manager) {
  open_save_kind(g, manager, instance);
  return 1;
}

uint32_t savegame_open_save_menu_from(Guest& g, uint32_t instance, uint32_t manager) {
  return open_save_kind(g, manager, instance);
}

void savegame_level_done(Guest& g, uint32_t manager, uint32_t parent, int32_t level) {
  using namespace save_screen_data;
  // deviation: without a player in play the controller set before stays,
  // rather than one read from a null record.
  if (const uint32_t player = g.read(player::PlayerManager::base, player::PlayerManager::play_head)) {
    // The mask keeps the index within the four controllers, 0 to 3.
    const int16_t pad_index = g.read(player, player::Player::pad);
    save_controller.set(g, kernel::input::controller(static_cast<uint32_t>(pad_index) & 3));
  }
  //! faithful: the unlock table swaps the first level and level 11.
  const int32_t k = level == 11 ? 0 : level == 0 ? 11 : level;
  if (k < kUnlockLevels) {
    // Entries are eight bytes: a bit number, then the address of a word that holds the text's
    // address. Level 3 reads at offset 24, and level 11 at offset 0 after the swap.
    const uint32_t entry = kUnlockTable + 8 * static_cast<uint32_t>(k);
    const uint32_t bit = g.u32(entry) & 31;
    const uint32_t unlocks = behaviour::GameOptions::base + behaviour::GameOptions::unk_08.off;
    if ((g.u32(unlocks) >> bit & 1) == 0) {
      call_guest<int32_t>(g, sym::sprintf, kUnlockText, kUnlockTextFormat, g.u32(g.u32(entry + 4)));
      call_guest<int32_t>(g, sym::sprintf, kUnlockLine, kUnlockLineFormat, unlock_label.get(g),
                          g.u32(kUnlockLevelNames + 12 * static_cast<uint32_t>(k)));
      call_guest<uint32_t>(g, sym::menu_open_sub, manager, parent, save_menus::kUnlockNotice);
      // Marks the notice as shown, so completing the same level again goes straight to the save
      // kind.
      g.write_u32(unlocks, g.u32(unlocks) | 1u << bit);
      return;
    }
  }
  open_save_kind(g, manager, parent);
}

void savegame_panel_draw(Guest& g, uint32_t instance, uint32_t manager) {
  call_guest(g, sym::menu_draw_panel, instance, manager);
}

std::string savegame_bind_menu_callbacks(Guest& g) {
  rt::FunctionLookup& lookup = rt::function_lookup();
  struct Slot {
    guest::Field<uint32_t> field;
    const char* name;
    recomp_func_t* fn;
  };
  const Slot kSlots[] = {
      {MenuDescriptor::on_open, "open", &guest::abi::entry<&savegame_menu_on_open>},
      {MenuDescriptor::on_close, "close", &guest::abi::entry<&savegame_menu_on_close>},
      {MenuDescriptor::draw, "draw", &guest::abi::entry<&savegame_menu_on_draw>},
      {MenuDescriptor::update, "update", &guest::abi::entry<&savegame_menu_on_update>},
  };
  char text[160];
  for (const Slot& s : kSlots) {
    const uint32_t addr = g.read(save_menus::kSaveMenu, s.field);
    recomp_func_t* there = addr != 0 ? lookup.find(addr) : nullptr;
    // Makes a repeated call pass over what an earlier one registered.
    if (addr != 0 && there == s.fn) continue;
    // Fails on a null address, on an address held by another routine and on a refused
    // registration. Slots registered before the failure stay registered.
    if (addr == 0 || there != nullptr || !lookup.set(addr, s.fn)) {
      std::snprintf(text, sizeof text,
                    "The save menu's %s callback at 0x%08X cannot be registered; the game data does not match.", s.name,
                    addr);
      return text;
    }
  }
  recomp_func_t* panel = &guest::abi::entry<&savegame_panel_draw>;
  for (uint32_t d : save_menus::kDialogs) {
    const uint32_t addr = g.read(d, MenuDescriptor::draw);
    // Looser than for the save menu: an address that has some routine is left as it is. Dialogs
    // sharing one draw address are thus covered by the first of them.
    if (addr == 0 || lookup.find(addr) != nullptr) continue;
    if (!lookup.set(addr, panel)) {
      std::snprintf(text, sizeof text,
                    "The draw callback at 0x%08X of the save dialog 0x%08X cannot be registered; the game data does "
                    "not match.",
                    addr, d);
      return text;
    }
  }
  return {};
}
GUEST_DATA_BINDING(savegame_bind_menu_callbacks);

}  // namespace game::frontend
