// Notes saved through the port's pak over a temporary folder: what a restart
// reads back, and what a failed block write at each point of a save leaves.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "game/frontend/savegame.h"
#include "src/host/temp_names.h"
#include "src/tf_os/pak_block_io.h"
#include "tests/frontend/support/pak_fixture.h"
#include "tests/math/support/data_image.h"
#include "tests/support/temp_folder.h"
#include "tests/tf_os/pak_faults.h"

namespace {

namespace fe = game::frontend;
using S = fe::SaveScreenState;
using tftest::PakTest;

constexpr uint32_t kDest = 0x80302000;

// Counts the pak writes the port passes on to its file.
class CountingIo final : public game::frontend::PakBlockIo {
 public:
  explicit CountingIo(tf::ControllerPak& pak) : m_io(pak) {}
  int32_t probe(guest::Guest& g, uint32_t q, uint32_t c) override { return m_io.probe(g, q, c); }
  int32_t read_block(guest::Guest& g, uint32_t q, uint32_t c, uint16_t b, uint32_t buf) override {
    return m_io.read_block(g, q, c, b, buf);
  }
  int32_t write_block(guest::Guest& g, uint32_t q, uint32_t c, uint16_t b, uint32_t src, uint32_t f) override {
    if (b < tf::kPakBlocks) writes++;
    return m_io.write_block(g, q, c, b, src, f);
  }
  uint32_t writes = 0;

