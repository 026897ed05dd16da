// The cartridge's sound through the real game: the kernel's heap, DMA
// thread and paging map the two regions from the cartridge's ROM, the sound
// start-up loads the banks and tables, and the audio thread builds frames
// with the audio library, whose tasks run on the audio microcode over the
// cartridge's microcode data. Only the audio interface and the scheduler's
// hand-over of the task are played here.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/seq.h"
#include "game/audiolib/sym.h"
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/frontend/video_mode.h"
#include "game/guest/call.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/math/vector.h"
#include "game/os/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/audiolib/sound_bank.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/thread_priorities.h"
#include "game/records/sound/sound_player.h"
#include "game/records/sound/voice.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "game/sound/audio_mgr.h"
#include "game/sound/music.h"
#include "game/sound/sym.h"
#include "lib/runtime/rsp.h"
#include "rsp.nv/aspMain.h"
#include "tests/kernel/support/resource_fixture.h"
#include "tests/math/support/data_image.h"
#include "tools/testcart/sound.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using P = game::sound::SoundPlayer;
using game::sound::MusicPlayer;
namespace sc = testcart::sound;
namespace gs = game::sound;

constexpr int32_t kAudioPriority = 30;
constexpr uint32_t kAudioHeapBytes = 0x21000;
constexpr uint32_t kSpeakerPool = gs::VoiceSpeakerPool::base;
constexpr uint32_t kActor = 0x80180000;  // a speaking character, outside the fixtures' areas
constexpr uint32_t kView = 0x80190000;   // a listener
constexpr uint16_t kCharacterType = 101;
constexpr int32_t kAudible = 1000;  // a peak that is plainly sound, not rounding

const std::vector<uint8_t>& cart_image() {
  static const std::vector<uint8_t> image = [] {
    testcart::Cart c;
    testcart::add_sound(c);
    for (uint32_t i = 0; i < testcart::kMainEntries; i++)
      if (!testcart::main_entry_assembled(i)) c.set_main_entry(i, {});
    return c.image();
  }();
  return image;
}

struct Peaks {
  int32_t left = 0, right = 0;
  int32_t max() const { return std::max(left, right); }
  double left_energy = 0;  // sum of the left samples' squares
  double left_hz = 0;      // from the left channel's zero crossings
};

class SoundCartTest : public ::testing::Test {
 protected:
  KERNELTEST_RESOURCE_PART(m_res);

  void SetUp() override {
    m_res.set_up(cart_image());
    lay_data_image();
    mathtest::write_trig_data(g);
    mathtest::write_acos_data(g);
    game::kernel::thread_priorities::sound.set(g, kAudioPriority);
    install_interface();
    on_main([](Guest& tg) {
      call_guest(tg, sym::vmem_init);
      // What the boot's memory map gives the sound manager.
      const uint32_t block =
          call_guest<uint32_t>(tg, sym::mem_alloc, guest::unread, kAudioHeapBytes, 3u, guest::unread);
      gs::words::audio_heap_block.set(tg, tg.u32(block));
      gs::words::audio_heap_length.set(tg, kAudioHeapBytes);
      call_guest(tg, sym::game_options_init, game::kernel::GameState::base + game::kernel::GameState::game_options);
      call_guest(tg, sym::sound_init);
    });
    serve();
  }
  void TearDown() override { m_res.tear_down(); }

  // The cartridge's bytes of the data image, where the boot copy puts them.
  void lay_data_image() {
    testcart::Cart c;
    testcart::add_sound(c);
    for (const auto& [rom, byte] : c.data().bytes()) {
      const uint32_t addr = rommaker::kBootGuestAddr + (rom - rommaker::kBootRomOffset);
      if (rom >= rommaker::kBootRomOffset && addr < guest::memory_map::kUninitialisedData.start) g.write_u8(addr, byte);
    }
  }

  void install_interface() {
    fake(sym::ai_status_hook, [this](Guest& fg) {
      const int n = playing.load();
      fg.set_v0(n == 0 ? 0u : n == 1 ? 0x40000000u : 0xC0000000u);
    });
    fake(sym::ai_next_buffer_hook, [this](Guest& fg) {
      Peaks p;
      int crossings = 0;
      for (uint32_t a = fg.a0(); a < fg.a0() + fg.a1(); a += 4) {
        p.left = std::max(p.left, std::abs(int32_t{fg.s16(a)}));
        p.right = std::max(p.right, std::abs(int32_t{fg.s16(a + 2)}));
        if (a > fg.a0()) crossings += (fg.s16(a) < 0) != (fg.s16(a - 4) < 0);
        p.left_energy += double(fg.s16(a)) * fg.s16(a);
      }
      p.left_hz = crossings / 2.0 * 22050.0 / (fg.a1() / 4.0);
      std::lock_guard lk(mutex);
      buffers.push_back(p);
      playing++;
      fg.set_v0(0);
    });
    fake(sym::sched_add_client, [](Guest&) {});
    // No cut-scene runs here (the front end's records are not built).
    fake(sym::cutscene_in_window, [](Guest& fg) { fg.set_v0(0); });
    fake(sym::sched_submit_task, [this](Guest& fg) {
      std::lock_guard lk(mutex);
      submitted.push_back(fg.a1());
    });
  }

