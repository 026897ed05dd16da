// The test ROM maker and the display-list kit.
#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>

#include "build_config.h"
#include "tools/dlkit/dl.h"
#include "tools/rommaker/rom.h"
#include "tests/support/guest_test.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks the generated ROM images, their byte orders and zip packing, and then the display-list
// builder with its reader and disassembler. The ROM tests compare bytes at fixed offsets and
// digests. The display-list tests build commands through chained calls, compare the encoded words,
// and send a list through guest memory and back.
TEST(RomMakerTest, DefaultImageHasTheHeaderAndThePinnedDigest) {
  std::vector<uint8_t> rom = rommaker::make_rom();
  ASSERT_EQ(rom.size(), 16u << 20);
  EXPECT_EQ(rom[0], 0x80);
  EXPECT_EQ(rom[1], 0x37);
  EXPECT_EQ(rom[2], 0x12);
  EXPECT_EQ(rom[3], 0x40);
  EXPECT_EQ(std::string(rom.begin() + 0x20, rom.begin() + 0x34), "Tumbleford          ");
  EXPECT_EQ(std::string(rom.begin() + 0x3B, rom.begin() + 0x3F), "KRGV");
  // The test build expects exactly this image (TF_ROM_XXH3 of the test preset).
  EXPECT_EQ(rommaker::default_rom_xxh3(), tf::build::kRomXxh3);
  EXPECT_EQ(rommaker::xxh3(rommaker::make_rom()), rommaker::default_rom_xxh3()) << "deterministic";
  rommaker::RomOptions other;
  other.seed = 2;
  EXPECT_NE(rommaker::xxh3(rommaker::make_rom(other)), rommaker::default_rom_xxh3());
}

// From 80 37 12 40 the v64 order gives 37 80 40 12, swapping within halves, and n64 gives 40 12 37
// 80, reversing the word. Both swaps undo themselves, so applying the same one twice must return
// the original.
TEST(RomMakerTest, ByteOrdersSwapHalvesOrWords) {
  rommaker::RomOptions o;
  o.size = 0x40;
  std::vector<uint8_t> be = rommaker::make_rom(o);
  std::vector<uint8_t> v64 = rommaker::to_byte_order(be, rommaker::ByteOrder::v64);
  std::vector<uint8_t> n64 = rommaker::to_byte_order(be, rommaker::ByteOrder::n64);
  EXPECT_EQ(v64[0], 0x37);
  EXPECT_EQ(v64[1], 0x80);
  EXPECT_EQ(n64[0], 0x40);
  EXPECT_EQ(n64[3], 0x80);
  EXPECT_EQ(rommaker::to_byte_order(v64, rommaker::ByteOrder::v64), be);
  EXPECT_EQ(rommaker::to_byte_order(n64, rommaker::ByteOrder::n64), be);
}

TEST(RomMakerTest, DataImageLandsWhereTheBootCopyPutsIt) {
  rommaker::DataImage d;
  d.put_u32(0x800B22B0, 0x0000000A);
  d.put_f32(0x80000400, 1.5f);
  // Lands on the second byte of the float just stored at 0x80000400. The later write wins: 1.5f is
  // 3F C0 00 00, and the image must hold 3F 77.
  d.put_u8(0x00200401, 0x77);         // the same bytes through the code view
  d.put_u32(0x00416A78, 0xCAFEBABE);  // paged section 1
  std::vector<uint8_t> rom = rommaker::make_rom({}, &d);
  // 0x800B22B0 - 0x80000400 = 0xB1EB0, plus 0x1000 gives ROM offset 0xB2EB0. Words are big-endian,
  // so the 0x0A is at +3.
  const uint32_t off = 0x1000 + (0x800B22B0 - 0x80000400);
  EXPECT_EQ(rom[off + 3], 0x0A);
  EXPECT_EQ(rom[0x1000], 0x3F);
  EXPECT_EQ(rom[0x1001], 0x77);
  // 0x00416A78 lies 0x16A78 past 0x00400000, and the same distance is added to the section's ROM
  // start, 0xC4000.
  EXPECT_EQ(rom[0xC4000 + 0x16A78], 0xCA);
  EXPECT_THROW(rommaker::DataImage::rom_offset_of(0x80200000), std::out_of_range);
}

