// The saved game record and this game's notes over an in-memory pak.
#include <cstring>
#include <string>

#include "game/frontend/savegame.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/player/player.h"
#include "game/records/player/player_manager.h"
#include "game/records/player/roster_slots.h"
#include "game/records/world/world.h"
#include "tests/frontend/support/pak_fixture.h"
#include "tests/math/support/data_image.h"

namespace {

namespace fe = game::frontend;
using S = fe::SaveScreenState;
using tftest::PakTest;

constexpr uint32_t kPlayer = 0x80200000;
// Guest memory the tests load notes into; some tests also use it for short texts and for a
// returned number.
constexpr uint32_t kDest = 0x80302000;

class Savegame : public PakTest {
 protected:
  // The pak is opened last, and save_pak_result is then set to 0, since a save, load or delete
  // with another value there can end in -6 without touching the pak.
  void SetUp() override {
    PakTest::SetUp();
    mathtest::write_print_tables(g);
    // Code table: 15 space, 16.. digits, 26.. letters, 52.. a few signs.
    const char* kSigns = "!?-.";
    g.write_u8(fe::save_data::kCodeTable + 15, ' ');
    // The index in the table is the note character code, so code 16 is the digit 0, code 26 the
    // letter A and code 52 the exclamation mark.
    for (int i = 0; i < 10; i++) g.write_u8(fe::save_data::kCodeTable + 16 + i, static_cast<uint8_t>('0' + i));
    for (int i = 0; i < 26; i++) g.write_u8(fe::save_data::kCodeTable + 26 + i, static_cast<uint8_t>('A' + i));
    for (int i = 0; i < 4; i++) g.write_u8(fe::save_data::kCodeTable + 52 + i, static_cast<uint8_t>(kSigns[i]));
    text(fe::save_data::kInvalidNameFormat, "???");
    text(fe::save_data::kEmptyLineFormat, "EMPTY");
    text(fe::save_data::kEmptyExtFormat, "-");
    text(fe::save_data::kPortFormat, "%d");
    text(fe::save_data::kSaveName, "TUMBLEFORD");
    ASSERT_EQ(fe::pak_init(g, 0x800E6CF8, S::base + S::pak, 0), 0);
    fe::save_pak_result.set(g, 0);
  }
  // Copies the closing zero as well, because guest_text and the game's own readers need it to find
  // the end.
  void text(uint32_t at, const char* s) { g.copy_from_host(at, s, std::strlen(s) + 1); }
  std::string guest_text(uint32_t at) {
    std::string s;
    for (char c; (c = static_cast<char>(g.u8(at))) != 0; at++) s += c;
    return s;
  }
  // Saves, loads and deletes name an entry by its place in this listing, so the tests list again
  // after each change to the pak. A good listing returns 16.
  int32_t list() { return fe::savegame_read_directory(g, fe::PakNoteList::base, fe::kSaveListBytes); }
  // Neighbouring bytes differ by 7 and wrap at 256, so data that is shifted or cut short does not
  // compare equal. Seed 3 gives 3, 10, 17 and so on.
  void fill_record(uint8_t seed) {
    for (uint32_t i = 0; i < fe::SaveRecord::size; i++)
      g.write_u8(fe::save_buffer + i, static_cast<uint8_t>(seed + i * 7));
  }
  // The first extension code of a listed entry: 26 is A, 27 is B.
  uint8_t ext_of(int32_t entry) { return g.u8(S::dir_entry(entry) + fe::PakFileState::ext_name); }
  uint32_t pak_h() const { return S::base + S::pak; }
};

TEST(SavegameNumbers, PagesChecksumsAndStatusValues) {
  EXPECT_EQ(fe::pak_pages_for(412), 2u);
  EXPECT_EQ(fe::pak_pages_for(0), 0u);
  // 1023 bytes need 4 pages, but 1024, which fill 4 pages exactly, give 5: a nonzero size leaves
  // room for at least one more byte. Zero stays zero.
  EXPECT_EQ(fe::pak_pages_for(1023), 4u);
  EXPECT_EQ(fe::pak_pages_for(1024), 5u);
  EXPECT_EQ(fe::pak_bytes_rounded(412), 512u);
  // The index is the pak's result code. Codes 0 and 2 both map to success, and a value far past
  // the table gives -7.
  const int32_t kMapped[] = {0, -3, 0, -7, -6, -7, -7, -9, -10, -7, -4, -12, -7};
  for (uint32_t code = 0; code < std::size(kMapped); code++)
    EXPECT_EQ(fe::savegame_map_error(code), kMapped[code]) << code;
  EXPECT_EQ(fe::savegame_map_error(0xFFFFFFFFu), -7);
}

// An empty range gives the starting value 0x27, and a single byte equal to it cancels it to 0, as
// an XOR over the bytes does.
TEST_F(Savegame, ChecksumOfNothingAndOfOneByte) {
  EXPECT_EQ(fe::savegame_checksum(g, kDest, 0), 0x27);
  g.write_u8(kDest, 0x27);
  EXPECT_EQ(fe::savegame_checksum(g, kDest, 1), 0);
}

TEST_F(Savegame, ASaveIsOneChunkOf448BytesInATwoPageNote) {
  ASSERT_EQ(list(), 16);
  fill_record(3);
  // Dropping the writes made so far lets the counts below cover this save alone.
  pak.writes.clear();
  ASSERT_EQ(fe::savegame_save(g, fe::save_buffer, 0), 0);
  // Page 5 holds the record, its check byte at 412 and zeros to 448.
  const uint8_t* data = pak.image.data() + 5 * 256;
  for (uint32_t i = 0; i < 412; i++) ASSERT_EQ(data[i], g.u8(fe::save_buffer + i)) << i;
  EXPECT_EQ(data[412], fe::savegame_checksum(g, fe::save_buffer, 412));
  for (uint32_t i = 413; i < 448; i++) EXPECT_EQ(data[i], 0) << i;
  // Blocks are 32 bytes, so page 5 starts at block 40. Block 53 holds bytes 416 to 447, the last
  // of the 448-byte chunk, while block 54 starts at 448 and lies past it.
  EXPECT_EQ(std::count(pak.writes.begin(), pak.writes.end(), 53u), 2);  // cleared, then written
  EXPECT_EQ(std::count(pak.writes.begin(), pak.writes.end(), 54u), 1);  // cleared only
  EXPECT_EQ(g.s8(S::base + S::port_status), -3);
  ASSERT_EQ(list(), 16);
  // The listing shows the room taken, two pages of 256 bytes, not the 412 bytes of the record.
  EXPECT_EQ(g.read(S::dir_entry(0), fe::PakFileState::size_bytes), 512);
  EXPECT_EQ(guest_text(fe::PakNoteList::line(0) + fe::PakNoteLine::name), "TUMBLEFORD");
  EXPECT_EQ(guest_text(fe::PakNoteList::line(0) + fe::PakNoteLine::ext), "A");
  EXPECT_EQ(guest_text(fe::PakNoteList::line(1) + fe::PakNoteLine::name), "EMPTY");
  EXPECT_EQ(fe::savegame_note_check_at(g, 0), 0);
  EXPECT_EQ(fe::savegame_note_check_at(g, 1), -3);
  // Zeroing the target first makes sure that the bytes compared below come from the load.
  g.fill(kDest, 0, 412);
  ASSERT_EQ(fe::savegame_load(g, kDest, 0, 412), 0);
  for (uint32_t i = 0; i < 412; i++) ASSERT_EQ(g.u8(kDest + i), g.u8(fe::save_buffer + i)) << i;
}

TEST_F(Savegame, NewNotesTakeTheLowestFreeLetterAndOverwritesKeepTheirs) {
  ASSERT_EQ(list(), 16);
  ASSERT_EQ(fe::savegame_save(g, fe::save_buffer, 0), 0);
  ASSERT_EQ(list(), 16);
  ASSERT_EQ(fe::savegame_save(g, fe::save_buffer, 1), 0);
  ASSERT_EQ(list(), 16);
  // With no note on the pak the first save takes code 26, and the second finds that one in use and
  // takes 27.
  EXPECT_EQ(ext_of(0), 26);
  EXPECT_EQ(ext_of(1), 27);
  fill_record(9);
  ASSERT_EQ(fe::savegame_save(g, fe::save_buffer, 0), 0);
  ASSERT_EQ(list(), 16);
  EXPECT_EQ(ext_of(0), 26);
  EXPECT_EQ(fe::pak_free_blocks(g, pak_h(), kDest), 0);
  // An empty pak has 123 free pages, 31488 bytes. Two notes of two pages take 1024, and the
  // overwrite of entry 0 takes nothing more.
  EXPECT_EQ(g.s32(kDest), 31488 - 1024);
  ASSERT_EQ(fe::savegame_delete(g, 0), 0);
  ASSERT_EQ(list(), 16);
  EXPECT_EQ(fe::savegame_note_check(g, 0), -3);
  // Entry 1 still holds the letter B, so the new note gets A again because the deletion freed it,
  // not because counting starts over.
  ASSERT_EQ(fe::savegame_save(g, fe::save_buffer, 0), 0);
  ASSERT_EQ(list(), 16);
  EXPECT_EQ(ext_of(0), 26);
}

TEST_F(Savegame, AnotherGamesEntryIsRefusedWithoutAPakAccess) {
  pak.set_entry(7, 1);
  // The game code here is not kSaveGame, so the entry counts as used but not as one of this game's
  // notes.
  pak.set_dir(2, 0x11223344, 0x5137, 7, 2, "\x1A\x1B");
  ASSERT_EQ(list(), 16);
  EXPECT_EQ(fe::savegame_note_check(g, 2), -11);
  pak.reads.clear();
  pak.writes.clear();
  locks = 0;
  // The save turns the refusal into -6, while the note check and the direct read give -11. With no
  // block read and no lock taken, the answer must come from the listing in memory.
  EXPECT_EQ(fe::savegame_save(g, fe::save_buffer, 2), -6);
  EXPECT_TRUE(pak.reads.empty());
  EXPECT_TRUE(pak.writes.empty());
  EXPECT_EQ(locks, 0);
  EXPECT_EQ(fe::savegame_read_note(g, 2, kDest, 412), -11);
}

TEST_F(Savegame, NamesArePaddedWithZeroAndMissingCharactersAre64) {
  // The tilde is not in the code table, so it stands for any character a note name cannot hold.
  text(kDest, "AB~");
  fe::savegame_encode_name(g, kDest, kScratch, 3);
  const uint8_t kWant[16] = {26, 27, 64};
  for (uint32_t i = 0; i < 16; i++) EXPECT_EQ(g.u8(kScratch + i), kWant[i]) << i;
  // The last argument, 3, picks the extension letter: 26 + 3 = 29, the code for D. The other three
  // extension codes are cleared.
  EXPECT_EQ(g.u8(S::base + S::note_ext), 29);
  for (uint32_t i = 1; i < 4; i++) EXPECT_EQ(g.u8(S::base + S::note_ext + i), 0);
}

TEST_F(Savegame, ANameCodeOutsideThePrintableRangeShowsTheInvalidNameText) {
  pak.set_entry(5, 1);
  pak.set_dir(0, fe::kSaveGame, fe::kSaveCompany, 5, 2, "\x1A\x46\x1B");  // A, 70, B
  // Directory entry j lies in block 24 + j, with its extension at byte 12. Here that is 27, shown
  // as B although the name is invalid.
  pak.block(24)[12] = 27;
  pak.set_entry(6, 1);
  pak.set_dir(1, fe::kSaveGame, fe::kSaveCompany, 6, 2, "\x1B\x0F\x10");  // "B 0"
  // Code 80 in the extension gives an empty text, where a bad code in the name replaces the whole
  // name.
  pak.block(25)[12] = 80;                                                 // no extension shown
  ASSERT_EQ(fe::pak_init(g, 0x800E6CF8, pak_h(), 0), 0);
  ASSERT_EQ(list(), 16);
  EXPECT_EQ(guest_text(fe::PakNoteList::line(0) + fe::PakNoteLine::name), "???");
  EXPECT_EQ(guest_text(fe::PakNoteList::line(0) + fe::PakNoteLine::ext), "B");
  EXPECT_EQ(guest_text(fe::PakNoteList::line(1) + fe::PakNoteLine::name), "B 0");
  EXPECT_EQ(guest_text(fe::PakNoteList::line(1) + fe::PakNoteLine::ext), "");
  EXPECT_EQ(fe::savegame_line_pages(g, 1), 1u);
  EXPECT_EQ(guest_text(fe::savegame_line_ext(g, 2)), "-");
}

TEST_F(Savegame, ABadCheckByteFailsFourTriesAndMarksThePort) {
  ASSERT_EQ(list(), 16);
  fill_record(5);
  ASSERT_EQ(fe::savegame_save(g, fe::save_buffer, 0), 0);
  // The save itself leaves the port status at -3, so it is cleared here; otherwise the last check
  // would hold even if the load never set it.
  g.write_s8(S::base + S::port_status, 0);
  pak.image[5 * 256 + 412] ^= 0xFF;
  ASSERT_EQ(list(), 16);
  pak.reads.clear();
  EXPECT_EQ(fe::savegame_load(g, kDest, 0, 412), -6);
  // Block 40 is the first block of page 5, so the number of times it is read is the number of
  // tries.
  EXPECT_EQ(std::count(pak.reads.begin(), pak.reads.end(), 40u), 4);
  EXPECT_EQ(g.s8(S::base + S::port_status), -3);
}

TEST_F(Savegame, NothingReachesThePakUnlessTheLastPollFoundItUsable) {
  ASSERT_EQ(list(), 16);
  // The listing is read while the result is still 0; only then is the poll made to look failed, so
  // the refusals below are not due to a missing listing.
  fe::save_pak_result.set(g, -3);
  pak.reads.clear();
  EXPECT_EQ(fe::savegame_save(g, fe::save_buffer, 0), -6);
  EXPECT_EQ(fe::savegame_load(g, kDest, 0, 412), -6);
  EXPECT_EQ(fe::savegame_delete(g, 0), -6);
  EXPECT_TRUE(pak.reads.empty());
}

TEST_F(Savegame, EveryPakAccessHoldsTheControllerLock) {
  // From here on the pak counts accesses made while the lock is not held. The opening in SetUp
  // comes before this and is not counted.
  pak.locked = &locked;
  ASSERT_EQ(list(), 16);
  ASSERT_EQ(fe::savegame_save(g, fe::save_buffer, 0), 0);
  ASSERT_EQ(list(), 16);
  ASSERT_EQ(fe::savegame_load(g, kDest, 0, 412), 0);
  ASSERT_EQ(fe::savegame_delete(g, 0), 0);
  EXPECT_EQ(pak.unlocked_accesses, 0);
  EXPECT_FALSE(locked);
  // Two listings, a save, a load and a deletion make five operations, each with one lock and one
  // controller read.
  EXPECT_EQ(locks, 5);
  EXPECT_EQ(controller_reads, 5);
}

TEST_F(Savegame, TheRecordComesFromAndGoesBackToTheGameState) {
  using game::player::Player;
  // The record is built from the player at the head of the play list, so the list has to point at
  // kPlayer first.
  g.write(game::player::PlayerManager::base, game::player::PlayerManager::play_head, kPlayer);
  for (uint32_t i = 0; i < fe::kSaveOptionBytes; i++)
    g.write_u8(game::behaviour::GameOptions::base + i, static_cast<uint8_t>(i));
  for (uint32_t i = 0; i < fe::kSavePlayerBytes; i++) g.write_u8(kPlayer + 0xA74 + i, static_cast<uint8_t>(0x80 + i));
  g.write(game::world::World::base, game::world::World::level_order_index, 7);
  for (uint32_t i = 0; i < 48; i++) g.write_u8(game::player::RosterEntries::base + i, static_cast<uint8_t>(0x40 + i));
  for (int k = 0; k < 4; k++) game::player::roster_slots[k].set(g, k + 1);
  fe::savegame_build(g);
  EXPECT_EQ(g.read(fe::save_buffer, fe::SaveRecord::tag), 11);
  // The options start at byte 4 of the record, and index 283 is their last byte before the
  // player's bytes at 0x120. Its value is 283 - 256 = 27.
  EXPECT_EQ(g.u8(fe::save_buffer + 4 + 283), 283 & 0xFF);
  EXPECT_EQ(g.u8(fe::save_buffer + 0x120), 0x80);
  EXPECT_EQ(g.read(fe::save_buffer, fe::SaveRecord::level_order), 7);
  EXPECT_EQ(g.u8(fe::save_buffer + 0x15C), 0x40);
  // The 48 roster bytes from 0x15C end at 0x18C, where four words for the roster slots follow. The
  // fourth, at 12 bytes in, ends the record at 412.
  EXPECT_EQ(g.s32(fe::save_buffer + 0x18C + 12), 4);

  // Play goes on, then the save comes back.
  g.fill(game::behaviour::GameOptions::base, 0, fe::kSaveOptionBytes);
  g.write(kPlayer, Player::hit_points, 3);
  g.write(game::world::World::base, game::world::World::level_order_index, 9);
  game::player::roster_slots[3].set(g, 0);
  ASSERT_EQ(fe::savegame_apply(g), 1);
  EXPECT_EQ(g.u8(game::behaviour::GameOptions::base + 100), 100);
  // The hit points come back as 100, not as the 3 that play left.
  EXPECT_EQ(g.read(kPlayer, Player::hit_points), 100);
  EXPECT_EQ(g.read(kPlayer, Player::shown_score), g.read(kPlayer, Player::score));
  // Player offset 0xAAB is 0xA74 + 55, the last of the saved player bytes.
  EXPECT_EQ(g.u8(kPlayer + 0xAAB), 0x80 + 55);
  EXPECT_EQ(g.read(game::world::World::base, game::world::World::level_order_index), 7);
  EXPECT_EQ(game::player::roster_slots[3].get(g), 4);

  // The builder writes tag 11. Any other tag makes the apply return 0 before it changes the level,
  // which stays 9 although the record holds 7.
  g.write(fe::save_buffer, fe::SaveRecord::tag, 12);
  g.write(game::world::World::base, game::world::World::level_order_index, 9);
  EXPECT_EQ(fe::savegame_apply(g), 0);
  EXPECT_EQ(g.read(game::world::World::base, game::world::World::level_order_index), 9);
}

TEST_F(Savegame, InfoAndLines) {
  g.write(S::base, S::free_pages, 121);
  g.write(S::base, S::port, 2);
  fe::savegame_update_info(g);
  EXPECT_EQ(g.read(fe::PakNoteList::base, fe::PakNoteList::free_pages), 121);
  EXPECT_EQ(g.read(fe::PakNoteList::base, fe::PakNoteList::pages_needed), 2);
  // The port is kept from zero but shown from one, so port 2 reads as 3.
  EXPECT_EQ(guest_text(fe::PakNoteList::base + fe::PakNoteList::port_text), "3");
  text(kDest, "NO NAME");
  fe::save_data::default_name.set(g, kDest);
  // The default name is handed out as the address itself, not as a copy of its text.
  EXPECT_EQ(fe::savegame_line_name(g, 4), kDest);
}

}  // namespace