 private:
  tf::ControllerPakBlockIo m_io;
};

class PortPakSave : public PakTest {
 protected:
  void SetUp() override {
    PakTest::SetUp();
    tftest::PakFaults::reset();
    mathtest::write_print_tables(g);
    g.copy_from_host(fe::save_data::kSaveName, "TUMBLE", 7);
    for (int i = 0; i < 26; i++) g.write_u8(fe::save_data::kCodeTable + 26 + i, static_cast<uint8_t>('A' + i));
    // Records whose mixes of blocks fail the check byte: only block 0 changes
    // the XOR of the data; every other block differs by two equal flips.
    for (uint32_t i = 0; i < fe::SaveRecord::size; i++) earlier.push_back(static_cast<uint8_t>(i * 13 + 5));
    later = earlier;
    later[0] ^= 1;
    for (uint32_t j = 1; 32 * j + 1 < fe::SaveRecord::size; j++) later[32 * j] ^= 0x10, later[32 * j + 1] ^= 0x10;
  }
  void TearDown() override {
    tftest::PakFaults::reset();
    PakTest::TearDown();
  }
  std::unique_ptr<tf::ControllerPak> make(tf::PakFailSetting fail = {}) {
    return std::make_unique<tf::ControllerPak>(tf::PakConfig{dir, false, fail}, tftest::faulty_pak_ops());
  }
  int32_t open_through(game::frontend::PakBlockIo& io) {
    game::frontend::set_pak_block_io(&io);
    fe::save_pak_result.set(g, 0);
    return fe::pak_init(g, 0x800E6CF8, S::base + S::pak, 0);
  }
  int32_t list() { return fe::savegame_read_directory(g, fe::PakNoteList::base, fe::kSaveListBytes); }
  int32_t save(const std::vector<uint8_t>& record) {
    EXPECT_EQ(list(), 16);
    g.copy_from_host(fe::save_buffer, record.data(), record.size());
    return fe::savegame_save(g, fe::save_buffer, 0);
  }
  std::vector<uint8_t> load(int32_t& result) {
    std::vector<uint8_t> out(fe::SaveRecord::size);
    result = fe::savegame_load(g, kDest, 0, static_cast<int32_t>(out.size()));
    g.copy_to_host(out.data(), kDest, out.size());
    return out;
  }
  tftest::Image disk() {
    std::ifstream in(dir / tf::kPakFileName, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tftest::Image image{};
    std::memcpy(image.data(), bytes.data(), std::min(bytes.size(), image.size()));
    return image;
  }
  // Every used data page lies on exactly one entry's chain.
  static void expect_chains_cover_used_pages(const tftest::Image& image, const std::string& what) {
    auto entry = [&](uint32_t p) { return static_cast<uint16_t>(image[256 + 2 * p] << 8 | image[256 + 2 * p + 1]); };
    int on_chains[128] = {};
    for (uint32_t j = 0; j < 16; j++) {
      const uint8_t* e = image.data() + 32 * (24 + j);
      if ((e[0] | e[1] | e[2] | e[3]) == 0 || (e[4] | e[5]) == 0) continue;
      for (uint32_t p = static_cast<uint32_t>(e[6] << 8 | e[7]), n = 0; p >= 5 && p < 128 && n < 128; p = entry(p), n++)
        on_chains[p]++;
    }
    for (uint32_t p = 5; p < 128; p++) EXPECT_EQ(on_chains[p], entry(p) == 3 ? 0 : 1) << what << ", page " << p;
  }

  // The child of the kill test: saves until it is killed, with a byte on
  // done after each save and each deletion. Never returns.
  [[noreturn]] void saving_for_ever(int done) {
    auto pak = make();
    tf::ControllerPakBlockIo io(*pak);
    fake(sym::pad_lock, [&](guest::Guest& fg) {
      pak->begin_operation();
      fg.set_v0(1);
    });
    fake(sym::pad_unlock, [&](guest::Guest&) { pak->end_operation(); });
    if (open_through(io) != 0) _exit(2);
    auto save_note = [&](const std::vector<uint8_t>& record) {
      if (list() != 16) _exit(3);
      g.copy_from_host(fe::save_buffer, record.data(), record.size());
      if (fe::savegame_save(g, fe::save_buffer, 0) != 0) _exit(4);
    };
    auto step_done = [&] {
      if (::write(done, "s", 1) != 1) _exit(5);
    };
    save_note(earlier);
    step_done();
    for (uint32_t n = 1;; n++) {
      if (n % 3 == 0) {
        if (list() != 16 || fe::savegame_delete(g, 0) != 0) _exit(6);
        step_done();
      }
      save_note(n % 2 ? later : earlier);
      step_done();
    }
  }

  tftest::TempFolder folder, dry_folder;
  std::filesystem::path dir = folder.path();
  std::vector<uint8_t> earlier, later;
};

TEST_F(PortPakSave, ANoteReadsBackAfterARestart) {
  auto first = make();
  tf::ControllerPakBlockIo io(*first);
  ASSERT_EQ(open_through(io), 0);
  ASSERT_EQ(save(later), 0);
  EXPECT_EQ(disk(), first->image());
  auto next = make();
  tf::ControllerPakBlockIo io2(*next);
  ASSERT_EQ(open_through(io2), 0);
  ASSERT_EQ(list(), 16);
  int32_t r = 1;
  EXPECT_EQ(load(r), later);
  EXPECT_EQ(r, 0);
}

TEST_F(PortPakSave, AFailedBlockWriteAtAnyPointLeavesAnOpenablePak) {
  for (bool overwrite : {false, true}) {
    // How many writes the opening and the save make without a fault.
    uint32_t opening = 0, saving = 0;
    {
      dir = dry_folder.path() / (overwrite ? "overwrite" : "first");
      std::filesystem::create_directories(dir);
      auto before = make();
      tf::ControllerPakBlockIo io(*before);
      ASSERT_EQ(open_through(io), 0);
      if (overwrite) {
        ASSERT_EQ(save(earlier), 0);
      }
      auto pak = make();
      CountingIo counting(*pak);
      ASSERT_EQ(open_through(counting), 0);
      ASSERT_EQ(list(), 16);
      opening = counting.writes;
      ASSERT_EQ(save(later), 0);
      saving = counting.writes - opening;
      dir = folder.path();
      game::frontend::set_pak_block_io(nullptr);
    }
    ASSERT_GT(saving, 20u);
    int refused = 0;
    for (int32_t stage = 1; stage <= 3; stage++) {
      for (uint32_t n = opening + 1; n <= opening + saving; n++) {
        const std::string what = std::string(overwrite ? "overwrite" : "first save") + ", write " + std::to_string(n) +
                                 ", stage " + std::to_string(stage);
        std::filesystem::remove_all(dir / tf::kPakFileName);
        {
          auto before = make();
          tf::ControllerPakBlockIo io(*before);
          ASSERT_EQ(open_through(io), 0) << what;
          if (overwrite) {
            ASSERT_EQ(save(earlier), 0) << what;
          }
        }
        auto pak = make(tf::PakFailSetting{n, stage});
        tf::ControllerPakBlockIo io(*pak);
        ASSERT_EQ(open_through(io), 0) << what;
        ASSERT_EQ(list(), 16) << what;
        const int32_t saved = save(later);
        EXPECT_TRUE(saved == 0 || saved == -6) << what << ": " << saved;
        if (saved == -6) refused++;
        if (stage == 3) {
          fe::save_pak_result.set(g, 0);
          EXPECT_EQ(save(later), 0) << what;
          EXPECT_EQ(disk(), pak->image()) << what;
        }
        auto restarted = make();
        tf::ControllerPakBlockIo io2(*restarted);
        ASSERT_EQ(open_through(io2), 0) << what;
        expect_chains_cover_used_pages(restarted->image(), what);
        ASSERT_EQ(list(), 16) << what;
        if (fe::savegame_note_check(g, 0) != 0) {
          EXPECT_FALSE(overwrite) << what << ": the earlier note is gone";
          continue;
        }
        int32_t r = 1;
        const std::vector<uint8_t> got = load(r);
        if (r == 0)
          EXPECT_TRUE(got == later || (overwrite && got == earlier)) << what;
        else
          EXPECT_EQ(r, -6) << what;
      }
    }
    // Some failures cannot be retried (the new note's directory entry).
    if (!overwrite) {
      EXPECT_GT(refused, 0);
    }
  }
}

// The game's saves in a child process, one after another, killed at a random
// moment: over the note with the earlier and the later record in turn, and
// now and then the note deleted and made anew. As in the program, each pak
// operation is bracketed by the controller lock, which begins and ends the
// port pak's operation. After any kill the pak opens unrepaired and holds the
// earlier or the later note whole, or (between a delete and the next save)
// none: never a mix. TF_PAK_KILL_RUNS sets the number of kills (default 50).
TEST_F(PortPakSave, AKillAtAnyMomentOfTheGamesSavesLeavesAWholeNote) {
  const char* runs_text = std::getenv("TF_PAK_KILL_RUNS");
  const int runs = runs_text ? std::max(1, std::atoi(runs_text)) : 50;
  std::random_device seed_source;
  const uint32_t seed = seed_source();
  std::mt19937 random(seed);
  int wholes = 0, nones = 0, mid_operation = 0;
  for (int run = 0; run < runs; run++) {
    const std::string what = "run " + std::to_string(run) + " (seed " + std::to_string(seed) + ")";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(done[0]);
      saving_for_ever(done[1]);
    }
    close(done[1]);
    // After the first save, a few more steps, then a moment within the next
    // one: as long as the last step took, so that the kill falls anywhere in
    // a step however fast this machine is.
    using Clock = std::chrono::steady_clock;
    char c;
    bool started = ::read(done[0], &c, 1) == 1;
    Clock::time_point last = Clock::now();
    Clock::duration step{};
    for (uint32_t more = random() % 7; started && more > 0; more--) {
      started = ::read(done[0], &c, 1) == 1;
      step = Clock::now() - last;
      last = Clock::now();
    }
    const auto step_us = std::chrono::duration_cast<std::chrono::microseconds>(step).count();
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(random() % (step_us + 1)));
    kill(child, SIGKILL);
    close(done[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(started) << what << ": the child stopped saving";
    ASSERT_TRUE(WIFSIGNALED(status)) << what;

    // The image aside stays when the kill came inside an operation.
    const std::string aside = host::temp_file_name(tftest::faulty_pak_ops().process_id(), tf::kPakFileName);
    for (const std::string& name : tftest::folder_entries(dir)) {
      EXPECT_TRUE(name == tf::kPakFileName || name == aside) << what << ": " << name;
      if (name == aside) mid_operation++;
    }
    auto restarted = make();
    tf::ControllerPakBlockIo io(*restarted);
    ASSERT_EQ(open_through(io), 0) << what;
    EXPECT_EQ(g.read(S::base + S::pak, fe::PakHandle::status) & 2, 0) << what << ": the check had to clear an entry";
    expect_chains_cover_used_pages(restarted->image(), what);
    ASSERT_EQ(list(), 16) << what;
    if (fe::savegame_note_check(g, 0) != 0) {
      nones++;
      continue;
    }
    int32_t r = 1;
    const std::vector<uint8_t> got = load(r);
    EXPECT_EQ(r, 0) << what << ": the note is torn";
    EXPECT_TRUE(got == earlier || got == later) << what << ": the note is a mix";
    wholes++;
  }
  RecordProperty("whole notes", wholes);
  RecordProperty("between a delete and a save", nones);
  RecordProperty("killed inside an operation", mid_operation);
}

}  // namespace
