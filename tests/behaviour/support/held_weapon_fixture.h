// Offers: a Player with its held item and copy, nine WeaponRecords in the
// WeaponTable, PlayerStateTable weapon states and state tables whose
// entries name fake callbacks, with recording fakes at every neighbour the
// held weapon calls. Each fake notes one line in `log` ("set held 4",
// "ammo", "transformed", "sound 805", ...); the scripted answers are the
// public members.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace behaviourtest {

class HeldWeaponTest : public ::testing::Test {
 public:  // to the parts that build on the held-weapon fixture
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  static constexpr uint32_t kPlayer = 0x80300000;
  static constexpr uint32_t kHeld = kPlayer + 0x368, kHeldC = kHeld + 0x168;
  static constexpr uint32_t kCopy = kPlayer + 0x6D0, kCopyC = kCopy + 0x168;
  static constexpr uint32_t kRecords = 0x80310000;  // WeaponRecord of slot i at + 0x100 i
  static constexpr uint32_t kNames = 0x80312000;    // slot i's name entry at + 0x10 i, its text at + 0x10 i + 8
  static constexpr uint32_t kTables = 0x80314000;   // slot i's state table (not walked by the fakes)
  static constexpr uint32_t kEntries = 0x80316000;  // state entry of state s at + 0x20 s
  static constexpr uint32_t kView = 0x80320000;
  static constexpr uint32_t kControllerRecord = 0x80322000;
  static constexpr uint32_t kCallbackA = 0x003F0000;  // code addresses of the fake per-frame callbacks
  static constexpr uint32_t kCallbackB = 0x003F0010;
  static constexpr uint32_t kHook = 0x003F0020;

  void SetUp() override;

  uint32_t record(int slot) const { return kRecords + 0x100u * static_cast<uint32_t>(slot); }
  uint32_t name_text(int slot) const { return kNames + 0x10u * static_cast<uint32_t>(slot) + 8; }
  uint32_t entry(int state) const { return kEntries + 0x20u * static_cast<uint32_t>(state); }
  // The weapon state the player state row asks for.
  void set_row_weapon_state(int16_t player_state, int16_t weapon_state);
  // Held and selected slot, and the held state id with its done count.
  void hold(int slot);
  void in_state(int state, uint8_t loops);
  void press(uint32_t held_bits, uint32_t pressed_bits = 0);
  int state() const;
  std::vector<std::string> lines() const { return log.lines(); }
  std::string tag(uint32_t actor) const;
  static std::string hex(uint32_t v);  // as the fakes write numbers
  // Calls the routine at addr with (held item, its controller).
  void run(uint32_t addr);
  uint32_t run_v0(uint32_t addr);

  tftest::CallLog log;
  std::vector<int32_t> type_clips;  // actor_set_type's initial animations, in call order
  int32_t ammo = -1;                // player_weapon_ammo's answer
  uint32_t transformed = 0;         // actor_is_transformed's
  uint32_t cutscene = 0, cutscene_window = 0;
  uint64_t now = 0;                          // get_time_recomp's
  std::map<int, uint32_t> entries_by_state;  // the entry actor_set_state installs; entry(s) by default
};

}  // namespace behaviourtest