  // The scheduler's side: every task handed over runs on the microcode and
  // is answered, until the audio thread waits for a buffer to finish.
  void serve() {
    for (int round = 0; round < 8; round++) {
      settle();
      std::vector<uint32_t> tasks;
      {
        std::lock_guard lk(mutex);
        tasks.swap(submitted);
      }
      if (tasks.empty()) return;
      for (uint32_t t : tasks) {
        uint32_t record[16];
        for (uint32_t i = 0; i < 16; i++) record[i] = g.u32(t + game::kernel::SchedTask::list + 4 * i);
        ASSERT_TRUE(rt::run_rsp_task(rdram, reinterpret_cast<const uint8_t*>(record),
                                     [](const uint8_t*) -> rt::RspUcodeFunc* { return rsp::aspMain; }));
        runtime->post(g.read(t, game::kernel::SchedTask::reply_queue), g.read(t, game::kernel::SchedTask::reply_msg),
                      false, rt::MessageKind::rsp);
      }
    }
    ADD_FAILURE() << "the audio thread does not wait";
  }
  // One buffer has played out: the interface's message asks for the next.
  Peaks next_buffer() {
    playing--;
    runtime->post(gs::audio::kQueue, gs::audio::kMsgBufferDone, false, rt::MessageKind::vi);
    serve();
    std::lock_guard lk(mutex);
    return buffers.empty() ? Peaks{} : buffers.back();
  }
  std::vector<Peaks> buffers_for(int n) {
    std::vector<Peaks> out;
    for (int i = 0; i < n; i++) out.push_back(next_buffer());
    return out;
  }
  static int32_t loudest(const std::vector<Peaks>& ps) {
    int32_t m = 0;
    for (const Peaks& p : ps) m = std::max(m, p.max());
    return m;
  }
  int used_slots() const {
    int n = 0;
    for (uint32_t k = 0; k < 16; k++) n += g.read(P::base + P::voice(k), gs::SoundVoice::sound_id) != -1;
    return n;
  }
  int32_t on_main_result(int32_t (*step)(Guest&)) {
    int32_t r = 0;
    on_main([&](Guest& tg) { r = step(tg); });
    return r;
  }

  // The priorities of the pending queue's starts, in its order.
  std::vector<int32_t> queued_priorities() const {
    std::vector<int32_t> priorities;
    const uint32_t sentinel = P::base + P::pending + gs::PendingStarts::active;
    for (uint32_t e = g.read(sentinel, gs::PendingStart::next); e != sentinel && priorities.size() < 40;
         e = g.read(e, gs::PendingStart::next))
      priorities.push_back(g.read(e + gs::PendingStart::image, gs::SoundVoice::priority));
    return priorities;
  }
  // The speaking character with a speaker of a fresh pool.
  uint32_t attach_speaker() {
    g.fill(kActor, 0, game::actor::Actor::size);
    g.write(kActor, game::actor::Actor::type_id, kCharacterType);
    on_main([](Guest& tg) {
      call_guest(tg, sym::voice_speakers_init, kSpeakerPool);
      call_guest(tg, sym::voice_speakers_alloc, kSpeakerPool, 4);
      call_guest(tg, sym::voice_speaker_attach, kActor);
    });
    return g.read(kActor, game::actor::Actor::speaker);
  }
  // A line's text, found the way the text boxes find it; empty for none.
  std::string line_text(int32_t id) const {
    uint32_t slot = 0;
    for (uint32_t e = 0; e < gs::voice_words::kTextEntries && slot == 0; e++) {
      const uint32_t entry = gs::voice_words::kTextTable + gs::VoiceTextEntry::size * e;
      if (g.read(entry, gs::VoiceTextEntry::sound_id) == id) slot = g.read(entry, gs::VoiceTextEntry::text_slot);
    }
    std::string text;
    if (slot != 0)
      for (uint32_t a = g.u32(slot); g.u8(a) != 0 && text.size() < 200; a++) text += static_cast<char>(g.u8(a));
    return text;
  }
  // The text a channel's box holds, line after line (a line keeps the space it ends at).
  std::string box_text(uint32_t channel) const {
    std::string text;
    for (int32_t l = 0; l < g.read(channel, gs::VoiceChannel::line_count); l++) {
      for (uint32_t a = gs::VoiceChannel::line(channel, static_cast<uint32_t>(l)); g.u8(a) != 0 && text.size() < 200;
           a++)
        text += static_cast<char>(g.u8(a));
    }
    return text;
  }

  std::atomic<int> playing{0};
  std::mutex mutex;  // guards what the fakes collect: they run on guest threads
  std::vector<Peaks> buffers;
  std::vector<uint32_t> submitted;
};

