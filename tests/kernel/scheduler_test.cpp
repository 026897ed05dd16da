// The RCP scheduler on the runtime stand-in: its thread, real queues and
// retraces; a fake renderer at the task start records each task and posts
// its SP done and DP done when the test says so or after a set delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "game/frontend/memory_map_setup.h"
#include "game/guest/call.h"
#include "game/kernel/scheduler.h"
#include "game/kernel/sym.h"
#include "game/kernel/worker.h"
#include "game/os/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/frame_record.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/main_queue.h"
#include "game/records/kernel/thread_priorities.h"
#include "src/tf_os/os_state.h"
#include "tests/runtime/runtime_fixture.h"
#include "tests/shared/test_port.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::FrameRecord;
using game::kernel::Scheduler;
using game::kernel::SchedTask;
namespace w = game::kernel::words;
using tftest::GuestThreads;

constexpr uint32_t kSched = Scheduler::base;
constexpr uint32_t kSchedQueue = kSched + Scheduler::interrupt_queue;
constexpr int32_t kSchedPriority = 120, kSubmitterPriority = 10;
// Two different values, so the recorded calls show whether the worker was raised or put back.
constexpr int32_t kWorkerPriority = 30, kWorkerRaisedPriority = 31;
constexpr uint32_t kFb[3] = {0x80520000, 0x80560000, 0x805A0000};
// Three frames share two command lists: frames 0 and 2 use the first, frame 1 the second.
constexpr uint32_t kLists[2] = {0x80600000, 0x80620000};
constexpr uint32_t kAudioTask = 0x80480000;
constexpr uint32_t kAudioDoneMsg = 0x80480100;
constexpr uint32_t kClients[2] = {0x80470000, 0x80470010};
// Queue numbers for make_queue and queue(). A queue's number also fixes its message buffer, at
// GuestThreads::kBufferBase + 0x100 * number, where some tests read messages directly.
constexpr int kClientQueue = 0, kSubmitQueue = 1, kMainQueue = 2, kAudioQueue = 3, kSecondClientQueue = 4;
constexpr int kSchedThreadId = 7, kSubmitterId = 1;

// The address serves as the FrameRecord and as its SchedTask: the tests submit it as a task and
// also read SchedTask fields from it.
uint32_t frame(uint32_t i) { return game::kernel::GameState::base + FrameRecord::size * i; }

// A test hands a task to the submitter thread through kSubmitQueue, and that thread passes it to
// sched_submit_task. When the scheduler starts it, the fake at task_start_hook records it without
// running anything. The test then plays the RCP by posting the completions to the scheduler's
// interrupt queue. Buffer swaps, priority changes, yield requests and the other faked calls are
// recorded in the same way.
class SchedulerTest : public rttest::RuntimeTest {
 protected:
  // The console-OS hooks the scheduler's start calls keep their state in the
  // process's Port.
  tftest::TestPort tp;
  tf::OsState& os_state = tp.port.os.make();

  // The tick is the number of retrace() calls made before the task started, which lets retrace()
  // work out how long it has run.
  struct Started {
    uint32_t task;
    int tick;
  };

  void SetUp() override {
    RuntimeTest::SetUp();
    runtime->set_game_started(true);
    game::kernel::data::frame_record_count.set(g, game::kernel::kFrameRecordCount);
    game::kernel::thread_priorities::worker.set(g, kWorkerPriority);
    game::kernel::thread_priorities::worker_raised.set(g, kWorkerRaisedPriority);
    game::frontend::memmap::command_halves[0].set(g, kLists[0]);
    game::frontend::memmap::command_halves[1].set(g, kLists[1]);
    for (uint32_t i = 0; i < 3; i++) {
      g.write(frame(i), FrameRecord::frame_buffer, kFb[i]);
      // The lists match the two command_halves words set above, which is why a finished frame 1
      // reports parity 1.
      g.write(frame(i), FrameRecord::list_start, kLists[i & 1]);
    }
    // The fakes go in before sched_init, because the scheduler's thread may call them once it
    // exists.
    install_fakes();

    make_queue(kClientQueue, 16);
    make_queue(kSubmitQueue, 8);
    // RetraceNoticesLeaveTheLastSlotsToTheFramesDoneMessages relies on these 16 slots as its
    // kCapacity.
    make_queue(kMainQueue, 16);
    make_queue(kAudioQueue, 4);
    call_guest(g, sym::sched_init, kSched, stack_top(kSchedThreadId), kSchedPriority, guest::unread, 1u);
    call_guest(g, sym::sched_add_client, kSched, kClients[0], queue(kClientQueue));
    // A thread that submits the tasks the test posts to it, as the frame
    // code and the audio thread do.
    spawn(kSubmitterId, kSubmitterPriority, [](Guest& tg) {
      // Blocks until the test posts a task address, submits it and waits for the next; the loop
      // has no end.
      for (;;)
        call_guest(tg, sym::sched_submit_task, kSched,
                   static_cast<uint32_t>(rttest::receive_value(tg, queue(kSubmitQueue))));
    });
    settle();
  }

