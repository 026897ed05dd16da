// F3DEX2 display-list commands for tests: a builder that appends (w0, w1)
// pairs and writes them into guest memory, and a decoder that names and
// disassembles them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dlkit {

namespace op {
inline constexpr uint8_t VTX = 0x01, MODIFYVTX = 0x02, CULLDL = 0x03, BRANCH_Z = 0x04, TRI1 = 0x05,
                         TRI2 = 0x06, QUAD = 0x07, LINE3D = 0x08, TEXTURE = 0xD7, POPMTX = 0xD8,
                         GEOMETRYMODE = 0xD9, MTX = 0xDA, MOVEWORD = 0xDB, MOVEMEM = 0xDC,
                         LOAD_UCODE = 0xDD, DL = 0xDE, ENDDL = 0xDF, NOOP = 0xE0, RDPHALF_1 = 0xE1,
                         SETOTHERMODE_L = 0xE2, SETOTHERMODE_H = 0xE3, TEXRECT = 0xE4,
                         TEXRECTFLIP = 0xE5, RDPLOADSYNC = 0xE6, RDPPIPESYNC = 0xE7,
                         RDPTILESYNC = 0xE8, RDPFULLSYNC = 0xE9, SETKEYGB = 0xEA, SETKEYR = 0xEB,
                         SETCONVERT = 0xEC, SETSCISSOR = 0xED, SETPRIMDEPTH = 0xEE,
                         RDPSETOTHERMODE = 0xEF, LOADTLUT = 0xF0, RDPHALF_2 = 0xF1,
                         SETTILESIZE = 0xF2, LOADBLOCK = 0xF3, LOADTILE = 0xF4, SETTILE = 0xF5,
                         FILLRECT = 0xF6, SETFILLCOLOR = 0xF7, SETFOGCOLOR = 0xF8,
                         SETBLENDCOLOR = 0xF9, SETPRIMCOLOR = 0xFA, SETENVCOLOR = 0xFB,
                         SETCOMBINE = 0xFC, SETTIMG = 0xFD, SETZIMG = 0xFE, SETCIMG = 0xFF;
}  // namespace op

// G_MTX parameter bits.
inline constexpr uint32_t kMtxPush = 0x01, kMtxLoad = 0x02, kMtxProjection = 0x04;
// Image formats and sizes.
enum Fmt : uint32_t { RGBA = 0, YUV = 1, CI = 2, IA = 3, I = 4 };
enum Siz : uint32_t { b4 = 0, b8 = 1, b16 = 2, b32 = 3 };

struct Cmd {
  uint32_t w0, w1;
  uint8_t opcode() const { return static_cast<uint8_t>(w0 >> 24); }
  bool operator==(const Cmd&) const = default;
};

// Appends commands; coordinates of rectangles and the scissor are in 10.2
// fixed point as on the RDP (pass pixels * 4).
class Builder {
 public:
  Builder& raw(uint32_t w0, uint32_t w1);
  Builder& vtx(uint32_t addr, uint32_t n, uint32_t first);
  Builder& modify_vtx(uint32_t where, uint32_t vtx, uint32_t value);
  Builder& tri1(uint32_t v0, uint32_t v1, uint32_t v2);
  Builder& tri2(uint32_t a0, uint32_t a1, uint32_t a2, uint32_t b0, uint32_t b1, uint32_t b2);
  Builder& texture(uint32_t s, uint32_t t, uint32_t level, uint32_t tile, bool on);
  Builder& pop_mtx(uint32_t count);
  Builder& geometry_mode(uint32_t clear, uint32_t set);
  Builder& mtx(uint32_t addr, uint32_t params);  // params: kMtxPush | kMtxLoad | kMtxProjection
  Builder& moveword(uint32_t index, uint32_t offset, uint32_t data);
  Builder& movemem(uint32_t size, uint32_t index, uint32_t offset, uint32_t addr);
  Builder& dl(uint32_t addr);
  Builder& branch_dl(uint32_t addr);
  Builder& end_dl();
  Builder& noop();
  Builder& othermode_l(uint32_t shift, uint32_t len, uint32_t data);
  Builder& othermode_h(uint32_t shift, uint32_t len, uint32_t data);
  Builder& rdp_othermode(uint32_t hi24, uint32_t lo);
  Builder& load_sync();
  Builder& pipe_sync();
  Builder& tile_sync();
  Builder& full_sync();
  Builder& scissor(uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry);
  Builder& prim_depth(uint32_t z, uint32_t dz);
  Builder& fill_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry);
  Builder& tex_rect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile, uint32_t s,
                    uint32_t t, uint32_t dsdx, uint32_t dtdy);  // E4 + E1 + F1
  Builder& fill_color(uint32_t c);
  Builder& fog_color(uint32_t rgba);
  Builder& blend_color(uint32_t rgba);
  Builder& prim_color(uint32_t minlevel, uint32_t lodfrac, uint32_t rgba);
  Builder& env_color(uint32_t rgba);
  Builder& combine(uint32_t w0_low24, uint32_t w1);
  Builder& texture_image(Fmt fmt, Siz siz, uint32_t width, uint32_t addr);
  Builder& depth_image(uint32_t addr);
  Builder& color_image(Fmt fmt, Siz siz, uint32_t width, uint32_t addr);
  Builder& set_tile(Fmt fmt, Siz siz, uint32_t line, uint32_t tmem, uint32_t tile, uint32_t palette,
                    uint32_t cmt, uint32_t maskt, uint32_t shiftt, uint32_t cms, uint32_t masks,
                    uint32_t shifts);
  Builder& tile_size(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt);
  Builder& load_tile(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt);
  Builder& load_block(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t dxt);
  Builder& load_tlut(uint32_t tile, uint32_t count);

  const std::vector<Cmd>& cmds() const { return m_cmds; }
  size_t size_bytes() const { return m_cmds.size() * 8; }
  // Writes the list at a guest address (8 bytes a command); returns the
  // address after the last command.
  uint32_t write(uint8_t* rdram, uint32_t addr) const;

 private:
  std::vector<Cmd> m_cmds;
};

// Reads n commands (or up to and including the first G_ENDDL when n is 0,
// at most limit) from guest memory.
std::vector<Cmd> read(const uint8_t* rdram, uint32_t addr, size_t n = 0, size_t limit = 100000);

// The F3DEX2 name of an opcode ("G_VTX"), or "G_UNKNOWN".
const char* opcode_name(uint8_t opcode);
// One line of text for a command, for golden traces and failure messages,
// e.g. "G_VTX n=4 v0=0 addr=0x80123450".
std::string disasm(const Cmd& c);
std::string disasm(const std::vector<Cmd>& cmds);

// Field helpers for the commands tests check most.
struct VtxFields { uint32_t n, first, addr; };
VtxFields vtx_fields(const Cmd& c);
struct RectFields { uint32_t ulx, uly, lrx, lry; };  // 10.2 fixed point
RectFields fill_rect_fields(const Cmd& c);
RectFields scissor_fields(const Cmd& c);
inline bool dl_is_branch(const Cmd& c) { return ((c.w0 >> 16) & 0xFF) != 0; }
inline uint32_t mtx_params(const Cmd& c) { return (c.w0 & 0xFF) ^ kMtxPush; }

}  // namespace dlkit