TEST_F(SoundCartTest, TheStartUpLoadsTheBanksAndTablesFromTheCartridge) {
  const sc::SoundRom& rom = sc::sound_rom();
  EXPECT_EQ(gs::words::sound_ready.get(g), 1u);
  ASSERT_EQ(hooks.region_calls.size(), 2u);
  EXPECT_EQ(hooks.region_calls[0],
            (kerneltest::RegionCall{sc::kBankRegionAddr, gs::kBankRegionSize, gs::kBankRegionRom}));
  EXPECT_EQ(hooks.region_calls[1], (kerneltest::RegionCall{sc::kSoundDataAddr, gs::kSoundDataSize, gs::kSoundDataRom}));

  EXPECT_EQ(g.read(P::base, P::effects_bank_file), rom.effects_bank_file);
  const uint32_t instrument = g.u32(g.read(P::base, P::effects_bank) + gs::kBankFirstInstrument.off);
  EXPECT_EQ(instrument, rom.effects_instrument);
  ASSERT_EQ(g.read(instrument, game::audiolib::Instrument::sound_count), sc::kWaveCount);
  for (uint32_t k = 0; k < sc::kWaveCount; k++)
    EXPECT_EQ(g.u32(instrument + game::audiolib::Instrument::sounds + 4 * k), rom.effect_sounds[k]) << "in wave order";
  EXPECT_EQ(g.read(P::base + P::music, MusicPlayer::bank_file), rom.music_bank_file);

  // By ascending id, the variants of an id in their order.
  std::vector<int32_t> ids(std::size(sc::kCrowdWeights), sc::kCrowd);
  for (int32_t id : {sc::kHitSound, sc::kVolumePreview, sc::kTriggerSound, sc::kChord, sc::kPickupSound,
                     sc::kPickupSound, sc::kMenuSelect, sc::kMenuCursor, sc::kLine})
    ids.push_back(id);
  for (const sc::LineDesc& l : sc::kLines) ids.push_back(l.id);
  EXPECT_EQ(g.read(P::base, P::definition_count), static_cast<int32_t>(ids.size()));
  for (uint32_t i = 0; i < ids.size(); i++) EXPECT_EQ(g.s32(g.read(P::base, P::definition_ids) + 4 * i), ids[i]);
  EXPECT_EQ(g.read(P::base, P::volume_env_count), 1);
  EXPECT_EQ(g.read(P::base, P::pitch_env_count), 1);
  EXPECT_EQ(g.read(P::base, P::pan_env_count), 1);
  // The music's tracks, then the speech preview's stream.
  const std::vector<int32_t> tracks = {sc::kMusicTracks[0], sc::kMusicTracks[1], sc::kMusicTracks[2],
                                       sc::kSpeechPreviewTrack};
  ASSERT_EQ(g.read(P::base, P::track_count), static_cast<int32_t>(tracks.size()));
  for (uint32_t i = 0; i < tracks.size(); i++) EXPECT_EQ(g.s32(g.read(P::base, P::track_ids) + 4 * i), tracks[i]);

  // The heap held everything, and the first two frames went out silent.
  const uint32_t heap = P::base + P::heap;
  EXPECT_LE(g.u32(heap + 4), g.u32(heap) + g.u32(heap + 8));
  ASSERT_EQ(buffers.size(), 2u);
  EXPECT_EQ(loudest(buffers), 0);
}

struct EffectCase {
  const char* name;
  int32_t id;
  int frames;  // audio frames until it has played and its voices are free
  double hz;   // the tone of its loudest frame, 0 when it has none
};

class SoundCartEffectTest : public SoundCartTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(SoundCartEffectTest, AnEffectIsHeardAndItsVoicesFreedAfterIt) {
  const EffectCase& c = GetParam();
  int32_t handle = 0;
  on_main([&](Guest& tg) { handle = call_guest<int32_t>(tg, sym::sound_play, c.id, 0u); });
  EXPECT_GT(handle, 0);
  const std::vector<Peaks> heard = buffers_for(c.frames);
  EXPECT_GT(loudest(heard), kAudible);
  if (c.hz != 0) {
    const Peaks fullest = *std::max_element(
        heard.begin(), heard.end(), [](const Peaks& a, const Peaks& b) { return a.left_energy < b.left_energy; });
    EXPECT_NEAR(fullest.left_hz, c.hz, c.hz * 0.05) << "the blip's 1320 Hz at the layer's pitch";
  }
  EXPECT_EQ(used_slots(), 0) << "every voice released";
  EXPECT_EQ(g.read(P::base, P::starting_slot), -1);
  // The effect's delay line rings out, then silence.
  const std::vector<Peaks> after = buffers_for(40);
  EXPECT_LT(after.back().max(), 64);
}

INSTANTIATE_TEST_SUITE_P(Effects, SoundCartEffectTest,
                         ::testing::Values(EffectCase{"MenuSelect", sc::kMenuSelect, 20, 1320.0},
                                           EffectCase{"MenuCursor", sc::kMenuCursor, 20, 1320.0 * 1.33484},
                                           EffectCase{"VolumePreview", sc::kVolumePreview, 20, 1320.0 * 0.66742},
                                           EffectCase{"Hit", sc::kHitSound, 40, 0},
                                           EffectCase{"Trigger", sc::kTriggerSound, 30, 0},
                                           EffectCase{"Pickup", sc::kPickupSound, 30, 0}),
                         [](const ::testing::TestParamInfo<EffectCase>& i) { return std::string(i.param.name); });

