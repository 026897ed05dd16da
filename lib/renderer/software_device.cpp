#include "lib/renderer/software_device.h"

#include "lib/renderer/rdram.h"

namespace RT64 {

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
    uint32_t w0 = mem::u32(rdram, pc), w1 = mem::u32(rdram, pc + 4);
    pc += 8;
    stats.commands++;
    uint32_t op = w0 >> 24;
    switch (op) {
      case 0x01: stats.vertices += (w0 >> 12) & 0xFF; break;
      case 0x05: stats.triangles += 1; break;
      case 0x06:
      case 0x07: stats.triangles += 2; break;
      case 0x02:  // modify vertex
      case 0x03:  // cull list: nothing is transformed, so nothing is culled
      case 0x04:  // branch on depth: likewise never taken
      case 0x08:
      case 0xD7:  // texture scale and tile for triangles
      case 0xDC:  // move memory: lights, viewport
      case 0xDD:  // load microcode
      case 0xE0: break;
      case 0xD8:
      case 0xDA: stats.matrices++; break;
      case 0xD9: rsp.geometry_mode = (rsp.geometry_mode & (w0 & 0xFFFFFF)) | w1; break;
      case 0xDB:
        if (((w0 >> 16) & 0xFF) == 6) rsp.segments[((w0 & 0xFFFF) >> 2) & 15] = w1;
        break;
      case 0xDE: {
        uint32_t target = rsp.translate(w1);
        if (((w0 >> 16) & 0xFF) == 0) {
          if (depth == kStackDepth) {
            stats.limit_hits++;
            return;
          }
          stack[depth++] = pc;
        }
        pc = target;
        break;
      }
      case 0xDF:
        if (depth == 0) return;
        pc = stack[--depth];
        break;
      case 0xE1: rsp.rdphalf_1 = w1; break;
      case 0xF1: rsp.rdphalf_2 = w1; break;
      case 0xE2:
      case 0xE3: {
        int len = static_cast<int>(w0 & 0xFF) + 1;
        int shift = 32 - static_cast<int>((w0 >> 8) & 0xFF) - len;
        if (shift >= 0) rdp.set_other_mode_bits(op == 0xE3, static_cast<uint32_t>(shift), static_cast<uint32_t>(len), w1);
        break;
      }
      case 0xE4:
      case 0xE5: {
        // The rectangle's texture coordinates follow in two half-word commands.
        if ((mem::u32(rdram, pc) >> 24) == 0xE1) {
          rsp.rdphalf_1 = mem::u32(rdram, pc + 4);
          pc += 8;
        }
        if ((mem::u32(rdram, pc) >> 24) == 0xF1) {
          rsp.rdphalf_2 = mem::u32(rdram, pc + 4);
          pc += 8;
        }
        rdp.texture_rectangle(rdram, w0, w1, rsp.rdphalf_1, rsp.rdphalf_2, op == 0xE5);
        break;
      }
      case 0xFD:
      case 0xFE:
      case 0xFF: rdp.execute(rdram, w0, rsp.translate(w1)); break;
      default:
        if (op >= 0xE6) {
          rdp.execute(rdram, w0, w1);
        } else {
          stats.unknown_commands++;
        }
        break;
    }
  }
}

}  // namespace RT64
