// Controller Pak port tracking: which controller's pak is in use. A pak may
// sit in any of the four controllers and be pulled or swapped at any moment,
// so the save screens poll the controllers' status every frame, open a pak
// once something is plugged in, and rotate to the next port while the
// current one holds nothing. The one-shot check serves the game outside the
// save screens.
#include <cstdint>

#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/records/kernel/controllers.h"

namespace game::frontend {

using guest::call_guest;
using kernel::ControllerRecord;
using S = SaveScreenState;
namespace input = kernel::input;

namespace {

constexpr int32_t kRotating = -1, kRotationsUsed = -2;
constexpr int32_t kTimerSkip = 8;  // at or above: a poll only counts down
constexpr int32_t kTimerNoPak = 9, kTimerPak = 7, kTimerScreenOpen = 30;
constexpr int32_t kRotationsAtBegin = 3, kRotationsForced = 4;

int32_t port(const Guest& g) { return g.read(S::base, S::port); }
int8_t status(const Guest& g, int32_t p) { return save_port_status(p).get(g); }
void set_status(Guest& g, int32_t p, int32_t v) { save_port_status(p).set(g, static_cast<int8_t>(v)); }
uint32_t controller(int32_t p) { return input::controller(static_cast<uint32_t>(p)); }

void clear_list(Guest& g) { g.fill(PakNoteList::base, 0, PakNoteList::size); }

// After a port change: rotating while changes are left, then used up.
void count_rotation(Guest& g) {
  const int32_t left = g.read(S::base, S::rotations_left);
  if (left != 0) {
    g.write(S::base, S::rotations_left, left - 1);
    g.write(S::base, S::rotate_state, kRotating);
  } else {
    g.write(S::base, S::rotate_state, kRotationsUsed);
  }
}

void time_current_port(Guest& g) {
  g.write(S::base, S::poll_timer, status(g, port(g)) == kSaveNoPak ? kTimerNoPak : kTimerPak);
}

// Opens port p's pak into the state's handle. A device without a valid pak
// id may be a rumble pak: when its motor answers, the port counts as holding
// nothing and the controller as holding a rumble pak.
void open_pak(Guest& g, int32_t p, bool clear_rumble) {
  const uint32_t c = controller(p);
  PadLock lock(g);
  set_status(g, p, 0);
  int32_t r = pak_init(g, input::kSiQueue, S::base + S::pak, p);
  //! faithful: a damaged pak's id reads as no pak id at all, so it is taken for
  //! a foreign device until repaired.
  if (r == kPakNoId) {
    if (call_guest<int32_t>(g, sym::motor_init_recomp, input::kSiQueue, c + ControllerRecord::motor, p) == 0) {
      g.write(c, ControllerRecord::rumble_pak, 1u);
      r = kPakNoPak;
    } else if (clear_rumble) {
      g.write(c, ControllerRecord::rumble_pak, 0u);
    }
  }
  set_status(g, p, savegame_map_error(static_cast<uint32_t>(r)));
  g.write(S::base, S::free_pages, 0);
  pak_free_blocks(g, S::base + S::pak, S::base + S::free_pages.off);
  g.write(S::base, S::free_pages, g.read(S::base, S::free_pages) / 256);
}

// Lists the open pak into the note list; the directory read's result.
int32_t list_notes(Guest& g) {
  const uint32_t list = PakNoteList::base;
  const int32_t n = savegame_read_directory(g, list, kSaveListBytes);
  const int32_t count = n < 0 ? 0 : n;
  g.write(list, PakNoteList::count, count);
  g.write(list, PakNoteList::has_empty, int16_t{0});
  g.write(list, PakNoteList::has_own, int16_t{0});
  for (int32_t i = 0; i < count; i++) {
    const int32_t c = savegame_note_check(g, i);
    if (c == kSaveNoPak) g.write(list, PakNoteList::has_empty, int16_t{1});
    if (c == 0) {
      g.write(list, PakNoteList::has_own, int16_t{1});
      break;
    }
  }
  return n;
}

}  // namespace

/// 0x0040896C savegame_begin: a fresh port state, no pak anywhere yet; the
/// controller service starts watching the paks.
void savegame_begin(Guest& g) {
  g.fill(S::base, 0, S::size);
  g.write(S::base, S::rotate_state, kRotating);
  g.write(S::base, S::poll_timer, kTimerNoPak);
  g.write(S::base, S::rotations_left, kRotationsAtBegin);
  for (int32_t p = 0; p < kPortCount; p++) set_status(g, p, kSaveNoPak);
  input::pak_screen.set(g, 1);
}
GUEST_ROUTINE(savegame_begin);

/// 0x004089E8 savegame_end: the controller service stops watching the paks.
void savegame_end(Guest& g) { input::pak_screen.set(g, 0); }
GUEST_ROUTINE(savegame_end);

int32_t savegame_set_port(Guest& g, int32_t p) {
  if (p >= 0) {
    g.write(S::base, S::rotate_state, kRotating);
    g.write(S::base, S::port, p);
    g.write(S::base, S::poll_timer, kTimerScreenOpen);
  }
  return port(g);
}

int32_t savegame_current_port(Guest& g) { return port(g); }

int32_t savegame_rotate_state(Guest& g) { return g.read(S::base, S::rotate_state); }

int32_t savegame_recheck_port(Guest& g, int32_t p) {
  g.write(S::base, S::port, p);
  const int32_t previous = status(g, p);
  if (previous == 0) set_status(g, p, kSaveMustOpen);
  return previous;
}

int32_t savegame_mark_port_changed(Guest& g) {
  set_status(g, port(g), kSaveNoPak);
  return 0;
}

int32_t savegame_open_port(Guest& g) {
  const int32_t p = port(g);
  g.write(controller(p), ControllerRecord::rumble_pak, 0u);
  if (status(g, p) == kSaveMustOpen) open_pak(g, p, false);
  return status(g, p);
}

int32_t savegame_scan_ports(Guest& g) {
  save_port0_usable.set(g, 0);
  for (int32_t p = 0; p < kPortCount; p++) {
    g.write(S::base, S::port, p);
    open_pak(g, p, true);
  }
  int32_t result = kSaveNoPak;
  for (int32_t p = 0; p < kPortCount; p++) {
    const int32_t s = status(g, p);
    if (s == kSaveNoPak) continue;
    save_input_port.set(g, p);
    if (s == 0) {
      g.write(S::base, S::port, p);
      if (p == 0) save_port0_usable.set(g, 1);
      return 0;
    }
    result = s;
  }
  return result;
}

/// 0x00409934 savegame_check_paks (savegame_menu_enter): the one-shot check.
/// 0 when some pak holds this game's note, or a free entry with room for a
/// save (the lowest such port becomes current); else a save status.
int32_t savegame_check_paks(Guest& g) {
  savegame_begin(g);
  if (int32_t r = savegame_scan_ports(g); r != 0) return static_cast<int8_t>(r);
  int32_t result = kSaveNoPak;
  for (int32_t p = 0; p < kPortCount; p++) {
    if (savegame_recheck_port(g, p) != 0) continue;
    result = kSavePakFull;
    savegame_open_port(g);
    list_notes(g);
    const uint32_t list = PakNoteList::base;
    if (g.read(list, PakNoteList::has_own) != 0) {
      result = 0;
    } else if (g.read(list, PakNoteList::has_empty) != 0 &&
               g.read(S::base, S::free_pages) >= static_cast<int32_t>(pak_pages_for(SaveRecord::size))) {
      result = 0;
    }
    if (result == 0) break;
  }
  return static_cast<int8_t>(result);
}
GUEST_ROUTINE(savegame_check_paks);

int32_t savegame_poll_ports(Guest& g) {
  if (const int32_t t = g.read(S::base, S::poll_timer); t >= kTimerSkip) {
    g.write(S::base, S::poll_timer, t - 1);
    return kSaveNoPak;
  }
  for (int32_t i = 0; i < kPortCount; i++) {
    const uint32_t st = input::status(static_cast<uint32_t>(i));
    const bool plugged = (g.read(st, kernel::ControllerStatus::status) & kernel::kStatusPakInserted) != 0 &&
                         (g.read(st, kernel::ControllerStatus::error) & kernel::kErrorNoResponse) == 0;
    if (!plugged) {
      set_status(g, i, kSaveNoPak);
      g.write(controller(i), ControllerRecord::rumble_pak, 0u);
    } else if (status(g, i) == kSaveNoPak) {
      set_status(g, i, kSaveMustOpen);
      g.write(S::base, S::poll_timer, kTimerPak);
    }
  }
  if (status(g, port(g)) == kSaveNoPak) {
    g.write(S::base, S::free_pages, 0);
    const int32_t rs = g.read(S::base, S::rotate_state);
    if (rs != kRotating && rs != kRotationsUsed) {
      g.write(S::base, S::rotate_state, kRotating);
      g.write(S::base, S::poll_timer, kTimerNoPak);
    }
    const int32_t t = g.read(S::base, S::poll_timer) - 1;
    g.write(S::base, S::poll_timer, t);
    if (t == 0) {
      g.write(S::base, S::port, (port(g) + 1) % kPortCount);
      count_rotation(g);
      time_current_port(g);
    }
  } else {
    g.write(S::base, S::poll_timer, kTimerPak);
  }
  return status(g, port(g));
}

void savegame_next_port(Guest& g, int32_t force) {
  const int32_t p = port(g), s = status(g, p);
  set_status(g, p, kSaveNoPak);
  bool move = true;
  if (force != 0) {
    g.write(S::base, S::rotations_left, kRotationsForced);
    move = s == 0 || s == kSaveNotPak;
  }
  const int32_t next = move ? p + 1 : p;
  count_rotation(g);
  g.write(S::base, S::port, next >= kPortCount ? 0 : next);
  time_current_port(g);
}

int32_t savegame_poll(Guest& g) {
  const int32_t r = savegame_poll_ports(g);
  save_pak_result.set(g, r);
  if (r == kSaveMustOpen) {
    if (const int32_t s = savegame_open_port(g); s != 0) {
      if (s == kSaveNoPak) savegame_next_port(g, 0);
      clear_list(g);
      save_pak_result.set(g, s);
    } else {
      if (save_rumble_notice.get(g) != 0) save_rumble_notice.set(g, 2);
      const int32_t n = list_notes(g);
      if (n >= 0) {
        save_pak_result.set(g, 0);
        return kSaveMustOpen;
      }
      if (n == kSaveNoPak) savegame_next_port(g, 0);
      clear_list(g);
      save_pak_result.set(g, n);
    }
  }
  const int32_t v = save_pak_result.get(g);
  if (v == kSaveNotPak) {
    clear_list(g);
    return kSaveNotPak;
  }
  save_notice.set(g, kNoticeNone);
  if (v == 0 || v == kSaveMustOpen) return 0;
  clear_list(g);
  if (g.read(S::base, S::rotate_state) == kRotating) {
    save_notice.set(g, kNoticeNoPak);
  } else if (call_guest<int32_t>(g, sym::rumble_pak_count) != 0) {
    save_notice.set(g, kNoticeRumble);
    save_rumble_notice.set(g, 1);
  } else {
    save_notice.set(g, kNoticeInsert);
  }
  return kSaveNoPak;
}

int32_t savegame_repoll(Guest& g) {
  const int32_t r = savegame_poll(g);
  savegame_update_info(g);
  return r == kSaveMustOpen ? 0 : r;
}

int32_t savegame_repair_pak(Guest& g) {
  PadLock lock(g);
  pak_init(g, input::kSiQueue, S::base + S::pak, port(g));
  const int32_t r = pak_repair_id(g, S::base + S::pak);
  set_status(g, port(g), kSaveNoPak);
  return savegame_map_error(static_cast<uint32_t>(r));
}

}  // namespace game::frontend
