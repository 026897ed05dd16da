#include "lib/renderer/software_device.h"

#include "lib/renderer/rdram.h"

namespace RT64 {

using gbi::Op;

RspState& rsp_state() {
  static RspState& state = *new RspState;
  return state;
}

void SoftwareDevice::process(uint8_t* rdram, uint32_t start, uint32_t end, RspState& rsp) {
  stats.display_lists++;
  uint32_t stack[kStackDepth];
  int depth = 0;
  uint32_t pc = start & mem::kAddressMask;
  end &= mem::kAddressMask;
  for (uint64_t n = 0;; n++) {
    if (n == kCommandLimit) {
      stats.limit_hits++;
      return;
    }
    if (end != 0 && depth == 0 && pc == end) return;
    const gbi::Cmd c{mem::u32(rdram, pc), mem::u32(rdram, pc + 4)};
    pc += 8;
    stats.commands++;
    switch (c.op()) {
      case Op::vtx: stats.vertices += gbi::decode_vtx(c).n; break;
      case Op::tri1: stats.triangles += 1; break;
      case Op::tri2:
      case Op::quad: stats.triangles += 2; break;
      case Op::modify_vtx:
      case Op::cull_dl:   // nothing is transformed, so nothing is culled
      case Op::branch_z:  // likewise never taken
      case Op::line3d:
      case Op::texture:   // scale and tile for triangles
      case Op::move_mem:  // lights, viewport
      case Op::load_ucode:
      case Op::noop: break;
      case Op::pop_mtx:
      case Op::mtx: stats.matrices++; break;
      case Op::geometry_mode: {
        const gbi::GeometryMode m = gbi::decode_geometry_mode(c);
        rsp.geometry_mode = (rsp.geometry_mode & m.keep) | m.set;
        break;
      }
      case Op::move_word: {
        const gbi::MoveWord m = gbi::decode_move_word(c);
        if (m.index == gbi::kMoveWordSegment) rsp.segments[gbi::segment_at(m.offset)] = m.data;
        break;
      }
      case Op::dl: {
        uint32_t target = rsp.translate(c.w1);
        if (!gbi::dl_is_branch(c)) {
          if (depth == kStackDepth) {
            stats.limit_hits++;
            return;
          }
          stack[depth++] = pc;
        }
        pc = target;
        break;
      }
      case Op::end_dl:
        if (depth == 0) return;
        pc = stack[--depth];
        break;
      case Op::rdp_half_1: rsp.rdphalf_1 = c.w1; break;
      case Op::rdp_half_2: rsp.rdphalf_2 = c.w1; break;
      case Op::set_other_mode_l:
      case Op::set_other_mode_h: {
        const gbi::OtherModeWrite m = gbi::decode_other_mode(c);
        const bool high = c.op() == Op::set_other_mode_h;
        if (m.shift >= 0) rdp.set_other_mode_bits(high, static_cast<uint32_t>(m.shift), m.length, m.data);
        break;
      }
      case Op::tex_rect:
      case Op::tex_rect_flip: {
        // The rectangle's texture coordinates follow in two half-word commands.
        if (gbi::op_of(mem::u32(rdram, pc)) == Op::rdp_half_1) {
          rsp.rdphalf_1 = mem::u32(rdram, pc + 4);
          pc += 8;
        }
        if (gbi::op_of(mem::u32(rdram, pc)) == Op::rdp_half_2) {
          rsp.rdphalf_2 = mem::u32(rdram, pc + 4);
          pc += 8;
        }
        rdp.texture_rectangle(rdram, c, rsp.rdphalf_1, rsp.rdphalf_2);
        break;
      }
      case Op::set_texture_image:
      case Op::set_depth_image:
      case Op::set_color_image: rdp.execute(rdram, gbi::Cmd{c.w0, rsp.translate(c.w1)}); break;
      default:
        if (gbi::is_rdp_command(c.op())) {
          rdp.execute(rdram, c);
        } else {
          stats.unknown_commands++;
        }
        break;
    }
  }
}

}  // namespace RT64
