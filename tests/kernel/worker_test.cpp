// The worker thread on the runtime stand-in: queued jobs in order, the full
// job queue, synchronous jobs ahead of queued ones, and the flush.
#include <gtest/gtest.h>

#include "game/kernel/sym.h"
#include "game/kernel/worker.h"
#include "game/records/kernel/kernel_words.h"
#include "tests/kernel/support/service_fixture.h"

namespace {

using game::guest::call_guest;
using guest::Guest;
using game::kernel::WorkerJob;
using game::kernel::WorkerRecord;
using kerneltest::hex;

constexpr uint32_t kRec = WorkerRecord::base;
constexpr uint32_t kJobFn = 0x00211000;  // the jobs' function: a fake
constexpr uint32_t kJobs = 0x80400000;   // job records, 0x40 apart
constexpr int kPoster = 1;

// Runs the real worker thread with one faked job function that logs its arguments and the worker's
// priority, so the tests can read order and priority from the log.
class WorkerTest : public rttest::RuntimeTest {
 protected:
  kerneltest::ServiceBench service{g, fakes};
  void SetUp() override {
    RuntimeTest::SetUp();
    service.set_up(*runtime);
    // A recognisable value, which the worker is expected to copy into job_frame.
    game::kernel::words::frame_counter.set(g, 1234);
    fake(kJobFn, [this](Guest& tg) {
      service.hooks.note("job " + hex(tg.a0()) + " " + hex(tg.a1()));
      // Read while the job runs, since a flush puts the priority back before the test could look
      // at it.
      job_priorities.push_back(worker_priority());
    });
    call_guest(g, sym::worker_start, kRec, 3);
    // Lets the new worker reach its wait on an empty queue before any test posts.
    settle();
  }
  static uint32_t job(uint32_t i) { return kJobs + 0x40 * i; }
  // A job whose argument is its number.
  void make_job(uint32_t i) {
    g.write(job(i), WorkerJob::fn, kJobFn);
    g.write(job(i), WorkerJob::arg, i);
  }
  // The line the faked function logs for a job: its argument, then its record's address. Job 2
  // gives "job 2 80400080".
  std::string ran(uint32_t i) { return "job " + hex(i) + " " + hex(job(i)); }
  int32_t worker_priority() { return g.s32(kRec + guest::os::ThreadRecord::priority.off); }
  std::vector<int32_t> job_priorities;  // the worker's priority while each job ran
};

TEST_F(WorkerTest, StartsTheWorkerAtItsNormalPriority) {
  EXPECT_EQ(g.u32(kRec + guest::os::ThreadRecord::id.off), 3u);
  EXPECT_EQ(worker_priority(), kerneltest::ServiceHooks::kWorkerPriority);
  EXPECT_EQ(count(kRec + WorkerRecord::job_queue), 0u);
}

// The poster runs above the worker, so all 65 posts happen before any job runs.
TEST_F(WorkerTest, PostingToAFullQueueReturnsZeroAndTheQueuedJobsRunInOrder) {
  uint32_t replies = make_queue(0, 64);
  std::vector<int32_t> results;
  threads.run(kPoster, 30, [&](Guest& tg) {
    // One post more than the queue's 64 places: the first 64 return 1 and the last, job 64,
    // returns 0.
    for (uint32_t i = 0; i <= 64; i++) {
      make_job(i);
      results.push_back(call_guest<int32_t>(tg, sym::worker_post, kRec, job(i), replies));
    }
    service.hooks.note("posted");
    // Only 64 replies are awaited, because the refused job never runs and a 65th receive would
    // have nothing to take.
    for (uint32_t i = 0; i < 64; i++)
      service.hooks.note("back " + hex(static_cast<uint32_t>(rttest::receive_value(tg, replies))));
  });
  std::vector<int32_t> expected_results(64, 1);
  expected_results.push_back(0);
  EXPECT_EQ(results, expected_results);
  // Each job comes back as soon as it has run: the poster waits above the worker.
  std::vector<std::string> expected{"posted"};
  for (uint32_t i = 0; i < 64; i++) {
    expected.push_back(ran(i));
    expected.push_back("back " + hex(job(i)));
  }
  EXPECT_EQ(service.hooks.events.lines(), expected);
  EXPECT_EQ(g.u32(job(64) + WorkerJob::reply_queue.off), replies) << "the refused job keeps its reply queue";
  EXPECT_EQ(g.read(kRec, WorkerRecord::job_frame), 1234u);
}

TEST_F(WorkerTest, ASynchronousJobRunsAheadOfQueuedOnes) {
  uint32_t replies = make_queue(0, 8);
  threads.run(kPoster, 30, [&](Guest& tg) {
    for (uint32_t i = 0; i < 3; i++) make_job(i);
    // The poster's priority of 30 keeps the worker, at 15, from starting these two until the
    // synchronous call blocks, so all three jobs are waiting when it picks one.
    call_guest<int32_t>(tg, sym::worker_post, kRec, job(0), replies);
    call_guest<int32_t>(tg, sym::worker_post, kRec, job(1), replies);
    service.hooks.note("sync result " + hex(call_guest<uint32_t>(tg, sym::worker_run_sync, kRec, job(2))));
    // The synchronous job sends nothing to this queue; the two receives give the worker time to
    // run the queued jobs.
    rttest::receive_value(tg, replies);
    rttest::receive_value(tg, replies);
  });
  EXPECT_EQ(service.hooks.events.lines(), (std::vector<std::string>{ran(2), "sync result 1", ran(0), ran(1)}));
}

TEST_F(WorkerTest, FlushRaisesTheWorkerUntilTheQueueIsEmpty) {
  struct Case {
    const char* name;
    uint32_t jobs;
  };
  const Case kCases[] = {{"three jobs waiting", 3}, {"nothing waiting", 0}};
  // Counts up so that each case gets its own thread and reply queue, and replies left by one case
  // cannot reach the next.
  int id = kPoster;
  for (const Case& c : kCases) {
    service.hooks.events.clear();
    job_priorities.clear();
    uint32_t replies = make_queue(id, 8);
    threads.run(id++, 30, [&](Guest& tg) {
      for (uint32_t i = 0; i < c.jobs; i++) {
        make_job(i);
        call_guest<int32_t>(tg, sym::worker_post, kRec, job(i), replies);
      }
      // The raised priority of 60 is above the poster's 30, so the waiting jobs are run before the
      // poster can log "flushed".
      call_guest(tg, sym::worker_flush, kRec);
      service.hooks.note("flushed");
    });
    std::vector<std::string> expected;
    for (uint32_t i = 0; i < c.jobs; i++) expected.push_back(ran(i));
    expected.push_back("flushed");
    EXPECT_EQ(service.hooks.events.lines(), expected) << c.name;
    // Each job must have seen the raised priority; with no jobs both lists are empty.
    EXPECT_EQ(job_priorities, std::vector<int32_t>(c.jobs, kerneltest::ServiceHooks::kWorkerRaisedPriority)) << c.name;
    EXPECT_EQ(worker_priority(), kerneltest::ServiceHooks::kWorkerPriority) << c.name << ": back to normal";
    // The replies were never received, so the queue's count shows that each job still answered
    // during the flush.
    EXPECT_EQ(count(replies), c.jobs) << c.name;
  }
}

}  // namespace
