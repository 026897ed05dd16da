// The Screen's rebuild at each game-mode start and its pools: scene_reset
// (0x0025D0D0), view_sortdraw_init (0x0025FF24) and the View array's and
// message pool's allocation and release (0x00260434 .. 0x00260578).
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/kernel/resource.h"
#include "game/records/math/vector.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/screen/view.h"
#include "lib/runtime/error.h"

namespace game::screen {

using guest::call_guest;
using guest::Guest;

namespace {

namespace vd = view_data;

void list_init(Guest& g, uint32_t list) {
  call_guest(g, sym::list_init, list, ViewMessage::link_prev.off, ViewMessage::link_next.off);
}
void push_tail(Guest& g, uint32_t list, uint32_t r) { call_guest(g, sym::list_push_tail, list, r); }

// A zeroed pool of n records for the Screen, its handle, data and count
// stored; on no list yet.
// deviation: the game uses a failed allocation's 0 as the block and writes
// through guest address 0; here the game stops with a sentence instead.
struct Pool {
  Field<uint32_t> handle, data;
  Field<int32_t> count;
  uint32_t record_size, name;
  const char* what;
};
constexpr Pool kViews{Screen::view_array_handle, Screen::view_array, Screen::view_count, View::size,
                      vd::kViewArrayName,        "View array"};
constexpr Pool kMessages{Screen::message_pool_handle, Screen::message_pool, Screen::message_count,
                         ViewMessage::size,           vd::kMessagePoolName, "message pool"};

void alloc_pool(Guest& g, uint32_t s, int32_t n, const Pool& p) {
  constexpr uint32_t kFlags = 0x23;
  g.write(s, p.count, n);
  const uint32_t bytes = static_cast<uint32_t>(n) * p.record_size;
  const uint32_t h = call_guest<uint32_t>(g, sym::mem_alloc, guest::unread, bytes, kFlags, guest::unread);
  if (h == 0) {
    rt::error_report("Could not allocate the %u-byte %s of the Screen.", bytes, p.what);
    RT_FATAL(1);
  }
  g.write(s, p.handle, h);
  const uint32_t data = g.read(h, kernel::MemHandle::data);
  g.write(s, p.data, data);
  call_guest(g, sym::mem_set, data, 0, bytes);
}

// Purge first, so the freed block can join the free space around it.
void free_pool(Guest& g, uint32_t s, const Pool& p) {
  call_guest(g, sym::res_purge_all);
  const uint32_t h = g.read(s, p.handle);
  if (h == 0) return;
  call_guest(g, sym::mem_free, guest::unread, h);
  g.write(s, p.handle, 0u);
  g.write(s, p.data, 0u);
  g.write(s, p.count, 0);
}

}  // namespace

/// 0x0025D0D0 scene_reset: a0 Screen, a1 View count (0 allocates none). At
/// every game-mode start: the root View afresh, the eight shakes free in
/// address order, a new View array (its Views free in array order, not
/// initialised: view_acquire does that) and a new pool of 16 message lines,
/// all free. Lines and Views of the previous mode vanish with their pools.
void scene_reset(Guest& g, uint32_t s, int32_t views) {
  g.write(s, Screen::active_count_seen, 0);
  g.write(s, Screen::layout_countdown, 0);
  view_init(g, s + Screen::root_view);
  g.write(s, Screen::layout_countdown, 2);
  list_init(g, s + Screen::free_shakes);
  list_init(g, s + Screen::active_shakes);
  for (uint32_t i = 0; i < Screen::kShakeCount; i++) {
    const uint32_t src = s + Screen::shakes + i * ShakeSource::size;
    math::write_vec3(g, src + ShakeSource::origin, {0.0f, 0.0f, 0.0f});
    g.write(src, ShakeSource::radius, vd::scene_shake_radius.get(g));
    for (uint32_t c = 0; c < ShakeSource::kChannelCount; c++) shake_channel_clear(g, ShakeSource::channel(src, c));
    push_tail(g, s + Screen::free_shakes, src);
  }
  views_free(g, s);
  messages_free(g, s);
  list_init(g, s + Screen::free_views);
  list_init(g, s + Screen::active_views);
  list_init(g, s + Screen::free_messages);
  if (views != 0) {
    views_alloc(g, s, views);
    const uint32_t array = g.read(s, Screen::view_array);
    for (int32_t i = 0; i < views; i++)
      push_tail(g, s + Screen::free_views, array + static_cast<uint32_t>(i) * View::size);
  }
  messages_alloc(g, s, kScreenMessages);
  const uint32_t pool = g.read(s, Screen::message_pool);
  for (int32_t i = 0; i < kScreenMessages; i++)
    push_tail(g, s + Screen::free_messages, pool + static_cast<uint32_t>(i) * ViewMessage::size);
}
GUEST_ROUTINE(scene_reset);

/// 0x0025FF24 view_sortdraw_init (view_items_reset): a0 View; its sorted
/// items emptied.
void view_sortdraw_init(Guest& g, uint32_t v) { call_guest(g, sym::sortdraw_block_init, v + View::sorted_items); }
GUEST_ROUTINE(view_sortdraw_init);

/// 0x00260434 views_alloc: a0 Screen, a1 n. A zeroed array of n Views.
void views_alloc(Guest& g, uint32_t s, int32_t n) { alloc_pool(g, s, n, kViews); }
GUEST_ROUTINE(views_alloc);

/// 0x002604A8 messages_alloc: a0 Screen, a1 n. A zeroed pool of n message
/// lines.
void messages_alloc(Guest& g, uint32_t s, int32_t n) { alloc_pool(g, s, n, kMessages); }
GUEST_ROUTINE(messages_alloc);

/// 0x00260514 views_free: a0 Screen; the View array given back, if any.
void views_free(Guest& g, uint32_t s) { free_pool(g, s, kViews); }
GUEST_ROUTINE(views_free);

/// 0x00260578 messages_free: a0 Screen; the message pool given back, if any.
void messages_free(Guest& g, uint32_t s) { free_pool(g, s, kMessages); }
GUEST_ROUTINE(messages_free);

}  // namespace game::screen
