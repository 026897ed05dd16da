// The pak's hooks as the game calls them, and a pak file that survives the
// process being killed in the middle of a stream of writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>

#include "lib/guest/guest.h"
#include "lib/guest/mem.h"
#include "tests/tf_os/pak_faults.h"
#include "lib/runtime/runtime.h"
#include "tests/support/temp_folder.h"
#include "tests/support/guest_test.h"
#include "src/tf_os/controller_pak.h"
#include "src/tf_os/os_state.h"
#include "src/tf_os/pak_block_io.h"
#include "tests/shared/test_port.h"
#include "game/kernel/controllers.h"
#include "lib/runtime/instance.h"

namespace {

using tftest::PakFaults;
using tftest::read_file;
using tftest::TempFolder;

// Checks the pak from three sides: hooks called with guest registers, the file left behind by a
// killed writer, and the lock callbacks that start-up installs. Hook calls go to the pak stored in
// the Port's os state, so it must be in place first, and their effect is read both from the file
// on disk and back through guest memory. The kill test forks a child that writes until SIGKILL,
// with a pipe counting its finished writes; the parent then inspects the raw file and loads it in
// a new pak.
constexpr uint32_t kBuffer = 0x80100000;

TEST(PakHooks, TakeTheirArgumentsFromTheRegistersAndTheBytesInGuestOrder) {
  TempFolder dir;
  // The hooks use the pak of the process's Port.
  tftest::TestPort tp;
  tp.port.os.make().pak = std::make_unique<tf::ControllerPak>(tf::pak_config_from_environment(dir.path()));
  uint8_t* rdram = tftest::fresh_guest_memory();
  recomp_context ctx = tftest::make_context();
  guest::Guest g(rdram, &ctx);
  uint8_t bytes[32];
  for (int i = 0; i < 32; i++) bytes[i] = static_cast<uint8_t>(0xA0 + i);
  gmem::copy_from_host(rdram, kBuffer, bytes, 32);

  // Presets v0 to 0xDEAD, so a hook that forgets to set its result can't pass for 0 (done) or 1
  // (refused).
  auto call = [&](void (*hook)(uint8_t*, recomp_context*), uint32_t channel, uint32_t block, uint32_t buffer) {
    g.set_gpr(reg::a0, 0x800E0000);  // the message queue, not used
    g.set_gpr(reg::a1, channel);
    g.set_gpr(reg::a2, block);
    g.set_gpr(reg::a3, buffer);
    g.set_v0(0xDEAD);
    hook(rdram, &ctx);
    return g.v0();
  };
  EXPECT_EQ(call(tf::pak_probe_hook, 0, 0, 0), 0u);
  EXPECT_EQ(call(tf::pak_probe_hook, 2, 0, 0), 1u);
  // 0x10005 cut to 16 bits is block 5, so the bytes land at file offset 5 * 32 = 160.
  EXPECT_EQ(call(tf::pak_write_block, 0, 0x10005, kBuffer), 0u) << "the block number is 16 bits";
  std::string disk = read_file(dir / tf::kPakFileName);
  ASSERT_EQ(disk.size(), tf::kPakSize);
  EXPECT_EQ(disk.substr(5 * 32, 32), std::string(bytes, bytes + 32)) << "file order is the guest's byte order";

  // Clears the target first, so the comparison below can succeed only through bytes the read
  // delivered.
  gmem::fill(rdram, kBuffer + 0x40, 0, 32);
  EXPECT_EQ(call(tf::pak_read_block, 0, 5, kBuffer + 0x40), 0u);
  uint8_t back[32];
  gmem::copy_to_host(rdram, back, kBuffer + 0x40, 32);
  EXPECT_EQ(std::memcmp(back, bytes, 32), 0);
  EXPECT_EQ(call(tf::pak_read_block, 3, 5, kBuffer + 0x80), 1u);
  EXPECT_EQ(call(tf::pak_write_block, 1, 5, kBuffer), 1u);
}

// The child writes blocks without end, every fifth one through a whole-file
// rewrite, and reports each write on the pipe until it is killed.
[[noreturn]] void write_without_end(const std::filesystem::path& folder, int report) {
  tf::ControllerPak pak(tf::PakConfig{folder, false, {}}, tftest::faulty_pak_ops());
  for (uint32_t n = 0;; n++) {
    PakFaults::get().open_for_update = n % 5 == 4 ? EACCES : 0;
    uint8_t data[32];
    // Bytes 1 to 31 share one value, which makes a mix of two writes visible. A block comes up
    // again 1024 writes later, when the value has moved on by 1024 % 251 = 20, so old and new
    // contents differ.
    std::memset(data, static_cast<int>(n % 251), sizeof data);
    data[0] = 0x5A;  // marks a written block
    // 37 is odd, so n * 37 % 1024 visits all 1024 block numbers before repeating one. _exit leaves
    // without running the exit handlers the child inherited from the test process.
    if (pak.write_block(0, static_cast<uint16_t>(n * 37 % 1024), data) != tf::kPakDone) _exit(2);
    char c = 'w';
    // Reported after write_block has returned, so the parent counts finished writes.
    if (write(report, &c, 1) != 1) _exit(3);
  }
}

TEST(PakCrash, AKillInTheMiddleOfWritesNeverLeavesAPakThatFailsToLoad) {
  for (int kill_after : {1, 40, 173, 420}) {
    TempFolder dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      write_without_end(dir.path(), fds[1]);
    }
    // The parent must drop its copy of the write end. Otherwise its read would block forever if
    // the child died early, instead of returning 0 and failing the assertion.
    close(fds[1]);
    char c;
    for (int i = 0; i < kill_after; i++) ASSERT_EQ(::read(fds[0], &c, 1), 1) << "the child stopped writing";
    // The child doesn't wait for the parent, so the signal may land at any point of a later write.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    // Proves that the signal ended the child, not its own exit with code 2 or 3.
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string disk = read_file(dir / tf::kPakFileName);
    ASSERT_EQ(disk.size(), tf::kPakSize) << "after " << kill_after << " writes";
    std::string fresh(tf::pak_default_image().begin(), tf::pak_default_image().end());
    for (size_t b = 0; b < tf::kPakBlocks; b++) {
      std::string block = disk.substr(b * 32, 32);
      // A whole written block is 0x5A followed by 31 equal bytes. Anything else must match the
      // default image, or the block holds parts of two states.
      bool written = block[0] == 0x5A && block.find_first_not_of(block[1], 1) == std::string::npos;
      EXPECT_TRUE(written || block == fresh.substr(b * 32, 32)) << "block " << b << " is torn";
    }
    ::testing::internal::CaptureStderr();
    // Loads with the real file calls, without the injected faults.
    tf::ControllerPak pak(tf::PakConfig{dir.path(), false, {}});
    uint8_t out[32];
    EXPECT_EQ(pak.read_block(0, 0, out), tf::kPakDone);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "loaded as it is";
    for (const std::string& name : tftest::folder_entries(dir.path()))
      EXPECT_EQ(name.find(".bad-"), std::string::npos) << name;
  }
}

// The game holds its controller lock for each whole pak operation: start-up
// puts the process pak's operation brackets on that lock's queue.
TEST(PakHooks, StartUpBracketsThePaksOperationsWithTheControllerLock) {
  tftest::TempFolder dir;
  tftest::TestPort tp;
  tf::install_pak_block_io(tp.port.os.make(), dir.path());
  rt::Runtime::LockQueueHooks hooks = rt::Runtime::current().lock_queue_hooks_for(game::kernel::input::kLockQueue);
  EXPECT_EQ(hooks.taken, &tf::pak_lock_taken);
  EXPECT_EQ(hooks.given, &tf::pak_lock_given);
  // These hooks are process-wide and would outlive this test's Port, so both are taken out again.
  rt::set_lock_queue_hooks(0, nullptr, nullptr);
  game::frontend::set_pak_block_io(nullptr);
}

}  // namespace