  void install_fakes() {
    fake(sym::task_start_hook, [this](Guest& fg) {
      // The hook receives the OS task inside the SchedTask, so the offset of the list is taken off
      // to get the address the tests compare with.
      std::lock_guard lk(m_mutex);
      m_started.push_back(Started{fg.a0() - SchedTask::list, m_tick});
    });
    fake(sym::res_post_frame_done, [this](guest::Unread, uint32_t parity) {
      std::lock_guard lk(m_mutex);
      m_parities.push_back(parity);
    });
    fake(sym::set_thread_priority_recomp, [this](Guest& fg) {
      std::lock_guard lk(m_mutex);
      m_priorities.push_back({fg.a0(), static_cast<int32_t>(fg.a1())});
    });
    fake(sym::vi_swap_buffer_recomp, [this](Guest& fg) {
      {
        // The lock covers only the record and is released before the call into the runtime below,
        // so m_mutex is not held there.
        std::lock_guard lk(m_mutex);
        m_swaps.push_back(fg.a0());
      }
      // The runtime still has to learn of the buffer, because the next retrace decides from it
      // which frame is on screen.
      rt::set_next_framebuffer(fg.a0());
    });
    // Only counts the request. The running task does not give way, so the test ends it with an
    // ordinary completion.
    fake(sym::rsp_task_yield_recomp, [this](Guest&) {
      std::lock_guard lk(m_mutex);
      m_yield_requests++;
    });
    fake(sym::input_service, [this](Guest&) {
      std::lock_guard lk(m_mutex);
      m_input_services++;
    });
  }

  // A frame of FrameRecord i as the frame code hands it over.
  void prepare_frame(uint32_t i, uint32_t retraces) {
    const uint32_t rec = frame(i);
    g.write(rec, FrameRecord::task_flags, game::kernel::kTaskFlagsFrame);
    g.write(rec, FrameRecord::task_framebuffer, kFb[i]);
    g.write_u32(rec + FrameRecord::task_list + guest::os::Task::type.off, guest::os::kTaskGraphics);
    g.write(rec, FrameRecord::task_reply_queue, queue(kMainQueue));
    // The reply is the address of the record's own done_msg, so a message in kMainQueue tells
    // which frame has finished.
    g.write(rec, FrameRecord::task_reply_msg, rec + FrameRecord::done_msg);
    g.write(rec, FrameRecord::retraces, retraces);
  }
  // The reply queue is a parameter so that the death test can pass one that is already full.
  void prepare_audio(uint32_t reply_queue) {
    // An audio task needs the RSP alone, so one SP done completes it.
    g.write(kAudioTask, SchedTask::flags, game::kernel::kTaskStateRsp);
    g.write_u32(kAudioTask + SchedTask::list + guest::os::Task::type.off, guest::os::kTaskAudio);
    g.write(kAudioTask, SchedTask::reply_queue, reply_queue);
    g.write(kAudioTask, SchedTask::reply_msg, kAudioDoneMsg);
  }

  // Goes through the submitter thread, so sched_submit_task runs on a guest thread. The tests read
  // the scheduler's words right after this, hence the settle().
  void submit(uint32_t task) {
    runtime->post(queue(kSubmitQueue), task, false, rt::MessageKind::pi);
    settle();
  }
  // Posts straight to the queue on which the scheduler receives its interrupts, past the
  // submitter.
  void inject(uint32_t msg, rt::MessageKind kind = rt::MessageKind::rsp) {
    runtime->post(kSchedQueue, msg, false, kind);
    settle();
  }
  void sp_done() { inject(game::kernel::kSchedRspDone, rt::MessageKind::rsp); }
  void dp_done() { inject(game::kernel::kSchedRdpDone, rt::MessageKind::dp); }

