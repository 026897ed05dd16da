// The Cart builder's layout rules and the tf-testcart program.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/testcart/cart.h"

namespace {

using testcart::Blob;
using testcart::Cart;

uint32_t be32(const std::vector<uint8_t>& b, uint32_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

void fill_main(Cart& c) {
  for (uint32_t i = 0; i < testcart::kMainEntries; i++)
    if (!testcart::main_entry_assembled(i)) c.set_main_entry(i, Blob(i % 3 * 4, static_cast<uint8_t>(i)));
}

TEST(CartTest, BlocksGoFirstFitIntoFreeSpaceAroundFixedOnes) {
  Cart c;
  const uint32_t start = testcart::kFreeRomStart;
  c.place_at(start + 0x40, Blob(0x10, 1));
  EXPECT_EQ(c.place(Blob(0x20, 2)), start) << "fits before the fixed block";
  EXPECT_EQ(c.place(Blob(0x30, 3)), start + 0x50) << "does not fit in the rest of the gap";
  const uint32_t aligned = c.place(Blob(1, 4), 0x100);
  EXPECT_EQ(aligned % 0x100, 0u);
  EXPECT_EQ(c.place(Blob(8, 5)), start + 0x20) << "back into the first gap";

  EXPECT_THROW(c.place_at(start + 0x4F, Blob(2, 6)), std::logic_error) << "over the fixed block's end";
  EXPECT_THROW(c.place_at(start + 0x3F, Blob(2, 6)), std::logic_error) << "over its start";
  EXPECT_THROW(c.place_at(testcart::kFixedRomStart - 4, Blob(4, 6)), std::out_of_range) << "inside the boot copy";
  c.place_at(testcart::kFixedRomStart, Blob(4, 7));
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
    if (testcart::main_entry_assembled(i)) continue;
    SCOPED_TRACE(i);
    const uint32_t entry = c.main_entry_rom(i);
    EXPECT_EQ(entry, a + be32(rom, a + 4 + 4 * i));
    EXPECT_EQ(be32(rom, a + 8 + 4 * i) - be32(rom, a + 4 + 4 * i), i % 3 * 4);
    if (i % 3) {
      EXPECT_EQ(rom[entry], i);
    }
  }
}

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

std::string run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
  char buf[256];
  while (p && fgets(buf, sizeof buf, p.get())) out += buf;
  return out;
}

std::string last_line(const std::string& text) {
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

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
  EXPECT_TRUE(tftest::read_file(a) == bytes);
  EXPECT_TRUE(tftest::read_file(b) == bytes);
  EXPECT_NE(run(std::string(TF_TESTCART_PROGRAM) + " 2>&1; echo status $?").find("status 2"), std::string::npos);
}

}  // namespace
