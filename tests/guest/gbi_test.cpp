// Display-list words: the encoders give the words the game's and the port's
// lists hold, the decoders give every field back, no argument reaches past
// its field, and segmented addresses translate as the RSP translates them.
#include <gtest/gtest.h>

#include <string>

#include "lib/guest/gbi.h"
#include "tests/support/guest_test.h"

namespace {

using gbi::Cmd;

// One row of the fixed-word table. `words` is written out as literals, w0 then w1, instead of
// being computed, so an encoder and a decoder that share the same wrong layout still fail here,
// though the round trips further down would pass.
struct WordCase {
  const char* name;
  Cmd built;
  Cmd words;
};

// Words as the game's frame set-up, screen clears and the port's menu lists
// have always written them.
const WordCase kWords[] = {
    {"segment 0 at 0", gbi::set_segment(0, 0), {0xDB060000, 0}},
    {"call", gbi::dl(0x800B1020), {0xDE000000, 0x800B1020}},
    {"branch", gbi::branch_dl(0x80C00000), {0xDE010000, 0x80C00000}},
    {"end", gbi::end_dl(), {0xDF000000, 0}},
    {"geometry mode set only", gbi::geometry_mode(0, 0x00800000), {0xD9FFFFFF, 0x00800000}},
    {"viewport", gbi::viewport(0x800CFC08), {0xDC080008, 0x800CFC08}},
    {"modelview load, no push", gbi::mtx(0x01000040, gbi::kMtxLoad), {0xDA380003, 0x01000040}},
    {"projection load, no push", gbi::mtx(0x80200000, gbi::kMtxLoad | gbi::kMtxProjection), {0xDA380007, 0x80200000}},
    {"pop one matrix", gbi::pop_mtx(1), {0xD8380002, 64}},
    {"four vertices from 0", gbi::vtx(0x80123450, 4, 0), {0x01004008, 0x80123450}},
    {"texture on", gbi::texture(0, 0, 0, 0, true), {0xD7000002, 0}},
    {"texture of five levels", gbi::texture(0x800, 0x400, 5, 0, true), {0xD7002802, 0x08000400}},
    {"one light", gbi::num_lights(1), {0xDB020000, 0x18}},
    {"light 1", gbi::light(1, 0x80123408), {0xDC08060A, 0x80123408}},
    {"light 2", gbi::light(2, 0x80123400), {0xDC08090A, 0x80123400}},
    {"geometry bit 0x80 cleared", gbi::geometry_mode(gbi::kGeomPointLights, 0), {0xD9FFFF7F, 0}},
    {"fill cycle", gbi::set_cycle_type(gbi::kCycleFill), {0xE3000A01, 0x00300000}},
    {"two cycles", gbi::set_cycle_type(gbi::kCycle2), {0xE3000A01, 0x00100000}},
    {"render mode 0", gbi::set_render_mode(0), {0xE200001C, 0}},
    {"scissor from the origin", gbi::set_scissor(0, 0, 0, 1280, 960), {0xED000000, 0x005003C0}},
    {"colour image 320 wide",
     gbi::set_color_image(gbi::kFmtRgba, gbi::kSiz16, 320, 0x80380000),
     {0xFF10013F, 0x80380000}},
    {"texture image I 16-bit, 1 wide",
     gbi::set_texture_image(gbi::kFmtI, gbi::kSiz16, 1, 0x80C12000),
     {0xFD900000, 0x80C12000}},
    {"tile 0 I4 clamped",
     gbi::set_tile(
         {.fmt = gbi::kFmtI, .siz = gbi::kSiz4, .line = 16, .tile = 0, .cmt = gbi::kTexClamp, .cms = gbi::kTexClamp}),
     {0xF5802000, 0x00080200}},
    {"load block", gbi::load_block(7, 0, 0, 1535, 128), {0xF3000000, 0x075FF080}},
    {"tile size", gbi::set_tile_size(0, 0, 0, 255 * 4, 23 * 4), {0xF2000000, 0x003FC05C}},
    {"fill rectangle", gbi::fill_rect(0, 0, 319 * 4, 239 * 4), {0xF64FC3BC, 0}},
    {"fill colour", gbi::set_fill_color(0x00010001), {0xF7000000, 0x00010001}},
    {"primitive colour", gbi::set_prim_color(0, 0, 0x181A24FF), {0xFA000000, 0x181A24FF}},
    {"whole other mode", gbi::rdp_set_other_mode(0x002CF0, 0x00504240), {0xEF002CF0, 0x00504240}},
    {"combine", gbi::set_combine(0xFFFFFF, 0xFFFE793C), {0xFCFFFFFF, 0xFFFE793C}},
    {"full sync", gbi::full_sync(), {0xE9000000, 0}},
    {"texture level of detail on", gbi::set_texture_lod(true), {0xE3000F00, 0x00010000}},
    {"texture detail sharpen", gbi::set_texture_detail(1), {0xE3000D01, 0x00020000}},
    {"palette RGBA16", gbi::set_texture_lut(gbi::kTlutRgba16), {0xE3001001, 0x00008000}},
    {"palette IA16", gbi::set_texture_lut(gbi::kTlutIa16), {0xE3001001, 0x0000C000}},
    {"texture coordinates of vertex 2", gbi::modify_vtx(gbi::kModifyVtxSt, 2, 0x01000200), {0x02140004, 0x01000200}},
    {"no palette", gbi::set_texture_lut(gbi::kTlutNone), {0xE3001001, 0}},
    {"bilinear filter", gbi::set_texture_filter(gbi::kFilterBilinear), {0xE3001201, 0x00002000}},
    {"no perspective correction", gbi::set_texture_persp(false), {0xE3000C00, 0}},
    {"perspective correction", gbi::set_texture_persp(true), {0xE3000C00, 0x00080000}},
};

// Corners are in quarter pixels, steps have 1024 for one texel per pixel, and the origin has 32
// for one texel. With ulx -16, four pixels are cut, so s moves on by 4 * 32 = 0x80. With uly -8
// and a step of 512, two pixels at half a texel each move t by 0x20. Both land in the second
// command, s in the upper half of w1.
TEST(Gbi, ScissoredTextureRectangleClipsAtTheScreenEdge) {
  using R = std::array<Cmd, 3>;
  // Inside: the corners and origin as given.
  EXPECT_EQ(gbi::scissored_tex_rect(40, 80, 104, 112, 0, 0, 0, 1024, 1024),
            (R{Cmd{0xE4068070, 0x00028050}, Cmd{0xE1000000, 0}, Cmd{0xF1000000, 0x04000400}}));
  // Left of and above the edge: corners 0, the origin moved on by the texels cut off.
  EXPECT_EQ(gbi::scissored_tex_rect(-16, -8, 48, 56, 0, 0, 0, 1024, 512),
            (R{Cmd{0xE4030038, 0}, Cmd{0xE1000000, 0x00800020}, Cmd{0xF1000000, 0x04000200}}));
  // A negative step walks the texture backwards, never below 0.
  EXPECT_EQ(gbi::scissored_tex_rect(-16, 0, 48, 8, 0, 64, 0, -1024, 1024)[1], (Cmd{0xE1000000, 0}));
  // The four cut pixels take 4 * 32 = 128 from s: 512 - 128 = 384, or 0x180, in the upper half.
  // The case before starts at 64, so the same cut would give -64 and the result is held at 0.
  EXPECT_EQ(gbi::scissored_tex_rect(-16, 0, 48, 8, 0, 512, 0, -1024, 1024)[1], (Cmd{0xE1000000, 0x01800000}));
}

TEST(Gbi, EncodersWriteTheWordsOfTheGamesLists) {
  // EXPECT instead of ASSERT lets the loop go on after a mismatch, so one run reports every wrong
  // row by name.
  for (const WordCase& c : kWords) EXPECT_EQ(c.built, c.words) << c.name;
}

// `holds` is a plain function pointer, so the lambdas in the table must capture nothing. Each does
// its own comparison and returns one bool.
struct RoundTrip {
  const char* name;
  bool (*holds)();
};

// Each encoder's output decoded again, with the fields at their widest.
const RoundTrip kRoundTrips[] = {
    {"vertices",
     [] {
       // The low byte of w0 holds the end of the range doubled, as in the fixed word for four
       // vertices from 0, which ends in 8. Here (95 + 32) * 2 = 254 just fits the byte, and the
       // decoder must take the count off again to get 95.
       return gbi::decode_vtx(gbi::vtx(0x80001000, 32, 95)) == gbi::Vertices{32, 95, 0x80001000};
     }},
    {"two triangles",
     [] {
       // The first triangle shares w0 with the opcode and the second lies in w1, so one decoder
       // has to serve both words and ignore the top byte. Indices are stored doubled, and 127
       // gives 254, the largest that fits a byte.
       Cmd c = gbi::tri2(0, 1, 127, 126, 3, 2);
       return gbi::decode_triangle(c.w0) == gbi::Triangle{0, 1, 127} &&
              gbi::decode_triangle(c.w1) == gbi::Triangle{126, 3, 2};
     }},
    {"matrix flags", [] { return gbi::mtx_params(gbi::mtx(0, gbi::kMtxPush | gbi::kMtxProjection)) == 5u; }},
    {"call is no branch", [] { return !gbi::dl_is_branch(gbi::dl(0)) && gbi::dl_is_branch(gbi::branch_dl(0)); }},
    {"geometry mode",
     [] {
       // The first field comes back as the mask of bits to keep, not the bits to clear: the
       // complement of 0x204 in 24 bits is 0xFFFDFB. The bits to set have all of w1, so bit 31
       // survives there.
       return gbi::decode_geometry_mode(gbi::geometry_mode(0x00000204, 0x80000001)) ==
              gbi::GeometryMode{0xFFFDFB, 0x80000001};
     }},
    {"move word",
     [] {
       // The index has 8 bits and the offset 16, so both are full here, and together with the
       // opcode they fill w0.
       return gbi::decode_move_word(gbi::move_word(0xFF, 0xFFFF, 7)) == gbi::MoveWord{0xFF, 0xFFFF, 7};
     }},
    {"move memory",
     [] {
       // The offset is stored in units of 8 bytes: 2040 / 8 = 255, the most its byte can hold. An
       // offset that is no multiple of 8 could not come back unchanged.
       return gbi::decode_move_mem(gbi::move_mem(256, 10, 2040, 0x80300000)) == gbi::MoveMem{256, 10, 2040, 0x80300000};
     }},
    {"other mode, all 32 bits",
     [] {
       // The word holds the length less one and 32 - shift - length, as in the cycle type's 0x0A01
       // for two bits at shift 20. A length of 32 is the edge case, because shifting a 32-bit
       // value by 32 to make a mask is undefined in C++.
       return gbi::decode_other_mode(gbi::set_other_mode_l(0, 32, 0xDEADBEEF)) ==
              gbi::OtherModeWrite{0, 32, 0xDEADBEEF};
     }},
    {"other mode, top bit", [] { return gbi::decode_other_mode(gbi::set_other_mode_h(31, 1, 1u << 31)).shift == 31; }},
    {"fill rectangle corners",
     [] {
       // Four different values make exchanged corners show. The lower right corner goes in w0 and
       // the upper left in w1, the reverse of the argument order.
       return gbi::decode_fill_rect(gbi::fill_rect(1, 2, 4095, 4094)) == gbi::Rect{1, 2, 4095, 4094};
     }},
    {"texture rectangle",
     [] {
       return gbi::decode_tex_rect(gbi::tex_rect(8, 4, 48, 36, 7)) == gbi::TexRect{{8, 4, 48, 36}, 7};
     }},
    {"texture coordinates are signed",
     [] {
       // Coordinates and steps are 16-bit two's complement, so 0xFFE0 has to come back as -32 and
       // 0x8000 as -32768. Only the w1 of each command carries them.
       return gbi::decode_tex_rect_coords(gbi::tex_rect_origin(0xFFE0, 32).w1, gbi::tex_rect_steps(1024, 0x8000).w1) ==
              gbi::TexRectCoords{-32, 32, 1024, -32768};
     }},
    {"scissor",
     [] {
       return gbi::decode_scissor(gbi::set_scissor(2, 4, 8, 1280, 960)) == gbi::Scissor{2, {4, 8, 1280, 960}};
     }},
    {"primitive colour levels",
     [] {
       // The level and the fraction are the two low bytes of w0, while the colour takes the whole
       // of w1 and needs no decoder.
       Cmd c = gbi::set_prim_color(3, 200, 0x11223344);
       return gbi::prim_min_level(c) == 3 && gbi::prim_lod_fraction(c) == 200 && c.w1 == 0x11223344;
     }},
    {"widest image",
     [] {
       // The width is stored less one, as 320 gives 0x13F in the fixed words. That is how 4096
       // fits 12 bits, as 0xFFF.
       return gbi::decode_image(gbi::set_texture_image(gbi::kFmtI, gbi::kSiz32, 4096, 0x80250000)) ==
              gbi::ImageDesc{gbi::kFmtI, gbi::kSiz32, 4096, 0x80250000};
     }},
    {"tile with every field",
     [] {
       // The clamp, mask and shift values differ between the two axes, so a decoder that mixes up
       // S and T fails. 511 and 510 sit at the top of the 9-bit line and tmem fields.
       const gbi::TileDesc d{gbi::kFmtIa, gbi::kSiz8, 511, 510, 7, 15, 3, 15, 14, 2, 13, 12};
       return gbi::decode_set_tile(gbi::set_tile(d)) == d;
     }},
    {"tile corners",
     [] {
       return gbi::decode_tile_rect(gbi::load_tile(5, 4095, 1, 2, 4094)) == gbi::TileRect{5, 4095, 1, 2, 4094};
     }},
    {"load block",
     [] {
       return gbi::decode_load_block(gbi::load_block(7, 0, 1, 2047, 2048)) == gbi::LoadBlock{7, 0, 1, 2047, 2048};
     }},
    {"palette load",
     [] {
       // A palette load uses the tile rectangle layout: 256 colours become a last index of 255, in
       // quarter units 1020, with the other corners 0.
       return gbi::decode_tile_rect(gbi::load_tlut(7, 256)) == gbi::TileRect{7, 0, 0, 255 * 4, 0};
     }},
    {"combiner cycles",
     [] {
       // The menu's text: colour = primitive, alpha = (texel 0 - 0) x primitive + 0, in both cycles.
       const Cmd c = gbi::set_combine(0xFF97FF, 0xFF2DFEFF);
       // Each group of four reads as (a - b) * c + d, colour first and then alpha. The colour is
       // (15 - 15) * 31 + 3, which leaves input 3, the primitive colour. In the alpha group 7
       // selects zero, so 1, 7, 3, 7 is texel 0 times primitive.
       const gbi::CombineCycle want{15, 15, 31, 3, 1, 7, 3, 7};
       return gbi::decode_combine(c.w0, c.w1, 0) == want && gbi::decode_combine(c.w0, c.w1, 1) == want;
     }},
    {"combiner cycles apart",
     [] {
       // The case above has the same inputs in both cycles and cannot tell them apart. These two
       // differ in every position, so a field taken from the other cycle's bits shows up.
       const gbi::CombineCycle c0{15, 14, 31, 7, 7, 6, 5, 4}, c1{1, 2, 13, 3, 4, 5, 6, 1};
       const Cmd c = gbi::set_combine(c0, c1);
       return c.op() == gbi::Op::set_combine && gbi::decode_combine(c.w0, c.w1, 0) == c0 &&
              gbi::decode_combine(c.w0, c.w1, 1) == c1;
     }},
    {"render mode",
     [] {
       // The second cycle is the first reversed, so reading one cycle's selectors in place of the
       // other's cannot pass, and each 2-bit selector value occurs in both.
       const gbi::BlendCycle c0{3, 2, 1, 0}, c1{0, 1, 2, 3};
       const uint32_t w = gbi::render_mode(gbi::kAaEnable | gbi::kZUpdate | gbi::kForceBlend, gbi::kCoverageSave,
                                           gbi::kZModeDecal, c0, c1);
       // The word is taken apart completely: both blend cycles, coverage, depth mode and flags
       // must each come back alone, and the alpha compare bits, which nothing here sets, must stay
       // 0.
       return gbi::decode_blend(w, 0) == c0 && gbi::decode_blend(w, 1) == c1 &&
              gbi::CoverageDestBits::get(w) == gbi::kCoverageSave && gbi::DepthModeBits::get(w) == gbi::kZModeDecal &&
              (w & gbi::kRenderModeFlags) == (gbi::kAaEnable | gbi::kZUpdate | gbi::kForceBlend) &&
              gbi::AlphaCompareBits::get(w) == 0;
     }},
};

TEST(Gbi, DecodersGiveEveryFieldBack) {
  // The comparison happens inside the lambda, so a failure prints just the row's name and not the
  // two values.
  for (const RoundTrip& c : kRoundTrips) EXPECT_TRUE(c.holds()) << c.name;
}

TEST(Gbi, NoArgumentReachesPastItsField) {
  constexpr uint32_t kAll = 0xFFFFFFFF;
  // The opcode is the top byte of w0, so an argument that is not cut to its field would change it.
  // Two rows get there without large arguments: clearing no geometry bits stores the complement of
  // 0, and an image of width 0 stores 0 - 1, both 0xFFFFFFFF before the cut.
  const struct {
    const char* name;
    Cmd built;
    gbi::Op op;
  } kCases[] = {
      {"vertices", gbi::vtx(0, kAll, kAll), gbi::Op::vtx},
      {"triangle", gbi::tri1(kAll, kAll, kAll), gbi::Op::tri1},
      {"matrix", gbi::mtx(0, kAll), gbi::Op::mtx},
      {"move word", gbi::move_word(kAll, kAll, 0), gbi::Op::move_word},
      {"move memory", gbi::move_mem(0, kAll, kAll, 0), gbi::Op::move_mem},
      {"other mode", gbi::set_other_mode_h(kAll, kAll, 0), gbi::Op::set_other_mode_h},
      {"whole other mode", gbi::rdp_set_other_mode(kAll, 0), gbi::Op::rdp_set_other_mode},
      {"geometry mode clearing nothing", gbi::geometry_mode(0, 0), gbi::Op::geometry_mode},
      {"fill rectangle", gbi::fill_rect(kAll, kAll, kAll, kAll), gbi::Op::fill_rect},
      {"texture rectangle", gbi::tex_rect(kAll, kAll, kAll, kAll, kAll), gbi::Op::tex_rect},
      {"scissor", gbi::set_scissor(kAll, kAll, kAll, kAll, kAll), gbi::Op::set_scissor},
      {"primitive colour", gbi::set_prim_color(kAll, kAll, 0), gbi::Op::set_prim_color},
      {"combine", gbi::set_combine(kAll, 0), gbi::Op::set_combine},
      {"image of width 0", gbi::set_color_image(gbi::ImageFormat{7}, gbi::TexelSize{3}, 0, 0),
       gbi::Op::set_color_image},
      {"tile", gbi::set_tile({.fmt = gbi::ImageFormat{7}, .siz = gbi::TexelSize{3}, .line = kAll, .tmem = kAll}),
       gbi::Op::set_tile},
      {"tile size", gbi::set_tile_size(kAll, kAll, kAll, kAll, kAll), gbi::Op::set_tile_size},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.built.op(), c.op) << c.name;
  // Values that are too large wrap and are not clamped: 0x1005 loses bit 12 and becomes 5, and
  // 0x2FFF becomes 0xFFF.
  const gbi::Rect r = gbi::decode_fill_rect(gbi::fill_rect(0x1005, 0, 0x2FFF, 0));
  EXPECT_EQ(r.ulx, 5u) << "a coordinate keeps its low 12 bits";
  EXPECT_EQ(r.lrx, 0xFFFu);
  // Three bits hold the tile number, so 9 becomes 1. The number is in w1, which is why that word
  // is compared.
  EXPECT_EQ(gbi::set_tile({.tile = 9}).w1, gbi::set_tile({.tile = 1}).w1) << "eight tiles";
  // The pixel is cut to ten bits before it is scaled to quarters: 1343 - 1024 = 319, then 319 * 4
  // = 1276.
  EXPECT_EQ(gbi::fixed_coord(1024 + 319), 319u * 4) << "ten integer bits";
}

TEST(Gbi, OpcodeNamesAndWhatGoesToTheRdp) {
  // The std::string makes EXPECT_EQ compare characters; two plain char pointers would be compared
  // by address.
  EXPECT_EQ(std::string(gbi::op_name(0x01)), "G_VTX");
  EXPECT_EQ(std::string(gbi::op_name(0xFD)), "G_SETTIMG");
  EXPECT_EQ(std::string(gbi::op_name(0x00)), "G_UNKNOWN");
  EXPECT_TRUE(gbi::is_rdp_command(gbi::Op::tex_rect));
  EXPECT_TRUE(gbi::is_rdp_command(gbi::Op::set_color_image));
  EXPECT_FALSE(gbi::is_rdp_command(gbi::Op::set_other_mode_h)) << "the microcode's partial write";
  // This opcode, 0xF1, lies between the rectangle's 0xE4 and the colour image's 0xFF, which do go
  // to the RDP, so a single opcode range cannot decide the question.
  EXPECT_FALSE(gbi::is_rdp_command(gbi::Op::rdp_half_2)) << "kept by the microcode";
}

struct SegmentCase {
  const char* name;
  // `segment` and `base` fill one table entry, `addr` is then translated, and `want` is the 24-bit
  // result.
  uint32_t segment, base, addr, want;
};

// The low four bits of an address's top byte pick the entry and the low 24 bits are added to its
// base. So 0x36000010 uses entry 6, 0x80123456 uses entry 0, and 0xFFFF00 + 0x200 = 0x1000100 is
// cut to 0x000100.
const SegmentCase kSegments[] = {
    {"a KSEG0 address reads as segment 0 at 0", 6, 0x00200000, 0x80123456, 0x123456},
    {"offset on the segment's base", 6, 0x00200000, 0x06000100, 0x200100},
    {"a base given in KSEG0 keeps its 24 bits", 6, 0x80200000, 0x06000100, 0x200100},
    {"the sum wraps at 24 bits", 15, 0x00FFFF00, 0x0F000200, 0x000100},
    {"bits above the segment number are dropped", 6, 0x00200000, 0x36000010, 0x200010},
    {"an unset segment is at 0", 6, 0x00200000, 0x05ABCDEF, 0xABCDEF},
};

TEST(Gbi, SegmentedAddressesTranslateThroughTheTable) {
  for (const SegmentCase& c : kSegments) {
    // A new table of zeros for each row keeps the bases of earlier rows out, and the cases that
    // read an unset segment depend on those zeros.
    gbi::SegmentTable table{};
    const gbi::MoveWord w = gbi::decode_move_word(gbi::set_segment(c.segment, c.base));
    // This has to stop the test on failure: with another index the offset would not name a
    // segment, and the next line uses it as a table subscript.
    ASSERT_EQ(w.index, gbi::kMoveWordSegment) << c.name;
    table[gbi::segment_at(w.offset)] = w.data;
    EXPECT_EQ(gbi::translate(table, c.addr), c.want) << c.name;
  }
  EXPECT_EQ(gbi::segmented(6, 0x123), 0x06000123u);
  EXPECT_EQ(gbi::segment_number(0x0F000000), 15u);
  EXPECT_EQ(gbi::segment_offset(0x0FFFFFFF), 0xFFFFFFu);
  // The offset counts bytes, four to a segment, and segment_at must undo that for every entry, not
  // just the ones in the table of cases.
  for (uint32_t s = 0; s < gbi::kSegmentCount; s++)
    EXPECT_EQ(gbi::segment_at(gbi::decode_move_word(gbi::set_segment(s, 0)).offset), s);
}

// The other tests here work on values alone and use plain TEST; this fixture supplies the guest
// memory behind `g` and `rdram`.
class GbiMemory : public tftest::GuestTest {};

TEST_F(GbiMemory, ACommandIsEightBytesWithTheOpcodeFirst) {
  gbi::write_cmd(rdram, 0x80100000, gbi::dl(0x80C00000));
  EXPECT_EQ(g.u8(0x80100000), 0xDE) << "the guest reads the opcode as the list's first byte";
  // w1 follows w0 at once, four bytes on. Checking through `g` first keeps write_cmd and read_cmd
  // from agreeing on a wrong layout.
  EXPECT_EQ(g.u32(0x80100004), 0x80C00000u);
  EXPECT_EQ(gbi::read_cmd(rdram, 0x80100000), gbi::dl(0x80C00000));
}

}  // namespace