  // One retrace. With a delay set, the fake renderer first reports every
  // task that has run for that many retraces: SP done, and DP done for a
  // graphics task, as the runtime does.
  void retrace() {
    {
      std::lock_guard lk(m_mutex);
      m_tick++;
    }
    // Each pass completes one task, which may start the next within the same tick. With a delay of
    // 3 the new task has run for 0 retraces and the loop stops; with a delay of 0 it is completed
    // at once, until the RSP is idle.
    for (bool again = m_delay >= 0; again;) {
      again = false;
      uint32_t running = g.read(kSched, Scheduler::cur_rsp);
      if (running == 0) break;
      const std::vector<Started> s = started();
      // Searches from the end, because a task can be started more than once and only its latest
      // start counts.
      auto last = std::find_if(s.rbegin(), s.rend(), [&](const Started& e) { return e.task == running; });
      if (last == s.rend() || m_tick - last->tick < m_delay) break;
      sp_done();
      if (g.u32(running + SchedTask::list) == guest::os::kTaskGraphics) dp_done();
      again = true;
    }
    // The completions were handled first, so a frame that finished in this tick is known to the
    // scheduler before it sees the retrace.
    runtime->retrace();
    settle();
  }

  std::vector<uint32_t> started_tasks() {
    // Takes no lock itself: started() locks m_mutex, and a std::mutex must not be locked twice by
    // one thread.
    std::vector<uint32_t> out;
    for (const Started& s : started()) out.push_back(s.task);
    return out;
  }
  // Returns a copy made under the lock, as do the getters below, so a test can look through it
  // while guest threads go on recording.
  std::vector<Started> started() {
    std::lock_guard lk(m_mutex);
    return m_started;
  }
  std::vector<uint32_t> swaps() {
    std::lock_guard lk(m_mutex);
    return m_swaps;
  }
  std::vector<uint32_t> parities() {
    std::lock_guard lk(m_mutex);
    return m_parities;
  }
  std::vector<std::pair<uint32_t, int32_t>> priorities() {
    std::lock_guard lk(m_mutex);
    return m_priorities;
  }
  int yield_requests() {
    std::lock_guard lk(m_mutex);
    return m_yield_requests;
  }
  int input_services() {
    std::lock_guard lk(m_mutex);
    return m_input_services;
  }
  uint32_t state(uint32_t task) { return g.read(task, SchedTask::state); }
  uint32_t sched(guest::Field<uint32_t> f) { return g.read(kSched, f); }
  // The ring holds frame record addresses, one 32-bit word per slot.
  uint32_t ring(uint32_t i) { return g.u32(w::kFrameRing + 4 * i); }
  // Newest first: a finished frame's time goes in at index 0 and pushes the oldest one out.
  std::vector<uint32_t> history() {
    std::vector<uint32_t> out;
    for (const auto& h : w::frame_time_history) out.push_back(h.get(g));
    return out;
  }

  int m_delay = -1;  // retraces a task runs; -1: the test reports completions itself

 private:
  std::mutex m_mutex;  // guards what follows: the fakes run on guest threads
  int m_tick = 0;
  std::vector<Started> m_started;
  std::vector<uint32_t> m_swaps, m_parities;
  std::vector<std::pair<uint32_t, int32_t>> m_priorities;
  int m_yield_requests = 0, m_input_services = 0;
};