// A menu's cursor moved again stops its older blip (once that one's release
// is over, the next move finds only the newer); a trigger that is still
// sounding is not started twice.
TEST_F(SoundCartTest, RepeatedStartsFollowTheirLayersRules) {
  auto voices_of = [&](int32_t id) {
    int n = 0;
    for (uint32_t k = 0; k < 16; k++) {
      const uint32_t v = P::base + P::voice(k);
      n += g.read(v, gs::SoundVoice::sound_id) != -1 && g.read(v, gs::SoundVoice::start_id) == id &&
           g.read(v, gs::SoundVoice::stop_requested) == 0;
    }
    return n;
  };
  for (int i = 0; i < 3; i++) {
    on_main([](Guest& tg) { call_guest<int32_t>(tg, sym::sound_play, sc::kMenuCursor, 0u); });
    next_buffer();
    EXPECT_EQ(voices_of(sc::kMenuCursor), 1) << "move " << i;
    buffers_for(2);
  }
  for (int i = 0; i < 2; i++) {
    on_main([](Guest& tg) { call_guest<int32_t>(tg, sym::sound_play, sc::kTriggerSound, 0u); });
    next_buffer();
  }
  EXPECT_EQ(voices_of(sc::kTriggerSound), 1);
  buffers_for(40);
  EXPECT_EQ(used_slots(), 0);
}

// The crowd's three variants are drawn by their weights; a start never
// repeats the variant before it, except the definitions' first, which a
// previous pick of 0 cannot protect.
TEST_F(SoundCartTest, WeightedVariantsAreDrawnByTheirWeightsAndNotRepeated) {
  ASSERT_EQ(g.s32(g.read(P::base, P::definition_ids)), sc::kCrowd) << "the crowd's run starts the tables";
  constexpr int kDraws = 800;
  std::vector<int32_t> drawn, started;
  on_main([&](Guest& tg) {
    for (int i = 0; i < kDraws; i++)
      drawn.push_back(call_guest<int32_t>(tg, sym::sound_pick_variant, P::base, sc::kCrowd, 0));
    for (int32_t previous : {1, 2})
      for (int i = 0; i < 100; i++)
        EXPECT_NE(call_guest<int32_t>(tg, sym::sound_pick_variant, P::base, sc::kCrowd, previous), previous);
    EXPECT_EQ(call_guest<int32_t>(tg, sym::sound_pick_variant, P::base, 211, 0), -1) << "an id with no definition";
    for (int i = 0; i < 200; i++) {
      call_guest<int32_t>(tg, sym::sound_play, sc::kCrowd, 0u);
      started.push_back(static_cast<int16_t>(tg.read(P::base, P::last_variant)));
    }
  });
  // A draw r of 0..79 takes the first variant whose running total of ten
  // times the weights (10, 30, 80) reaches it: 11, 20 and 49 draws in 80.
  int counts[3] = {};
  for (int32_t v : drawn) {
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    counts[v]++;
  }
  const double expected[3] = {kDraws * 11 / 80.0, kDraws * 20 / 80.0, kDraws * 49 / 80.0};
  for (int k = 0; k < 3; k++) EXPECT_NEAR(counts[k], expected[k], expected[k] * 0.25) << "variant " << k;
  int zero_repeats = 0;
  for (size_t i = 1; i < started.size(); i++) {
    if (started[i - 1] != 0) {
      EXPECT_NE(started[i], started[i - 1]) << "start " << i;
    }
    zero_repeats += started[i] == 0 && started[i - 1] == 0;
  }
  EXPECT_GT(zero_repeats, 0) << "the first variant is not protected";
}

// The chord's eighteen layers outnumber the sixteen effect voices: the last
// two steal the voices of the lowest priority, wait in the pending queue,
// highest first, and start in the stolen slots once those are released.
TEST_F(SoundCartTest, AChordOfMoreLayersThanVoicesStealsTheLowestAndQueuesTheRest) {
  using V = gs::SoundVoice;
  int32_t handle = 0;
  on_main([&](Guest& tg) { handle = call_guest<int32_t>(tg, sym::sound_play, sc::kChord, 0u); });
  ASSERT_GT(handle, 0);
  for (uint32_t k = 0; k < 16; k++) {
    const uint32_t v = P::base + P::voice(k);
    EXPECT_EQ(g.read(v, V::priority), sc::kChordFirstPriority + static_cast<int32_t>(k)) << "slot " << k;
    EXPECT_EQ(g.read(v, V::handle), handle) << "slot " << k;
  }
  EXPECT_EQ(g.read(P::base + P::voice(0), V::stop_requested), 1) << "the lowest stolen";
  EXPECT_EQ(g.read(P::base + P::voice(16), V::serial), -1) << "slot 16 handed over";
  auto queued = [this] { return queued_priorities(); };
  const int32_t top = sc::kChordFirstPriority + sc::kChordLayers - 1;
  EXPECT_EQ(queued(), (std::vector<int32_t>{top, top - 1}));
  int frames = 0;
  while (!queued().empty() && frames++ < 16) next_buffer();
  EXPECT_TRUE(queued().empty()) << "both started within their sixteen frames";
  // The highest takes the first slot released, the stolen one; the next
  // whichever is released first (a short layer may end before its victim).
  EXPECT_EQ(g.read(P::base + P::voice(0), V::priority), top);
  for (int32_t p : {top, top - 1}) {
    uint32_t v = 0;
    for (uint32_t k = 0; k < 16 && v == 0; k++)
      if (g.read(P::base + P::voice(k), V::priority) == p) v = P::base + P::voice(k);
    ASSERT_NE(v, 0u) << "priority " << p;
    EXPECT_EQ(g.read(v, V::handle), handle) << "priority " << p;
    EXPECT_NE(g.read(v, V::flags) & 0x08, 0) << "played, priority " << p;
  }
  on_main([handle](Guest& tg) { call_guest<int32_t>(tg, sym::sound_stop, handle); });
  buffers_for(40);
  EXPECT_EQ(used_slots(), 0);
}

