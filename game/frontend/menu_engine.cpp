// The menu engine (0x00402128 .. 0x00404648): opening a menu from its
// descriptor, the per-frame state machine with input, cursor walk and
// sounds, destruction, and the managers' update and draw walks.
#include "game/frontend/menu_engine.h"

#include "game/frontend/sym.h"
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/kernel/resource.h"
#include "game/sound/sym.h"

namespace game::frontend {

using guest::call_guest;
using guest::Guest;
using D = MenuDescriptor;
using I = MenuInstance;
using S = MenuItemState;
using kernel::ControllerRecord;

namespace {

constexpr uint32_t kAllocFlags = 0x3B;
// Directions of a controller's held word that keep an item owning left and
// right from moving the cursor up or down.
constexpr uint32_t kHorizontalHeld = 0x60303;

int32_t count_of(const Guest& g, uint32_t inst) { return g.read(inst, I::count); }
bool silent(const Guest& g, uint32_t inst) { return (g.read(inst, I::flags) & kMenuSilent) != 0; }
uint32_t descriptor_of(const Guest& g, uint32_t inst) { return g.read(inst, I::descriptor); }
int8_t step_of(const Guest& g, uint32_t state, MenuDirection d) { return g.s8(state + static_cast<uint32_t>(d)); }

int32_t menu_size(const Guest& g, uint32_t desc) {
  const int32_t count = g.read(desc, D::count);
  const uint32_t items = g.read(desc, D::items);
  uint32_t size = MenuInstance::head_size + S::size * static_cast<uint32_t>(count);
  for (int32_t i = 0; i < count; i++) {
    const int16_t kind = g.read(items + MenuItem::size * static_cast<uint32_t>(i), MenuItem::kind);
    size += kind == kKindModel ? kModelBlockSize : kind == kKindPickup ? kPickupBlockSize : 0;
  }
  return static_cast<int32_t>(size);
}

bool pad(Guest& g, uint32_t query, uint32_t controller) { return call_guest<int32_t>(g, query, controller) != 0; }

void play(Guest& g, int32_t sound) { call_guest<int32_t>(g, sym::sound_play, sound, 0u); }

// The words a press leaves, so that the press that opened or closed a menu
// does not act again.
void clear_controller(Guest& g, uint32_t controller) {
  g.write(controller, ControllerRecord::pub_held, 0);
  g.write(controller, ControllerRecord::pub_pressed, 0);
  g.write(controller, ControllerRecord::pub_doubled, 0);
}

bool selectable(const Guest& g, uint32_t state) {
  return (g.read(state, S::flags) & kItemOpenFlags) == kItemOpenFlags &&
         g.read(g.read(state, S::item), MenuItem::select) != 0;
}

}  // namespace

uint32_t menu_item_state(const Guest& g, uint32_t instance, int32_t i) {
  return g.read(instance, I::states) + S::size * static_cast<uint32_t>(i);
}

void menu_item_set_flags(Guest& g, uint32_t state, uint32_t bits, bool on) {
  const uint32_t flags = g.read(state, S::flags);
  g.write(state, S::flags, on ? flags | bits : flags & ~bits);
}

uint32_t menu_open_back(Guest& g, uint32_t manager, uint32_t source);
void menu_run_close(Guest& g, uint32_t instance, uint32_t manager);
void menu_destroy(Guest& g, uint32_t manager, uint32_t instance);
uint32_t menu_item_state_init(Guest& g, uint32_t state, uint32_t item, uint32_t cursor, int32_t index,
                              uint32_t instance);

namespace {

uint32_t open_menu(Guest& g, uint32_t manager, uint32_t desc, uint32_t back, uint32_t user, uint32_t controller,
                   uint32_t user2);

}  // namespace

/// 0x00402128 menu_setup: instance, handle, descriptor, back override, on
/// the stack user word, controller, second user word and manager. Fills the
/// head and the item states, clears the controller's press words, then runs
/// on_open and the selects of items marked for it. The links and the
/// callbacks' area stay as the allocation left them.
void menu_setup(Guest& g, uint32_t inst, uint32_t handle, uint32_t desc, uint32_t back, uint32_t user,
                uint32_t controller, uint32_t user2, uint32_t manager) {
  const int32_t count = g.read(desc, D::count);
  g.write(inst, I::selected, g.read(desc, D::initial));
  g.write(inst, I::x, g.read(desc, D::x));
  g.write(inst, I::y, g.read(desc, D::y));
  g.write(inst, I::flags, g.read(desc, D::flags));
  g.write(inst, I::handle, handle);
  g.write(inst, I::states, inst + I::head_size);
  g.write(inst, I::count, count);
  const uint32_t items = g.read(desc, D::items);
  uint32_t cursor = inst + I::head_size + S::size * static_cast<uint32_t>(count);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t next = menu_item_state_init(g, menu_item_state(g, inst, i),
                                               items + MenuItem::size * static_cast<uint32_t>(i), cursor, i, inst);
    if (next != 0) cursor = next;
  }
  g.write(inst, I::descriptor, desc);
  g.write(inst, I::back, back);
  g.write(inst, I::user, user);
  g.write(inst, I::controller, controller);
  g.write(inst, I::user2, user2);
  g.write(inst, I::state, kAppearing);
  g.write(inst, I::sequence, static_cast<int16_t>(g.read(manager, MenuManager::sequence)));
  g.write(inst, I::age, 0.0f);
  g.write(inst, I::appear, 0.0f);
  g.write(inst, I::open, 0.0f);
  g.write(inst, I::view, menu_manager_view(g, manager));
  g.write(inst, I::manager, manager);
  clear_controller(g, controller);
  if (uint32_t on_open = g.read(desc, D::on_open); on_open != 0) call_guest(g, on_open, inst, manager);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t item = items + MenuItem::size * static_cast<uint32_t>(i);
    const uint32_t select = g.read(item, MenuItem::select);
    if ((g.read(item, MenuItem::flags) & kItemSelectAtOpen) != 0 && select != 0)
      call_guest<int32_t>(g, select, menu_item_state(g, inst, i), inst, manager);
  }
}
GUEST_ROUTINE(menu_setup);