TEST_F(SchedulerTest, GraphicsTaskStartsOnBothUnitsAndReportsAtEachCompletion) {
  prepare_frame(1, 2);
  w::retraces_since_swap.set(g, 1);  // the frame on screen has been shown for two retraces by now
  for (uint32_t i = 0; i < 4; i++) w::frame_time_history[i].set(g, 5 + i);
  submit(frame(1));
  EXPECT_EQ(started_tasks(), std::vector<uint32_t>{frame(1)});
  EXPECT_EQ(sched(Scheduler::cur_rsp), frame(1));
  EXPECT_EQ(sched(Scheduler::cur_rdp), frame(1));
  // Both parts are outstanding. Each completion ends one of them, and the state is 0 after the
  // second.
  EXPECT_EQ(state(frame(1)), game::kernel::kTaskStateRsp | game::kernel::kTaskStateRdp);

  sp_done();
  EXPECT_EQ(count(queue(kMainQueue)), 1u) << "frame_done as soon as the RSP has finished";
  // The first word of the main queue's buffer, and so the first message posted to it.
  EXPECT_EQ(g.u32(GuestThreads::kBufferBase + 0x100 * kMainQueue), frame(1) + FrameRecord::done_msg);
  EXPECT_EQ(parities(), std::vector<uint32_t>{1}) << "the frame was built in the parity-1 list";
  EXPECT_EQ(sched(Scheduler::cur_rsp), 0u);
  EXPECT_EQ(sched(Scheduler::cur_rdp), frame(1));
  EXPECT_EQ(history(), (std::vector<uint32_t>{5, 6, 7, 8})) << "pacing waits for the RDP";

  dp_done();
  // The time is retraces_since_swap plus one, 1 + 1 = 2. It moves 5, 6 and 7 back one place and
  // drops 8.
  EXPECT_EQ(history(), (std::vector<uint32_t>{2, 5, 6, 7}));
  EXPECT_EQ(swaps(), std::vector<uint32_t>{kFb[1]});
  EXPECT_EQ(w::swapped_fb.get(g), kFb[1]);
  EXPECT_EQ(w::swap_pending.get(g), 1u);
  EXPECT_EQ(sched(Scheduler::cur_rdp), 0u);
  EXPECT_EQ(state(frame(1)), 0u);
}

TEST_F(SchedulerTest, FinishedFrameIsSwappedAtOnceOnlyWhenDueAndNothingWaits) {
  struct Case {
    const char* name;
    uint32_t retraces_since_swap, pending_frames, swap_pending;
    bool swapped;
  };
  // Each frame asks for two retraces. A count of 1 means the picture has been shown for 1 + 1 = 2
  // and the swap is due; a count of 0 gives 1, which is too few. The last two cases have a count
  // of 5, so only the waiting frame or the pending swap can hold them back.
  const Case cases[] = {
      {"shown long enough", 1, 0, 0, true},
      {"shown for one retrace less than the frame's", 0, 0, 0, false},
      {"earlier frames still wait", 5, 1, 0, false},
      {"the last swap has not reached the screen", 5, 0, 1, false},
  };
  uint32_t i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Alternates between frames 1 and 2, so consecutive cases draw into different buffers.
    const uint32_t f = 1 + (i++ % 2);
    w::retraces_since_swap.set(g, c.retraces_since_swap);
    w::pending_frames.set(g, c.pending_frames);
    w::swap_pending.set(g, c.swap_pending);
    // Puts the write position at a known slot: a frame that has to wait lands in slot 1 and moves
    // the position to 2.
    w::ring_write.set(g, 1);
    // The recorded swaps add up over the cases, so each case checks only the difference.
    const size_t swaps_before = swaps().size();
    prepare_frame(f, 2);
    submit(frame(f));
    sp_done();
    dp_done();
    EXPECT_EQ(swaps().size() - swaps_before, c.swapped ? 1u : 0u);
    EXPECT_EQ(w::pending_frames.get(g), c.pending_frames + (c.swapped ? 0 : 1));
    if (!c.swapped) {
      EXPECT_EQ(ring(1), frame(f));
      EXPECT_EQ(w::ring_write.get(g), 2u);
    }
    // No retrace runs in this test to clear the word, so it is cleared by hand before the next
    // case.
    w::swapped_fb.set(g, 0);
  }
}

