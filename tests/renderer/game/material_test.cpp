// The material-state emitter: colours, texture, combine, render and geometry modes, and skipped parts.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "tests/renderer/game/support/render_fixture.h"

namespace {

using gbi::Cmd;
using gbi::Op;
using game::guest::call_guest;
using rendertest::TextureSpec;
using namespace game::render;  // the kMat flags

// This is the texture key written into textured materials. It must be the key passed to answer(),
// because an emit looks its texture up by it.
constexpr uint32_t kKey = 0x00456700;

// The defaults describe an untextured material with no flags. Its primitive colour packs to
// 0x0A141E28 and its environment colour to 0x01020304, the words most expectations below are built
// from. The primitive alpha is 40 rather than 0, so a translucent variant is not skipped unless a
// test asks for that.
struct MatSpec {
  uint32_t flags = 0;
  uint8_t prim[4] = {10, 20, 30, 40};
  uint8_t env[4] = {1, 2, 3, 4};
  bool textured = false;
  uint16_t s = 0x0200, t = 0x0100;
};

// Each test places a big-endian material record in guest memory, calls the emitter on it and
// compares the appended commands, or the cached mode ids, with expected values. Guest memory and
// mode caches persist between the cases of one test, so a looped case starts with fresh() and sets
// again whatever tint or texture it depends on.
class MaterialTest : public rendertest::RenderTest {
 protected:
  // Writes the fields in record order and pads with zeros to the full record size, so fields not
  // listed here read as 0. A texture key of 0 is what marks the material as untextured. Each call
  // places another record and returns its guest address.
  uint32_t material(const MatSpec& s) {
    rendertest::Blob b;
    rendertest::put_be32(b, s.flags);
    rendertest::put_be32(b, 0xABCDEF);
    rendertest::put_be32(b, s.textured ? kKey : 0);
    rendertest::put_be32(b, 0x100);
    b.insert(b.end(), s.prim, s.prim + 4);
    b.insert(b.end(), s.env, s.env + 4);
    rendertest::put_be16(b, s.s);
    rendertest::put_be16(b, s.t);
    b.resize(Material::size, 0);
    return place(b);
  }
  // The loaded texture of kKey; returns the resource.
  uint32_t loaded_texture(const TextureSpec& spec) {
    // The resource is placed first because the handle refers to its address. The emitter receives
    // the handle through answer(), so m_mem is what the touch check compares, while the returned
    // resource address is what the image commands contain.
    const uint32_t res = place(rendertest::texture_resource(spec));
    m_mem = make_handle(res);
    answer(kKey, m_mem);
    return res;
  }
  // The fractions are deliberate: 200.7 and 128.9 must appear as 0xC8 (200) and 0x80 (128), which
  // shows truncation where rounding would give 201 and 129. The alpha of 77 appears as 0x4D in
  // tint mode 6.
  void tint(int32_t mode) {
    g.write(ModelTint::base, ModelTint::mode, mode);
    g.write(ModelTint::base, ModelTint::r, 200.7f);
    g.write(ModelTint::base, ModelTint::g, 100.0f);
    g.write(ModelTint::base, ModelTint::b, 50.0f);
    g.write(ModelTint::base, ModelTint::alpha, 128.9f);
    g.write(ModelTint::base, ModelTint::prim_alpha, 77.0f);
  }
  // The result is 1 when the material was emitted and 0 when its part is to be skipped. The last
  // argument, 4, is the load flags that a texture request must carry on.
  int32_t emit(uint32_t m, int32_t inter = 1, int32_t image_read = 1, int32_t colour_index = 0) {
    return call_guest<int32_t>(g, sym::material_emit, m, inter, image_read, colour_index, 4u);
  }
  // The colour commands appended, in order.
  std::vector<Cmd> colours() const {
    std::vector<Cmd> out;
    for (const Cmd& c : emitted())
      if (c.op() == Op::set_env_color || c.op() == Op::set_prim_color) out.push_back(c);
    return out;
  }
  // The comparison adds 1 for each combine command. A count is needed beside the cached id, since
  // the id alone cannot tell whether a command was appended.
  int combines() const {
    int n = 0;
    for (const Cmd& c : emitted()) n += c.op() == Op::set_combine;
    return n;
  }
  // Both steps are needed between cases: without the invalidation, a case that picks the mode of
  // the case before it would append no command for that mode, and without the clearing its list
  // would begin with old commands.
  void fresh() {
    invalidate_caches();
    clear_list();
  }
  uint32_t m_mem = 0;
};

TEST_F(MaterialTest, AnUntexturedMaterialsWholeState) {
  // A return of 1 goes with the seven commands below, among them the colour word 0x0A141E28, which
  // is the bytes 10, 20, 30 and 40 of the default material.
  EXPECT_EQ(emit(material({})), 1);
  EXPECT_EQ(emitted(), (std::vector<Cmd>{{0xE7000000, 0},
                                         {0xFA000000, 0x0A141E28},
                                         {0xD7000000, 0},
                                         {0xFC327FFF, 0xFFFFF638},
                                         {0xE200001C, 0xC8112478},
                                         {0xD9D9FBFB, 0},
                                         {0xD9FFFFFF, 0x00230404}}))
      << listing();
  // Cached modes are not appended again.
  clear_list();
  EXPECT_EQ(emit(material({})), 1);
  // Two of the seven commands are gone: the combine mode and the render mode, the two with a
  // cache. The sync, colour, texture and geometry commands are sent again for an equal material.
  EXPECT_EQ(emitted().size(), 5u) << listing();
}

// The override has separate switches for colour and alpha, so each half must replace only its own
// bytes of 0x0A141E28. Colour alone gives FF0000 with the old alpha 28, and alpha alone gives
// 0A141E with 99.
TEST_F(MaterialTest, ThePrimitiveColourOverrideOfUntexturedMaterials) {
  struct Case {
    const char* name;
    uint8_t rgb_on, alpha_on;
    uint32_t want;
  };
  const Case cases[] = {
      {"colour only", 1, 0, 0xFF000028}, {"alpha only", 0, 1, 0x0A141E99}, {"both", 1, 1, 0xFF000099}};
  const uint32_t o = PrimColourOverride::base;
  g.write(o, PrimColourOverride::r, 255);
  g.write(o, PrimColourOverride::g, 0);
  g.write(o, PrimColourOverride::b, 0);
  g.write(o, PrimColourOverride::alpha, 0x99);
  for (const Case& c : cases) {
    fresh();
    g.write(o, PrimColourOverride::rgb_on, c.rgb_on);
    g.write(o, PrimColourOverride::alpha_on, c.alpha_on);
    emit(material({}));
    // Index 1 is the primitive colour, because an untextured material's list starts with the pipe
    // sync.
    EXPECT_EQ(emitted().at(1), (Cmd{0xFA000000, c.want})) << c.name;
  }
  // Textured materials keep their own colour.
  fresh();
  // Both override switches are still 1 from the last case, so an unchanged 0x0A141E28 shows that a
  // textured material does not take the override.
  loaded_texture({});
  emit(material({.textured = true}));
  EXPECT_EQ(colours(), (std::vector<Cmd>{{0xFA000000, 0x0A141E28}})) << listing();
}

TEST_F(MaterialTest, SkippedPartsAppendNothing) {
  // A translucent material with primitive alpha 0 would show nothing, so it is dropped before
  // anything is appended. The textured variant on the next line must stop at the same point,
  // before its texture is requested.
  EXPECT_EQ(emit(material({.flags = kMatTranslucent, .prim = {1, 2, 3, 0}})), 0);
  EXPECT_EQ(emit(material({.flags = kMatTranslucent, .prim = {1, 2, 3, 0}, .textured = true})), 0);
  answer(kKey, 0);  // still loading
  EXPECT_EQ(emit(material({.textured = true})), 0);
  // The list is checked once after all three calls, so none of them may have left even a sync or a
  // partial texture setup behind.
  EXPECT_EQ(emitted(), std::vector<Cmd>{}) << listing();
  EXPECT_EQ(gets.size(), 1u) << "the translucent part asks for no texture";
  EXPECT_EQ(gets.at(0).flags, 4u) << "the load flags of the stack word";
  EXPECT_EQ(gets.at(0).sync, 0u);
}

// One frame number picks both the image and the palette, each wrapped by its own count. The frame
// comes from the colour index or, when that is -1, from the mode's frame clock divided by the
// animation step.
TEST_F(MaterialTest, TheFrameSelectsImageAndPalette) {
  struct Case {
    const char* name;
    int32_t colour_index;
    uint32_t clock;
    uint8_t anim_step;
    uint32_t images, palettes;
    uint32_t image, palette;
  };
  // In the second case 45 / 4 is 11, so the image is 11 mod 4 = 3 and the palette 11 mod 3 = 2. In
  // the third the index 5 is the frame itself: 5 mod 2 = 1 and 5 mod 3 = 2. A palette count of 0
  // gives palette 0, and the last case has a step of 0, which must not be divided by when an index
  // is given.
  const Case cases[] = {
      {"animated: clock 10 over step 4 is frame 2", -1, 10, 4, 3, 0, 2, 0},
      {"animated: frame 11 of 4 images and 3 palettes", -1, 45, 4, 4, 3, 3, 2},
      {"colour index 5 of 2 images and 3 palettes", 5, 0, 4, 2, 3, 1, 2},
      {"colour index 0 needs no step", 0, 7, 0, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    fresh();
    game::kernel::words::mode_frame_count.set(g, c.clock);
    const TextureSpec spec{.anim_step = c.anim_step, .images = c.images, .palettes = c.palettes};
    const uint32_t res = loaded_texture(spec);
    EXPECT_EQ(emit(material({.textured = true}), 1, 1, c.colour_index), 1) << c.name;
    EXPECT_EQ(tex_last_image.get(g), c.image) << c.name;
    EXPECT_EQ(tex_last_palette.get(g), c.palette) << c.name;
    // The first command points at the chosen image inside the resource, so this confirms that the
    // selected index reaches the address as well as the recorded last image.
    EXPECT_EQ(emitted().at(0), (Cmd{0xFD500000, res + rendertest::texture_image_offset(spec, c.image)})) << c.name;
  }
  EXPECT_EQ(unbalanced(), "");
}

// The two cases are the ones where selection has no divisor: an image count of 0 to wrap by, and a
// step of 0 to divide the clock by. Each case keeps the other value valid, so the skip can be put
// down to one cause. The texture was already obtained by then, so it must still be given back.
TEST_F(MaterialTest, ATextureWithoutImagesOrAnimationStepIsSkippedAndReleased) {
  struct Case {
    const char* name;
    uint32_t images;
    uint8_t anim_step;
    int32_t colour_index;
  };
  const Case cases[] = {{"no images", 0, 4, 2}, {"animated without a step", 2, 0, -1}};
  for (const Case& c : cases) {
    fresh();
    loaded_texture({.anim_step = c.anim_step, .images = c.images, .palettes = 0});
    EXPECT_EQ(emit(material({.textured = true}), 1, 1, c.colour_index), 0) << c.name;
    EXPECT_EQ(emitted(), std::vector<Cmd>{}) << c.name << "\n" << listing();
    EXPECT_EQ(unbalanced(), "") << c.name;
  }
}

TEST_F(MaterialTest, ATexturedMaterialsWholeState) {
  const uint32_t res = loaded_texture({.format = 0, .log2_w = 5, .log2_h = 5, .min_level = 2, .palettes = 0});
  const uint32_t m = material({.flags = kMatMipMapped | kMatTexGen | kMatClamp | kMatMirrorT, .textured = true});
  // The arguments 0 and 1 mean not interpenetrating but image read, which gives a different render
  // mode word from the default call used for the untextured material.
  EXPECT_EQ(emit(m, 0, 1), 1);
  const uint32_t image = res + rendertest::texture_image_offset({.palettes = 0}, 0);
  // The sizes follow from a 32 by 32 image with 8-bit texels. The load covers 1024 bytes, or 512
  // 16-bit units, written as the last index 0x1FF. A row is 32 bytes, or four 64-bit words, which
  // gives the line count 4 in 0xF5480800 and the step 2048 / 4 = 0x200. The tile's last coordinate
  // is 31 in quarter texels, 0x7C. The min_level of 2 is the 02 in 0xFA000200.
  EXPECT_EQ(emitted(), (std::vector<Cmd>{{0xFD500000, image},
                                         {0xF5500000, 0x070C0200},
                                         {0xE6000000, 0},
                                         {0xF3000000, 0x071FF200},
                                         {0xE7000000, 0},
                                         {0xF5480800, 0x000C0200},
                                         {0xF2000000, 0x0007C07C},
                                         {0xE3001001, 0x00008000},
                                         {0xD7000002, 0x08000800},  // texture generation: 1 << (5 + 6)
                                         {0xE3000F00, 0x00010000},
                                         {0xFA000200, 0x0A141E28},
                                         {0xFC26A004, 0x1FFC93FC},
                                         {0xE200001C, 0xC8112230},
                                         {0xD9D9FBFB, 0},
                                         {0xD9FFFFFF, 0x00270404}}))
      << listing();
  // The touch is recorded for the handle, not for the resource address, and happens once for the
  // whole material.
  EXPECT_EQ(touched, std::vector<uint32_t>{m_mem});
  EXPECT_EQ(unbalanced(), "");
}

// Runs four kinds of material through the tint modes, because the tint mode and the material flags
// choose the combine mode together. Colours, cached id and number of combine commands are checked
// separately, since a mode may append a colour without choosing a combine mode.
TEST_F(MaterialTest, TintModesOverEveryBranch) {
  constexpr Cmd kTintEnv{0xFB000000, 0xC8643280};
  constexpr Cmd kUntexturedPrim{0xFA000000, 0x0A141E28}, kTexturedPrim{0xFA000200, 0x0A141E28};
  // Tint mode 6 keeps the material's red, green and blue but takes its alpha from the tint record,
  // 77 = 0x4D. The word is the same for textured materials, so it carries a minimum level of 0
  // there.
  constexpr Cmd kTintPrim{0xFA000000, 0x0A141E4D};
  struct Branch {
    const char* name;
    uint32_t flags;
    bool textured;
    Cmd prim;
    // An id of -1 means that no combine command is appended, so the cache still holds the value
    // fresh() left in it. Only the mip-mapped branch has an id for mode 9.
    int32_t ids[10];  // by tint mode 0..9 (8 unused)
    bool mip;
  };
  const Branch branches[] = {
      {"untextured", 0, false, kUntexturedPrim, {19, 20, 20, 21, 23, 23, 17, 22, -1, -1}, false},
      {"flat textured", kMatFlat, true, kTexturedPrim, {6, 7, 7, 8, 10, 10, 11, 9, -1, -1}, false},
      {"mip-mapped", kMatMipMapped, true, kTexturedPrim, {12, 12, 12, 12, 12, 12, 12, 12, -1, 12}, true},
      {"plain textured", 0, true, kTexturedPrim, {13, 14, 14, 15, 16, 16, 17, 9, -1, -1}, false},
  };
  for (const Branch& b : branches) {
    for (int32_t mode : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
      fresh();
      if (b.textured) loaded_texture({.min_level = 2});
      tint(mode);
      EXPECT_EQ(emit(material({.flags = b.flags, .textured = b.textured})), 1);
      std::vector<Cmd> want{b.prim};
      // Outside the mip-mapped branch any non-zero mode adds the tint as environment colour, even
      // mode 9, which sets no combine mode. Mode 6 then adds a second primitive colour that
      // replaces the first. The mip-mapped branch ignores the tint, so its list keeps the
      // material's colour alone.
      if (!b.mip && mode != 0) want.push_back(kTintEnv);
      if (!b.mip && mode == 6) want.push_back(kTintPrim);
      const std::string name = std::string(b.name) + ", tint " + std::to_string(mode);
      EXPECT_EQ(colours(), want) << name << "\n" << listing();
      EXPECT_EQ(combine_mode_cache.get(g), b.ids[mode]) << name;
      EXPECT_EQ(combines(), b.ids[mode] >= 0 ? 1 : 0) << name;
    }
  }
  EXPECT_EQ(unbalanced(), "");
}

// Checks where the environment colour comes from and which combine id each flag or texture variant
// leads to. Variants 4 and 5 matter only for mip-mapped textures, and a tint does not disturb
// them.
TEST_F(MaterialTest, EnvironmentColourAndMipMapVariants) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint8_t variant;
    int32_t tint;
    int32_t id;
    // 0 can stand for none because every environment colour expected here has non-zero bytes.
    uint32_t env;  // 0: none
  };
  // With the environment flag the alpha is not the material's own 4: untinted it is the primitive
  // alpha 0x28, and with tint 3 it is the tint alpha 0x80. Mip-mapped variants 4 and 5 use the
  // environment colour whole, alpha 04 included.
  const Case cases[] = {
      {"environment colour", kMatEnvColour, 0, 0, 4, 0x01020328},
      {"environment colour, no fog", kMatEnvColour | kMatNoFog, 0, 0, 3, 0x01020328},
      {"environment colour, flat", kMatEnvColour | kMatFlat, 0, 0, 2, 0x01020328},
      {"environment colour, flat, no fog", kMatEnvColour | kMatFlat | kMatNoFog, 0, 0, 0, 0x01020328},
      {"environment colour, flat, no fog, tinted", kMatEnvColour | kMatFlat | kMatNoFog, 0, 3, 1, 0x01020380},
      {"flat mip-mapped, variant 4", kMatFlat | kMatMipMapped, 4, 0, 33, 0x01020304},
      {"flat mip-mapped, variant 5", kMatFlat | kMatMipMapped, 5, 2, 33, 0x01020304},
      {"flat mip-mapped, variant 1", kMatFlat | kMatMipMapped, 1, 0, 5, 0},
      {"mip-mapped, variant 4", kMatMipMapped, 4, 0, 35, 0x01020304},
      {"mip-mapped, variant 5", kMatMipMapped, 5, 0, 34, 0x01020304},
  };
  for (const Case& c : cases) {
    fresh();
    loaded_texture({.min_level = 2, .variant = c.variant});
    tint(c.tint);
    EXPECT_EQ(emit(material({.flags = c.flags, .textured = true})), 1) << c.name;
    std::vector<Cmd> want{{0xFA000200, 0x0A141E28}};
    if (c.env != 0) want.push_back({0xFB000000, c.env});
    EXPECT_EQ(colours(), want) << c.name << "\n" << listing();
    EXPECT_EQ(combine_mode_cache.get(g), c.id) << c.name;
  }
}

