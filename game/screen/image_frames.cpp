// Frames of level images: guest 0x00268BA4 .. 0x00268C08.
#include "game/screen/image_frames.h"

#include "game/guest/registry.h"
#include "game/records/kernel/resource.h"
#include "game/screen/draw2d_calls.h"

namespace game::screen {

/// 0x00268BA4 image_frame: the address (0 first, and for no handle) and the
/// kind of frame number `frame` of the image, taken modulo the frame count.
void image_frame(Guest& g, uint32_t handle, int32_t frame, uint32_t out_addr, uint32_t out_kind) {
  g.write_u32(out_addr, 0);
  if (handle == 0) return;
  const uint32_t res = g.read(handle, kernel::MemHandle::data);
  const int32_t n = g.read(res, ImageResource::frame_count);
  // deviation: the console takes a remainder by a count of 0; such an image has no frame.
  if (n <= 0) return;
  int32_t i = frame % n;
  // deviation: the console indexes before the table for a negative frame; it wraps into 0..n-1.
  if (i < 0) i += n;
  const uint32_t entry = res + ImageResource::frames + ImageResource::frame_entry_size * static_cast<uint32_t>(i);
  g.write_u8(out_kind, g.read(entry, ImageResource::frame_kind));
  g.write_u32(out_addr, res + g.read(entry, ImageResource::frame_offset));
}
GUEST_ROUTINE(image_frame);

/// 0x00268C08 image_frame_size: the frame's picture width and height as
/// words; both left alone when the level has no such image or frame.
void image_frame_size(Guest& g, int32_t id, int32_t frame, uint32_t out_width, uint32_t out_height) {
  const uint32_t handle = level_image(g, id, kImageLoadFlags);
  if (handle == 0) return;
  const FrameRef f = image_frame_of(g, handle, frame);
  // deviation: the console reads the size at address 0 when the image has no frame; both stay.
  if (f.addr != 0) {
    g.write_u32(out_width, g.read(f.addr, ImageFrame::width));
    g.write_u32(out_height, g.read(f.addr, ImageFrame::height));
  }
  release(g, handle);
}
GUEST_ROUTINE(image_frame_size);

}  // namespace game::screen