TEST_F(SchedulerTest, FrameFinishingEarlyWaitsInTheRingUntilTheFirstRetraceAllowed) {
  w::shown_fb.set(g, kFb[0]);
  // The frame asks for three retraces while the count starts at 0, so on completion 0 + 1 is less
  // than 3 and it goes into the ring.
  prepare_frame(1, 3);
  submit(frame(1));
  sp_done();
  dp_done();
  ASSERT_TRUE(swaps().empty());
  ASSERT_EQ(w::pending_frames.get(g), 1u);
  EXPECT_EQ(ring(0), frame(1));

  retrace();  // the frame on screen has now been shown for two retraces, counting this one
  EXPECT_TRUE(swaps().empty());
  // The count is now 2, and 2 + 1 reaches the three retraces the frame asked for.
  retrace();
  EXPECT_EQ(swaps(), std::vector<uint32_t>{kFb[1]});
  EXPECT_EQ(w::pending_frames.get(g), 0u);
  EXPECT_EQ(w::ring_read.get(g), 1u);
  EXPECT_EQ(w::swapped_fb.get(g), kFb[1]);
  // A swap takes effect one retrace later: only now does the buffer count as shown, and the count
  // for the new picture starts at 0.
  retrace();
  EXPECT_EQ(w::shown_fb.get(g), kFb[1]);
  EXPECT_EQ(w::retraces_since_swap.get(g), 0u);
  EXPECT_EQ(w::swapped_fb.get(g), 0u);
}

TEST_F(SchedulerTest, SecondFrameWithinOneRetraceGoesToTheRing) {
  w::shown_fb.set(g, kFb[0]);
  // Far more than the two retraces asked for, so the first frame is swapped as soon as it
  // finishes. The second then waits because that swap is still pending.
  w::retraces_since_swap.set(g, 10);
  prepare_frame(1, 2);
  prepare_frame(2, 2);
  submit(frame(1));
  submit(frame(2));
  sp_done();
  dp_done();
  EXPECT_EQ(started_tasks(), (std::vector<uint32_t>{frame(1), frame(2)})) << "the second starts as the first ends";
  sp_done();
  dp_done();
  EXPECT_EQ(swaps(), std::vector<uint32_t>{kFb[1]});
  EXPECT_EQ(w::pending_frames.get(g), 1u);
  EXPECT_EQ(ring(0), frame(2));

  retrace();  // the first reaches the screen
  EXPECT_EQ(w::shown_fb.get(g), kFb[1]);
  EXPECT_EQ(swaps().size(), 1u) << "the second waits its two retraces";
  // The first frame reached the screen with a count of 0. This retrace makes it 1, and 1 + 1 meets
  // the second frame's two retraces.
  retrace();
  EXPECT_EQ(swaps(), (std::vector<uint32_t>{kFb[1], kFb[2]}));
}

TEST_F(SchedulerTest, AudioTaskArrivingWhileGraphicsRunsTakesTheRspAtThatCompletion) {
  prepare_frame(1, 2);
  prepare_frame(2, 2);
  prepare_audio(queue(kAudioQueue));
  w::retraces_since_swap.set(g, 10);
  submit(frame(1));
  submit(frame(2));
  // The RSP is busy with frame 1, so the scheduler can only ask that task to yield and note that
  // audio is pending.
  submit(kAudioTask);
  EXPECT_EQ(state(frame(1)) & game::kernel::kTaskStateYieldAsked, game::kernel::kTaskStateYieldAsked);
  EXPECT_EQ(yield_requests(), 1);
  EXPECT_EQ(started_tasks(), std::vector<uint32_t>{frame(1)});

  sp_done();  // the console never lets a task yield here: a normal completion
  EXPECT_EQ(count(queue(kMainQueue)), 1u);
  // Audio was submitted last but goes ahead of frame 2, which is still queued.
  EXPECT_EQ(started_tasks(), (std::vector<uint32_t>{frame(1), kAudioTask}));
  EXPECT_EQ(sched(Scheduler::audio_pending), 0u);

  sp_done();  // the audio task
  EXPECT_EQ(count(queue(kAudioQueue)), 1u);
  EXPECT_EQ(g.u32(GuestThreads::kBufferBase + 0x100 * kAudioQueue), kAudioDoneMsg);
  EXPECT_EQ(started_tasks().size(), 2u) << "the next frame needs the RDP too";

  // Frame 1 still held the RDP. With this completion both units are free and frame 2 can start.
  dp_done();
  EXPECT_EQ(started_tasks(), (std::vector<uint32_t>{frame(1), kAudioTask, frame(2)}));
}

