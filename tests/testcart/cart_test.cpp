// The Cart builder's layout rules and the tf-testcart program.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "game/records/frontend/cutscene.h"
#include "game/records/world/level_order.h"
#include "tests/support/temp_folder.h"
#include "tools/testcart/cart.h"

namespace {

using testcart::Blob;
using testcart::Cart;

// Reads four bytes as one big-endian word. Nothing checks the range, so `at + 3` must lie inside
// the vector.
uint32_t be32(const std::vector<uint8_t>& b, uint32_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Gives each main entry that the Cart does not assemble itself i % 3 * 4 bytes of value i, so
// sizes run 0, 4, 8 and some entries are empty: entry 5 is eight bytes of 5. image() throws while
// such entries are missing, so each test that builds an image calls this first.
void fill_main(Cart& c) {
  for (uint32_t i = 0; i < testcart::kMainEntries; i++)
    if (!testcart::main_entry_assembled(i)) c.set_main_entry(i, Blob(i % 3 * 4, static_cast<uint8_t>(i)));
}

// Each block is filled with its own value, so one byte of the finished image tells which block
// lies there. The placements build on each other, so their order matters: the fixed block takes
// 0x40 to 0x4F, the 0x20 block fills 0x00 to 0x1F, and the 0x20 bytes left between them are too
// few for the 0x30 block, which goes to 0x50.
TEST(CartTest, BlocksGoFirstFitIntoFreeSpaceAroundFixedOnes) {
  Cart c;
  const uint32_t start = testcart::kFreeRomStart;
  c.place_at(start + 0x40, Blob(0x10, 1));
  EXPECT_EQ(c.place(Blob(0x20, 2)), start) << "fits before the fixed block";
  EXPECT_EQ(c.place(Blob(0x30, 3)), start + 0x50) << "does not fit in the rest of the gap";
  // Even a single byte must skip free space that is not on a multiple of 0x100. Only the remainder
  // is checked, since the exact place depends on where the free space starts.
  const uint32_t aligned = c.place(Blob(1, 4), 0x100);
  EXPECT_EQ(aligned % 0x100, 0u);
  EXPECT_EQ(c.place(Blob(8, 5)), start + 0x20) << "back into the first gap";

  // Two bytes from 0x4F cover the last byte of the fixed block; two from 0x3F, below, start on a
  // free byte and run into its first one. One shared byte is enough to be refused.
  EXPECT_THROW(c.place_at(start + 0x4F, Blob(2, 6)), std::logic_error) << "over the fixed block's end";
  EXPECT_THROW(c.place_at(start + 0x3F, Blob(2, 6)), std::logic_error) << "over its start";
  EXPECT_THROW(c.place_at(testcart::kFixedRomStart - 4, Blob(4, 6)), std::out_of_range) << "inside the boot copy";
  c.place_at(testcart::kFixedRomStart, Blob(4, 7));
  // The first two bytes lie before the container and the last two inside it, so the block's end
  // must be checked as well as its start. out_of_range derives from logic_error, so expecting it
  // here is the stricter test.
  EXPECT_THROW(c.place_at(testcart::kMainContainerRom - 2, Blob(4, 6)), std::out_of_range) << "into the main container";

  fill_main(c);
  const std::vector<uint8_t> rom = c.image();
  EXPECT_EQ(rom[start], 2);
  EXPECT_EQ(rom[start + 0x40], 1);
  EXPECT_EQ(rom[start + 0x50], 3);
  EXPECT_EQ(rom[aligned], 4);
  EXPECT_EQ(rom[start + 0x27], 5);
  EXPECT_EQ(rom[testcart::kFixedRomStart], 7) << "the sound's fixed regions";
}

// The container is a count, then offsets from its own start, then the data. The early image() call
// that throws must leave the Cart usable, because the same one is then filled and built.
TEST(CartTest, MainContainerSitsWhereTheKernelLooksWithEveryEntryOnce) {
  Cart c;
  EXPECT_THROW(c.image(), std::logic_error) << "entries missing";
  fill_main(c);
  EXPECT_THROW(c.set_main_entry(3, {}), std::logic_error);
  EXPECT_THROW(c.set_main_entry(testcart::kMainEntries, {}), std::out_of_range);
  const std::vector<uint8_t> rom = c.image();
  const uint32_t a = testcart::kMainContainerRom;
  ASSERT_EQ(be32(rom, a), testcart::kMainEntries);
  for (uint32_t i = 0; i < testcart::kMainEntries; i++) {
    // The Cart makes these entries' contents itself, so fill_main's sizes and values do not hold
    // for them.
    if (testcart::main_entry_assembled(i)) continue;
    SCOPED_TRACE(i);
    const uint32_t entry = c.main_entry_rom(i);
    EXPECT_EQ(entry, a + be32(rom, a + 4 + 4 * i));
    // No size is stored: an entry ends where the next one starts, so its size is the difference of
    // two neighbouring offsets. Entry 4 gives 4 % 3 * 4 = 4 bytes.
    EXPECT_EQ(be32(rom, a + 8 + 4 * i) - be32(rom, a + 4 + 4 * i), i % 3 * 4);
    // An empty entry has no byte of its own to look at. The comparison with i holds only below
    // 256, as fill_main keeps just the low byte.
    if (i % 3) {
      EXPECT_EQ(rom[entry], i);
    }
  }
}

// Ids go in as 50, 1, 7 and must come out ascending, each with its own content. The id list and
// the item block are separate main entries joined only by position, so sorting one without the
// other would hand out the wrong item.
TEST(CartTest, ImagesAndResourcesFormSortedTablesOfTheirEntries) {
  Cart c;
  fill_main(c);
  EXPECT_THROW(c.set_main_entry(testcart::kMainImages, {}), std::logic_error);
  c.add_image(50, Blob(8, 0x50));
  c.add_image(1, Blob(4, 0x01));
  c.add_image(7, Blob(12, 0x07));
  EXPECT_THROW(c.add_image(7, {}), std::logic_error);
  c.add_resource(3, Blob(4, 0x33));
  const std::vector<uint8_t> rom = c.image();
  struct Table {
    uint32_t items, ids;
    std::vector<std::pair<uint32_t, uint8_t>> want;  // id, content byte
  };
  // The ids have their count in the second word and start at byte 8, while the item block has its
  // count in the first word and its offsets from byte 4.
  for (const Table& t : {Table{testcart::kMainImages, testcart::kMainImageIds, {{1, 0x01}, {7, 0x07}, {50, 0x50}}},
                         Table{testcart::kMainResources, testcart::kMainResourceIds, {{3, 0x33}}}}) {
    SCOPED_TRACE(t.items);
    const uint32_t items = c.main_entry_rom(t.items), ids = c.main_entry_rom(t.ids);
    ASSERT_EQ(be32(rom, ids + 4), t.want.size());
    ASSERT_EQ(be32(rom, items), t.want.size());
    for (uint32_t k = 0; k < t.want.size(); k++) {
      EXPECT_EQ(be32(rom, ids + 8 + 4 * k), t.want[k].first);
      EXPECT_EQ(rom[items + be32(rom, items + 4 + 4 * k)], t.want[k].second);
    }
  }
}

TEST(CartTest, ImageHasTheGameHeaderZerosElsewhereAndPackedBlocks) {
  Cart c;
  fill_main(c);
  c.data().put_u32(0x800B22B0, 0x0A0B0C0D);
  const Blob unpacked(300, 0x61);
  const uint32_t packed = c.place_packed(unpacked);
  const std::vector<uint8_t> rom = c.image();
  ASSERT_EQ(rom.size(), 16u << 20);
  EXPECT_EQ(be32(rom, 0), 0x80371240u) << "big-endian";
  EXPECT_EQ(std::string(rom.begin() + 0x3B, rom.begin() + 0x3F), "KRGV");
  EXPECT_EQ(be32(rom, rommaker::DataImage::rom_offset_of(0x800B22B0)), 0x0A0B0C0Du);
  EXPECT_EQ(be32(rom, rommaker::DataImage::rom_offset_of(0x800B22B4)), 0u) << "no filler noise";
  EXPECT_EQ(be32(rom, packed), 0x524E4301u) << "RNC, method 1";
  EXPECT_EQ(be32(rom, packed + 4), unpacked.size());
}

// An OffsetBlock's entry k at the ROM offset of the block: its start and size.
std::pair<uint32_t, uint32_t> entry_of(const std::vector<uint8_t>& rom, uint32_t block, uint32_t k) {
  // Offsets count from the block's first byte, and entry k ends where entry k + 1 starts, so a
  // block needs one offset more than it has entries. Entry 2 reads the words at block + 12 and
  // block + 16. k is not checked against the count.
  const uint32_t start = be32(rom, block + 4 + 4 * k), end = be32(rom, block + 8 + 4 * k);
  return {block + start, end - start};
}

// Levels are added as 2, then 0, to show that the index and not the call order decides the place.
// Level 1 still gets an entry, with equal start and end, so that level 2 stays at index 2.
TEST(CartTest, LevelsTakeTheirDirectoryIndexAndLeftOutOnesStayEmpty) {
  Cart c;
  fill_main(c);
  c.add_level_data(2, Blob(8, 0x22), testcart::persistence_block(80, 8, 8, 8));
  c.add_level_data(0, Blob(16, 0x10), testcart::persistence_block(8, 8, 8, 8));
  EXPECT_THROW(c.add_level_data(2, {}, {}), std::logic_error);
  EXPECT_THROW(c.add_level_data(-1, {}, {}), std::out_of_range);
  const std::vector<uint8_t> rom = c.image();

  const uint32_t dir = c.main_entry_rom(testcart::kMainLevels);
  ASSERT_EQ(be32(rom, dir), 3u) << "the levels up to the highest index";
  EXPECT_EQ(entry_of(rom, dir, 0).second, 16u);
  EXPECT_EQ(rom[entry_of(rom, dir, 0).first], 0x10);
  EXPECT_EQ(entry_of(rom, dir, 1).second, 0u) << "no module added level 1";
  EXPECT_EQ(entry_of(rom, dir, 2).second, 8u);
  EXPECT_EQ(rom[entry_of(rom, dir, 2).first], 0x22);

  // The store: the level table and the group countdown bytes; every level,
  // the left-out one too, has its four categories.
  const uint32_t store = c.main_entry_rom(testcart::kMainPersistence);
  ASSERT_EQ(be32(rom, store), 2u);
  const uint32_t table = entry_of(rom, store, 0).first;
  ASSERT_EQ(be32(rom, table), 3u);
  for (uint32_t l = 0; l < 3; l++) {
    SCOPED_TRACE(l);
    const uint32_t level = entry_of(rom, table, l).first;
    ASSERT_EQ(be32(rom, level), 4u);
    const uint32_t flags = entry_of(rom, level, 0).first;
    // The sizes fit one bit per flag: level 2's 80 flags take 10 bytes, padded to 16, and level
    // 0's 8 flags take one byte, padded to 8.
    EXPECT_EQ(entry_of(rom, flags, 1).second, l == 2 ? 16u : l == 0 ? 8u : 0u) << "bytes of category 0, padded to 8";
  }
}

// Unlike images, types are not sorted by id: the returned index is the position in both the id
// list and the data block, so the order of the calls is part of the result.
TEST(CartTest, TypesAndDescriptorsTakeTheirIndicesInCallOrder) {
  Cart c;
  fill_main(c);
  EXPECT_EQ(c.add_type(101, Blob(8, 0xA1)), 0u);
  EXPECT_EQ(c.add_type(50, Blob(16, 0xB2)), 1u) << "ids need not ascend";
  EXPECT_THROW(c.add_type(101, {}), std::logic_error);
  EXPECT_EQ(c.add_descriptor(Blob(8, 1)), 0u);
  EXPECT_EQ(c.add_descriptor(Blob(8, 2)), 1u);
  const std::vector<uint8_t> rom = c.image();
  const uint32_t ids = c.main_entry_rom(testcart::kMainTypeIds);
  ASSERT_EQ(be32(rom, ids + 4), 2u);
  // Ids are 16 bits wide, two to a word with the first in the upper half: 101 and 50 make
  // 0x00650032.
  EXPECT_EQ(be32(rom, ids + 8), 101u << 16 | 50u);
  const uint32_t data = c.main_entry_rom(testcart::kMainTypeData);
  ASSERT_EQ(be32(rom, data), 2u);
  EXPECT_EQ(rom[entry_of(rom, data, 1).first], 0xB2);
  EXPECT_EQ(entry_of(rom, data, 0).second, 8u);
  EXPECT_EQ(be32(rom, c.main_entry_rom(testcart::kMainDescriptors)), 0x524E4301u) << "packed, as the loader reads it";
}

// Keys and 20-byte records are parallel tables, so both must be sorted alike. The tag in a
// record's first byte is what tells the two points with key 10100 apart: tags 1, 2, 3 must come
// out as 2, 1, 3.
TEST(CartTest, StartPointsSortByKeyAndKeepTheOrderOfEqualKeys) {
  Cart c;
  fill_main(c);
  auto point = [](uint8_t tag) {
    Blob b(20, 0);
    b[0] = tag;
    return b;
  };
  c.add_start_point(10100, point(1));
  c.add_start_point(100, point(2));
  c.add_start_point(10100, point(3));
  const std::vector<uint8_t> rom = c.image();
  const uint32_t points = c.main_entry_rom(testcart::kMainStartPoints);
  const uint32_t keys = entry_of(rom, points, 0).first, records = entry_of(rom, points, 1).first;
  ASSERT_EQ(be32(rom, keys + 4), 3u);
  ASSERT_EQ(be32(rom, records + 4), 3u);
  const uint32_t want_keys[] = {100, 10100, 10100};
  const uint8_t want_tags[] = {2, 1, 3};
  for (uint32_t k = 0; k < 3; k++) {
    EXPECT_EQ(be32(rom, keys + 8 + 4 * k), want_keys[k]) << k;
    EXPECT_EQ(rom[records + 8 + 20 * k], want_tags[k]) << k;
  }
}

// fill_main runs first so that the first image() call cannot throw for missing main entries, only
// for the order's missing entry 0. That entry is required because its code fills the places left
// unset.
TEST(CartTest, LevelOrderEntriesNoModuleSetsComeBackToTheFirstLevel) {
  Cart c;
  fill_main(c);
  c.set_level_order(1, 10100);
  EXPECT_THROW(c.image(), std::logic_error) << "an order without its first entry";
  c.set_level_order(0, 10000);
  EXPECT_THROW(c.set_level_order(1, 10200), std::logic_error);
  EXPECT_THROW(c.set_level_order(testcart::kLevelOrderLength, 10200), std::out_of_range);
  const std::vector<uint8_t> rom = c.image();
  auto code = [&](uint32_t i) {
    // The order lies in the game's data as signed big-endian halfwords, not in the main container,
    // so its address is turned into a ROM offset.
    const uint32_t at = rommaker::DataImage::rom_offset_of(game::world::level_order::kOrderTable + 2 * i);
    return static_cast<int16_t>(rom[at] << 8 | rom[at + 1]);
  };
  EXPECT_EQ(code(0), 10000);
  EXPECT_EQ(code(1), 10100);
  for (uint32_t i = 2; i < testcart::kLevelOrderLength; i++) EXPECT_EQ(code(i), 10000) << i;
}

// Entry 0 of the table holds all rows behind two words, the row size and the row count; row r's
// sequence is entry r + 1. Two cutscenes therefore make three entries.
TEST(CartTest, CutsceneRowsNameTheirSequencesByPosition) {
  Cart c;
  fill_main(c);
  const Blob row(game::frontend::CutsceneEntry::size, 0x11);
  EXPECT_EQ(c.add_cutscene(row, Blob(8, 0x51)), 0u);
  EXPECT_EQ(c.add_cutscene(Blob(game::frontend::CutsceneEntry::size, 0x22), Blob(16, 0x52)), 1u);
  const std::vector<uint8_t> rom = c.image();
  const uint32_t table = c.main_entry_rom(testcart::kMainCutscenes);
  ASSERT_EQ(be32(rom, table), 3u);
  const uint32_t rows = entry_of(rom, table, 0).first;
  EXPECT_EQ(be32(rom, rows), game::frontend::CutsceneEntry::size);
  EXPECT_EQ(be32(rom, rows + 4), 2u);
  EXPECT_EQ(rom[rows + 8 + game::frontend::CutsceneEntry::size], 0x22);
  EXPECT_EQ(rom[entry_of(rom, table, 2).first], 0x52) << "row 1's sequence is entry 2";
}

// Runs the command through the shell and returns its standard output, or an empty string if it
// could not be started. The exit status is dropped when the pipe closes, so a caller that needs it
// must have the shell print it.
std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  char buf[256];
  while (p && fgets(buf, sizeof buf, p.get())) out += buf;
  return out;
}

// Trailing newlines are skipped first, or the result would be empty for output that ends in one:
// "a\nbc\n" gives "bc". Text with nothing but newlines, or none at all, gives an empty string.
std::string last_line(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The image built in this process is the reference for both runs, so the check covers the files'
// bytes as well as the printed digest.
TEST(TestCartProgramTest, WritesTheCartridgeAndPrintsItsDigestTheSameEveryTime) {
  tftest::TempFolder t;
  const auto a = t.path() / "a.z64", b = t.path() / "b.z64";
  const std::string out_a = run(std::string(TF_TESTCART_PROGRAM) + " " + a.string());
  const std::string out_b = run(std::string(TF_TESTCART_PROGRAM) + " " + b.string());
  const std::vector<uint8_t> image = testcart::make_cart().image();
  char digest[24];
  std::snprintf(digest, sizeof digest, "0x%016llX", static_cast<unsigned long long>(rommaker::xxh3(image)));
  EXPECT_EQ(last_line(out_a), digest) << out_a;
  EXPECT_EQ(last_line(out_b), digest) << out_b;
  const std::string bytes(image.begin(), image.end());
  // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both 16 MiB strings.
  EXPECT_TRUE(tftest::read_file(a) == bytes);
  EXPECT_TRUE(tftest::read_file(b) == bytes);
  // Without an output path the program must exit with status 2; the shell echoes the status
  // because run() does not return it.
  EXPECT_NE(run(std::string(TF_TESTCART_PROGRAM) + " 2>&1; echo status $?").find("status 2"), std::string::npos);
}

}  // namespace