enum class StopBy { kHandle, kId, kTag, kAll };
struct StopCase {
  const char* name;
  StopBy by;
};

class SoundCartStopTest : public SoundCartTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  void stop(int32_t handle, int32_t id, int32_t tag) {
    const StopBy by = GetParam().by;
    on_main([=](Guest& tg) {
      if (by == StopBy::kHandle) call_guest<int32_t>(tg, sym::sound_stop, handle);
      if (by == StopBy::kId) call_guest(tg, sym::sound_stop_id, id);
      if (by == StopBy::kTag) call_guest(tg, sym::sound_stop_owner, tag);
      if (by == StopBy::kAll) call_guest(tg, sym::sound_stop_all);
    });
  }
  int stopped_voices() const {
    int n = 0;
    for (uint32_t k = 0; k < 16; k++) n += g.read(P::base + P::voice(k), gs::SoundVoice::stop_requested) == 1;
    return n;
  }
};

// Every kind of stop reaches the chord's playing voices and drops its starts
// still waiting in the pending queue; one naming another sound stops nothing.
TEST_P(SoundCartStopTest, AStopReachesTheVoicesAndTheQueuedStartsOfItsSound) {
  constexpr int32_t kTag = 77;
  int32_t handle = 0;
  on_main([&](Guest& tg) {
    handle = call_guest<int32_t>(tg, sym::sound_play_at_tagged, sc::kChord, 0.0f, 0.0f, 0.0f, 0u, 0u, kTag);
  });
  ASSERT_GT(handle, 0);
  ASSERT_EQ(queued_priorities().size(), 2u);
  ASSERT_EQ(stopped_voices(), 1) << "the stolen voice";
  if (GetParam().by != StopBy::kAll) {
    stop(handle + 1, sc::kChord + 1, kTag + 1);
    EXPECT_EQ(queued_priorities().size(), 2u);
    EXPECT_EQ(stopped_voices(), 1);
  }
  stop(handle, sc::kChord, kTag);
  EXPECT_TRUE(queued_priorities().empty());
  EXPECT_EQ(stopped_voices(), 16);
  buffers_for(40);
  EXPECT_EQ(used_slots(), 0);
  EXPECT_TRUE(queued_priorities().empty()) << "nothing started after the stop";
}

