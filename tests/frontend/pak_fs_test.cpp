// The Controller Pak file system over an in-memory pak: opening, the id area,
// page tables, and the file operations with their refusals.
#include <algorithm>
#include <cstring>

#include "game/frontend/pak_fs.h"
#include "game/frontend/sym.h"
#include "tests/frontend/support/pak_fixture.h"

namespace {

namespace fe = game::frontend;
using H = fe::PakHandle;
using tftest::PakTest;

constexpr uint16_t kCompany = 0x5137;
constexpr uint32_t kGame = 0x4B524756;

// Of 128 pages the first 5 are not data pages, which leaves 123 * 256 = 31488 free bytes.
TEST_F(PakTest, TheEmptyPakOpensUnchangedWithItsLayout) {
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(pak.image, tf::pak_default_image());
  EXPECT_EQ(g.read(kHandle, H::status), 1);
  EXPECT_EQ(g.read(kHandle, H::banks), 1);
  EXPECT_EQ(g.read(kHandle, H::first_data_page), 5);
  EXPECT_EQ(g.read(kHandle, H::table_block), 8);
  EXPECT_EQ(g.read(kHandle, H::table_copy_block), 16);
  EXPECT_EQ(g.read(kHandle, H::dir_block), 24);
  EXPECT_EQ(g.read(kHandle, H::dir_size), 16);
  ASSERT_EQ(fe::pak_free_blocks(g, kHandle, kScratch), 0);
  EXPECT_EQ(g.s32(kScratch), 31488);
}

// The id is kept in blocks 1, 3, 4 and 6. Blocks 1 and 3 are broken and block 4 is made valid but
// different, so the result shows which copy was used. Block 6 was valid as well and is still
// overwritten.
TEST_F(PakTest, ADamagedIdIsRestoredFromTheFirstValidCopy) {
  pak.block(1)[0x1C] ^= 1;
  pak.block(3)[0x1C] ^= 1;
  pak.block(4)[0x05] = 0x77;  // still the same pak, another valid copy
  uint8_t* c = pak.block(4);
  uint16_t sum = 0, inv = 0;
  // The id's first 28 bytes are 14 big-endian words. One sum adds the words and the other their
  // complements, so together they always make 14 * 0xFFFF, which is 0xFFF2 in 16 bits.
  for (int i = 0; i < 28; i += 2) {
    uint16_t w = static_cast<uint16_t>(c[i] << 8 | c[i + 1]);
    sum = static_cast<uint16_t>(sum + w);
    inv = static_cast<uint16_t>(inv + static_cast<uint16_t>(~w));
  }
  c[0x1C] = static_cast<uint8_t>(sum >> 8), c[0x1D] = static_cast<uint8_t>(sum);
  c[0x1E] = static_cast<uint8_t>(inv >> 8), c[0x1F] = static_cast<uint8_t>(inv);
  ASSERT_EQ(open(), 0);
  for (uint32_t b : {1u, 3u, 6u}) EXPECT_EQ(std::memcmp(pak.block(b), pak.block(4), 32), 0) << b;
  // The handle must hold the restored id too, not just the pak.
  EXPECT_EQ(g.u8(kHandle + H::id + 5), 0x77);
}

TEST_F(PakTest, WithNoValidIdOpenFailsAndRepairBuildsAFreshOne) {
  for (uint32_t b : {1u, 3u, 4u, 6u}) pak.block(b)[0x1C] ^= 0xFF;
  uint8_t block0[32];
  // Repairing also writes to block 0, so its old bytes are kept to show that only the first one
  // changes.
  std::memcpy(block0, pak.block(0), 32);
  EXPECT_EQ(open(), fe::kPakNoId);
  ASSERT_EQ(fe::pak_repair_id(g, kHandle), 0);
  const uint8_t* id = pak.block(1);
  // The AND is 0xFF only if all four bytes are 0xFF.
  EXPECT_EQ(id[0] & id[1] & id[2] & id[3], 0xFF);
  EXPECT_EQ(static_cast<uint32_t>(id[4] << 24 | id[5] << 16 | id[6] << 8 | id[7]), tftest::kCount);
  EXPECT_EQ(id[0x1A], 1);
  EXPECT_EQ(id[0x19] & 1, 1);
  for (uint32_t b : {3u, 4u, 6u}) EXPECT_EQ(std::memcmp(pak.block(b), id, 32), 0) << b;
  EXPECT_EQ(pak.block(0)[0], 0x81);
  EXPECT_EQ(std::memcmp(pak.block(0) + 1, block0 + 1, 31), 0);
  // The sums are valid: the pak opens now.
  EXPECT_EQ(open(), 0);
}

// A table whose first copy fails its checksum is read from the second, and the first is repaired
// on the way. With both copies bad the read fails, unlike opening, which rebuilds the table.
TEST_F(PakTest, APageTableWithABadChecksumIsReadFromItsCopy) {
  ASSERT_EQ(open(), 0);
  pak.block(8)[1] ^= 0x10;
  ASSERT_EQ(fe::pak_inode_rw(g, kHandle, kScratch, 0, 0), 0);
  // Entries are 16 bits wide, so page 5 lies at byte 10; 3 means free.
  EXPECT_EQ(g.u16(kScratch + 2 * 5), 3);
  EXPECT_EQ(std::memcmp(pak.block(8), pak.block(16), 256), 0);
  pak.block(8)[1] ^= 0x10;
  pak.block(16)[1] ^= 0x10;
  EXPECT_EQ(fe::pak_inode_rw(g, kHandle, kScratch, 0, 0), fe::kPakInconsistent);
}

// A single answer of 2 is hidden by the repeat, which gives two reads in total. A second one in a
// row is passed on to the caller.
TEST_F(PakTest, ABlockOneReadAnsweringTwoIsRepeatedOnce) {
  ASSERT_EQ(open(), 0);
  pak.read_fail[1] = 2;
  pak.read_fail_times[1] = 1;
  pak.reads.clear();
  EXPECT_EQ(fe::pak_check_id(g, kHandle), 0);
  EXPECT_EQ(std::count(pak.reads.begin(), pak.reads.end(), 1u), 2);
  pak.read_fail_times[1] = 2;
  EXPECT_EQ(fe::pak_check_id(g, kHandle), 2);
}

TEST_F(PakTest, AfterAnotherPakIsPutInEveryFileOperationAnswersTwo) {
  ASSERT_EQ(open(), 0);
  const uint32_t name = put(kScratch, "SAVE", 16), ext = put(kScratch + 16, "A", 4);
  // The file must exist before the swap, so that the later answers of 2 cannot stem from a missing
  // file.
  ASSERT_EQ(fe::pak_file_allocate(g, kHandle, kCompany, kGame, name, ext, 414, kScratch + 32), 0);
  // All four copies change alike, so the id on the pak no longer matches the one the handle took
  // when it was opened.
  for (uint32_t b : {1u, 3u, 4u, 6u}) pak.block(b)[4] ^= 0x55;
  const tftest::Image before = pak.image;
  pak.writes.clear();
  EXPECT_EQ(fe::pak_free_blocks(g, kHandle, kScratch + 40), 2);
  EXPECT_EQ(fe::pak_file_state(g, kHandle, 0, kData), 2);
  EXPECT_EQ(fe::pak_file_find(g, kHandle, kCompany, kGame, name, ext, kScratch + 40), 2);
  EXPECT_EQ(fe::pak_file_allocate(g, kHandle, kCompany, kGame + 1, name, ext, 32, kScratch + 40), 2);
  EXPECT_EQ(fe::pak_file_read_write(g, kHandle, 0, 1, 0, 32, kData), 2);
  EXPECT_EQ(fe::pak_file_read_write(g, kHandle, 0, 0, 0, 32, kData), 2);
  EXPECT_EQ(fe::pak_file_delete(g, kHandle, kCompany, kGame, name, ext), 2);
  // The refusal has to come before any write, also for allocate, write and delete.
  EXPECT_TRUE(pak.writes.empty());
  EXPECT_EQ(pak.image, before);
}

// Starts each test with an opened empty pak. The scratch area is shared out by offset: name at 0,
// extension at 16, allocated file number at 32, free bytes at 36, find result at 40. New uses must
// not overlap these.
class PakFiles : public PakTest {
 protected:
  void SetUp() override {
    PakTest::SetUp();
    ASSERT_EQ(open(), 0);
    name = put(kScratch, "TUMBLE", 16);
    ext = put(kScratch + 16, "A", 4);
  }
  // Returns the result code; the new file's number goes to kScratch + 32.
  int32_t allocate(int32_t length, uint32_t game = kGame) {
    return fe::pak_file_allocate(g, kHandle, kCompany, game, name, ext, length, kScratch + 32);
  }
  int32_t free_bytes() {
    EXPECT_EQ(fe::pak_free_blocks(g, kHandle, kScratch + 36), 0);
    return g.s32(kScratch + 36);
  }
  uint32_t name = 0, ext = 0;
};

// A page of another bank: that bank is selected for the page's eight
// blocks, and bank 0 again afterwards, also when a write fails.
TEST_F(PakFiles, ClearingAPageOfBank2WritesItThereAndSelectsBank0After) {
  // The default pak has one bank, so the handle is told of four to make bank 2 a bank it knows.
  g.write(kHandle, H::banks, uint8_t{4});
  const uint32_t block = kScratch + 64;
  for (uint32_t i = 0; i < 32; i++) g.write_u8(block + i, static_cast<uint8_t>(0xA0 + i));
  struct Case {
    const char* name;
    uint32_t failing_block;  // 0: none
    int32_t result;
    std::vector<uint32_t> writes;
    std::vector<uint8_t> selects;
  };
  // Page 9 covers blocks 9 * 8 = 72 to 79. A failure at block 75 stops after 72 to 74 but still
  // selects bank 0 again. If the selection itself fails, nothing is written and no second
  // selection follows.
  const Case cases[] = {
      {"all written", 0, 0, {72, 73, 74, 75, 76, 77, 78, 79}, {2, 0}},
      {"a block fails", 75, 4, {72, 73, 74}, {2, 0}},
      {"the selection fails", fe::kPakBankSelectBlock, 4, {}, {2}},
  };
  for (const Case& k : cases) {
    pak.write_fail.clear();
    if (k.failing_block) pak.write_fail[k.failing_block] = 4;
    pak.writes.clear();
    pak.write_banks.clear();
    pak.bank_selects.clear();
    EXPECT_EQ(fe::pak_page_clear(g, kHandle, 9, block, 2), k.result) << k.name;
    EXPECT_EQ(pak.writes, k.writes) << k.name;
    EXPECT_EQ(pak.write_banks, std::vector<uint8_t>(k.writes.size(), 2)) << k.name;
    EXPECT_EQ(pak.bank_selects, k.selects) << k.name;
    // After a failed selection the handle still names bank 2; in the other cases it is back at 0.
    EXPECT_EQ(g.read(kHandle, H::active_bank), k.failing_block == fe::kPakBankSelectBlock ? 2 : 0) << k.name;
  }
  // The same 32 bytes go to each block of the page, so the last block equals the first.
  EXPECT_EQ(std::vector<uint8_t>(pak.block(72), pak.block(72) + 32),
            std::vector<uint8_t>(pak.block(79), pak.block(79) + 32));
  EXPECT_EQ(pak.block(72)[0], 0xA0);
}

// Space is given in whole pages: 414 bytes need two pages of 256, and the file then reports a size
// of 512, not 414.
TEST_F(PakFiles, A414ByteFileTakesTwoClearedPages) {
  std::memset(pak.image.data() + 5 * 256, 0xAA, 512);  // old data where the pages lie
  ASSERT_EQ(allocate(414), 0);
  EXPECT_EQ(g.s32(kScratch + 32), 0);
  // The chain is 5 -> 6 -> end, and the second copy of the table must agree.
  EXPECT_EQ(pak.entry(5), 6);
  EXPECT_EQ(pak.entry(6), 1);
  EXPECT_EQ(pak.entry(5, 16), 6);
  for (size_t i = 5 * 256; i < 7 * 256; i++) ASSERT_EQ(pak.image[i], 0) << i;
  const uint8_t* e = pak.block(24);
  EXPECT_EQ(e[6] << 8 | e[7], 5);
  // Byte 8 holds the flag for written data, which allocation leaves unset.
  EXPECT_EQ(e[8], 0);
  EXPECT_EQ(free_bytes(), 31488 - 512);
  ASSERT_EQ(fe::pak_file_state(g, kHandle, 0, kData), 0);
  EXPECT_EQ(g.read(kData, fe::PakFileState::size_bytes), 512);
  EXPECT_EQ(g.read(kData, fe::PakFileState::game_code), kGame);
  EXPECT_EQ(g.read(kData, fe::PakFileState::company_code), kCompany);
  EXPECT_EQ(g.u8(kData + fe::PakFileState::file_name), 'T');
  EXPECT_EQ(g.u8(kData + fe::PakFileState::ext_name), 'A');
}

TEST_F(PakFiles, AFileIsReadOnlyOnceWritten) {
  ASSERT_EQ(allocate(414), 0);
  // The pages exist, but a read is refused until the first write sets bit 1 in byte 8 of the
  // entry.
  EXPECT_EQ(fe::pak_file_read_write(g, kHandle, 0, 0, 0, 32, kData), fe::kPakNeverWritten);
  for (uint32_t i = 0; i < 32; i++) g.write_u8(kData + i, static_cast<uint8_t>(i + 1));
  ASSERT_EQ(fe::pak_file_read_write(g, kHandle, 0, 1, 0, 32, kData), 0);
  EXPECT_EQ(pak.block(24)[8] & 2, 2);
  // Emptied so that the bytes found after the read must have come from the pak.
  g.fill(kData, 0, 32);
  ASSERT_EQ(fe::pak_file_read_write(g, kHandle, 0, 0, 0, 32, kData), 0);
  EXPECT_EQ(g.u8(kData + 31), 32);
  EXPECT_EQ(pak.image[5 * 256 + 31], 32);
}

TEST_F(PakFiles, TransfersOutsideWholeBlocksOrPastTheFileAnswerFive) {
  ASSERT_EQ(allocate(200), 0);  // one page
  // Without this write the reads below would be refused as never written, before offset and length
  // mattered.
  ASSERT_EQ(fe::pak_file_read_write(g, kHandle, 0, 1, 0, 32, kData), 0);
  EXPECT_EQ(fe::pak_file_read_write(g, kHandle, 0, 0, 16, 32, kData), fe::kPakInvalid);
  EXPECT_EQ(fe::pak_file_read_write(g, kHandle, 0, 0, 0, 48, kData), fe::kPakInvalid);
  EXPECT_EQ(fe::pak_file_read_write(g, kHandle, 0, 0, 0, 0, kData), fe::kPakInvalid);
  // Marks the last byte of the file's only page, to show how far the oversized read gets.
  pak.image[5 * 256 + 255] = 0x5A;
  g.fill(kData, 0xEE, 512);
  pak.reads.clear();
  // A read of 512 bytes from a 256 byte file is not refused up front: the first page arrives, then
  // the chain ends and the call fails with the rest of the buffer untouched.
  EXPECT_EQ(fe::pak_file_read_write(g, kHandle, 0, 0, 0, 512, kData), fe::kPakInvalid);
  EXPECT_EQ(g.u8(kData + 255), 0x5A);
  EXPECT_EQ(g.u8(kData + 256), 0xEE);
}

TEST_F(PakFiles, DeleteFreesThePagesAndClearsTheEntryButItsReservedByte) {
  ASSERT_EQ(allocate(414), 0);
  // A non-zero value makes it visible that deleting spares this one byte.
  pak.block(24)[9] = 0x42;
  ASSERT_EQ(fe::pak_file_delete(g, kHandle, kCompany, kGame, name, ext), 0);
  EXPECT_EQ(pak.entry(5), 3);
  EXPECT_EQ(pak.entry(6), 3);
  const uint8_t* e = pak.block(24);
  for (int i = 0; i < 32; i++) EXPECT_EQ(e[i], i == 9 ? 0x42 : 0) << i;
  EXPECT_EQ(free_bytes(), 31488);
  EXPECT_EQ(fe::pak_file_delete(g, kHandle, kCompany, kGame, name, ext), fe::kPakInvalid);
}

TEST_F(PakFiles, Refusals) {
  ASSERT_EQ(allocate(414), 0);
  EXPECT_EQ(allocate(0, kGame + 1), fe::kPakInvalid) << "length 0";
  // The first file took 512 bytes, so 30976 are left and 31488 no longer fit.
  EXPECT_EQ(allocate(31488, kGame + 1), fe::kPakNoSpace) << "above the free space";
  EXPECT_EQ(allocate(32), fe::kPakExists) << "existing identity";
  EXPECT_EQ(fe::pak_file_allocate(g, kHandle, 0, kGame, name, ext, 32, kScratch + 32), fe::kPakInvalid) << "company 0";
  EXPECT_EQ(fe::pak_file_state(g, kHandle, 16, kData), fe::kPakInvalid) << "file 16";
  EXPECT_EQ(fe::pak_file_state(g, kHandle, -1, kData), fe::kPakInvalid) << "file -1";
  EXPECT_EQ(fe::pak_file_state(g, kHandle, 3, kData), fe::kPakInvalid) << "free entry";
  EXPECT_EQ(fe::pak_file_read_write(g, kHandle, 5, 0, 0, 32, kData), fe::kPakInvalid) << "unknown file";
  EXPECT_EQ(fe::pak_file_delete(g, kHandle, kCompany, kGame + 9, name, ext), fe::kPakInvalid) << "unknown file";
  // Fills entries 1 to 15, which with the allocated file in entry 0 uses up all 16. Start page 1
  // means they take no pages, so the refusal is about the directory and not about space.
  for (uint32_t j = 1; j < 16; j++) pak.set_dir(j, 0x1000 + j, 0x22, 1);
  EXPECT_EQ(allocate(32, kGame + 1), fe::kPakDirFull) << "full directory";
  EXPECT_EQ(fe::pak_file_find(g, kHandle, 0, 0, 0, 0, kScratch + 40), fe::kPakInvalid);
  // A failed find stores -1 as the file number.
  EXPECT_EQ(g.s32(kScratch + 40), -1);
  g.write(kHandle, H::status, 0);
  EXPECT_EQ(allocate(32, kGame + 1), fe::kPakInvalid) << "not opened";
}

// Following a chain must stop after a bounded number of steps. The loop is made after opening,
// because the check at open would have dealt with it. The limit of 128 * 20 = 2560 reads only has
// to rule out endless walking.
TEST_F(PakFiles, ACyclicChainAnswersThreeWithinTheBound) {
  ASSERT_EQ(allocate(414), 0);
  pak.set_entry(6, 5);  // 5 -> 6 -> 5 ..., made past the check
  pak.reads.clear();
  EXPECT_EQ(fe::pak_file_state(g, kHandle, 0, kData), fe::kPakInconsistent);
  EXPECT_LT(pak.reads.size(), 128u * 20);
  EXPECT_EQ(fe::pak_file_delete(g, kHandle, kCompany, kGame, name, ext), fe::kPakInconsistent);
}

// Block 24 is the first directory entry. Its write fails after the pages were already chained, so
// they stay taken without an owner until the next open. No entry is cleared then, which is why
// status bit 1 stays unset.
TEST_F(PakFiles, ABlockWriteFailureEndsTheAllocationWithItsCode) {
  pak.write_fail[24] = 4;
  EXPECT_EQ(allocate(414), fe::kPakWriteFailed);
  pak.write_fail.clear();
  // The next open frees the pages that got no entry.
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(free_bytes(), 31488);
  EXPECT_EQ(g.read(kHandle, H::status) & 2, 0);
}

}  // namespace
