// The port's hook at the start of every thread the runtime makes: the service
// threads and each guest thread run it on themselves, before their work.
#include <pthread.h>

#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "tests/runtime/runtime_fixture.h"

namespace {

std::mutex g_names_mutex;
std::set<std::string> g_names;  // threads that ran the hook

void note_thread() {
  char name[16] = "";
  pthread_getname_np(pthread_self(), name, sizeof name);
  std::lock_guard lk(g_names_mutex);
  g_names.insert(name);
}

class ThreadStartTest : public rttest::RuntimeTest {
 protected:
  void SetUp() override {
    {
      std::lock_guard lk(g_names_mutex);
      g_names.clear();
    }
    rt::set_thread_start_hook(note_thread);
    RuntimeTest::SetUp();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    rt::set_thread_start_hook(nullptr);
  }
};

TEST_F(ThreadStartTest, ServiceThreadsAndGuestThreadsRunTheHook) {
  bool ran = false;
  spawn(3, 10, [&](guest::Guest&) { ran = true; });
  settle();
  EXPECT_TRUE(ran);
  // A service thread may be made but not yet running when all is quiet.
  const std::set<std::string> expected{"Gfx Thread", "SP Task Thread", "Game Thread 3"};
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::unique_lock lk(g_names_mutex);
  while (g_names != expected && std::chrono::steady_clock::now() < until) {
    lk.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lk.lock();
  }
  EXPECT_EQ(g_names, expected);
}

}  // namespace
