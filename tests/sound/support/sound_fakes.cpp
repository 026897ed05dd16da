/*
 * Replaces guest routines, looked up by symbol, with lambdas that read their arguments from the
 * guest registers and stack, record them in the SoundFakes object and give back enough for the
 * caller to go on. The heap and link fakes keep working structures in guest memory, while the
 * sequence player fakes mostly add a line to the call log. Task submission and DMA record the
 * request first and then post the reply message themselves, so a waiting guest thread can go on at
 * once. Many lambdas capture the object, which must therefore outlive the use of the fakes; its
 * vectors are filled under one mutex.
 */
#include "tests/sound/support/sound_fakes.h"

#include "game/audiolib/audio_lib.h"
#include "game/audiolib/sym.h"
#include "game/audiolib/synth.h"
#include "game/guest/call.h"
#include "game/kernel/lock.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/records/sound/sound_player.h"
#include "game/sound/sym.h"
#include "tests/support/guest_threads.h"

namespace soundtest {

using guest::Guest;
using game::audiolib::AudioHeap;
using game::audiolib::SynthConfig;

namespace {

// The library's AudioHeap words.
constexpr uint32_t kHeapBase = AudioHeap::base.off, kHeapCurrent = AudioHeap::cur.off, kHeapLength = AudioHeap::len.off,
                   kHeapCount = AudioHeap::count.off;

// Adding 15 before masking leaves multiples of 16 alone and lifts the rest: 0 stays 0, 1 becomes
// 16, 16 stays 16 and 17 becomes 32.
uint32_t round16(uint32_t v) { return (v + 15u) & ~15u; }

}  // namespace

void SoundFakes::install() {
  tftest::Fakes& f = m_fakes;
  // The bytes skipped to align the base come off the length, so the end of the heap doesn't move:
  // base 0x1004 with length 0x100 becomes base 0x1010 with length 0xF4.
  f.fake(sym::audio_heap_init, [](Guest& g) {
    const uint32_t heap = g.a0(), base = round16(g.a1());
    g.write_u32(heap + kHeapBase, base);
    g.write_u32(heap + kHeapCurrent, base);
    g.write_u32(heap + kHeapLength, g.a2() - (base - g.a1()));
    g.write_u32(heap + kHeapCount, 0);
  });
  // The product of count and size is rounded, not each item: 3 x 10 bytes take 32. A block that
  // ends exactly at the heap's end still fits. A refusal returns 0 and leaves the cursor and the
  // count as they were.
  f.fake(sym::audio_heap_alloc, [](Guest& g) {
    const uint32_t heap = g.a2(), bytes = round16(g.a3() * g.stack_arg(4));
    const uint32_t cur = g.u32(heap + kHeapCurrent);
    if (cur + bytes > g.u32(heap + kHeapBase) + g.u32(heap + kHeapLength)) {
      g.set_v0(0);
      return;
    }
    g.write_u32(heap + kHeapCurrent, cur + bytes);
    g.write_u32(heap + kHeapCount, g.u32(heap + kHeapCount) + 1);
    g.set_v0(cur);
  });
  // A node holds its next pointer at +0 and its previous pointer at +4. The old next is read
  // before `after` is overwritten, otherwise the rest of the list would be lost.
  f.fake(sym::audio_link_insert_after, [](Guest& g) {
    const uint32_t node = g.a0(), after = g.a1(), next = g.u32(after);
    g.write_u32(node, next);
    g.write_u32(node + 4, after);
    if (next != 0) g.write_u32(next + 4, node);
    g.write_u32(after, node);
  });
  // Joins the two neighbours, either of which may be 0, and leaves the removed node's own pointers
  // unchanged.
  f.fake(sym::audio_link_remove, [](Guest& g) {
    const uint32_t node = g.a0(), next = g.u32(node), prev = g.u32(node + 4);
    if (next != 0) g.write_u32(next + 4, prev);
    if (prev != 0) g.write_u32(prev, next);
  });
  f.fake(sym::audio_lib_init, [this](Guest& g) {
    const uint32_t c = g.a1();
    SynthSeen s;
    s.virtual_voices = g.read(c, SynthConfig::max_client_voices);
    s.physical_voices = g.read(c, SynthConfig::physical_voices);
    s.updates = g.read(c, SynthConfig::updates);
    s.dma_new = g.read(c, SynthConfig::dma_factory);
    s.heap = g.read(c, SynthConfig::heap);
    s.output_rate = g.read(c, SynthConfig::output_rate);
    s.effect_type = g.read(c, SynthConfig::effect_type);
    s.effect_params = g.read(c, SynthConfig::effect_params);
    guest::GuestFrame word(g, 8);
    // Runs the set-up callback as guest code, with a stack word for it to store its state in. This
    // comes before the mutex is taken, because std::mutex isn't recursive and a fake reached from
    // the callback could lock it again.
    s.dma_callback = game::guest::call_guest<uint32_t>(g, s.dma_new, word.addr());
    s.dma_state = g.u32(word.addr());
    std::lock_guard lk(mutex);
    synth_seen = s;
    calls.note("audio_lib_init");
  });
  f.fake(sym::sfx_player_new, [this](Guest& g) {
    std::lock_guard lk(mutex);
    sfx_config = {g.a0(), g.u32(g.a1()), g.u32(g.a1() + 4), g.u32(g.a1() + 8)};
    calls.note("sfx_player_new");
  });
  f.fake(sym::cseq_player_new, [this](Guest& g) {
    std::lock_guard lk(mutex);
    const uint32_t c = g.a1();
    seq_config = {g.s32(c), g.s32(c + 4), g.u8(c + 8), static_cast<int32_t>(g.u32(c + 0xC))};
    calls.note("cseq_player_new");
  });
  f.fake(sym::cseq_new, [this](Guest& g) { calls.note("cseq_new " + std::to_string(g.a1())); });
  f.fake(sym::cseq_player_set_sequence, [this](Guest&) { calls.note("set_sequence"); });
  f.fake(sym::cseq_player_set_bank, [this](Guest& g) { calls.note("set_bank " + std::to_string(g.a1())); });
  f.fake(sym::cseq_player_set_channel_fx_mix,
         [this](Guest& g) { calls.note("fx_mix " + std::to_string(g.a1()) + " " + std::to_string(g.a2())); });
  f.fake(sym::cseq_player_set_volume,
         [this](Guest& g) { calls.note("volume " + std::to_string(static_cast<int32_t>(g.a1()))); });
  f.fake(sym::cseq_player_play, [this](Guest&) { calls.note("play"); });
  f.fake(sym::cseq_player_stop, [this](Guest&) { calls.note("stop"); });
  f.fake(sym::cseq_player_get_state, [this](Guest& g) { g.set_v0(static_cast<uint32_t>(cseq_state.load())); });

  f.fake(sym::synth_audio_frame, [this](Guest& g) {
    uint32_t count = 1;
    {
      std::lock_guard lk(mutex);
      if (!command_counts.empty()) {
        count = command_counts.front();
        command_counts.pop_front();
      }
      synth_outputs.push_back(g.a2());
      synth_samples.push_back(static_cast<int32_t>(g.a3()));
    }
    // The post-increment lets just the first frame record sound_ready; later frames leave that
    // first value in place.
    if (synth_frames++ == 0) ready_at_first_frame = static_cast<int32_t>(game::sound::words::sound_ready.get(g));
    g.write_u32(g.a1(), count);
    // With 3 commands the end lies 29 bytes past the start, which is 24 bytes, or 3 x 8, once the
    // low three bits are dropped.
    g.set_v0(g.a0() + 8 * count + 5);  // a ragged end: the task's length drops the low bits
  });
  f.fake(sym::sound_update, [this](Guest&) { calls.note("sound_update"); });
  f.fake(sym::sound_api_lock,
         [](Guest& g) { game::kernel::lock_take(g, game::sound::SoundPlayer::base + game::sound::SoundPlayer::lock); });
  f.fake(sym::sound_api_unlock,
         [](Guest& g) { game::kernel::lock_give(g, game::sound::SoundPlayer::base + game::sound::SoundPlayer::lock); });

  f.fake(sym::set_event_message_hook, [this](Guest& g) {
    // Registrations for other events are ignored, so they can't overwrite the queue and message
    // kept for event 6.
    if (g.a0() != 6) return;
    std::lock_guard lk(mutex);
    ai_queue = g.a1();
    ai_msg = g.a2();
  });
  f.fake(sym::ai_status_hook, [this](Guest& g) {
    const int n = playing.load();
    g.set_v0(n == 0 ? 0u : n == 1 ? 0x40000000u : 0xC0000000u);
  });
  f.fake(sym::ai_next_buffer_hook, [this](Guest& g) {
    // Nothing in these fakes lowers the count again, so the status above stays at its highest
    // answer after two buffers until a test changes `playing`.
    playing++;
    std::lock_guard lk(mutex);
    buffers.push_back(g.a0());
    lengths.push_back(g.a1());
    g.set_v0(0);
  });
  f.fake(sym::sched_add_client, [this](Guest&) { clients++; });
  f.fake(sym::sched_submit_task, [this](Guest& g) {
    using game::kernel::SchedTask;
    const uint32_t task = g.a1();
    {
      std::lock_guard lk(mutex);
      submitted.push_back(task);
      // The words are copied at submission, since the sender may reuse the task once it has its
      // reply.
      submitted_words.push_back(g.u32(task + SchedTask::list + guest::os::Task::data_ptr.off));
      submitted_words.push_back(g.u32(task + SchedTask::list + guest::os::Task::data_size.off));
      submitted_words.push_back(g.read(task, SchedTask::flags));
    }
    tftest::send(g, g.read(task, SchedTask::reply_queue), g.read(task, SchedTask::reply_msg), false);
  });
  f.fake(sym::dma_read_async, [this](Guest& g) {
    Read r{g.a1(), g.a2(), g.a3(), g.stack_arg(4), g.stack_arg(5), static_cast<int32_t>(g.stack_arg(6))};
    {
      std::lock_guard lk(mutex);
      reads.push_back(r);
    }
    // The answer is posted after the lock is released, so a thread it wakes can enter another fake
    // without waiting for this one. No data is copied to the RAM address.
    tftest::send(g, r.queue, r.msg, false);
  });
}

}  // namespace soundtest
