// A Controller Pak in memory behind the file system's block seam (a chosen
// block can fail), a handle in guest memory, and fakes of the cycle counter
// and the controller lock that check every pak access happens under the lock.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "game/frontend/pak_block_io.h"
#include "game/frontend/pak_fs.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "src/tf_os/controller_pak.h"
#include "tests/support/guest_test.h"

namespace tftest {

using Image = tf::ControllerPakImage;

class MemoryPak final : public game::frontend::PakBlockIo {
 public:
  Image image = tf::pak_default_image();
  std::map<uint32_t, int32_t> read_fail, write_fail;  // block -> code, every time
  std::map<uint32_t, int> read_fail_times;            // block -> how many reads fail (with read_fail's code)
  std::vector<uint32_t> writes, reads;                // block numbers, in order
  // Bank selection (a write at block 0x400): each bank asked for, in order,
  // also when the write fails; the bank selected at each write of writes.
  std::vector<uint8_t> bank_selects, write_banks;
  uint8_t selected_bank = 0;
  bool present = true;
  const bool* locked = nullptr;  // when set, every access must find it true
  int unlocked_accesses = 0;

  int32_t probe(guest::Guest&, uint32_t, uint32_t) override { return present ? 0 : 1; }
  int32_t read_block(guest::Guest& g, uint32_t, uint32_t, uint16_t block, uint32_t buffer) override {
    note_access();
    reads.push_back(block);
    if (!present) return 1;
    if (auto it = read_fail.find(block); it != read_fail.end()) {
      auto t = read_fail_times.find(block);
      if (t == read_fail_times.end()) return it->second;
      if (t->second > 0) {
        t->second--;
        return it->second;
      }
    }
    uint8_t bytes[32] = {};
    if (block < 1024) std::memcpy(bytes, image.data() + 32u * block, 32);
    g.copy_from_host(buffer, bytes, 32);
    return 0;
  }
  int32_t write_block(guest::Guest& g, uint32_t, uint32_t, uint16_t block, uint32_t source, uint32_t) override {
    note_access();
    if (!present) return 1;
    if (block == game::frontend::kPakBankSelectBlock) bank_selects.push_back(g.u8(source));
    if (auto it = write_fail.find(block); it != write_fail.end()) return it->second;
    if (block == game::frontend::kPakBankSelectBlock) selected_bank = g.u8(source);
    if (block >= 1024) return 0;
    writes.push_back(block);
    write_banks.push_back(selected_bank);
    g.copy_to_host(image.data() + 32u * block, source, 32);
    return 0;
  }
  void note_access() {
    if (locked && !*locked) unlocked_accesses++;
  }

  uint8_t* block(uint32_t b) { return image.data() + 32 * b; }
  uint16_t entry(uint32_t page, uint32_t table_block = 8) const {
    const uint8_t* t = image.data() + 32 * table_block;
    return static_cast<uint16_t>(t[2 * page] << 8 | t[2 * page + 1]);
  }
  // Sets a page-table entry in both copies and mends both checksum bytes.
  void set_entry(uint32_t page, uint16_t value) {
    for (uint32_t tb : {8u, 16u}) {
      uint8_t* t = image.data() + 32 * tb;
      t[2 * page] = static_cast<uint8_t>(value >> 8);
      t[2 * page + 1] = static_cast<uint8_t>(value);
      uint32_t sum = 0;
      for (uint32_t i = 10; i < 256; i++) sum += t[i];
      t[1] = static_cast<uint8_t>(sum);
    }
  }
  // A directory entry written straight into the image.
  void set_dir(uint32_t j, uint32_t game, uint16_t company, uint16_t start, uint8_t status = 2,
               const char* name = "AB") {
    uint8_t* e = block(24 + j);
    std::memset(e, 0, 32);
    e[0] = static_cast<uint8_t>(game >> 24), e[1] = static_cast<uint8_t>(game >> 16);
    e[2] = static_cast<uint8_t>(game >> 8), e[3] = static_cast<uint8_t>(game);
    e[4] = static_cast<uint8_t>(company >> 8), e[5] = static_cast<uint8_t>(company);
    e[6] = static_cast<uint8_t>(start >> 8), e[7] = static_cast<uint8_t>(start);
    e[8] = status;
    for (size_t i = 0; name[i] && i < 16; i++) e[16 + i] = static_cast<uint8_t>(name[i]);
  }
};

inline constexpr uint32_t kCount = 0x12345678;

class PakTest : public ::testing::Test {
 protected:
  TFTEST_GUEST_PART(m_guest);
  static constexpr uint32_t kHandle = 0x80300000, kScratch = 0x80300100, kData = 0x80301000;
  void SetUp() override {
    m_guest.set_up();
    game::frontend::set_pak_block_io(&pak);
    fake(sym::get_count_recomp, [](guest::Guest& gg) { gg.set_v0(kCount); });
    fake(sym::pad_lock, [this](guest::Guest& gg) {
      locked = true;
      locks++;
      gg.set_v0(1);
    });
    fake(sym::pad_unlock, [this](guest::Guest&) { locked = false; });
    fake(sym::input_read_now, [this](guest::Guest&) { controller_reads++; });
    pak.locked = nullptr;
  }
  void TearDown() override {
    game::frontend::set_pak_block_io(nullptr);
    m_guest.tear_down();
  }
  int32_t open(uint32_t h = kHandle) { return game::frontend::pak_init(g, 0x800E6CF8, h, 0); }
  // Guest bytes of a 16-byte name / 4-byte extension made from text.
  uint32_t put(uint32_t at, const char* text, size_t n) {
    uint8_t bytes[32] = {};
    std::memcpy(bytes, text, std::min(n, std::strlen(text)));
    g.copy_from_host(at, bytes, n);
    return at;
  }

  MemoryPak pak;
  bool locked = false;
  int locks = 0, controller_reads = 0;
};

}  // namespace tftest
