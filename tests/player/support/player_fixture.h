// Offers: the players' fixture: the data image the player code reads, a
// 22-entry PlayerStateTable of recording state routines, recording fakes for
// every neighbour the player code calls (a0..a3 and stack words, scripted
// results), a scripted collide_move that writes the CollisionResult through
// the result pointer word, a small heap behind mem_alloc, and builders of a
// manager with players in play and of Views, movers and areas.
//
// For tests of the player records, the frame loop, the per-player update, the
// state machine and every later player routine.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "lib/guest/abi.h"
#include "lib/guest/guest.h"
#include "tests/support/call_log.h"
#include "tests/support/data_image.h"
#include "tests/support/guest_test.h"

namespace playertest {

// Guest memory of the fixture.
inline constexpr uint32_t kPlayers = 0x80300000;  // the array of a built manager
inline constexpr uint32_t kViews = 0x80340000;    // View i at + kViewStride * i
inline constexpr uint32_t kViewStride = 0x1000;
inline constexpr uint32_t kMovers = 0x80350000;  // state s's MoverParams at + 32 * s
inline constexpr uint32_t kAreas = 0x80351000;   // area i at + 100 * i
inline constexpr uint32_t kActors = 0x80352000;  // touched actors, 872 bytes apart
inline constexpr uint32_t kMisc = 0x80360000;    // floors, pickup functions' words, descriptors
inline constexpr uint32_t kHeap = 0x80400000;    // the heap behind the fake mem_alloc
inline constexpr uint32_t kHeapBytes = 0x40000;
inline constexpr uint32_t kHandles = 0x80440000;  // its MemHandles, 40 bytes apart
inline constexpr uint32_t kEmitterPool = 0x80361000;

// Guest code addresses of the fixture's routines, in free code space.
inline constexpr uint32_t kStateRoutines = 0x002BF000;   // enter s at + 16 s, update s at + 16 s + 8
inline constexpr uint32_t kPickupRoutines = 0x002BF400;  // pickup routine i at + 8 i

// Values of the data image the fixture writes (all distinct, so a mixed-up
// read shows).
namespace values {
inline constexpr float kSpawnScale = 1.25f;
inline constexpr float kCreateProtection = 30.0f, kInitProtection = 31.0f, kResetProtection = 32.0f;
inline constexpr float kTimeLimitCountdown = 90.0f, kScoreLimitCountdown = 120.0f;
inline constexpr float kCameraLast = 7.5f;
inline constexpr float kBobRateGain = 0.5f, kBobAmplitudeGain = 0.25f;
inline constexpr float kContactSpeedFactor = 0.5f;
inline constexpr float kViewDropTarget = 8.0f, kViewDropRate = 0.5f, kViewDropOpenRate = 0.25f;
inline constexpr float kEyeBase = 10.0f, kBandLow = 2.0f, kBandHigh = 9.0f;
inline constexpr float kSphereRadius2 = 10000.0f, kSphereDrop = 3.0f;
inline constexpr float kJumpFactor = 2.0f, kFloatDepth = 0.5f, kFloatDepth2 = 0.75f;
inline constexpr float kLiquidSpeed = 0.5f, kLiquidFall = 0.25f, kLiquidFallFloor = -2.0f;
inline constexpr float kDampSpeed = 0.75f, kDampFall = 0.5f, kDampFallFloor = -4.0f;
inline constexpr float kClimbHand = -1.0f, kDyingTime = 60.0f, kSwimFast = 3.0f, kSwimBack = -1.0f;
inline constexpr uint32_t kCheckpointText = 0x80361100, kAreaTextB = 0x80361200;
// CharacterTable ids: character k has id kCharacterIdBase + k.
inline constexpr uint16_t kCharacterIdBase = 1000;
}  // namespace values

// Writes the values above (and the CharacterTable of 20 records).
void write_player_data(tftest::DataImageWriter data);

// "%08X" of a word and of a float's bits, as the records note them.
std::string hex(uint32_t v);
std::string hexf(float v);

// " %08X" of a declared argument as a record notes it (a float by its bits,
// a 64-bit value as 16 digits); nothing for a slot the routine does not read.
template <class T>
std::string arg_text(T v) {
  if constexpr (std::is_same_v<T, guest::Unread>) {
    return "";
  } else if constexpr (std::is_same_v<T, float>) {
    return " " + hexf(v);
  } else if constexpr (sizeof(T) == 8) {
    const uint64_t b = std::is_same_v<T, double> ? std::bit_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return " " + hex(static_cast<uint32_t>(b >> 32)) + hex(static_cast<uint32_t>(b));
  } else {
    return " " + hex(static_cast<uint32_t>(v));
  }
}

class PlayerTest : public ::testing::Test {
 public:  // to the parts that build on the players' fixture
  void TearDown() override { m_guest.tear_down(); }
  TFTEST_GUEST_PART(m_guest);
  using Then = std::function<void(guest::Guest&)>;