/// 0x0040239C menu_move_cursor: instance, direction (the step byte's offset
/// in the item state). Walks by the step bytes, wrapping at both ends, past
/// items that cannot be selected, and rewrites the step back where the item
/// asks for it. A walk that finds no selectable item within count steps
/// keeps the old selection (the console would walk for ever).
void menu_move_cursor(Guest& g, uint32_t inst, int32_t direction) {
  const auto d = static_cast<MenuDirection>(direction);
  const int32_t count = count_of(g, inst);
  const int16_t s0 = g.read(inst, I::selected);
  for (int32_t walked = 0; walked < count; walked++) {
    const int16_t p = g.read(inst, I::selected);
    int16_t n = static_cast<int16_t>(p + step_of(g, menu_item_state(g, inst, p), d));
    if (n < 0)
      n = static_cast<int16_t>(count - 1);
    else if (n >= count)
      n = 0;
    g.write(inst, I::selected, n);
    const uint32_t state = menu_item_state(g, inst, n);
    const uint32_t flags = g.read(state, S::flags);
    const auto back = static_cast<int8_t>(p - n);
    if (d == kRight && (flags & kItemBackLeft) != 0) g.write_s8(state + kLeft, back);
    if (d == kLeft && (flags & kItemBackRight) != 0) g.write_s8(state + kRight, back);
    if (d == kUp && (flags & kItemBackDown) != 0) g.write_s8(state + kDown, back);
    if (d == kDown && (flags & kItemBackUp) != 0) g.write_s8(state + kUp, back);
    if (selectable(g, state)) {
      if (n != s0 && !silent(g, inst)) play(g, kSoundCursor);
      return;
    }
  }
  g.write(inst, I::selected, s0);
}
GUEST_ROUTINE(menu_move_cursor);

