// Voice operations on four voices bound to priority-5 owners: which handle
// holds which voice, what is queued on the mixers, what is released.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/buses.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "tests/audiolib/support/synth_fixture.h"

namespace audiotest {
namespace {

using namespace game::audiolib;
using game::guest::call_guest;
using guest::Guest;
using D = SynthDriver;

// Drives the voice calls of the synth driver and compares what they leave behind with written-out
// results. VoicesTest opens a driver with four voices and eight update records and binds a voice
// to each of four handles; alloc and free then change the bindings, and snapshot turns the guest
// addresses found in handles, queued updates and lists into voice indices. The table test rebuilds
// that scene for each case, because the cases use up records and move voices. The other tests look
// at the fields of start updates, at a changed priority and at the conversion of times to samples.
constexpr int32_t kT = 1024;  // the driver's update time while the operations run
// Four handles are bound by SetUp; 4 and 5 stay spare for the requests that take voices over.
constexpr int kHandles = 6;
constexpr int16_t kVol = static_cast<int16_t>(FilterParam::SetVolume);
constexpr int16_t kStop = static_cast<int16_t>(FilterParam::StopVoice);
constexpr int16_t kFree = static_cast<int16_t>(FilterParam::FreeVoice);
constexpr int16_t kMix = static_cast<int16_t>(FilterParam::SetMix);

// A queued update in comparable form: voices are indices instead of guest addresses, so the
// expected rows do not depend on where the driver placed its memory.
struct Upd {
  int voice;  // whose mixer got it
  int16_t type;
  int32_t time;
  uint32_t value;  // FreeVoice: the voice's index
  int32_t ramp;
  friend bool operator==(const Upd&, const Upd&) = default;
  friend std::ostream& operator<<(std::ostream& o, const Upd& u) {
    return o << "{voice " << u.voice << " type " << u.type << " time " << u.time << " value " << u.value << " ramp "
             << u.ramp << "}";
  }
};

struct Snapshot {
  int32_t result = 0;
  std::vector<int> bound;  // voice index of handle i, -1 unbound
  std::vector<Upd> updates;
  std::vector<int> released;
  // Length of the driver's free list, 8 after SetUp. A queued update costs one record, so a
  // take-over, which queues a volume change and a stop, leaves 6.
  int free_updates = 0;
};

class VoicesTest : public tftest::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    lib.set_up();
    d = lib.open({.voices = 4, .updates = 8});
    for (uint32_t h = 0; h < 4; h++) alloc_voice(g, d, h, 5);
    g.write(d, D::update_time, kT);
    lib.chain.clear();
  }
  uint32_t voice(int i) { return voice0() + static_cast<uint32_t>(i) * SynthVoice::size; }
  // Finds the base of the voice array without a field for it: the aux bus's first source is the
  // mixer inside voice 0, so taking off the mixer's offset gives the voice's own address.
  uint32_t voice0() {
    uint32_t aux = g.read(d, D::aux_bus);
    return g.u32(g.read(aux, BusSources::array)) - SynthVoice::env_mixer;
  }
  // Expects 0 or an address inside the voice array; 0 becomes -1, the mark for an unbound handle.
  int index_of(uint32_t v) { return v == 0 ? -1 : static_cast<int>((v - voice0()) / SynthVoice::size); }
  int32_t alloc(uint32_t h, int16_t priority) { return alloc_voice(g, d, h, priority); }
  void free(uint32_t h) { call_guest(g, sym::synth_voice_free, d, handle_record(h)); }
  int count_free_updates() {
    int n = 0;
    // The limit of 64, well above the eight records opened, ends the walk even if the list were
    // linked into a loop.
    for (uint32_t u = g.read(d, D::free_updates); u != 0 && n < 64; u = g.read(u, SynthUpdate::next)) n++;
    return n;
  }
  Snapshot snapshot(int32_t result) {
    Snapshot s;
    s.result = result;
    for (uint32_t h = 0; h < kHandles; h++) s.bound.push_back(index_of(g.read(handle_record(h), ClientVoice::voice)));
    for (const QueuedUpdate& u : lib.chain.updates()) {
      int v = index_of(u.mixer - SynthVoice::env_mixer);
      // A FreeVoice update carries a voice address as its value, so it is turned into an index
      // like the others; other types keep their raw value.
      uint32_t value = u.type == kFree ? static_cast<uint32_t>(index_of(u.value)) : u.value;
      s.updates.push_back({v, u.type, u.time, value, u.ramp});
    }
    for (uint32_t v : voice_list(g, d + D::released_voices)) s.released.push_back(index_of(v));
    s.free_updates = count_free_updates();
    return s;
  }

