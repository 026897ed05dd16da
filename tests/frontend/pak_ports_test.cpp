// The Controller Pak port tracking over one in-memory pak per port and the
// controller status records: the per-frame watch and its rotation, the
// status line, forced re-checks, rumble paks and the one-shot check.
#include <cstring>
#include <string>

#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "game/kernel/controllers.h"
#include "tests/frontend/support/port_paks.h"
#include "tests/math/support/data_image.h"

namespace {

namespace fe = game::frontend;
using S = fe::SaveScreenState;
using game::kernel::ControllerRecord;
using tftest::PakTest;
using tftest::PortPaks;

// Each port has its own in-memory pak in paks, and the code under test reaches them through the
// block io set in SetUp. Tests plug devices into ports and then read back the port, status and
// notice words.
class PakPorts : public PakTest {
 protected:
  void SetUp() override {
    PakTest::SetUp();
    game::frontend::set_pak_block_io(&paks);
    // The port number arrives in a2, and 0 means the motor answered. The range test comes first so
    // that an odd port number cannot index past the four rumble entries.
    fake(sym::motor_init_recomp, [this](guest::Guest& fg) {
      const uint32_t p = fg.a2();
      fg.set_v0(p < 4 && paks.rumble[p] ? 0u : 1u);
    });
    mathtest::write_print_tables(g);
    text(fe::save_data::kInvalidNameFormat, "???");
    text(fe::save_data::kEmptyLineFormat, "EMPTY");
    text(fe::save_data::kEmptyExtFormat, "-");
    text(fe::save_data::kPortFormat, "%d");
    text(fe::save_data::kSaveName, "TUMBLEFORD");
    // Codes 26 to 51 become 'A' to 'Z', so the note name bytes 0x1A 0x1B used below read as "AB".
    for (int i = 0; i < 26; i++) g.write_u8(fe::save_data::kCodeTable + 26 + i, static_cast<uint8_t>('A' + i));
  }
  // The extra byte copies the terminating zero along with the text.
  void text(uint32_t at, const char* s) { g.copy_from_host(at, s, std::strlen(s) + 1); }
  int32_t port() const { return g.read(S::base, S::port); }
  int8_t status(int32_t p) const { return fe::save_port_status(p).get(g); }
  uint32_t rumble_flag(uint32_t p) const {
    return g.read(game::kernel::input::controller(p), ControllerRecord::rumble_pak);
  }
  // A note of another game filling all but `left` free pages of port p's pak.
  void other_game_file(uint32_t p, int32_t pages_left) {
    ASSERT_EQ(fe::pak_init(g, game::kernel::input::kSiQueue, kHandle, static_cast<int32_t>(p)), 0);
    ASSERT_EQ(fe::pak_free_blocks(g, kHandle, kScratch), 0);
    // kScratch now holds the free space in bytes and a page is 256 bytes, so pages_left = 1
    // allocates everything but the last 256 bytes.
    const int32_t bytes = g.s32(kScratch) - 256 * pages_left;
    put(kScratch + 0x10, "\x1A\x1B", 16);
    put(kScratch + 0x20, "\x1A", 4);
    ASSERT_EQ(
        fe::pak_file_allocate(g, kHandle, 0x3130, 0x41424344, kScratch + 0x10, kScratch + 0x20, bytes, kScratch + 0x30),
        0);
  }
  // This game's note on port p's pak.
  void own_note(uint32_t p) {
    ASSERT_EQ(fe::pak_init(g, game::kernel::input::kSiQueue, kHandle, static_cast<int32_t>(p)), 0);
    put(kScratch + 0x10, "\x1A\x1B", 16);
    put(kScratch + 0x20, "\x1A", 4);
    // 414 bytes is more than one 256-byte page, so this note does not fit where a single page is
    // free.
    ASSERT_EQ(fe::pak_file_allocate(g, kHandle, fe::kSaveCompany, fe::kSaveGame, kScratch + 0x10, kScratch + 0x20, 414,
                                    kScratch + 0x30),
              0);
  }

