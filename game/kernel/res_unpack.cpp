// The standard load callback (0x00222E60, 0x00222E80): run on the worker
// after a read into a staging block; unpacks RNC data or copies plain data
// into a block placed with the caller's flags, and frees the staging block.
#include <cstdio>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/kernel/resource.h"
#include "game/kernel/rnc.h"

namespace game::kernel {

namespace {
using H = MemHandle;
using R = LoadRequest;
}  // namespace

/// 0x00222E60 res_unpack_callback: a0 callback_arg (ignored), a1 request;
/// the callback res_get is given for packed or plain data.
uint32_t res_unpack_callback(Guest& g, guest::Unread, uint32_t r) { return res_load_unpack(g, r, 0); }
GUEST_ROUTINE(res_unpack_callback);

/// 0x00222E80 res_load_unpack: a0 request, a1 in_place. Packed data ("RNC"
/// and a method byte) is unpacked into a new block of its unpacked size (a
/// staging block when in_place is set); plain data is copied into a block of
/// the request's flags, or with in_place kept where it was read. The request
/// then holds the new handle. Returns 1 when it ends with data, 0 when
/// memory ran out.
uint32_t res_load_unpack(Guest& g, uint32_t r, uint32_t in_place) {
  uint32_t staged = g.read(r, R::handle);
  uint32_t d = g.read(staged, H::data);
  uint32_t result = 0;
  uint32_t dest = 0;
  if ((gmem::be_u32(g.rdram(), d) & 0xFFFFFF00u) == RncHeader::kMagic) {
    uint32_t unpacked = gmem::be_u32(g.rdram(), d + RncHeader::unpacked_size);
    uint32_t packed = gmem::be_u32(g.rdram(), d + RncHeader::packed_size);
    dest = in_place != 0 ? res_alloc_staging(g, guest::unread, guest::unread, unpacked)
                         : res_alloc_for_request(g, guest::unread, r, unpacked);
    if (dest != 0) {
      uint32_t to = g.read(dest, H::data);
      uint8_t method = g.read(d, RncHeader::method);
      if (method == 2) {
        rnc_unpack_m2(g, d, to, guest::unread, guest::unread);
      } else if (method == 1) {
        rnc_unpack_m1(g, d + RncHeader::size, to, packed, unpacked);
      } else {
        // deviation: the console leaves the block with old heap contents and
        // still reports success (callers never test a load); the block is
        // cleared instead, and the reason logged.
        g.fill(to, 0, unpacked);
        fprintf(stderr, "[tf] The packed resource 0x%08X uses unknown method %u; its %u bytes are left zero.\n",
                g.read(r, R::key), method, unpacked);
      }
      result = 1;
    }
  } else {
    if (in_place != 0) return 1;  // the staging block stays as the resource
    uint32_t size = g.read(staged, H::size);
    dest = res_alloc_for_request(g, guest::unread, r, size);
    if (dest != 0) {
      guest::call_guest(g, sym::memcpy, g.read(dest, H::data), d, size);
      result = 1;
    }
  }
  res_replace(g, guest::unread, r, dest);
  return result;
}
GUEST_ROUTINE(res_load_unpack);

}  // namespace game::kernel