  AudioLib lib{g, fakes};
  uint32_t d = 0;
};

struct Case {
  const char* name;
  std::function<int32_t()> run;
  Snapshot want;
};

}  // namespace

// Handles 0..3 hold voices 3..0 (the free list is in reverse array order);
// handle 0's voice has been bound longest.
TEST_F(VoicesTest, AllocationTakeOverAndRelease) {
  // Each want lists result, bindings, updates, released voices and free records, in that order. In
  // a take-over the old sound ramps to volume 0 over 448 from kT and the stop follows at kT + 512,
  // which is 64 after the ramp has ended.
  const Case cases[] = {
      {"a lower priority gets nothing", [this] { return alloc(4, 4); }, {0, {3, 2, 1, 0, -1, -1}, {}, {}, 8}},
      {"an equal priority takes the voice bound longest",
       [this] { return alloc(4, 5); },
       {1, {-1, 2, 1, 0, 3, -1}, {{3, kVol, kT, 0, 448}, {3, kStop, kT + 512, 0, 0}}, {}, 6}},
      {"a second request takes a different voice",
       [this] {
         // This moves voice 3 to handle 4 and makes it the newest binding, so the next request
         // finds handle 1's voice 2 as the one bound longest.
         alloc(4, 5);
         return alloc(5, 5);
       },
       {1,
        {-1, -1, 1, 0, 3, 2},
        {{3, kVol, kT, 0, 448}, {3, kStop, kT + 512, 0, 0}, {2, kVol, kT, 0, 448}, {2, kStop, kT + 512, 0, 0}},
        {},
        4}},
      {"the new owner's volume change waits for the handover",
       [this] {
         alloc(4, 5);
         // Clearing the recorded chain hides the two handover updates from the comparison but does
         // not give their records back: 8 - 2 - 1 leaves 5.
         lib.chain.clear();
         call_guest(g, sym::synth_voice_set_volume, d, handle_record(4), int16_t{0x4000}, 1000);
         return 0;
       },
       {0, {-1, 2, 1, 0, 3, -1}, {{3, kVol, kT + 512, 0x4000, 16}}, {}, 5}},
      {"freeing a taken-over voice queues its release",
       [this] {
         alloc(4, 5);
         lib.chain.clear();
         // The release is queued for kT + 512, the same time as the stop of the handover, so the
         // handle is unbound now while the released list is still empty.
         free(4);
         return 0;
       },
       {0, {-1, 2, 1, 0, -1, -1}, {{3, kFree, kT + 512, 3, 0}}, {}, 5}},
      {"freeing another voice releases it at once",
       [this] {
         free(1);
         return 0;
       },
       {0, {3, -1, 1, 0, -1, -1}, {}, {2}, 8}},
      {"a released voice is taken first, without a handover",
       [this] {
         // Puts voice 2 on the released list. Priority 1 is below the 5 of the owners left, so the
         // following request can succeed only through that list.
         free(1);
         return alloc(4, 1);
       },
       {1, {3, -1, 1, 0, 2, -1}, {}, {}, 8}},
      {"with no update record free nothing is queued and nothing freed",
       [this] {
         // Uses up the update records until the allocator answers 0. The take-over below still
         // binds handle 4 to voice 3, but its fade and stop are not queued, and free(4) leaves the
         // handle bound.
         while (call_guest<uint32_t>(g, sym::synth_update_alloc) != 0) {
         }
         int32_t r = alloc(4, 5);
         free(4);
         call_guest(g, sym::synth_voice_set_pan, d, handle_record(1), uint8_t{10});
         return r;
       },
       {1, {-1, 2, 1, 0, 3, -1}, {}, {}, 0}},
      {"a negative mix queues its magnitude",
       [this] {
         call_guest(g, sym::synth_voice_set_mix, d, handle_record(1), int8_t{-100});
         return 0;
       },
       {0, {3, 2, 1, 0, -1, -1}, {{2, kMix, kT, 100, 0}}, {}, 7}},
      {"an unbound handle's operations do nothing",
       [this] {
         // Priority 4 is refused against owners of priority 5, which leaves handle 4 without a
         // voice for the calls below.
         int32_t r = alloc(4, 4);
         const uint32_t h = handle_record(4);
         call_guest(g, sym::synth_voice_set_volume, d, h, int16_t{100}, 0);
         call_guest(g, sym::synth_voice_set_pan, d, h, uint8_t{10});
         call_guest(g, sym::synth_voice_set_pitch, d, h, 0x3F800000u);
         call_guest(g, sym::synth_voice_set_mix, d, h, int8_t{10});
         call_guest(g, sym::synth_voice_start, d, h, 0x80190000u);
         call_guest(g, sym::synth_voice_start_params, d, h, 0x80190000u, 0x3F800000u, int16_t{1}, uint8_t{64},
                    int8_t{0}, 0);
         call_guest(g, sym::synth_voice_stop, d, h);
         free(4);
         return r;
       },
       {0, {3, 2, 1, 0, -1, -1}, {}, {}, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bindings, the free records and the chain would otherwise carry over from the case
    // before, so the fakes are restored and the whole scene is set up again before each run.
    fakes.restore();
    SetUp();
    Snapshot got = snapshot(c.run());
    EXPECT_EQ(got.result, c.want.result);
    EXPECT_EQ(got.bound, c.want.bound);
    EXPECT_EQ(got.updates, c.want.updates);
    EXPECT_EQ(got.released, c.want.released);
    EXPECT_EQ(got.free_updates, c.want.free_updates);
  }
}

TEST_F(VoicesTest, StartsCarryTheirFieldsAndTheOwnersUnityFlag) {
  const uint32_t h = handle_record(1), wave = 0x80190000;
  // The flag is set on the handle, not passed to either start call, yet both updates have to carry
  // it.
  g.write(h, ClientVoice::unity, 1);
  call_guest(g, sym::synth_voice_start_params, d, h, wave, 0x3FC00000u, int16_t{0x5000}, uint8_t{100}, int8_t{-128},
             1000);
  call_guest(g, sym::synth_voice_start, d, h, wave);
  // An ASSERT, since the next line indexes both updates; they stand in call order, the full start
  // first.
  ASSERT_EQ(lib.chain.updates().size(), 2u);
  const uint32_t full = lib.chain.updates()[0].addr, plain = lib.chain.updates()[1].addr;
  EXPECT_EQ(g.read(full, SynthUpdate::type), static_cast<int16_t>(FilterParam::StartVoiceFull));
  EXPECT_EQ(g.read(full, SynthUpdate::time), kT);
  EXPECT_EQ(g.read(full, SynthUpdate::value), 0x3FC00000u);
  EXPECT_EQ(g.read(full, full_start::volume), 0x5000);
  EXPECT_EQ(g.read(full, full_start::pan), 100);
  // The magnitude of -128 is 128, one more than int8_t can hold, so the stored field has to be
  // wider than the argument.
  EXPECT_EQ(g.read(full, full_start::mix), 128);
  EXPECT_EQ(g.read(full, full_start::ramp), 16);
  EXPECT_EQ(g.read(full, full_start::wave), wave);
  EXPECT_EQ(g.read(full, SynthUpdate::unity), 1);
  EXPECT_EQ(g.read(plain, SynthUpdate::type), static_cast<int16_t>(FilterParam::StartVoice));
  EXPECT_EQ(g.read(plain, SynthUpdate::value), wave);
  EXPECT_EQ(g.read(plain, SynthUpdate::unity), 1);
}

TEST_F(VoicesTest, PriorityChangesDecideTheNextTakeOver) {
  // Handle 2 holds voice 1. At priority 3 it is the one owner that a request of priority 4 can
  // displace, although handles 0 and 1 were bound earlier.
  call_guest(g, sym::synth_voice_set_priority, guest::unread, handle_record(2), int16_t{3});
  EXPECT_EQ(alloc(4, 4), 1);
  EXPECT_EQ(g.read(handle_record(4), ClientVoice::voice), voice(1));
}

TEST_F(VoicesTest, TimeConversions) {
  struct Row {
    // The exact column is rounded to the nearest sample: 10000 at 22050 is 220.5 and gives 221.
    // The rounded column then goes down to a multiple of 16, so 221 gives 208, 22 gives 16 and 48
    // stays.
    int32_t us, rate, exact, rounded;
  } rows[] = {{1000, 22050, 22, 16}, {0, 22050, 0, 0}, {10000, 22050, 221, 208}, {1000, 48000, 48, 48}};
  for (const Row& r : rows) {
    g.write(d, D::output_rate, r.rate);
    EXPECT_EQ(call_guest<int32_t>(g, sym::synth_time_to_samples_exact, d, r.us), r.exact) << r.us << " at " << r.rate;
    EXPECT_EQ(call_guest<int32_t>(g, sym::synth_time_to_samples, d, r.us), r.rounded) << r.us << " at " << r.rate;
  }
}

}  // namespace audiotest
