/*
 * Sets up guest memory so that menu code can run under test, and records what that code asks of
 * its surroundings. SetUp writes the constants, view and managers, then puts fakes over the
 * allocator, sound and 2D drawing routines; these append to the call log and the recording
 * vectors. Tests build a descriptor, open it through the game's own menu_open, and step it with
 * press followed by update. Descriptors, texts and words share one bump pointer, callbacks and
 * allocator blocks have one each, and none of them is ever rewound.
 */
#include "tests/frontend/support/menu_fixture.h"

#include <bit>
#include <cstring>

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/kernel/controllers.h"
#include "game/kernel/resource.h"
#include "game/kernel/sym.h"
#include "game/records/game_state.h"
#include "game/records/kernel/kernel_words.h"
#include "game/render/sym.h"
#include "game/screen/sym.h"
#include "game/sound/sym.h"
#include "tools/dlkit/dl.h"

namespace frontendtest {

using game::guest::call_guest;
using guest::Guest;
using namespace game::frontend;

namespace {

// A null address becomes "(null)" instead of being read, so a call that passed no string still
// leaves a readable line in the log.
std::string text_at(const Guest& g, uint32_t a) {
  std::string s;
  if (a == 0) return "(null)";
  for (char c; (c = static_cast<char>(g.u8(a))) != 0; a++) s += c;
  return s;
}

std::string num(int32_t v) { return std::to_string(v); }
// The %g format drops trailing zeros, so expected log lines must say "1" for 1.0 and "0.25" for
// 0.25.
std::string fl(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
  return b;
}

}  // namespace

void MenuTest::SetUp() {
  m_guest.set_up();
  // The head has to start at kList because list() takes the distance from kList to the head as the
  // amount drawn.
  game::kernel::words::display_list_head.set(g, kList);
  game::kernel::words::frame_step.set(g, kStep);
  menu_data::appear_limit.set(g, kAppearLimit);
  menu_data::opening_rate.set(g, kOpeningRate);
  menu_data::open_limit.set(g, kOpenLimit);
  menu_data::closing_rate.set(g, kClosingRate);
  menu_data::anchor.set(g, 0.5f);
  menu_data::frame_alpha.set(g, 200.0f);
  menu_data::pulse_k1.set(g, 0.0f);
  menu_data::pulse_k2.set(g, 1.0f);
  menu_data::pulse_k3.set(g, 50.0f);
  menu_data::bright_selected.set(g, 1.5f);
  menu_data::bright_enabled.set(g, 1.0f);
  menu_data::bright_disabled.set(g, 0.25f);
  menu_data::text_alpha.set(g, 255.0f);
  menu_data::pair_alpha.set(g, 128.0f);
  menu_data::image_mode_alpha.set(g, 100.0f);
  menu_data::image_tint_alpha.set(g, 64.0f);
  g.write(kView, game::screen::View::screen_scale_x, 1.0f);
  g.write(kView, game::screen::View::screen_scale_y, 1.0f);
  g.write(kView, game::screen::View::vp_width, 320.0f);
  g.write(kView, game::screen::View::vp_height, 240.0f);
  // Both managers are set up by running the game's own initialiser in guest memory, not by writing
  // their fields here.
  call_guest(g, sym::menu_manager_init, kManager);
  call_guest(g, sym::menu_manager_init, kRootMenuManager);

  // Size and flags are recorded before the failure check, so a refused request still shows up in
  // the vectors, while the block pointer stays where it was.
  fake(sym::mem_alloc, [this](Guest& fg) {
    alloc_sizes.push_back(fg.a1());
    alloc_flags.push_back(fg.a2());
    if (fail_alloc) return fg.set_v0(0);
    const uint32_t handle = m_next_block;
    const uint32_t data = handle + game::kernel::MemHandle::size_bytes;
    fg.write(handle, game::kernel::MemHandle::data, data);
    // Each block is its handle followed directly by its data, and the next handle starts on a
    // 16-byte boundary. Data at 0x80280010 with a size of 20 ends at 0x80280024, so the next
    // handle goes to 0x80280030.
    m_next_block = (data + fg.a1() + 15) & ~15u;
    fg.set_v0(handle);
  });
  // Freeing only records the address. The block is neither cleared nor handed out again, so this
  // fake leaves its old contents readable.
  fake(sym::mem_free, [this](Guest& fg) { freed.push_back(fg.a1()); });
  fake(sym::sound_play, [this](Guest& fg) {
    sounds.push_back(static_cast<int32_t>(fg.a0()));
    fg.set_v0(0);
  });
  auto noted = [this](const char* name) { return [this, name](Guest&) { calls.note(name); }; };
  fake(sym::draw2d_begin, noted("draw2d_begin"));
  fake(sym::draw2d_rect_mode, noted("draw2d_rect_mode"));
  fake(sym::draw2d_image_mode,
       [this](Guest& fg) { calls.note("draw2d_image_mode " + num(static_cast<int32_t>(fg.a0()))); });
  fake(sym::image_frame_size, [this](Guest& fg) {
    auto it = image_sizes.find(static_cast<int32_t>(fg.a0()));
    calls.note("image_frame_size " + num(static_cast<int32_t>(fg.a0())));
    // An image without an entry in image_sizes is logged, but the caller's two output words keep
    // whatever they held.
    if (it == image_sizes.end()) return;
    fg.write_u32(fg.a2(), it->second.first);
    fg.write_u32(fg.a3(), it->second.second);
  });
  fake(sym::image_draw, [this](Guest& fg) {
    // The position is taken from the low 16 bits as a signed number, so a register ending in FFFF
    // is logged as -1. The scales travel as raw float bits in stack arguments and are
    // reinterpreted, not converted.
    calls.note("image_draw " + num(static_cast<int32_t>(fg.a0())) + " at " + num(static_cast<int16_t>(fg.a2())) + " " +
               num(static_cast<int16_t>(fg.a3())) + " scale " + fl(std::bit_cast<float>(fg.stack_arg(4))) + " " +
               fl(std::bit_cast<float>(fg.stack_arg(5))) + " centre " + num(static_cast<int32_t>(fg.stack_arg(6))));
  });
  // Eight pixels a character.
  fake(sym::text_measure, [](Guest& fg) { fg.set_v0(8 * static_cast<uint32_t>(text_at(fg, fg.a0()).size())); });
  fake(sym::text_print, [this](Guest& fg) {
    calls.note("text_print '" + text_at(fg, fg.a0()) + "' at " + num(static_cast<int32_t>(fg.a1())) + " " +
               num(static_cast<int32_t>(fg.a2())) + " alpha " + num(static_cast<int32_t>(fg.a3())));
  });
  fake(sym::text_set_colour, [this](Guest& fg) {
    calls.note("text_set_colour " + num(static_cast<int32_t>(fg.a0())) + " " + num(static_cast<int32_t>(fg.a1())) +
               " " + num(static_cast<int32_t>(fg.a2())));
  });
  fake(sym::text_set_scale,
       [this](Guest& fg) { calls.note("text_set_scale " + fl(fg.fpr_f32(12)) + " " + fl(fg.fpr_f32(14))); });
  fake(sym::draw_bevel_box, [this](Guest& fg) {
    std::string s = "draw_bevel_box";
    // Arguments 0 to 3 come from registers 4 to 7 and arguments 4 to 9 from the stack; stack_arg
    // counts from the first argument, so k serves for both.
    for (int k = 0; k < 10; k++) s += " " + num(static_cast<int32_t>(k < 4 ? fg.gpr(4 + k) : fg.stack_arg(k)));
    calls.note(s);
  });
}

uint32_t MenuTest::callback(std::string name, std::function<int32_t(Guest&)> fn) {
  const uint32_t addr = m_next_callback;
  m_next_callback += 4;
  // Name and function are captured by value because the fake runs long after this call has
  // returned. Without a function the callback returns 0.
  fake(addr, [this, name, fn](Guest& fg) {
    calls.note(name);
    fg.set_v0(fn ? static_cast<uint32_t>(fn(fg)) : 0u);
  });
  return addr;
}

uint32_t MenuTest::text(const std::string& s) {
  const uint32_t a = m_next_data;
  g.copy_from_host(a, s.c_str(), s.size() + 1);
  // Rounds up past the terminator to a multiple of 4, so that words and records placed next stay
  // aligned: "AB" at 0x80220000 takes 3 bytes and the next free address is 0x80220004.
  m_next_data = (a + static_cast<uint32_t>(s.size()) + 1 + 3) & ~3u;
  return a;
}

uint32_t MenuTest::word(uint32_t v) {
  const uint32_t a = m_next_data;
  g.write_u32(a, v);
  m_next_data += 4;
  return a;
}

uint32_t MenuTest::descriptor(const MenuSpec& spec) {
  const uint32_t items = m_next_data;
  // The whole item array is reserved before it is filled, which keeps the items contiguous; the
  // callbacks made in the loop draw on a different address range.
  m_next_data += MenuItem::size * static_cast<uint32_t>(spec.items.size());
  for (size_t i = 0; i < spec.items.size(); i++) {
    const ItemSpec& it = spec.items[i];
    const uint32_t a = items + MenuItem::size * static_cast<uint32_t>(i);
    g.write(a, MenuItem::kind, it.kind);
    g.write(a, MenuItem::flags, it.flags);
    g.write(a, MenuItem::x, it.x);
    g.write(a, MenuItem::y, it.y);
    const int8_t steps[4] = {it.left, it.right, it.up, it.down};
    for (uint32_t k = 0; k < 4; k++) g.write_s8(a + MenuItem::steps + k, steps[k]);
    g.write(a, MenuItem::value, it.value);
    // A default draw callback logs "draw" and the item's index. The index restarts with each
    // descriptor, so two menus built this way both log "draw 0".
    g.write(a, MenuItem::draw, it.draw != 0 ? it.draw : callback("draw " + std::to_string(i)));
    g.write(a, MenuItem::update, it.update);
    g.write(a, MenuItem::select, it.select);
  }
  const uint32_t d = m_next_data;
  m_next_data += MenuDescriptor::size;
  g.write(d, MenuDescriptor::items, items);
  g.write(d, MenuDescriptor::count, static_cast<int16_t>(spec.items.size()));
  g.write(d, MenuDescriptor::flags, spec.flags);
  g.write(d, MenuDescriptor::on_open, spec.on_open);
  g.write(d, MenuDescriptor::on_close, spec.on_close);
  // A menu without a draw routine of its own gets the game's panel drawing, whereas zero in the
  // other callback fields is stored as it is.
  g.write(d, MenuDescriptor::draw, spec.draw != 0 ? spec.draw : sym::menu_draw_panel);
  g.write(d, MenuDescriptor::update, spec.update);
  g.write(d, MenuDescriptor::initial, spec.initial);
  g.write(d, MenuDescriptor::x, spec.x);
  g.write(d, MenuDescriptor::y, spec.y);
  g.write(d, MenuDescriptor::back, spec.back);
  return d;
}

uint32_t MenuTest::open(uint32_t desc, uint32_t manager) {
  return call_guest<uint32_t>(g, sym::menu_open, manager, desc, 0x11u, kController, 0x22u);
}

void MenuTest::update(uint32_t manager) {
  call_guest(g, sym::menus_update, manager);
  // Clears all three controller words after the frame, so input given to press lasts for a single
  // update.
  press(0);
}

void MenuTest::open_fully(uint32_t inst, uint32_t manager) {
  // The limit of 20 frames keeps a menu that never becomes active from hanging the test. Input
  // already pressed is used up by the first of these frames.
  for (int i = 0; i < 20 && menu_state(inst) != kActive; i++) update(manager);
  // A failed ASSERT leaves only this function, so the calling test carries on unless it checks for
  // the failure itself.
  ASSERT_EQ(menu_state(inst), kActive);
}

// All three words are overwritten on every call, so an omitted argument releases those buttons and
// does not keep their earlier state.
void MenuTest::press(uint32_t nav, uint32_t buttons, uint32_t held) {
  g.write(kController, game::kernel::ControllerRecord::pub_repeated, nav);
  g.write(kController, game::kernel::ControllerRecord::pub_pressed, buttons);
  g.write(kController, game::kernel::ControllerRecord::pub_held, held);
}

uint32_t MenuTest::state(uint32_t inst, int32_t i) const {
  return g.read(inst, MenuInstance::states) + MenuItemState::size * static_cast<uint32_t>(i);
}

std::vector<gbi::Cmd> MenuTest::list() const {
  // Each command takes 8 bytes, so a head at kList + 24 means three commands.
  const size_t n = (game::kernel::words::display_list_head.get(g) - kList) / 8;
  if (n == 0) return {};
  return dlkit::read(g.rdram(), kList, n);
}

}  // namespace frontendtest
