// Clip conversion: the converted clip's layout and size, its failure paths,
// and loading through the real resource manager, plain and RNC-packed.
#include <gtest/gtest.h>

#include "game/collision/anim_clip.h"
#include "game/collision/sym.h"
#include "game/kernel/resource.h"
#include "tests/anim/support/anim_resource_test.h"
#include "tests/anim/support/anim_test.h"

namespace {

using animtest::ClipSpec;
using animtest::Component;
using game::collision::AnimState;
using game::guest::call_guest;
using game::kernel::MemHandle;

// A three-frame spec with two channels: the first uses translation track 0 and rotation track 0,
// the second a constant translation (-1) and the last rotation track. With one rotation track both
// channels share index 0. The y values 4, 5, 6 let a test find a frame by its number, so frame 2
// has y = 6.
ClipSpec small_clip(int32_t translation_tracks, int32_t rotation_tracks, int32_t codec = 2) {
  ClipSpec s;
  s.frames = 3;
  s.headings = {10, 20, 30};
  s.codec = codec;
  s.smoothing = 0;
  s.events = {{1, 6, -1, {1, 2, 3}, 7, 8}};
  for (int32_t k = 0; k < translation_tracks; k++)
    s.translation_tracks.push_back({Component::raw({1, 2, 3}), Component::raw({4, 5, 6}), Component::raw({7, 8, 9})});
  for (int32_t k = 0; k < rotation_tracks; k++)
    s.rotation_tracks.push_back(
        {Component::raw({0, 0, 0}), Component::raw({0, 0, 0}), Component::raw({0, 1, 0}), Component::raw({1, 1, 1})});
  s.channels = {{0, 0, {}, {}}, {-1, static_cast<int16_t>(rotation_tracks - 1), {1.5f, 2.5f, 3.5f}, {1, 2, 3, 4}}};
  return s;
}

// Stored clips are big-endian host bytes, not yet in guest memory, so their offsets are put
// together here byte by byte. The caller must leave four bytes from at onwards.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Bytes of a track table: a count and n + 1 offsets, 4n + 8 bytes rounded up to a multiple of 8,
// then 16 bytes per track and frame. For n = 1 and 3 frames that is 16 + 48 = 64, for n = 2 it is
// 16 + 96 = 112, and for n = 0 just 8.
uint32_t table_size(uint32_t n, uint32_t frames) { return ((4 * n + 15) & ~7u) + 16 * n * frames; }

class ConvertTest : public animtest::AnimTest {
 protected:
  // Copies guest memory out, so that converted blocks can be compared with slices of the host's
  // stored clip.
  std::vector<uint8_t> bytes(uint32_t addr, uint32_t n) {
    std::vector<uint8_t> out(n);
    g.copy_to_host(out.data(), addr, n);
    return out;
  }
};

TEST_F(ConvertTest, TheConvertedClipCopiesBlocksZeroToFourAndRebuildsBlockFive) {
  const std::vector<uint8_t> stored = animtest::build_stored_clip(small_clip(1, 2));
  const std::vector<uint32_t> sizes = animtest::stored_block_sizes(stored);
  const uint32_t h = loader.load(stored);
  ASSERT_NE(h, 0u);
  const uint32_t d = g.read(h, MemHandle::data);
  EXPECT_EQ(g.u32(d), 6u);
  // The first block starts after the count and seven offsets, six starts and one end: 4 + 7 * 4 =
  // 0x20.
  EXPECT_EQ(g.u32(d + 4), 0x20u);
  uint32_t at = 0x20;
  for (uint32_t i = 0; i < 5; i++) {
    EXPECT_EQ(g.u32(d + 4 + 4 * i), at) << "block " << i << " follows the one before";
    // Stored and converted clips share the offset layout, but a block's place may differ, so each
    // side is found through its own table and only the contents must agree.
    const uint32_t from = be32(stored, 4 + 4 * i);
    EXPECT_EQ(bytes(d + at, sizes[i]), std::vector<uint8_t>(stored.begin() + from, stored.begin() + from + sizes[i]))
        << "block " << i;
    at += sizes[i];
  }
  const uint32_t t = table_size(1, 3), q = table_size(2, 3);
  EXPECT_EQ(g.u32(d + 4 + 20), at);
  // The seventh offset is the end of the clip. Block five now holds 0x30 bytes of offsets and
  // header, then the two decoded tables.
  EXPECT_EQ(g.u32(d + 4 + 24), at + 0x30 + t + q);
  const uint32_t b5 = d + at;
  EXPECT_EQ(g.u32(b5), 3u);
  // A count and four offsets take 20 bytes, padded to 0x18. The 24-byte header follows, which puts
  // the translation table at 0x30.
  EXPECT_EQ(g.u32(b5 + 4), 0x18u);
  EXPECT_EQ(g.u32(b5 + 8), 0x30u);
  EXPECT_EQ(g.u32(b5 + 12), 0x30u + t);
  EXPECT_EQ(g.u32(b5 + 16), 0x30u + t + q);
  const uint32_t stored5 = be32(stored, 4 + 20);
  // The offsets inside block five count from the block's own start, so two lookups lead to the
  // stored header.
  const uint32_t header = stored5 + be32(stored, stored5 + 4);
  EXPECT_EQ(bytes(b5 + 0x18, 24), std::vector<uint8_t>(stored.begin() + header, stored.begin() + header + 24));
  // Only block five changes size, so the allocation is the stored size with that block's old
  // length swapped for its new one.
  const uint32_t total = static_cast<uint32_t>(stored.size()) - sizes[5] + 0x30 + t + q;
  // The whole call list is compared, which also proves that a successful conversion frees nothing
  // and allocates once.
  EXPECT_EQ(loader.calls, (std::vector<std::string>{"unpack", "alloc " + std::to_string(total), "replace " + [&] {
                                                      char b[16];
                                                      snprintf(b, sizeof b, "0x%08X", h);
                                                      return std::string(b);
                                                    }()}));
  // The translation table: count 1, frames of 16 bytes holding x, y, z.
  const uint32_t tt = b5 + 0x30;
  EXPECT_EQ(g.u32(tt), 1u);
  EXPECT_EQ(g.u32(tt + 4), 0x10u);
  EXPECT_EQ(g.u32(tt + 8), 0x10u + 48);
  // Skips the 0x10 bytes of offsets and two 16-byte frames, then x: the y of frame 2, which
  // small_clip set to 6.
  EXPECT_EQ(g.f32(tt + 0x10 + 16 * 2 + 4), 6.0f);
}

TEST_F(ConvertTest, NoTranslationTracksGiveAnEightByteTable) {
  const uint32_t h = loader.load(animtest::build_stored_clip(small_clip(0, 1)));
  ASSERT_NE(h, 0u);
  const uint32_t d = g.read(h, MemHandle::data);
  const uint32_t b5 = d + g.u32(d + 4 + 20);
  // An empty table still has its count and end offset, so the rotation table starts 8 bytes after
  // the translation table.
  EXPECT_EQ(g.u32(b5 + 12), 0x30u + 8);
  EXPECT_EQ(g.u32(b5 + 0x30), 0u);
  EXPECT_EQ(g.u32(b5 + 0x34), 8u);
}

TEST_F(ConvertTest, ARefusedAllocationLeavesTheRequestWithoutAHandle) {
  loader.refuse_alloc = true;
  EXPECT_EQ(loader.load(animtest::build_stored_clip(small_clip(1, 1))), 0u);
  // Unpack, the refused allocation and the replacement. No free is logged, since there was no new
  // clip to give back.
  ASSERT_EQ(loader.calls.size(), 3u);
  EXPECT_EQ(loader.calls[2], "replace 0");
}

TEST_F(ConvertTest, AnUnknownCodecFreesTheNewClipAndLeavesNoHandle) {
  EXPECT_EQ(loader.load(animtest::build_stored_clip(small_clip(1, 1, 3))), 0u);
  ASSERT_EQ(loader.calls.size(), 4u);
  // The codec is rejected after the allocation, so the new clip has to be freed before the request
  // is cleared. rfind from position 0 tests the prefix alone, as the address may vary.
  EXPECT_EQ(loader.calls[2].rfind("free 0x", 0), 0u) << loader.calls[2];
  EXPECT_EQ(loader.calls[3], "replace 0");
}

// Through the real resource manager.
constexpr uint32_t kTableRom = 0x00600000;
constexpr uint32_t kTable = 0x80110000;
constexpr uint32_t kState = 0x80111000;

// Filled as a side effect of the first clip_rom() call and empty until then.
std::vector<std::vector<uint8_t>> g_tables;
const std::vector<uint8_t>& clip_rom() {
  static const std::vector<uint8_t> rom = [] {
    // One-bit values keep this clip small when stored, while decoding widens each frame to 16
    // bytes per track. Its tables take 976 bytes for one translation track and 3864 for four
    // rotation tracks.
    ClipSpec big = small_clip(1, 4, 1);
    big.frames = 60;
    big.headings.clear();
    for (auto* tracks : {&big.translation_tracks, &big.rotation_tracks})
      for (animtest::Track& t : *tracks)
        for (Component& c : t) c = Component::fixed_indexed(0, 63, 1, std::vector<uint32_t>(60, 1));
    // Has to follow the loop above, which gives every component indexed bounds; the translation
    // components are then replaced by ones with explicit bounds.
    for (Component& c : big.translation_tracks[0]) c = Component::fixed(0, 1, 1, std::vector<uint32_t>(60, 1));
    const std::vector<uint8_t> plain = animtest::build_stored_clip(small_clip(1, 2));
    return animtest::rom_with_clip_tables(
        {{kTableRom, {plain, animtest::rnc_packed(plain), animtest::build_stored_clip(big)}}}, &g_tables);
  }();
  return rom;
}

class ConvertLoadTest : public animtest::AnimResourceTest {
 protected:
  const std::vector<uint8_t>& rom_image() const override { return clip_rom(); }
  void SetUp() override {
    // The base set-up calls rom_image(), which builds the ROM and fills g_tables, so it must run
    // before the table is copied.
    AnimResourceTest::SetUp();
    put_table(kTable, g_tables.at(0));
  }
  void reset_state() {
    on_main([](guest::Guest& tg) { call_guest(tg, sym::anim_state_init, kState); });
  }
  std::vector<uint8_t> clip_bytes() {
    const uint32_t h = g.read(kState, AnimState::clip_handle);
    return bytes(g.read(h, MemHandle::data), g.read(h, MemHandle::size));
  }
};

TEST_F(ConvertLoadTest, APackedClipIsUnpackedBeforeItIsConverted) {
  reset_state();
  ASSERT_EQ(load_clip(kState, kTable, kTableRom, 0), 1u);
  const std::vector<uint8_t> plain = clip_bytes();
  // Released before the state is reset, while the state still holds the handle.
  release_clip(kState);
  reset_state();
  ASSERT_EQ(load_clip(kState, kTable, kTableRom, 1), 1u);
  // Comparing all bytes up to the handle's size shows that packing leaves no trace in the
  // converted clip.
  EXPECT_EQ(clip_bytes(), plain);
  EXPECT_EQ(g.read(kState, AnimState::frame_count), 3);
  release_clip(kState);
  EXPECT_EQ(faults(), "");
}

TEST_F(ConvertLoadTest, WithoutMemoryForTheConversionTheClipNeverBecomesReady) {
  // The span of clip 2, from the difference between table entries 2 and 3. The heap figure below
  // adds 0x400 bytes to it, yet the converted block five alone needs 0x30 + 976 + 3864 = 4888.
  const uint32_t stored = be32(g_tables[0], 4 + 12) - be32(g_tables[0], 4 + 8);
  on_main([&](guest::Guest& tg) { fill_heap(tg, stored + 0x400); });
  reset_state();
  EXPECT_EQ(load_clip(kState, kTable, kTableRom, 2), 0u);
  EXPECT_EQ(g.read(kState, AnimState::clip_handle), 0u);
  // The failed attempt must leave the state able to ask again, and the clip index must stay at -1
  // rather than name a clip that never arrived.
  EXPECT_EQ(load_clip(kState, kTable, kTableRom, 2), 0u) << "a new try fails the same way";
  EXPECT_EQ(g.read(kState, AnimState::clip), -1);
  EXPECT_EQ(faults(), "");
}

}  // namespace