// The table is a priority order, so most rows set a weaker condition too and show that it loses.
// Ids are read from the cache and not from the command word.
TEST_F(MaterialTest, RenderModeByFlagsTintAndArguments) {
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t tint, inter, image_read;
    int32_t id;
  };
  // Within translucent materials a tint beats the decal flag, giving 5 and not 4. Tints 1, 4 and 6
  // lead to the blended ids even without the translucent flag, while 3 and 7 fall through to the
  // arguments. Cut-out beats decal, and decal beats both arguments, which are 1 in that row.
  const Case cases[] = {
      {"translucent", kMatTranslucent, 0, 1, 1, 1},
      {"translucent, no fog", kMatTranslucent | kMatNoFog, 0, 1, 1, 3},
      {"translucent decal", kMatTranslucent | kMatDecal, 0, 1, 1, 4},
      {"translucent, tinted", kMatTranslucent | kMatDecal, 3, 1, 1, 5},
      {"tint 1", 0, 1, 1, 1, 5},
      {"tint 4, no fog", kMatNoFog, 4, 0, 0, 3},
      {"tint 6", 0, 6, 0, 0, 5},
      {"cut-out", kMatCutOut | kMatDecal, 0, 1, 1, 6},
      {"decal", kMatDecal, 0, 1, 1, 7},
      {"interpenetrating, image read", 0, 0, 1, 1, 8},
      {"interpenetrating", 0, 3, 1, 0, 9},
      {"image read", 0, 7, 0, 1, 10},
      {"neither", 0, 0, 0, 0, 11},
  };
  for (const Case& c : cases) {
    fresh();
    tint(c.tint);
    emit(material({.flags = c.flags}), c.inter, c.image_read);
    EXPECT_EQ(render_mode_cache.get(g), c.id) << c.name;
  }
}