/// 0x00402528 menu_update: instance, manager; 1 once a closed menu has
/// faded out. Callbacks run in every state; input only in states 0 to 2
/// while no game-mode change is pending, select and back only in state 2.
/// A menu without a selected item state (no items, or a selection a
/// callback set out of range) takes no item input.
int32_t menu_update(Guest& g, uint32_t inst, uint32_t manager) {
  const uint32_t desc = descriptor_of(g, inst);
  int32_t r_menu = 0, r_items = 0;
  if (uint32_t update = g.read(desc, D::update); update != 0) r_menu = call_guest<int32_t>(g, update, inst, manager);
  const int32_t count = count_of(g, inst);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t state = menu_item_state(g, inst, i);
    if (uint32_t update = g.read(g.read(state, S::item), MenuItem::update); update != 0)
      r_items |= call_guest<int32_t>(g, update, state, inst, manager);
  }
  const int16_t selected = g.read(inst, I::selected);
  const bool has_selection = selected >= 0 && selected < count;
  const uint32_t sel = has_selection ? menu_item_state(g, inst, selected) : 0;
  const uint32_t sel_flags = has_selection ? g.read(sel, S::flags) : 0;

  const float step = kernel::words::frame_step.get(g);
  g.write(inst, I::age, g.read(inst, I::age) + step);
  int16_t st = g.read(inst, I::state);
  switch (st) {
    case kAppearing: {
      const float level = g.read(inst, I::appear) + step;
      const float limit = menu_data::appear_limit.get(g);
      g.write(inst, I::appear, level >= limit ? limit : level);
      if (level >= limit) st = kOpening;
      break;
    }
    case kOpening: {
      const float level = g.read(inst, I::open) + step * menu_data::opening_rate.get(g);
      const float limit = menu_data::open_limit.get(g);
      g.write(inst, I::open, level >= limit ? limit : level);
      if (level >= limit) st = kActive;
      break;
    }
    case kClosing: {
      const float level = g.read(inst, I::open) - step * menu_data::closing_rate.get(g);
      g.write(inst, I::open, level <= 0.0f ? 0.0f : level);
      if (level <= 0.0f) st = kClosed;
      break;
    }
    case kClosed: {
      const float level = g.read(inst, I::appear) - step;
      g.write(inst, I::appear, level <= 0.0f ? 0.0f : level);
      if (level <= 0.0f) return 1;
      break;
    }
    default: break;
  }
  g.write(inst, I::state, st);

  if (g.read(kernel::GameState::base, kernel::GameState::fade_state) != 0 || st >= kClosing) return 0;
  if ((r_menu | r_items) != 0) {
    g.write(inst, I::state, kClosing);
    return 0;
  }
  const uint32_t c = g.read(inst, I::controller);
  if (has_selection && (sel_flags & kItemHoldsInput) == 0) {
    const bool owns_lr = (sel_flags & kItemOwnsLeftRight) != 0;
    if (!owns_lr) {
      if (pad(g, sym::pad_nav_left, c)) menu_move_cursor(g, inst, kLeft);
      if (pad(g, sym::pad_nav_right, c)) menu_move_cursor(g, inst, kRight);
    }
    if (!owns_lr || (g.read(c, ControllerRecord::pub_held) & kHorizontalHeld) == 0) {
      if (pad(g, sym::pad_nav_up, c)) menu_move_cursor(g, inst, kUp);
      if (pad(g, sym::pad_nav_down, c)) menu_move_cursor(g, inst, kDown);
    }
    if (st == kActive && (pad(g, sym::pad_held_start_or_a, c) ||
                          (owns_lr && (pad(g, sym::pad_nav_left, c) || pad(g, sym::pad_nav_right, c))))) {
      const uint32_t select = g.read(g.read(sel, S::item), MenuItem::select);
      if (select == 0) {
        g.write(inst, I::state, kClosing);
      } else {
        if (call_guest<int32_t>(g, select, sel, inst, manager) != 0) g.write(inst, I::state, kClosing);
        if (menu_words::menu_select_quiet.get(g) == 0 && !silent(g, inst)) play(g, kSoundSelect);
        menu_words::menu_select_quiet.set(g, 0);
      }
    }
  } else if (has_selection) {
    return 0;
  }
  if ((g.read(inst, I::flags) & kMenuBack) != 0 && g.read(inst, I::state) == kActive && pad(g, sym::pad_held_b, c)) {
    if (!silent(g, inst)) play(g, kSoundSelect);
    menu_open_back(g, manager, inst);
    g.write(inst, I::state, kClosing);
  }
  return 0;
}
GUEST_ROUTINE(menu_update);

/// 0x00403318 menu_open_back: manager, source instance. Opens the source's
/// back override, or its descriptor's back menu, with the source's words;
/// 0 when there is neither.
uint32_t menu_open_back(Guest& g, uint32_t manager, uint32_t source) {
  uint32_t target = g.read(source, I::back);
  if (target == 0) target = g.read(descriptor_of(g, source), D::back);
  if (target == 0) return 0;
  return open_menu(g, manager, target, g.read(target, D::back), g.read(source, I::user), g.read(source, I::controller),
                   g.read(source, I::user2));
}
GUEST_ROUTINE(menu_open_back);

/// 0x00403734 menu_nop: an empty callback for descriptors.
void menu_nop(Guest&) {}
GUEST_ROUTINE(menu_nop);

/// 0x00403864 menu_item_block: a0 item state; its extra block.
uint32_t menu_item_block(Guest& g, uint32_t state) { return g.read(state, S::block); }
GUEST_ROUTINE(menu_item_block);

