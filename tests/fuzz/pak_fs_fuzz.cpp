// Any 32 KiB as the Controller Pak, through the game's own pak file system
// as its save screens use it: open (with its consistency check), the note
// listing, free space, every note of this game loaded, a save, the saved note
// loaded back, its deletion and the free space again. Nothing may crash or
// run away, a note saved must load back as it was written, and what the game
// deletes must give its pages back.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "game/frontend/pak_block_io.h"
#include "game/frontend/pak_fs.h"
#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/guest/registry.h"
#include "game/guest/sections.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "lib/guest/guest.h"
#include "lib/runtime/port/guest_memory.h"
#include "lib/runtime/sections.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

namespace fe = game::frontend;
using S = fe::SaveScreenState;

constexpr size_t kImageBytes = 32768;
constexpr uint32_t kStackTop = 0x803FFFA8;
constexpr uint32_t kLoaded = 0x80302000;  // a note read back
constexpr uint32_t kFreeBytes = 0x80303000;

// The pak image behind the file system's block seam.
class ImagePak final : public fe::PakBlockIo {
 public:
  std::array<uint8_t, kImageBytes> image{};
  int32_t probe(guest::Guest&, uint32_t, uint32_t channel) override { return channel == 0 ? 0 : 1; }
  int32_t read_block(guest::Guest& g, uint32_t, uint32_t channel, uint16_t block, uint32_t buffer) override {
    if (channel != 0) return 1;
    uint8_t bytes[32] = {};
    if (block < kImageBytes / 32) std::memcpy(bytes, image.data() + 32u * block, 32);
    g.copy_from_host(buffer, bytes, 32);
    return 0;
  }
  int32_t write_block(guest::Guest& g, uint32_t, uint32_t channel, uint16_t block, uint32_t source, uint32_t) override {
    if (channel != 0) return 1;
    if (block < kImageBytes / 32) g.copy_to_host(image.data() + 32u * block, source, 32);
    return 0;
  }
};

// The neighbours the file system calls by address: the controller lock and
// read (nothing to share the bus with here) and the console's cycle counter.
void lock_taken(uint8_t*, recomp_context* ctx) { ctx->r[reg::v0] = 1; }
void nothing(uint8_t*, recomp_context*) {}
void cycle_count(uint8_t*, recomp_context* ctx) { ctx->r[reg::v0] = 0x12345678; }

struct Setup {
  uint8_t* rdram = nullptr;
  ImagePak pak;
  Setup() {
    game::guest::check_registry_or_exit();
    game::guest::load_registered_routines();
    rdram = rt::setup_guest_memory();
    if (!rdram) std::abort();
    rt::FunctionLookup& lookup = rt::function_lookup();
    lookup.set(sym::pad_lock, lock_taken);
    lookup.set(sym::pad_unlock, nothing);
    lookup.set(sym::input_read_now, nothing);
    lookup.set(sym::get_count_recomp, cycle_count);
    fe::set_pak_block_io(&pak);
  }
};

recomp_context fresh_context() {
  recomp_context c{};
  c.f_odd = &c.f[1];
  c.fpu_64bit_mode = 1;
  c.r[reg::sp] = guest::sign_extend(kStackTop);
  return c;
}

// The game data the notes need: a save name and its letters in the code table.
void put_game_data(guest::Guest& g) {
  g.copy_from_host(fe::save_data::kSaveName, "TUMBLE", 7);
  for (int i = 0; i < 26; i++) g.write_u8(fe::save_data::kCodeTable + 26 + i, static_cast<uint8_t>('A' + i));
}

int32_t list(guest::Guest& g) { return fe::savegame_read_directory(g, fe::PakNoteList::base, fe::kSaveListBytes); }

int32_t free_bytes(guest::Guest& g) {
  g.write_u32(kFreeBytes, 0);
  if (fe::pak_free_blocks(g, S::base + S::pak, kFreeBytes) != 0) return -1;
  return static_cast<int32_t>(g.u32(kFreeBytes));
}

// The entry that holds the note just written: its whole identity is in S
// (a note whose extension differs past its letter is another note).
int32_t written_entry(guest::Guest& g) {
  for (int32_t i = 0; i < 16; i++) {
    if (fe::savegame_note_check(g, i) != 0) continue;
    const uint32_t d = S::dir_entry(i);
    bool same = true;
    for (uint32_t k = 0; k < 4 && same; k++)
      same = g.u8(d + fe::PakFileState::ext_name + k) == g.u8(S::base + S::note_ext + k);
    for (uint32_t k = 0; k < 16 && same; k++)
      same = g.u8(d + fe::PakFileState::file_name + k) == g.u8(S::base + S::note_name + k);
    if (same) return i;
  }
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  setup.pak.image.fill(0);
  std::memcpy(setup.pak.image.data(), data, std::min(size, kImageBytes));
  recomp_context ctx = fresh_context();
  guest::Guest g(setup.rdram, &ctx);
  g.fill(S::base, 0, S::size);
  g.fill(fe::save_buffer, 0, fe::SaveRecord::size);
  g.fill(fe::PakNoteList::base, 0, fe::PakNoteList::size);
  put_game_data(g);
  fe::save_pak_result.set(g, 0);

  // The save screens go no further with a pak that does not open.
  if (fe::pak_init(g, game::kernel::input::kSiQueue, S::base + S::pak, 0) != 0) return 0;
  if (list(g) < 0) return 0;
  free_bytes(g);
  for (int32_t i = 0; i < 16; i++)
    if (fe::savegame_note_check(g, i) == 0)
      fe::savegame_load(g, kLoaded, i, static_cast<int32_t>(fe::SaveRecord::size));

  // A save into the first entry when it is this game's note or free.
  uint8_t record[fe::SaveRecord::size];
  for (size_t i = 0; i < sizeof record; i++) record[i] = static_cast<uint8_t>(i * 7 + size);
  g.copy_from_host(fe::save_buffer, record, sizeof record);
  if (list(g) < 0) return 0;
  if (fe::savegame_save(g, fe::save_buffer, 0) != 0) return 0;
  if (list(g) < 0) return 0;
  const int32_t entry = written_entry(g);
  if (entry < 0) std::abort();  // saved, yet not listed
  uint8_t back[sizeof record];
  if (fe::savegame_load(g, kLoaded, entry, static_cast<int32_t>(sizeof back)) != 0) std::abort();
  g.copy_to_host(back, kLoaded, sizeof back);
  if (std::memcmp(back, record, sizeof record) != 0) std::abort();

  const int32_t before = free_bytes(g);
  if (fe::savegame_delete(g, entry) != 0) return 0;
  const int32_t after = free_bytes(g);
  if (before >= 0 && after >= 0 && after <= before) std::abort();  // the note's pages are not free again
  return 0;
}