TEST_F(SchedulerTest, FrameWhoseBufferIsOnScreenWaitsForASwap) {
  // Frame 1 draws into this buffer, so starting it now would draw over the picture being shown.
  w::shown_fb.set(g, kFb[1]);
  w::retraces_since_swap.set(g, 10);
  prepare_frame(2, 2);
  prepare_frame(1, 2);
  submit(frame(2));
  sp_done();
  dp_done();  // swapped in: shown from the next retrace
  submit(frame(1));
  EXPECT_EQ(started_tasks(), std::vector<uint32_t>{frame(2)});
  EXPECT_EQ(sched(Scheduler::gfx_head), frame(1));
  // Brings frame 2's buffer to the screen, which releases kFb[1], and the waiting frame starts in
  // the same retrace.
  retrace();
  EXPECT_EQ(started_tasks(), (std::vector<uint32_t>{frame(2), frame(1)}));
}

TEST_F(SchedulerTest, WorkerBoostLastsTwoRetracesAndASecondFrameDoesNotRestartIt) {
  const uint32_t worker = game::kernel::WorkerRecord::base + game::kernel::WorkerRecord::thread;
  using Calls = std::vector<std::pair<uint32_t, int32_t>>;
  // Frame 1 is completed in the first retrace(), so both units are free when frame 2 is submitted.
  m_delay = 0;
  prepare_frame(1, 2);
  prepare_frame(2, 2);
  submit(frame(1));
  // The count goes from 2 to 1 to 0 over two retraces. Frame 2 starts while it is 1 and leaves it
  // there; at 0 the worker gets its normal priority back, once.
  EXPECT_EQ(w::worker_boost.get(g), 2u);
  EXPECT_EQ(priorities(), (Calls{{worker, kWorkerRaisedPriority}}));
  retrace();
  EXPECT_EQ(w::worker_boost.get(g), 1u);
  submit(frame(2));
  EXPECT_EQ(w::worker_boost.get(g), 1u);
  EXPECT_EQ(priorities().size(), 1u);
  retrace();
  EXPECT_EQ(w::worker_boost.get(g), 0u);
  EXPECT_EQ(priorities(), (Calls{{worker, kWorkerRaisedPriority}, {worker, kWorkerPriority}}));
  retrace();
  EXPECT_EQ(priorities().size(), 2u);
}

TEST_F(SchedulerTest, TasksRunOneAfterAnotherWithTheRenderersDelay) {
  m_delay = 3;
  w::retraces_since_swap.set(g, 10);
  // All three frames are submitted before any retrace, so two of them wait while the first runs.
  for (uint32_t i = 0; i < 3; i++) {
    prepare_frame(i, 2);
    submit(frame(i));
  }
  // The frames start at ticks 0, 3 and 6 and the last completes at 9, so ten retraces cover them
  // all.
  for (int i = 0; i < 10; i++) retrace();
  const std::vector<Started> s = started();
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[1].tick - s[0].tick, 3);
  EXPECT_EQ(s[2].tick - s[1].tick, 3);
  EXPECT_EQ(count(queue(kMainQueue)), 3u);
  EXPECT_EQ(w::frame_time_history[0].get(g), 3u) << "each frame took the renderer's three retraces";
  EXPECT_EQ(input_services(), 10) << "the controller service once per retrace";
}