/// 0x0040387C menu_select_back: item select callback; goes back, and closes
/// the menu only when there was somewhere to go.
int32_t menu_select_back(Guest& g, guest::Unread, uint32_t inst, uint32_t manager) {
  return menu_open_back(g, manager, inst) != 0 ? 1 : 0;
}
GUEST_ROUTINE(menu_select_back);

/// 0x0040389C menu_return_zero: a callback for descriptors that never closes.
int32_t menu_return_zero(Guest&) { return 0; }
GUEST_ROUTINE(menu_return_zero);

/// 0x00403A3C menu_manager_init: a0 manager; empty, sequence 0.
void menu_manager_init(Guest& g, uint32_t manager) {
  call_guest(g, sym::list_init, manager, I::prev.off, I::next.off);
  g.write(manager, MenuManager::sequence, 0);
}
GUEST_ROUTINE(menu_manager_init);

/// 0x00403A6C menu_open: manager, descriptor, user word, controller, on the
/// stack the second user word. The new instance, or 0 without memory.
uint32_t menu_open(Guest& g, uint32_t manager, uint32_t desc, uint32_t user, uint32_t controller, uint32_t user2) {
  return open_menu(g, manager, desc, 0, user, controller, user2);
}
GUEST_ROUTINE(menu_open);

/// 0x00403B94 menu_open_sibling: manager, source, descriptor; the source's
/// words and back override.
uint32_t menu_open_sibling(Guest& g, uint32_t manager, uint32_t source, uint32_t desc) {
  return open_menu(g, manager, desc, g.read(source, I::back), g.read(source, I::user), g.read(source, I::controller),
                   g.read(source, I::user2));
}
GUEST_ROUTINE(menu_open_sibling);

/// 0x00403CD4 menu_open_sub: manager, source, descriptor; the source's words,
/// and back leads to the source's menu.
uint32_t menu_open_sub(Guest& g, uint32_t manager, uint32_t source, uint32_t desc) {
  return open_menu(g, manager, desc, descriptor_of(g, source), g.read(source, I::user), g.read(source, I::controller),
                   g.read(source, I::user2));
}
GUEST_ROUTINE(menu_open_sub);

/// 0x00403E14 menus_update: a0 manager. Updates its menus newest first and
/// destroys those that have faded out. While the root View's manager holds
/// a menu, no other manager is updated.
void menus_update(Guest& g, uint32_t manager) {
  if (manager != kRootMenuManager && g.read(kRootMenuManager, MenuManager::count) != 0) return;
  for (uint32_t m = g.read(manager, MenuManager::head), next; m != 0; m = next) {
    next = g.read(m, I::next);
    if (menu_update(g, m, manager) != 0) menu_destroy(g, manager, m);
  }
}
GUEST_ROUTINE(menus_update);

/// 0x00403ED0 menus_draw: a0 manager. Each menu's draw callback, oldest
/// first, so the newest is on top.
void menus_draw(Guest& g, uint32_t manager) {
  for (uint32_t m = g.read(manager, MenuManager::tail), prev; m != 0; m = prev) {
    prev = g.read(m, I::prev);
    call_guest(g, g.read(descriptor_of(g, m), D::draw), m, manager);
  }
}
GUEST_ROUTINE(menus_draw);

/// 0x00403F24 menu_count_open: a0 manager; its menus not yet closed.
int32_t menu_count_open(Guest& g, uint32_t manager) {
  int32_t n = 0;
  for (uint32_t m = g.read(manager, MenuManager::head); m != 0; m = g.read(m, I::next))
    n += g.read(m, I::state) != kClosed;
  return n;
}
GUEST_ROUTINE(menu_count_open);

/// 0x00403F54 menu_manager_view: a0 manager; the View that holds it.
uint32_t menu_manager_view(Guest&, uint32_t manager) { return manager - game::screen::View::menus; }
GUEST_ROUTINE(menu_manager_view);

/// 0x00403F5C menu_is_open: manager, descriptor; 1 when a menu of it is open
/// and not closing.
int32_t menu_is_open(Guest& g, uint32_t manager, uint32_t desc) {
  for (uint32_t m = g.read(manager, MenuManager::head); m != 0; m = g.read(m, I::next)) {
    const int16_t st = g.read(m, I::state);
    if (descriptor_of(g, m) == desc && st != kClosing && st != kClosed) return 1;
  }
  return 0;
}
GUEST_ROUTINE(menu_is_open);

