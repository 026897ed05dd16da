// Offers: a fixture for the pickups and the weapon pickup: two Players in
// play with Views, the WeaponTable with nine weapon records, item
// definitions in the five item tables, a roster of four slots kept by fakes
// at the roster routines' addresses, and recording fakes of the views, the
// spoken lines, the world item's release, persistence and events, and the
// companion spawn. Each call is a line of `log` (the Recorder's format).
//
// The roster: slot k is active when active[k]; it carries two weapon types
// (-1 free); characters 103, 101, 102, 104 own slots 0..3.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/behaviour/support/recorder.h"
#include "tests/support/call_log.h"
#include "tests/support/guest_test.h"

namespace behaviourtest {

class PickupTest : public ::testing::Test {
 public:  // to the parts that build on the pickup fixture
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  static constexpr uint32_t kArena = 0x80200000;
  static constexpr uint32_t kWeapons = 0x80300000;  // weapon record of slot i at + 0x40 i
  static constexpr uint32_t kViews = 0x80310000;    // player i's View at + 0x1000 i
  static constexpr uint32_t kTexts = 0x80320000;    // text records and their texts
  static constexpr uint32_t kItem = 0x80330000;     // a world item
  static constexpr uint32_t kItemFloor = 0x80331000;
  static constexpr uint32_t kCannotCarry = 0x80332000;

  void SetUp() override;

  uint32_t p(size_t i = 0) const { return players[i]; }
  uint32_t view(size_t i = 0) const { return kViews + 0x1000u * static_cast<uint32_t>(i); }
  // Weapon slot's record with its ammo index and maximum.
  void weapon(int slot, int16_t ammo_index, int16_t max);
  // Entry i of table t (0 = A .. 4 = E), of the type, with that handler; the other words zero.
  uint32_t define(int t, uint32_t i, int16_t type, uint32_t handler);
  // A text record for the definition; returns the text's address.
  uint32_t give_text(uint32_t definition);
  void set_ammo(size_t player, int index, int16_t count);
  int16_t ammo(size_t player, int index) const;
  void separate_characters(bool on);
  std::vector<std::string> lines() const { return log.lines(); }

  std::vector<uint32_t> players;
  tftest::CallLog log;
  Recorder rec{fakes, log};
  std::array<bool, 4> active{true, true, true, true};
  std::array<std::array<int32_t, 2>, 4> carried{{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
  std::map<uint32_t, int32_t> types;  // actor_type_id's answer per record
  uint32_t next_text = kTexts;
};

}  // namespace behaviourtest
