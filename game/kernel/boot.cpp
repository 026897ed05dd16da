// Boot: the game's main function, GameState's start values, the unit quad and
// the idle thread (0x00206A00..0x00209C68), and the console boot entry with
// its empty neighbour (0x0022BD60, 0x0022BE0C).
#include "game/behaviour/sym.h"
#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/boot.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/os/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/thread_priorities.h"
#include "game/records/render/records.h"
#include "lib/runtime/runtime.h"

namespace game::kernel {

using guest::call_guest;
using render::Vertex;

namespace {

// A console vertex: s16 x, y, z, u16 flag, s16 s, t (10.5 fixed point), u8 r, g, b, a.
struct QuadCorner {
  int16_t x, z, s, t;
};
// A square of side 2 in the X/Z plane, 32 texels each way.
constexpr QuadCorner kUnitQuad[4] = {{-1, 1, 0, 0}, {1, 1, 0x400, 0}, {1, -1, 0x400, 0x400}, {-1, -1, 0, 0x400}};

}  // namespace

/// 0x00206A00 unit_quad_init: writes the four vertices of unit_quad_vertices
/// (y 0, flag 0, opaque white) and nothing beyond them.
void unit_quad_init(Guest& g) {
  for (uint32_t i = 0; i < 4; i++) {
    uint32_t v = words::kUnitQuadVertices + Vertex::size * i;
    g.write(v, Vertex::x, kUnitQuad[i].x);
    g.write(v, Vertex::y, 0);
    g.write(v, Vertex::z, kUnitQuad[i].z);
    g.write(v, Vertex::flag, 0);
    g.write(v, Vertex::s, kUnitQuad[i].s);
    g.write(v, Vertex::t, kUnitQuad[i].t);
    for (auto c : {Vertex::r, Vertex::g, Vertex::b, Vertex::c3}) g.write(v, c, 255);
  }
}
GUEST_ROUTINE(unit_quad_init);

/// 0x0020944C game_state_init: a0 GameState; the start values of the fields
/// the kernel owns, the identity matrix, the unit quad and the cut-scene record.
void game_state_init(Guest& g, uint32_t gs) {
  call_guest(g, sym::game_options_init, gs + GameState::game_options);
  g.write(gs, GameState::sound_mute, 0);
  words::display_list_head.set(g, 0);
  g.write(gs, GameState::pause_menus, 0);
  g.write(gs, GameState::paused, 0);
  call_guest(g, sym::mtx_fixed_identity, words::kIdentityMtx);
  unit_quad_init(g);
  call_guest(g, sym::cutscene_init);
}
GUEST_ROUTINE(game_state_init);

/// 0x002094E8 idle_thread_start: a0 GameState (not read); creates and starts
/// the idle thread at its creation priority.
void idle_thread_start(Guest& g, guest::Unread) {
  call_guest(g, sym::create_thread_recomp, kIdleThread.record, kIdleThread.id, sym::idle_thread, 0u,
             kIdleThread.stack_top, thread_priorities::idle.get(g));
  call_guest(g, sym::start_thread_recomp, kIdleThread.record);
}
GUEST_ROUTINE(idle_thread_start);

/// 0x00209544 idle_thread: a0 its argument, handed on to the main thread.
/// Starts the main thread, lowers its own priority and idles for good; on
/// this platform the idle body is the runtime's idle loop, which delivers
/// host messages and runs whoever is ready.
void idle_thread(Guest& g, uint32_t arg) {
  call_guest(g, sym::create_thread_recomp, kMainThread.record, kMainThread.id, sym::main_thread, arg,
             kMainThread.stack_top, thread_priorities::main.get(g));
  call_guest(g, sym::start_thread_recomp, kMainThread.record);
  call_guest(g, sym::set_thread_priority_recomp, 0u, thread_priorities::idle_after_start.get(g));
  rt::run_idle_loop(g.rdram(), g.ctx());
}
GUEST_ROUTINE(idle_thread);

/// 0x00209C68 game_main: clears GameState, gives it its start values and
/// starts the idle thread; returns to the port's game entry.
void game_main(Guest& g) {
  call_guest(g, sym::mem_set, GameState::base, 0u, GameState::size);
  game_state_init(g, GameState::base);
  idle_thread_start(g, guest::unread);
}
GUEST_ROUTINE(game_main);

/// 0x0022BD60 boot_entry: the console's boot entry (cartridge copy, clearing
/// the uninitialised data, then game_main). The port's game entry does all of
/// that itself and calls game_main directly, so this only stands in the
/// function table and answers 0.
int32_t boot_entry(Guest&) { return 0; }
GUEST_ROUTINE(boot_entry);

/// 0x0022BE0C: empty; nothing calls it.
void func_0022BE0C(Guest&) {}
GUEST_ROUTINE(func_0022BE0C);

}  // namespace game::kernel