TEST_F(SchedulerTest, SchedulerTakesTheRdpOrRspPartByTaskKind) {
  struct Case {
    const char* name;
    uint32_t flags, state, avail;
    bool audio_waits;
    uint32_t rsp, rdp;  // 1: the graphics task, 2: the audio task
    uint32_t left;
    bool leaves_list;
  };
  // In avail and in the result, 2 stands for the RSP and 1 for the RDP; the result is what remains
  // after the picks. Kind 2 with avail 3 takes the RSP, leaves 1 and stays listed for its RDP
  // part. In the audio case the audio task takes the RSP, and the 1 that remains is not enough for
  // a kind 3 frame.
  const Case cases[] = {
      {"kind 3 with both units free", 0x23, 3, 3, false, 1, 1, 0, true},
      {"kind 3 while the RDP is busy", 0x23, 3, 2, false, 0, 0, 2, false},
      {"kind 3 that has yielded", 0x23, 0x21, 2, false, 1, 1, 0, true},
      {"kind 2 runs its RSP part first", 0x22, 3, 3, false, 1, 0, 1, false},
      {"kind 2 then its RDP part", 0x22, 1, 1, false, 0, 1, 0, true},
      {"kind 5 never starts", 0x25, 3, 3, false, 0, 0, 3, false},
      {"audio first; the frame then needs both units", 0x23, 3, 3, true, 2, 0, 1, false},
      {"a task that may go ahead of audio", 0x33, 3, 2, true, 1, 0, 0, false},
  };
  const uint32_t task = frame(1);
  // Two words for the picks, RSP first and RDP second. They are zeroed before each call, so 0
  // means that the unit got no task.
  const uint32_t out = rttest::RuntimeTest::kDataBase;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.write(task, SchedTask::flags, c.flags);
    g.write(task, SchedTask::state, c.state);
    g.write(task, SchedTask::next, 0);
    g.write(task, SchedTask::framebuffer, kFb[1]);
    // Builds a list of one task by hand, with head and tail the same and no next, because the call
    // may have unlinked it in the previous case.
    g.write(kSched, Scheduler::gfx_head, task);
    g.write(kSched, Scheduler::gfx_tail, task);
    g.write(kSched, Scheduler::audio_head, c.audio_waits ? kAudioTask : 0);
    g.write(kSched, Scheduler::audio_tail, c.audio_waits ? kAudioTask : 0);
    g.write(kSched, Scheduler::audio_pending, c.audio_waits ? 1 : 0);
    g.write(kAudioTask, SchedTask::next, 0);
    g.write_u32(out, 0);
    g.write_u32(out + 4, 0);
    // Called directly, so the test sees the choice alone: it picks tasks and updates the lists,
    // and the units' own words are not involved.
    const uint32_t left = call_guest<uint32_t>(g, sym::sched_schedule, kSched, out, out + 4, c.avail);
    auto pick = [&](uint32_t which) { return which == 1 ? task : which == 2 ? kAudioTask : 0u; };
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(g.u32(out), pick(c.rsp));
    EXPECT_EQ(g.u32(out + 4), pick(c.rdp));
    EXPECT_EQ(sched(Scheduler::gfx_head), c.leaves_list ? 0u : task);
  }
  // The scheduler's own thread works on the same lists, so the tasks the cases left there are
  // taken out.
  g.write(kSched, Scheduler::gfx_head, 0);
  g.write(kSched, Scheduler::audio_head, 0);
  g.write(kSched, Scheduler::audio_pending, 0);
}

TEST_F(SchedulerTest, RetraceAndResetNoticesReachEveryClientAndAFullQueueOnlyMissesThem) {
  // One slot more than the retrace notices leave to the done messages.
  make_queue(kSecondClientQueue, game::kernel::kFrameRecordCount + 1);
  call_guest(g, sym::sched_add_client, kSched, kClients[1], queue(kSecondClientQueue));
  retrace();
  // The second client has no slot left for this notice. It is dropped for that client alone, and
  // the first one still gets it.
  retrace();
  EXPECT_EQ(count(queue(kClientQueue)), 2u);
  EXPECT_EQ(count(queue(kSecondClientQueue)), 1u) << "its one slot for notices is full";
  // The console's reset event: the runtime never posts it, so it comes in by hand.
  inject(game::kernel::kSchedPreReset);
  ASSERT_EQ(count(queue(kClientQueue)), 3u);
  // Offset 8 is the third message, after the two retrace notices.
  EXPECT_EQ(g.u32(GuestThreads::kBufferBase + 0x100 * kClientQueue + 8), kSched + Scheduler::reset_msg);
  EXPECT_EQ(g.read(kSched + Scheduler::reset_msg, game::kernel::MessageRecord::type), game::kernel::kMsgReset);
  EXPECT_EQ(g.read(kSched + Scheduler::retrace_msg, game::kernel::MessageRecord::type), game::kernel::kMsgRetrace);

  call_guest(g, sym::sched_remove_client, kSched, kClients[0]);
  // A value that is no known event reaches no client and leaves the retrace count alone.
  inject(12345);  // ignored
  retrace();
  EXPECT_EQ(count(queue(kClientQueue)), 3u) << "removed";
  // Two retraces before the removal and one after it; the reset and the unknown message do not
  // count.
  EXPECT_EQ(sched(Scheduler::retrace_count), 3u);
}

