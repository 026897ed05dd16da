// Texture handles, requests, descriptions and loads into TMEM.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "tests/renderer/game/support/render_fixture.h"

namespace {

using gbi::Cmd;
using game::guest::call_guest;
using rendertest::TextureSpec;

// Not 0, because that is the key an invalidated texture cache holds.
constexpr uint32_t kKey = 0x00345600;
// kTexture0 packs both into its second word: 0x800 in the upper half and 0x400 in the lower.
constexpr int32_t kS = 0x800, kT = 0x400;
constexpr Cmd kPipeSync{0xE7000000, 0};
constexpr Cmd kTexture0{0xD7000002, 0x08000400};  // level 0, kS and kT

// A placed texture with the guest addresses a test needs. image and palette add the builders'
// offsets to res, giving the addresses that the load commands must contain.
struct Texture {
  TextureSpec spec;
  uint32_t handle;  // TexHandle
  uint32_t mem;     // MemHandle of the loaded resource
  uint32_t res;
  uint32_t image(uint32_t i) const { return res + rendertest::texture_image_offset(spec, i); }
  uint32_t palette(uint32_t i) const { return res + rendertest::texture_palette_offset(spec, i); }
};

class TextureTest : public rendertest::RenderTest {
 protected:
  // The resource is placed before mem is set, since the MemHandle needs its address. Textures
  // share kKey unless told otherwise, so a test that makes several has to invalidate the caches in
  // between.
  Texture texture(const TextureSpec& spec, uint32_t key = kKey) {
    Texture t{spec, place_zeros(8), 0, place(rendertest::texture_resource(spec))};
    t.mem = make_handle(t.res);
    g.write(t.handle, game::render::TexHandle::key, key);
    g.write(t.handle, game::render::TexHandle::size, 0x1234);
    return t;
  }
  // kS and kT are the same for all loads, so the closing texture command varies with the level
  // alone.
  void load(const Texture& t, int32_t image, int32_t palette, uint32_t s_flags = 0, uint32_t t_flags = 0,
            uint32_t shift = 0) {
    call_guest(g, sym::tex_load, t.handle, t.mem, image, palette, kS, kT, s_flags, t_flags, shift);
  }
  // The eight commands of a block load of image i.
  static std::vector<Cmd> block_load_ci8_32(uint32_t image) {
    // For 32 x 32 texels of one byte, 1024 bytes are loaded as 512 units of 16 bits, and the last
    // index is 0x1FF. A line is 4 words of 8 bytes, giving the line step 2048 / 4 = 0x200. The
    // tile size holds 31 * 4 = 0x7C in each direction.
    return {{0xFD500000, image}, {0xF5500000, 0x07014050}, {0xE6000000, 0},          {0xF3000000, 0x071FF200},
            {0xE7000000, 0},     {0xF5480800, 0x00014050}, {0xF2000000, 0x0007C07C}, {0xE3001001, 0x00008000}};
  }
  // tlut_w1 carries the last colour index times 4: 0x3FC for 256 colours, 0x03C for 16.
  static std::vector<Cmd> palette_load(uint32_t palette, uint32_t tlut_w1) {
    return {{0xFD100000, palette}, {0xE8000000, 0},       {0xF5000100, 0x07000000},
            {0xE6000000, 0},       {0xF0000000, tlut_w1}, {0xE7000000, 0}};
  }
  static std::vector<Cmd> cat(std::vector<Cmd> a, const std::vector<Cmd>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(TextureTest, AColourIndexedTextureLoadsImageAndPaletteThenTexturing) {
  Texture t = texture({.format = 0, .log2_w = 5, .log2_h = 5, .images = 2, .palettes = 3});
  load(t, 1, 2);
  // Eight image commands, six palette commands and the texture command make the 15 that a full
  // load takes.
  EXPECT_EQ(emitted(), cat(cat(block_load_ci8_32(t.image(1)), palette_load(t.palette(2), 0x073FC000)), {kTexture0}))
      << listing();
  EXPECT_EQ(touched, std::vector<uint32_t>{t.mem});
  EXPECT_EQ(game::render::tex_last_key.get(g), kKey);
  EXPECT_EQ(game::render::tex_last_image.get(g), 1u);
  EXPECT_EQ(game::render::tex_last_palette.get(g), 2u);
}

TEST_F(TextureTest, TheCacheLoadsOnlyWhatChanged) {
  Texture t = texture({.format = 0, .log2_w = 5, .log2_h = 5, .images = 2, .palettes = 3});
  load(t, 0, 0);
  struct Step {
    const char* name;
    int32_t image, palette;
    uint32_t s_flags;
    std::vector<Cmd> want;
  };
  // The steps build on each other, because only the list is cleared between them. An unchanged
  // texture costs a pipe sync and the texture command, while a new palette or a new image loads
  // just that part.
  const Step steps[] = {
      {"the same again", 0, 0, 0, {kPipeSync, kTexture0}},
      {"another palette", 0, 1, 0, cat(palette_load(t.palette(1), 0x073FC000), {kTexture0})},
      {"another image", 1, 1, 0, cat(block_load_ci8_32(t.image(1)), {kTexture0})},
  };
  for (const Step& s : steps) {
    clear_list();
    load(t, s.image, s.palette, s.s_flags);
    EXPECT_EQ(emitted(), s.want) << s.name << "\n" << listing();
  }
  // New tile flags load the image again; a new key everything.
  clear_list();
  // Changed S flags bring back the eight image commands plus the texture command, 9 in all; the
  // palette stays loaded.
  load(t, 1, 1, gbi::kTexMirror);
  EXPECT_EQ(emitted().size(), 9u) << listing();
  clear_list();
  // The resource and its address are the same, so the new key alone causes the full load of 15
  // commands.
  g.write(t.handle, game::render::TexHandle::key, kKey + 0x100);
  load(t, 1, 1, gbi::kTexMirror);
  EXPECT_EQ(emitted().size(), 15u) << listing();
  // After invalidation the last texture loads in full.
  clear_list();
  call_guest(g, sym::tex_cache_invalidate);
  EXPECT_EQ(game::render::tex_last_key.get(g), 0u);
  load(t, 1, 1, gbi::kTexMirror);
  EXPECT_EQ(emitted().size(), 15u) << listing();
}

TEST_F(TextureTest, BlockLoadsByFormatSizeAndTileFlags) {
  struct Case {
    const char* name;
    TextureSpec spec;
    uint32_t s_flags, t_flags, shift;
    Cmd load_tile, load_block, render_tile, tile_size, lut;
  };
  // The load counts follow from the sizes. 64 x 64 texels would end at index 4095, which is
  // clamped to 0x7FF. 16 x 8 texels of 4 bits are 64 bytes or 32 units, so the last index is 0x1F.
  // 8 x 8 texels fill half a word per line, which counts as a whole one, so the line step is 0x800
  // as for 16 texels.
  const Case cases[] = {
      {"RGBA32 64 x 64: the load count is clamped",
       {.format = 2, .log2_w = 6, .log2_h = 6, .palettes = 0},
       0,
       0,
       0,
       {0xF5180000, 0x07018060},
       {0xF3000000, 0x077FF040},
       {0xF5182000, 0x00018060},
       {0xF2000000, 0x000FC0FC},
       {0xE3001001, 0}},
      {"CI4 RGBA 16 x 8, S clamped and mirrored, shift 3",
       {.format = 1, .log2_w = 4, .log2_h = 3},
       3,
       1,
       3,
       {0xF5500000, 0x0704CF03},
       {0xF3000000, 0x0701F800},
       {0xF5400200, 0x0004CF03},
       {0xF2000000, 0x0003C01C},
       {0xE3001001, 0x00008000}},
      {"CI4 IA 8 x 8: less than a word per line",
       {.format = 3, .log2_w = 3, .log2_h = 3},
       0,
       2,
       0,
       {0xF5500000, 0x07080030},
       {0xF3000000, 0x0700F800},
       {0xF5400200, 0x00080030},
       {0xF2000000, 0x0001C01C},
       {0xE3001001, 0x0000C000}},
  };
  for (const Case& c : cases) {
    // All cases use the same key, image and palette, so without this the second one would pass as
    // already loaded.
    invalidate_caches();
    clear_list();
    Texture t = texture(c.spec);
    load(t, 0, 0, c.s_flags, c.t_flags, c.shift);
    std::vector<Cmd> got = emitted();
    // Ends the test here when the list is too short, before the indexing below reads past its end.
    ASSERT_GE(got.size(), 9u) << c.name << "\n" << listing();
    EXPECT_EQ(got[1], c.load_tile) << c.name;
    EXPECT_EQ(got[3], c.load_block) << c.name;
    EXPECT_EQ(got[5], c.render_tile) << c.name;
    EXPECT_EQ(got[6], c.tile_size) << c.name;
    EXPECT_EQ(got[7], c.lut) << c.name;
    // The RGBA32 case has no palettes. The others add six commands after the eight of the image,
    // which puts the palette's load command at index 12.
    const size_t palette_cmds = c.spec.format == 2 ? 0 : 6;
    EXPECT_EQ(got.size(), 9 + palette_cmds) << c.name << "\n" << listing();
    if (palette_cmds) {
      EXPECT_EQ(got[12], (Cmd{0xF0000000, 0x0703C000})) << c.name;
    }
  }
}

// Palette index 0 is still passed. The block load stays complete, including its lookup-table
// command, and just the six palette commands are absent.
TEST_F(TextureTest, AColourIndexedTextureWithoutPalettesLoadsNoPalette) {
  Texture t = texture({.format = 0, .palettes = 0});
  load(t, 0, 0);
  EXPECT_EQ(emitted(), cat(block_load_ci8_32(t.image(0)), {kTexture0})) << listing();
}

TEST_F(TextureTest, PresetFormatsCallTheGamesLists) {
  struct Case {
    const char* name;
    uint8_t format, variant;
    uint32_t s_flags;
    std::vector<Cmd> middle;  // after the pipe sync and the image command
    uint32_t image_w0, level;
  };
  // For variants 0 and 1 the S flags choose the list: 1 and 3 both select the mirrored one. The
  // two variants share their lists and differ in the command before them. Variant 9 has no list,
  // yet the image and texture commands are still expected.
  const Case cases[] = {
      {"multi-tile 0", 4, 0, 0, {{0xE3000D01, 0}, {0xDE000000, 0x800B10B0}}, 0xFD100000, 5},
      {"multi-tile 0, S mirrored", 4, 0, 1, {{0xE3000D01, 0}, {0xDE000000, 0x800B1130}}, 0xFD100000, 5},
      {"multi-tile 1", 4, 1, 0, {{0xE3000D01, 0x00020000}, {0xDE000000, 0x800B10B0}}, 0xFD100000, 5},
      {"multi-tile 1, S mirrored", 4, 1, 3, {{0xE3000D01, 0x00020000}, {0xDE000000, 0x800B1130}}, 0xFD100000, 5},
      {"multi-tile 2", 4, 2, 1, {{0xDE000000, 0x800B11B0}}, 0xFD100000, 5},
      {"multi-tile 3", 4, 3, 0, {{0xDE000000, 0x800B1248}}, 0xFD100000, 5},
      {"multi-tile without a list", 4, 9, 0, {}, 0xFD100000, 5},
      {"intensity", 5, 0, 0, {{0xDE000000, 0x800B12E0}}, 0xFD900000, 6},
  };
  for (const Case& c : cases) {
    invalidate_caches();
    clear_list();
    Texture t = texture({.format = c.format, .variant = c.variant, .palettes = 2});
    // Palette 1 exists and is asked for, but want holds no palette load for these formats.
    load(t, 0, 1, c.s_flags);
    std::vector<Cmd> want{kPipeSync, {c.image_w0, t.image(0)}};
    // The level sits 11 bits up in the first word, so level 5 gives 0xD7002802 and level 6 gives
    // 0xD7003002.
    want = cat(cat(want, c.middle), {{0xD7000002 | c.level << 11, 0x08000400}});
    EXPECT_EQ(emitted(), want) << c.name << "\n" << listing();
  }
}

// The first load of an unknown format appends the texture command alone but still records key and
// flags. The second load therefore counts as unchanged and takes the short path with its pipe
// sync.
TEST_F(TextureTest, UnknownFormatsLoadNothingButKeepTheCache) {
  Texture t = texture({.format = 6});
  load(t, 0, 0, 2, 1);
  EXPECT_EQ(emitted(), (std::vector<Cmd>{kTexture0})) << listing();
  EXPECT_EQ(game::render::tex_last_key.get(g), kKey);
  EXPECT_EQ(game::render::tex_last_s_flags.get(g), 2u);
  EXPECT_EQ(game::render::tex_last_t_flags.get(g), 1u);
  clear_list();
  load(t, 0, 0, 2, 1);
  EXPECT_EQ(emitted(), (std::vector<Cmd>{kPipeSync, kTexture0})) << listing();
}

TEST_F(TextureTest, ResolveDescribesAResourceAndGivesZerosForAnEmptyOne) {
  Texture t = texture({.images = 3, .palettes = 2});
  // Filled with 0xAA so that the checked fields must have been written by the call.
  const uint32_t desc = place(rendertest::Blob(12, 0xAA));
  call_guest(g, sym::tex_resolve, t.mem, desc);
  EXPECT_EQ(g.read(desc, game::render::TexDesc::images), 3);
  EXPECT_EQ(g.read(desc, game::render::TexDesc::palettes), 2);
  // The header is the first entry, right after the outer block's table of 0x18 bytes.
  EXPECT_EQ(g.read(desc, game::render::TexDesc::header), t.res + 0x18);

  // A block without entries. desc still holds the values of the first call, so the zeros below
  // have to be written by the second.
  const uint32_t empty = make_handle(place(rendertest::offset_block({})));
  call_guest(g, sym::tex_resolve, empty, desc);
  EXPECT_EQ(g.read(desc, game::render::TexDesc::images), 0);
  EXPECT_EQ(g.read(desc, game::render::TexDesc::palettes), 0);
  EXPECT_EQ(g.read(desc, game::render::TexDesc::header), 0u);
}

TEST_F(TextureTest, HandlesAndRequests) {
  // Larger than a TexHandle, because the init also sets fields of the record around it. The filler
  // shows which bytes it leaves alone: 0x0F keeps 0x5A, so unk_0E is written as a single byte.
  const uint32_t rec = place(rendertest::Blob(0x14, 0x5A));
  call_guest(g, sym::tex_handle_init, rec);
  EXPECT_EQ(g.read(rec, game::render::TexHandle::key), 0u);
  EXPECT_EQ(g.read(rec, game::render::TexHandle::size), 1u);
  EXPECT_EQ(g.read(rec, game::render::tex_embed::unk_0C), 0);
  EXPECT_EQ(g.read(rec, game::render::tex_embed::unk_0E), 0);
  EXPECT_EQ(g.read(rec, game::render::tex_embed::unk_12), 0xFF);
  EXPECT_EQ(g.u8(rec + 0x0F), 0x5A) << "the embedding record's other bytes stay";

  call_guest(g, sym::tex_handle_set, rec, 0x00ABC000u, 0x300u);
  EXPECT_EQ(g.read(rec, game::render::TexHandle::key), 0x00ABC000u);
  EXPECT_EQ(g.read(rec, game::render::TexHandle::size), 0x300u);
  // Looked up by index, this entry must replace both the key and the size that tex_handle_set
  // stored.
  texture_table_entry(4, 0x00765400, 0x220);
  call_guest(g, sym::tex_handle_set_world, rec, 4);
  EXPECT_EQ(g.read(rec, game::render::TexHandle::key), 0x00765400u);
  EXPECT_EQ(g.read(rec, game::render::TexHandle::size), 0x220u);

  const uint32_t loaded = make_handle(rendertest::kData);
  answer(0x00765400, loaded);
  // The third argument reaches res_get as its flags and the fourth as sync; key and size come from
  // the handle.
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tex_request_load, rec, 4u, 1), loaded);
  EXPECT_EQ(call_guest<uint32_t>(g, sym::tex_request_load, rec, 3u, 0), loaded);
  EXPECT_EQ(gets, (std::vector<rendertest::ResGetCall>{{0x00765400, 0x220, 4, 0, sym::tex_unpack_callback, 1},
                                                       {0x00765400, 0x220, 3, 0, sym::tex_unpack_callback, 0}}));
  // Each of the two requests took a reference, so two releases are needed to balance the count.
  call_guest(g, sym::res_release, guest::unread, loaded);
  call_guest(g, sym::res_release, guest::unread, loaded);
  EXPECT_EQ(unbalanced(), "");
}

TEST_F(TextureTest, TheUnpackCallbackUnpacksIntoAHandleOfItsOwn) {
  // The four bytes need no valid format, since the fake of res_load_unpack does not read them. The
  // recorded 0 is its in_place argument.
  const uint32_t request = make_request({1, 2, 3, 4});
  call_guest(g, sym::tex_unpack_callback, guest::unread, request);
  EXPECT_EQ(unpacks, (std::vector<std::pair<uint32_t, int32_t>>{{request, 0}}));
}

}  // namespace