INSTANTIATE_TEST_SUITE_P(Stops, SoundCartStopTest,
                         ::testing::Values(StopCase{"ByHandle", StopBy::kHandle}, StopCase{"ById", StopBy::kId},
                                           StopCase{"ByTag", StopBy::kTag}, StopCase{"All", StopBy::kAll}),
                         [](const ::testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// The cartridge's envelopes move their voices: the rising pickup climbs from
// a fifth to the octave, the select sweeps from left to right.
TEST_F(SoundCartTest, EnvelopesMoveThePitchAndPanOfTheirVoices) {
  using V = gs::SoundVoice;
  auto slot_of = [&](int32_t id) {
    for (uint32_t k = 0; k < 16; k++)
      if (g.read(P::base + P::voice(k), V::sound_id) != -1 && g.read(P::base + P::voice(k), V::start_id) == id)
        return P::base + P::voice(k);
    return 0u;
  };
  // The definitions' index of the pickup's second variant.
  int32_t rising = -1;
  for (int32_t i = g.read(P::base, P::definition_count) - 1; i >= 0 && rising < 0; i--)
    if (g.s32(g.read(P::base, P::definition_ids) + 4 * static_cast<uint32_t>(i)) == sc::kPickupSound) rising = i;
  ASSERT_GE(rising, 0);
  on_main([rising](Guest& tg) { call_guest<int32_t>(tg, sym::sound_play_voice, rising, 0u); });
  uint32_t v = slot_of(256);  // a chosen variant starts under 256
  ASSERT_NE(v, 0u);
  EXPECT_FLOAT_EQ(g.read(v, V::pitch), std::pow(2.0f, 7.0f / 12));
  buffers_for(12);
  EXPECT_FLOAT_EQ(g.read(v, V::pitch), 2.0f);
  buffers_for(30);

  on_main([](Guest& tg) { call_guest<int32_t>(tg, sym::sound_play, sc::kMenuSelect, 0u); });
  v = slot_of(sc::kMenuSelect);
  ASSERT_NE(v, 0u);
  EXPECT_EQ(g.read(v, V::pan), 20);
  buffers_for(4);
  EXPECT_EQ(g.read(v, V::pan), 108);
}

// A listener View at the origin with the camera's axes the world's: the hit
// is placed by its distance and its side.
TEST_F(SoundCartTest, APlacedEffectIsPannedToItsSideAndUnheardBeyondTheHearingRange) {
  using game::screen::Screen;
  using game::screen::View;
  g.fill(kView, 0, View::size);
  for (uint32_t i = 0; i < 4; i++) g.write_f32(kView + View::cam_to_world + 20 * i, 1.0f);
  g.write(Screen::base, Screen::first_active, kView);
  g.write_f32(game::math::vector_data::kUnitLength, 1.0f);  // the math data's, for the pan's direction

  auto hit_at = [&](float x) {
    on_main([x](Guest& tg) { call_guest<int32_t>(tg, sym::sound_play_at, sc::kHitSound, x, 0.0f, 0.0f, 0u, 0u); });
    double left = 0, right = 0;
    for (const Peaks& p : buffers_for(40)) {
      left += p.left;
      right += p.right;
    }
    buffers_for(40);  // the delay line rings out
    return std::pair{left, right};
  };
  const auto [a_left, a_right] = hit_at(1000.0f);
  const auto [b_left, b_right] = hit_at(-1000.0f);
  EXPECT_GT(a_left + a_right, 40.0 * kAudible / 4);
  EXPECT_GT(a_left, 4 * a_right) << "one side";
  EXPECT_GT(b_right, 4 * b_left) << "the other";
  const auto [far_left, far_right] = hit_at(2 * sc::kHearingRange);
  EXPECT_LT(far_left + far_right, 40.0 * 64) << "beyond the hearing range";
  EXPECT_EQ(used_slots(), 0);

  // A trigger follows its object's position across to the other side.
  constexpr uint32_t kObjectPos = kView + View::size;
  g.write_f32(kObjectPos, 1000.0f);
  on_main([](Guest& tg) {
    call_guest<int32_t>(tg, sym::sound_play_at, sc::kTriggerSound, 1000.0f, 0.0f, 0.0f, kObjectPos, 0u);
  });
  const Peaks start = buffers_for(2).back();
  g.write_f32(kObjectPos, -1000.0f);
  buffers_for(2);
  const Peaks moved = next_buffer();
  EXPECT_GT(start.left, 4 * start.right);
  EXPECT_GT(moved.right, 4 * moved.left) << "panned after its followed position";
}

TEST_F(SoundCartTest, TheMusicTrackPlaysItsTwoChannelsAndLoops) {
  on_main([](Guest& tg) { call_guest(tg, sym::music_play, sc::kMusicTrack, 0u); });
  const std::vector<Peaks> first = buffers_for(60);
  EXPECT_EQ(gs::words::music_current_track.get(g), sc::kMusicTrack);
  const uint32_t player = g.read(P::base + P::music, MusicPlayer::seq_player);
  EXPECT_EQ(call_guest<int32_t>(g, sym::cseq_player_get_state, player), game::audiolib::kSeqPlaying);
  int32_t left = 0, right = 0;
  for (const Peaks& p : first) {
    left = std::max(left, p.left);
    right = std::max(right, p.right);
  }
  EXPECT_GT(left, kAudible);
  EXPECT_GT(right, kAudible);
  // Two bars take four seconds; past them the loop goes on.
  buffers_for(200);
  const std::vector<Peaks> later = buffers_for(40);
  EXPECT_GT(loudest(later), kAudible);
  EXPECT_EQ(call_guest<int32_t>(g, sym::cseq_player_get_state, player), game::audiolib::kSeqPlaying);
}

// The pause ducks the music to silence at the duck's ramp; play brings it back.
TEST_F(SoundCartTest, TheDuckedMusicFallsSilentAndComesBack) {
  on_main([](Guest& tg) { call_guest(tg, sym::music_play, sc::kMusicTrack, 0u); });
  EXPECT_GT(loudest(buffers_for(30)), kAudible);
  on_main([](Guest& tg) { call_guest(tg, sym::music_duck); });
  buffers_for(25);  // a step of 0.05 a frame
  EXPECT_EQ(g.read(P::base + P::music, MusicPlayer::duck_multiplier), 0.0f);
  buffers_for(10);  // the notes' release
  EXPECT_LT(loudest(buffers_for(20)), 64);
  on_main([](Guest& tg) { call_guest(tg, sym::music_unduck); });
  EXPECT_GT(loudest(buffers_for(30)), kAudible);
}

// The results screen asks for its track while the menu's plays: the menu's
// fades out over the track's fade time, then the results' starts.
TEST_F(SoundCartTest, ANewTrackFollowsTheFadeOfThePlayingOne) {
  on_main([](Guest& tg) { call_guest(tg, sym::music_play, sc::kMusicTrack, 0u); });
  const int32_t before = loudest(buffers_for(30));
  on_main([](Guest& tg) { call_guest(tg, sym::music_play, sc::kMusicTracks[1], 0u); });
  int frames = 0;
  std::vector<Peaks> fading;
  while (gs::words::music_current_track.get(g) != sc::kMusicTracks[1] && frames++ < 200)
    fading.push_back(next_buffer());
  EXPECT_GT(frames, 60) << "a fade of about one and a half seconds";
  EXPECT_LT(frames, 120);
  ASSERT_GE(fading.size(), 10u);
  EXPECT_LT(loudest({fading.end() - 10, fading.end()}), before / 4) << "faded";
  EXPECT_GT(loudest(buffers_for(30)), kAudible) << "the new track plays";
}

// The results' fanfare holds a chord over a bar while its tempo quickens a
// beat in: the chord's note-offs move with the tempo, so the chord ends
// exactly as its answer starts, a bar of musical time later, not a bar of the
// first tempo's time.
TEST_F(SoundCartTest, TheFanfaresHeldChordEndsInMusicalTimeAcrossItsTempoChange) {
  using game::audiolib::CseqPlayer;
  using game::audiolib::SeqVoiceState;
  on_main([](Guest& tg) { call_guest(tg, sym::music_play, sc::kFanfareTrack, 0u); });
  const uint32_t player = g.read(P::base + P::music, MusicPlayer::seq_player);
  auto keys_down = [&] {
    std::vector<int> keys;
    for (uint32_t s = g.read(player, CseqPlayer::active_voices); s != 0 && keys.size() < 64;
         s = g.read(s, SeqVoiceState::next))
      if (g.read(s, SeqVoiceState::key_state) == game::audiolib::kKeyDown)
        keys.push_back(g.read(s, SeqVoiceState::key));
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  const std::vector<int> chord = {60, 64, 67}, answer = {65, 69};
  constexpr int32_t kFirst = 500000 / 96, kQuicker = 375000 / 96;  // microseconds a tick at a division of 96
  int start = -1, quickened = -1, answered = -1;
  std::vector<int> before_answer;
  for (int f = 0; f < 300 && answered < 0; f++) {
    next_buffer();
    const std::vector<int> keys = keys_down();
    ASSERT_LE(keys.size(), 3u) << "frame " << f << ": the chord and its answer overlap";
    if (start < 0 && keys == chord) {
      start = f;
      EXPECT_EQ(g.read(player, CseqPlayer::us_per_tick), kFirst);
    }
    if (start >= 0 && quickened < 0 && g.read(player, CseqPlayer::us_per_tick) == kQuicker) quickened = f;
    if (keys == answer) answered = f;
    if (answered < 0) before_answer = keys;
  }
  ASSERT_GE(start, 0) << "the chord sounds";
  ASSERT_GT(quickened, start) << "the tempo quickens";
  ASSERT_GT(answered, quickened) << "the answer follows";
  EXPECT_EQ(before_answer, chord) << "held up to its answer";
  EXPECT_EQ(g.read(player, CseqPlayer::us_per_tick), kFirst) << "the first tempo again";
  // A beat, then three beats at three quarters of its time: 3.25 beats.
  EXPECT_NEAR(double(answered - start) / (quickened - start), 3.25, 0.3);
  EXPECT_GT(loudest(buffers_for(10)), kAudible);
}

TEST_F(SoundCartTest, TheSpokenLineIsSaidByTheCharactersSpeakerWithItsText) {
  const uint32_t speaker = attach_speaker();
  ASSERT_NE(speaker, 0u);
  on_main([](Guest& tg) { call_guest(tg, sym::voice_say_line, kActor, 0, -1, 1); });
  EXPECT_EQ(g.read(speaker, gs::VoiceSpeaker::state), gs::kSpeakerTalking);
  EXPECT_EQ(g.read(speaker, gs::VoiceSpeaker::length), 15.0f);
  EXPECT_EQ(g.read(speaker, gs::VoiceSpeaker::expression), gs::kExpressionTalking);
  EXPECT_NE(g.read(speaker, gs::VoiceSpeaker::line_handle), 0);
  EXPECT_GT(loudest(buffers_for(60)), kAudible);
  // The line's length: a second of frame steps at 30 frames a second.
  game::kernel::words::frame_step.set(g, 0.5f);
  auto frames = [&](int n) {
    on_main([n](Guest& tg) {
      for (int i = 0; i < n; i++) call_guest(tg, sym::voice_speakers_update, kSpeakerPool);
    });
  };
  frames(29);
  EXPECT_EQ(g.read(speaker, gs::VoiceSpeaker::state), gs::kSpeakerTalking);
  frames(2);
  EXPECT_EQ(g.read(speaker, gs::VoiceSpeaker::state), gs::kSpeakerIdle) << "no text box outside a cut-scene";

  EXPECT_EQ(line_text(sc::kLine), sc::kLineText);
}

// In a cut-scene with on-screen text on, the line lays its text out in a box
// for its speaker.
// The front end's cut-scene state and the font's widths are given here.
TEST_F(SoundCartTest, InACutSceneTheLineShowsItsTextInABox) {
  using game::screen::View;
  constexpr int32_t kGlyphWidth = 8, kScreenWidth = 320;
  // The first View the boxes are laid out for: the Screen's root View.
  g.write(game::screen::kRootView, View::screen_scale_x, 1.0f);
  g.write(game::screen::kRootView, View::screen_scale_y, 1.0f);
  game::frontend::video::screen_width.set(g, kScreenWidth);
  g.write(game::kernel::GameState::base, game::kernel::GameState::mode, game::kernel::kModePlay);
  g.write(game::kernel::GameState::base + game::kernel::GameState::game_options,
          game::behaviour::GameOptions::line_text, 1);
  fake(sym::cutscene_in_window, [](Guest& fg) { fg.set_v0(1); });
  fake(sym::draw2d_begin, [](Guest&) {});
  fake(sym::text_char_width, [](Guest& fg) { fg.set_v0(kGlyphWidth); });
  const uint32_t speaker = attach_speaker();
  // A cut-scene says its lines by id for their speaker (the line pickers keep quiet in one).
  on_main([](Guest& tg) { call_guest<int32_t>(tg, sym::sound_play, sc::kLine, kActor); });
  EXPECT_EQ(g.read(speaker, gs::VoiceSpeaker::state), gs::kSpeakerTalking);
  const uint32_t channel = g.read(speaker, gs::VoiceSpeaker::channel);
  ASSERT_EQ(channel, gs::VoiceChannel::at(0));
  EXPECT_EQ(g.read(channel, gs::VoiceChannel::in_use), 1);
  ASSERT_EQ(g.read(channel, gs::VoiceChannel::line_count), 1) << "the line fits the box's width";
  EXPECT_EQ(box_text(channel), sc::kLineText);
  EXPECT_EQ(g.read(gs::VoiceChannel::line(channel, 0), gs::VoiceTextLine::width),
            kGlyphWidth * static_cast<int32_t>(std::string(sc::kLineText).size()));

  // The long line, which outranks the first, takes the speaker's box over
  // and is broken into lines no wider than the box.
  on_main([](Guest& tg) { call_guest<int32_t>(tg, sym::sound_play, sc::kLines[1].id, kActor); });
  const uint32_t long_box = g.read(speaker, gs::VoiceSpeaker::channel);
  ASSERT_NE(long_box, 0u);
  EXPECT_GT(g.read(long_box, gs::VoiceChannel::line_count), 1);
  EXPECT_EQ(box_text(long_box), sc::kLines[1].text);
  for (int32_t l = 0; l < g.read(long_box, gs::VoiceChannel::line_count); l++)
    EXPECT_LE(g.read(gs::VoiceChannel::line(long_box, static_cast<uint32_t>(l)), gs::VoiceTextLine::width),
              kScreenWidth)
        << "line " << l;
}

// A line said while another is spoken replaces it only when its first
// layer's priority is higher; an expression-15 line talks with its mouth
// closed for the length its speech word gives.
TEST_F(SoundCartTest, ASpeakersLineGivesWayOnlyToALineOfHigherPriority) {
  using S = gs::VoiceSpeaker;
  const uint32_t speaker = attach_speaker();
  ASSERT_NE(speaker, 0u);
  auto say = [this](int32_t id) {
    int32_t handle = 0;
    on_main([&](Guest& tg) { handle = call_guest<int32_t>(tg, sym::sound_play, id, kActor); });
    return handle;
  };
  auto voice_of = [&](int32_t handle) {
    for (uint32_t k = 0; k < 16; k++)
      if (g.read(P::base + P::voice(k), gs::SoundVoice::handle) == handle) return P::base + P::voice(k);
    return 0u;
  };
  const sc::LineDesc &welcome = sc::kLines[0], &listen = sc::kLines[1], &together = sc::kLines[2], &hmm = sc::kLines[3];
  const int32_t first = say(welcome.id);
  ASSERT_GT(first, 0);
  EXPECT_EQ(g.read(speaker, S::state), gs::kSpeakerTalking);
  EXPECT_EQ(g.read(speaker, S::length), float(welcome.length));
  EXPECT_EQ(g.read(speaker, S::line_priority), welcome.priority);
  EXPECT_EQ(g.read(speaker, S::line_handle), first);
  next_buffer();

  EXPECT_EQ(say(together.id), -1) << "an equal priority waits its turn";
  EXPECT_EQ(g.read(speaker, S::line_handle), first);
  EXPECT_EQ(g.read(speaker, S::length), float(welcome.length));

  const int32_t second = say(listen.id);
  ASSERT_GT(second, first);
  EXPECT_EQ(g.read(speaker, S::line_handle), second);
  EXPECT_EQ(g.read(speaker, S::line_priority), listen.priority);
  EXPECT_EQ(g.read(speaker, S::length), float(listen.length));
  EXPECT_EQ(voice_of(first), 0u) << "the first line stopped";
  EXPECT_NE(voice_of(second), 0u);
  buffers_for(40);
  on_main([second](Guest& tg) { call_guest<int32_t>(tg, sym::sound_stop, second); });
  // Its talk time runs out with the frame steps, then a line of any priority is said.
  game::kernel::words::frame_step.set(g, 1.0f);
  on_main([&](Guest& tg) {
    for (int i = 0; i <= listen.length; i++) call_guest(tg, sym::voice_speakers_update, kSpeakerPool);
  });
  EXPECT_EQ(g.read(speaker, S::state), gs::kSpeakerIdle);

  const int32_t third = say(hmm.id);
  ASSERT_GT(third, second);
  EXPECT_EQ(g.read(speaker, S::state), gs::kSpeakerTalking);
  EXPECT_EQ(g.read(speaker, S::closed_mouth), 1);
  EXPECT_EQ(g.read(speaker, S::expression), gs::kExpressionTalking);
  EXPECT_EQ(g.read(speaker, S::length), gs::voice_data::closed_mouth_length.get(g));
  EXPECT_EQ(g.read(speaker, S::timer), float(hmm.length));
  for (const sc::LineDesc& l : sc::kLines) EXPECT_EQ(line_text(l.id), l.text) << l.id;
  buffers_for(40);
  EXPECT_EQ(used_slots(), 1) << "the stopped lines' voices freed";
  EXPECT_NE(voice_of(third), 0u);
}

}  // namespace