  PortPaks paks;
};

// The pak is in the port before the screen opens, yet polls 1 to 23 give -3 and the 24th gives -8.
// Just the watch runs here, so the pak is flagged as found but not opened.
TEST_F(PakPorts, AfterAScreenOpensTheWatchReportsNoPakFor23Polls) {
  paks.plug(g, 0);
  fe::savegame_begin(g);
  fe::savegame_set_port(g, 0);
  for (int i = 0; i < 23; i++) ASSERT_EQ(fe::savegame_poll_ports(g), -3) << i;
  EXPECT_EQ(status(0), -3);
  EXPECT_EQ(fe::savegame_poll_ports(g), -8);
}

// Three polls pass before port 2 is flagged with -8, and opening waits until the rotation makes
// port 2 current. Being flagged must cause no reads from the pak, which the loop checks before
// each poll.
TEST_F(PakPorts, APakInAnotherPortIsFlaggedAtOnceAndOpenedWhenTheRotationReachesIt) {
  tftest::MemoryPak& pak2 = paks.plug(g, 2);
  fe::savegame_begin(g);
  fe::savegame_poll(g);
  fe::savegame_poll(g);
  EXPECT_EQ(status(2), -3) << "the timer still skips";
  fe::savegame_poll(g);
  EXPECT_EQ(status(2), -8);
  // Starts at 3 for the polls already made above; the limit of 100 ends the loop if the rotation
  // never reaches port 2.
  int polls = 3, r = 0;
  while (port() != 2 && polls < 100) {
    EXPECT_TRUE(pak2.reads.empty()) << "opened before the rotation reached it";
    r = fe::savegame_poll(g);
    polls++;
  }
  EXPECT_EQ(polls, 3 + 6 + 9) << "port 0 keeps 7 polls, port 1 nine";
  // The poll that opens the pak still returns the -8 it found, while the stored status is already
  // 0. The new status is returned one poll later.
  EXPECT_EQ(r, -8) << "opened as the rotation reaches it";
  EXPECT_EQ(fe::save_pak_result.get(g), 0);
  EXPECT_EQ(status(2), 0);
  EXPECT_EQ(g.read(fe::PakNoteList::base, fe::PakNoteList::count), 16);
  EXPECT_EQ(g.read(fe::PakNoteList::base, fe::PakNoteList::has_empty), 1);
  EXPECT_EQ(fe::savegame_poll(g), 0);
}

TEST_F(PakPorts, ARumblePakReadsAsNoPakAndSetsTheControllersFlagAnotherDeviceIsNotAPak) {
  struct Case {
    const char* name;
    bool rumble;
    int32_t status;
    uint32_t flag;
  };
  // The status is set to -8 by hand, the value the watch gives a device waiting to be opened, so
  // the open runs without polling first. The second case also needs the flag to be 0 again after
  // the first one raised it.
  for (const Case c : {Case{"rumble pak", true, -3, 1}, Case{"other device", false, -4, 0}}) {
    paks.plug_other(g, 0, c.rumble);
    fe::savegame_begin(g);
    fe::save_port_status(0).set(g, -8);
    EXPECT_EQ(fe::savegame_open_port(g), c.status) << c.name;
    EXPECT_EQ(rumble_flag(0), c.flag) << c.name;
  }
}

TEST_F(PakPorts, WithNoPakAnywhereTheStatusLineTurnsToInsertAtTheFourthMoveOrRumbleWithARumblePak) {
  fe::savegame_begin(g);
  int moves = 0, last = port();
  for (int i = 0; i < 60; i++) {
    EXPECT_EQ(fe::savegame_poll(g), -3);
    // Moves are counted from changes of the current port, since the poll returns -3 whether or not
    // it moved on.
    if (port() != last) moves++, last = port();
    const int16_t expected = moves >= 4 ? 2 : 0;
    ASSERT_EQ(fe::save_notice.get(g), expected) << "poll " << i << ", moves " << moves;
  }
  EXPECT_EQ(fe::save_rumble_notice.get(g), 0);

  // With a rumble pak in a connected controller the line settles on notice 3 instead of 2. 200
  // polls leave ample room for the four moves the first half needed.
  paks.plug_other(g, 1, true);
  g.write(game::kernel::input::controller(1), ControllerRecord::connected, 1u);
  fe::savegame_begin(g);
  for (int i = 0; i < 200; i++) fe::savegame_poll(g);
  EXPECT_EQ(fe::save_notice.get(g), 3);
  EXPECT_EQ(fe::save_rumble_notice.get(g), 1);
}

TEST_F(PakPorts, LeavingAPortByForceKeepsAFaultyPortCurrentAndOpensItAgain) {
  struct Case {
    const char* name;
    int32_t force;
    int8_t status;
    int32_t next;
  };
  // Just the pair of force and -7 stays on port 0. A forced leave starts with 3 rotations left, an
  // unforced one with 2, and the port left goes back to -3 in each case.
  const Case kCases[] = {{"forced, faulty", 1, -7, 0},
                         {"forced, usable", 1, 0, 1},
                         {"forced, not a pak", 1, -4, 1},
                         {"not forced, faulty", 0, -7, 1}};
  for (const Case& c : kCases) {
    fe::savegame_begin(g);
    fe::save_port_status(0).set(g, c.status);
    fe::savegame_next_port(g, c.force);
    EXPECT_EQ(port(), c.next) << c.name;
    EXPECT_EQ(status(0), -3) << c.name;
    EXPECT_EQ(g.read(S::base, S::rotations_left), c.force ? 3 : 2) << c.name;
    EXPECT_EQ(g.read(S::base, S::rotate_state), -1) << c.name;
    EXPECT_EQ(g.read(S::base, S::poll_timer), 9) << c.name;
  }
  tftest::MemoryPak& pak0 = paks.plug(g, 0);
  fe::savegame_begin(g);
  fe::save_port_status(0).set(g, -7);
  fe::savegame_next_port(g, 1);
  // Drops the reads made so far, so that the check at the end sees just those made after the
  // forced leave.
  pak0.reads.clear();
  int32_t r = 0;
  for (int i = 0; i < 3 && r != -8; i++) r = fe::savegame_poll(g);
  EXPECT_EQ(r, -8);
  EXPECT_EQ(port(), 0);
  EXPECT_FALSE(pak0.reads.empty());
}

TEST_F(PakPorts, TheOneShotCheckTakesTheLowestPortWithThisGamesNoteOrRoomForASave) {
  struct Case {
    const char* name;
    int32_t result, port;
  };
  // The port is compared on success alone, as a failed check has no port to offer. Pulling the
  // paks afterwards gives the next case four empty ports.
  auto check = [&](const Case& c) {
    EXPECT_EQ(fe::savegame_check_paks(g), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(port(), c.port) << c.name;
    }
    for (uint32_t p = 0; p < 4; p++) paks.pull(g, p);
  };
  check({"no pak anywhere", -3, 0});

  paks.plug_other(g, 1, false);
  check({"only another device", -4, 0});

  paks.plug(g, 0);
  other_game_file(0, 1);
  check({"other games' notes and one free page", -9, 0});

  // Port 0 has a single free page and is passed over. Port 2 wins over port 3 because the search
  // goes by port number and does not prefer an existing note to free room.
  paks.plug(g, 0);
  other_game_file(0, 1);
  paks.plug(g, 2);
  paks.plug(g, 3);
  own_note(3);
  check({"room on port 2 before port 3's note", 0, 2});

  paks.plug(g, 1);
  // The own note has to be written first: the other game's file then takes the remaining pages,
  // leaving none for it.
  own_note(1);
  other_game_file(1, 0);
  paks.plug(g, 2);
  check({"this game's note on a full pak", 0, 1});
}

}  // namespace

namespace {

TEST_F(PakPorts, ARepairRebuildsTheIdAndMarksThePortToBeOpenedAgain) {
  tftest::MemoryPak& pak = paks.plug(g, 0);
  // Damages the id block while the status claims a usable pak, so a later -3 can come from the
  // repair alone and a successful pak_init shows that the id was rebuilt.
  std::memset(pak.block(1), 0xA5, 32);  // the id in use is damaged
  fe::savegame_begin(g);
  fe::save_port_status(0).set(g, 0);
  EXPECT_EQ(fe::savegame_repair_pak(g), 0);
  EXPECT_EQ(status(0), -3);
  EXPECT_EQ(fe::pak_init(g, game::kernel::input::kSiQueue, kHandle, 0), 0) << "the pak opens again";
}

}  // namespace