// A game that falls behind the retraces (a starved host) fills its queue with
// notices; the frames' done messages must still get in, or each one lost
// takes a frame slot with it and the game stops drawing for good.
TEST_F(SchedulerTest, RetraceNoticesLeaveTheLastSlotsToTheFramesDoneMessages) {
  constexpr uint32_t kCapacity = 16;
  // The main queue now receives retrace notices as well as the done messages, so the two compete
  // for its slots.
  call_guest(g, sym::sched_add_client, kSched, kClients[1], queue(kMainQueue));
  // More retraces than the queue has slots, so the notices reach their limit and the rest are
  // dropped.
  for (int i = 0; i < 20; i++) retrace();
  EXPECT_EQ(count(queue(kMainQueue)), kCapacity - game::kernel::kFrameRecordCount);
  for (uint32_t i = 0; i < game::kernel::kFrameRecordCount; i++) {
    SCOPED_TRACE(i);
    prepare_frame(i, 2);
    // Makes each frame due on completion, as 1 + 1 meets its two retraces, so none is left in the
    // ring to hold up the next.
    w::retraces_since_swap.set(g, 1);
    submit(frame(i));
    ASSERT_EQ(sched(Scheduler::cur_rsp), frame(i));
    sp_done();
    dp_done();
    retrace();
    retrace();
    // Each frame adds exactly one message, although two more retraces have passed: the notices did
    // not take the reserved slots.
    ASSERT_EQ(count(queue(kMainQueue)), kCapacity - game::kernel::kFrameRecordCount + 1 + i);
    const uint32_t q = queue(kMainQueue);
    // The buffer is circular, so the newest message is count - 1 slots after the first, wrapped at
    // the capacity. With first at 0 and 14 messages it is in slot 13.
    const uint32_t newest = (g.read(q, guest::os::MessageQueue::first) + count(q) - 1) % kCapacity;
    EXPECT_EQ(g.u32(g.read(q, guest::os::MessageQueue::buffer) + 4 * newest), frame(i) + FrameRecord::done_msg);
  }
}

using SchedulerDeathTest = SchedulerTest;

TEST_F(SchedulerDeathTest, FinishedGraphicsTaskWithoutItsFrameRecordStopsTheGame) {
  // Guest threads are running in the fixture, and a plain fork would carry over only the calling
  // thread. This style starts the test binary again for the child and runs the test there up to
  // the statement.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    guest::Field<uint32_t> unit;
    uint32_t handler;
  };
  const Case cases[] = {{"RSP done", Scheduler::cur_rsp, sym::sched_handle_rsp_done},
                        {"RDP done", Scheduler::cur_rdp, sym::sched_handle_dp_done}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prepare_frame(1, 2);
    // None of the frame records has this buffer, so the handler's search for the frame's record
    // finds nothing.
    g.write(frame(1), FrameRecord::task_framebuffer, 0x80123450);
    g.write(frame(1), SchedTask::state, 3);
    // Puts the task on the unit by hand, so that the handler can be called directly without a
    // submission.
    g.write(kSched, c.unit, frame(1));
    EXPECT_EXIT(call_guest(g, c.handler, kSched), testing::ExitedWithCode(1),
                "Internal error: no frame record draws into frame buffer 0x80123450");
    // The handler ran in the child process only, so this process still has the task on the unit
    // and must clear it for the next case.
    g.write(kSched, c.unit, 0);
  }
}

// A retrace notice that finds no room is dropped, but an audio task's done message must arrive, so
// a full queue ends the program here.
TEST_F(SchedulerDeathTest, AudioDoneMessageThatCannotBePostedStopsTheGame) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const uint32_t full = make_queue(5, 1);
  // Takes the queue's only slot, which leaves no room for the done message.
  rttest::send(g, full, 1, false);
  prepare_audio(full);
  g.write(kAudioTask, SchedTask::state, game::kernel::kTaskStateRsp);
  g.write(kSched, Scheduler::cur_rsp, kAudioTask);
  EXPECT_EXIT(call_guest(g, sym::sched_handle_rsp_done, kSched), testing::ExitedWithCode(1),
              "Internal error: the done message of an audio task could not be posted because its queue is full\\.");
  // The child's exit changed nothing here, so the audio task is taken off the RSP before the
  // fixture is torn down.
  g.write(kSched, Scheduler::cur_rsp, 0);
}

}  // namespace