/// 0x0040409C menu_item_block_size: a0 MenuItem; its extra block's bytes.
uint32_t menu_item_block_size(Guest& g, uint32_t item) {
  const int16_t kind = g.read(item, MenuItem::kind);
  return kind == kKindModel ? kModelBlockSize : kind == kKindPickup ? kPickupBlockSize : 0;
}
GUEST_ROUTINE(menu_item_block_size);

/// 0x004040D4 menu_item_block_activate: item, block; marks a preview block active.
void menu_item_block_activate(Guest& g, uint32_t item, uint32_t block) {
  const int16_t kind = g.read(item, MenuItem::kind);
  if (kind == kKindModel) g.write_u32(block + kModelBlockActive, 1);
  if (kind == kKindPickup) g.write_u32(block + kPickupBlockActive, 1);
}
GUEST_ROUTINE(menu_item_block_activate);

/// 0x00404108 menu_item_state_init: state, item, extra-block cursor, index,
/// on the stack the instance. Fills the state from the item; a preview item
/// takes the block at the cursor and the result is the cursor after it (0
/// for other kinds).
uint32_t menu_item_state_init(Guest& g, uint32_t state, uint32_t item, uint32_t cursor, int32_t index, uint32_t inst) {
  g.write(state, S::index, index);
  g.write(state, S::kind, g.read(item, MenuItem::kind));
  g.write(state, S::flags, g.read(item, MenuItem::flags) | kItemOpenFlags);
  g.write(state, S::x, g.read(item, MenuItem::x));
  g.write(state, S::y, g.read(item, MenuItem::y));
  for (uint32_t k = 0; k < 4; k++) g.write_s8(state + S::steps + k, g.s8(item + MenuItem::steps + k));
  g.write(state, S::value, g.read(item, MenuItem::value));
  g.write(state, S::item, item);
  g.write(state, S::unk_1C, -1);
  g.write(state, S::instance, inst);
  const uint32_t size = menu_item_block_size(g, item);
  if (size == 0) return 0;
  g.write(state, S::block, cursor);
  menu_item_block_activate(g, item, cursor);
  return cursor + size;
}
GUEST_ROUTINE(menu_item_state_init);

/// 0x004044D4 menu_run_close: instance, and what on_close gets as its
/// second argument. on_close and the controller's press words, without
/// unlinking or freeing.
void menu_run_close(Guest& g, uint32_t inst, uint32_t manager) {
  if (uint32_t on_close = g.read(descriptor_of(g, inst), D::on_close); on_close != 0)
    call_guest(g, on_close, inst, manager);
  clear_controller(g, g.read(inst, I::controller));
}
GUEST_ROUTINE(menu_run_close);

/// 0x0040451C menu_open_with_back: manager, descriptor, back override, user
/// word, on the stack controller and second user word.
uint32_t menu_open_with_back(Guest& g, uint32_t manager, uint32_t desc, uint32_t back, uint32_t user,
                             uint32_t controller, uint32_t user2) {
  return open_menu(g, manager, desc, back, user, controller, user2);
}
GUEST_ROUTINE(menu_open_with_back);

/// 0x00404648 menu_destroy: manager, instance; closes, unlinks and frees it.
void menu_destroy(Guest& g, uint32_t manager, uint32_t inst) {
  menu_run_close(g, inst, manager);
  call_guest<int32_t>(g, sym::list_remove, manager, inst);
  call_guest(g, sym::mem_free, guest::unread, g.read(inst, I::handle));
}
GUEST_ROUTINE(menu_destroy);

namespace {

uint32_t open_menu(Guest& g, uint32_t manager, uint32_t desc, uint32_t back, uint32_t user, uint32_t controller,
                   uint32_t user2) {
  const uint32_t handle = call_guest<uint32_t>(g, sym::mem_alloc, guest::unread,
                                               static_cast<uint32_t>(menu_size(g, desc)), kAllocFlags, guest::unread);
  if (handle == 0) return 0;
  const uint32_t inst = g.read(handle, kernel::MemHandle::data);
  if (inst == 0) return 0;
  menu_setup(g, inst, handle, desc, back, user, controller, user2, manager);
  call_guest<int32_t>(g, sym::list_push_head, manager, inst);
  const uint16_t seq = g.read(manager, MenuManager::sequence);
  g.write(manager, MenuManager::sequence, static_cast<uint16_t>(seq + 1 >= kMenuSequences ? 0 : seq + 1));
  return inst;
}

}  // namespace

}  // namespace game::frontend