TEST(RomMakerTest, ZipHoldsTheMembersAsGiven) {
  tftest::TempFolder folder;
  const fs::path& dir = folder.path();
  rommaker::RomOptions o;
  o.size = 1 << 20;
  std::vector<uint8_t> rom = rommaker::make_rom(o);
  ASSERT_TRUE(
      rommaker::write_zip(dir / "a.zip", {{"folder.z64/", {}}, {"Game.Z64", rom}, {"notes.txt", {'h', 'i'}, true}}));
  int err = 0;
  zip_t* z = zip_open((dir / "a.zip").c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(zip_get_num_entries(z, 0), 3);
  zip_stat_t st;
  ASSERT_EQ(zip_stat(z, "Game.Z64", 0, &st), 0);
  EXPECT_EQ(st.size, rom.size());
  // Index 0 shows that members keep the order they were given in, and that a folder entry is
  // stored although it has no bytes.
  EXPECT_EQ(zip_name_locate(z, "folder.z64/", 0), 0);
  zip_close(z);
}

class DlKitTest : public tftest::GuestTest {};

TEST_F(DlKitTest, BuilderEncodesTheWordsTheGameUses) {
  dlkit::Builder b;
  b.vtx(0x80123450, 4, 0)
      .vtx(0x80123450, 3, 0)
      .mtx(0x01000040, gbi::kMtxLoad)
      .mtx(0x80200000, gbi::kMtxLoad | gbi::kMtxProjection)
      .movemem(16, 8, 0, 0x80300000)
      .color_image(gbi::kFmtRgba, gbi::kSiz16, 320, 0x80380000)
      .texture(0, 0, 0, 0, true)
      .dl(0x80400000)
      .branch_dl(0x80400100)
      .full_sync()
      .end_dl();
  const auto& c = b.cmds();
  // The vertex word holds the count at bit 12 and the end index doubled in the low byte: 4
  // vertices from 0 give 0x4000 + 8, and 3 give 0x3000 + 6.
  EXPECT_EQ(c[0].w0, 0x01004008u);
  EXPECT_EQ(c[1].w0, 0x01003006u);
  // The push bit is stored inverted, so load alone (2) is encoded as 3, and load with projection
  // (6) as 7.
  EXPECT_EQ(c[2].w0, 0xDA380003u);
  EXPECT_EQ(c[3].w0, 0xDA380007u);
  // The size field is (16 - 1) / 8 = 1 at bit 19, which gives the 0x080000.
  EXPECT_EQ(c[4].w0, 0xDC080008u);
  EXPECT_EQ(c[5].w0, 0xFF10013Fu);
  // The width is stored less one: 320 becomes 0x13F.
  EXPECT_EQ(c[6].w0, 0xD7000002u);
  EXPECT_EQ(c[7].w0, 0xDE000000u);
  EXPECT_EQ(c[8].w0, 0xDE010000u);
  EXPECT_EQ(c[9].w0, 0xE9000000u);
  EXPECT_EQ(c[10].w0, 0xDF000000u);
}

TEST_F(DlKitTest, GuestRoundTripAndDisassembly) {
  dlkit::Builder b;
  b.fill_rect(0, 4, 1276, 956)
      .scissor(0, 0, 0, 1280, 960)
      .tri2(0, 1, 2, 2, 3, 0)
      .vtx(0x80001000, 2, 5)
      .tex_rect(40, 40, 80, 80, 0, 0, 0, 1024, 1024)
      .end_dl()
      .noop();
  // Seven calls make nine commands of 8 bytes, because the texture rectangle takes three. Reading
  // back stops after the end command, so the trailing noop is missing and eight remain.
  uint32_t end = b.write(rdram, 0x80100000);
  EXPECT_EQ(end, 0x80100000u + 8 * 9);
  std::vector<dlkit::Cmd> back = dlkit::read(rdram, 0x80100000);
  ASSERT_EQ(back.size(), 8u) << "stops after G_ENDDL";
  for (size_t i = 0; i < back.size(); i++) EXPECT_EQ(back[i], b.cmds()[i]);
  gbi::Rect r = gbi::decode_fill_rect(back[0]);
  EXPECT_EQ(r.lrx, 1276u);
  EXPECT_EQ(r.uly, 4u);
  gbi::Vertices v = gbi::decode_vtx(back[3]);
  EXPECT_EQ(v.n, 2u);
  EXPECT_EQ(v.first, 5u);
  // Rectangle coordinates are in quarter pixels: 1276 / 4 = 319 and 4 / 4 = 1.
  EXPECT_EQ(dlkit::disasm(back[0]), "G_FILLRECT ul=(0.00,1.00) lr=(319.00,239.00)");
  EXPECT_EQ(dlkit::disasm(back[2]), "G_TRI2 0 1 2 / 2 3 0");
  EXPECT_EQ(dlkit::disasm(back[3]), "G_VTX n=2 v0=5 addr=0x80001000");
  EXPECT_EQ(gbi::op_name(back[4].opcode()), std::string("G_TEXRECT"));
  EXPECT_EQ(gbi::op_name(back[5].opcode()), std::string("G_RDPHALF_1"));
  EXPECT_EQ(gbi::op_name(0x42), std::string("G_UNKNOWN"));
}

}  // namespace