  void SetUp() override;

  // Routines of the players that keep their real code (no recording fake);
  // filled by a derived fixture before SetUp.
  std::set<uint32_t> real;
  // A fake at addr noting "name w0 w1 ..." (words hex: a0..a3, then the stack
  // words) and answering result(name) in v0 and fresult(name) in f0.
  void record(uint32_t addr, const std::string& name, int words, Then then = {});
  // The same by handle: notes the declared arguments the routine reads, none
  // of its unread slots.
  template <class R, class... P, guest::Shape S, class F = Then>
  requires std::is_invocable_v<F&, guest::Guest&>
  void record(guest::Routine<R(P...), S> routine, const std::string& name, F then = {}) {
    if (real.count(routine.addr)) return;
    fake(routine, [this, name, then = Then(std::move(then))](guest::Guest& tg, P... args) -> R {
      answer(tg, name, name + (arg_text(args) + ... + std::string()), then);
      if constexpr (!std::is_void_v<R>) return guest::abi::read_result<R>(tg);
    });
  }
  // Every neighbour the player code of these routines calls, recorded.
  void record_neighbours();
  std::map<std::string, uint32_t> result;
  std::map<std::string, float> fresult;
  tftest::CallLog log;
  // The lines whose name is one of names, in order.
  std::vector<std::string> calls(const std::vector<std::string>& names) const;
  std::vector<std::string> calls_named(const std::string& name) const { return calls({name}); }

  // The state table: enter routines note "enter<s> a0 a1 a2", updates
  // "update<s> a0 a1"; each state's value is 0x100 + s, its animation
  // 500 + s, its mover kMovers + 32 s. Actions run after the note.
  uint32_t enter_routine(int s) const { return kStateRoutines + 16u * static_cast<uint32_t>(s); }
  uint32_t update_routine(int s) const { return enter_routine(s) + 8u; }
  static uint32_t mover(int s) { return kMovers + 32u * static_cast<uint32_t>(s); }
  void set_entry(int s, bool enter, bool update, int32_t animation);
  std::map<int, Then> on_enter;   // run by enter<s>
  std::map<int, Then> on_update;  // run by update<s>

  // A manager whose array holds records Players; the listed slots are in
  // play in that order (head first), the others idle. Each player in play
  // has control 1, View view(slot), controller slot and 100 hit points; its
  // body stands at (10 slot, 0, 0).
  void build_manager(uint32_t records, const std::vector<uint32_t>& in_play);
  static uint32_t player(uint32_t i) { return kPlayers + 0x15C0u * i; }
  static uint32_t view(uint32_t i) { return kViews + kViewStride * i; }
  std::vector<uint32_t> play_list() const;
  std::vector<uint32_t> idle_list() const;

  // The next collide_move: writes the CollisionResult through the result
  // pointer word, puts the body at the goal and on floor, and answers passes.
  struct Move {
    uint32_t passes = 0;
    uint32_t touched = 0, event_key = 0, contact_kind = 0;
    uint32_t floor = 0;  // the body's floor afterwards (0: unchanged)
  };
  Move next_move;
  // actor_area_record answers by call from now: the i-th call gives
  // answers[i] (the last repeats; none: 0).
  void script_areas(std::vector<uint32_t> answers) {
    m_areas = std::move(answers);
    m_area_calls = 0;
  }
  static uint32_t area(uint32_t i) { return kAreas + 100u * i; }
  static uint32_t touched_actor(uint32_t i) { return kActors + 0x368u * i; }

  // The heap behind mem_alloc: faults of it, empty when sound.
  std::string heap_faults() const;

 private:
  // Notes line, gives name's scripted answers, then runs then.
  void answer(guest::Guest& tg, const std::string& name, const std::string& line, const Then& then);
  std::vector<uint32_t> m_areas;
  size_t m_area_calls = 0;
};

}  // namespace playertest