TEST_F(MaterialTest, GeometryModeWords) {
  struct Case {
    const char* name;
    uint32_t flags;
    int32_t tint;
    // The clear word keeps the bits that are 1 in its low 24 bits: 0xD9FBFB drops 0x260404. The
    // set word then adds the wanted bits, so a bit outside both words keeps its state.
    Cmd clear, set;
  };
  // Two-sided drops the culling bit 0x400 and texture generation adds 0x40000. Without fog the bit
  // 0x10000 leaves the set word and has to be cleared instead, turning D9 into D8. Lighting is
  // 0x20000, absent for flat and unlit materials, and tint 7 brings it back.
  const Case cases[] = {
      {"two-sided, texture generation", kMatTwoSided | kMatTexGen, 0, {0xD9D9FBFB, 0}, {0xD9FFFFFF, 0x00270004}},
      {"... without fog", kMatTwoSided | kMatTexGen | kMatNoFog, 0, {0xD9D8FBFB, 0}, {0xD9FFFFFF, 0x00260004}},
      {"flat: no lighting", kMatFlat, 0, {0xD9D9FBFB, 0}, {0xD9FFFFFF, 0x00210404}},
      {"no lighting", kMatNoLighting, 0, {0xD9D9FBFB, 0}, {0xD9FFFFFF, 0x00210404}},
      {"tint 7 forces lighting", kMatNoLighting, 7, {0xD9D9FBFB, 0}, {0xD9FFFFFF, 0x00230404}},
  };
  for (const Case& c : cases) {
    fresh();
    tint(c.tint);
    emit(material({.flags = c.flags}));
    std::vector<Cmd> got = emitted();
    // The next line subtracts 2 from an unsigned size, so a shorter list must end the test here.
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[got.size() - 2], c.clear) << c.name;
    EXPECT_EQ(got.back(), c.set) << c.name;
  }
}

}  // namespace
