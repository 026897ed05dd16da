// The controller service (0x0020A0D0, 0x0022C270..0x0022D4DC): set-up, the
// per-retrace service and its serial-interface requests, button events,
// publishing (also the main loop's per-frame publish), the pak latches, the
// controller lock, the button queries and the rumble motors.
#include "game/kernel/controllers.h"

#include <utility>

#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/os_calls.h"
#include "game/kernel/sym.h"
#include "game/os/sym.h"
#include "game/records/game_state.h"
#include "lib/guest/numeric.h"

namespace game::kernel {

using guest::call_guest;

namespace {

using CR = ControllerRecord;
using BC = ButtonCounters;
using namespace input;
using namespace controllers_data;

constexpr uint32_t kSiEvent = 5, kSiMessage = 1;
constexpr int32_t kQueryInterval = 60;  // retraces between status queries in the checked modes
constexpr int32_t kStickBitThreshold = 20, kDeadZone = 4;
constexpr uint32_t kDoublePressReads = 30, kClickReads = 17, kRepeatFirst = 16, kRepeatEvery = 3;
constexpr uint32_t kLockToken = 0;

uint32_t counter(uint32_t rec, uint32_t bit) { return rec + CR::counters + BC::size * bit; }
uint32_t pak_word(uint32_t table, uint32_t channel) { return table + 4 * channel; }

constexpr Field<uint32_t> kEventWords[] = {CR::prev_raw, CR::raw, CR::pressed, CR::clicked, CR::doubled, CR::repeated};
constexpr Field<uint32_t> kPublishedWords[] = {CR::pub_prev,    CR::pub_held,    CR::pub_pressed,
                                               CR::pub_clicked, CR::pub_doubled, CR::pub_repeated};

// Everything a (re)connected record starts with, but the connected word.
void record_setup(Guest& g, uint32_t rec, uint32_t channel, Global<float> smoothing) {
  g.write(rec, CR::channel, static_cast<uint8_t>(channel));
  for (Field<uint32_t> f : {CR::connected, CR::rumble_pak, CR::rumble_active, CR::unk_22C}) g.write(rec, f, 0);
  for (uint32_t i = 0; i < 3; i++) g.write(rec, CR::listener[i], 0.0f);
  g.write(rec, CR::stick_x, 0);
  g.write(rec, CR::stick_y, 0);
  g.write(rec, CR::smooth_x, 0.0f);
  g.write(rec, CR::smooth_y, 0.0f);
  for (Field<uint32_t> f : kEventWords) g.write(rec, f, 0);
  g.write(rec, CR::smoothing, smoothing.get(g));
  for (uint32_t bit = 0; bit < CR::kCounterBits; bit++) {
    g.write(counter(rec, bit), BC::presses, 0);
    g.write(counter(rec, bit), BC::since, 0);
    g.write(counter(rec, bit), BC::countdown, kRepeatFirst);
    g.write(counter(rec, bit), BC::held, 0);
  }
  g.write(rec, CR::rumble_strength, 0.0f);
  g.write(rec, CR::motor_duty, 0.0f);
  rumble_pool_init(g, rec + CR::rumble_pool, rec + CR::rumble_effects, CR::kRumbleEffectCount);
}

bool no_response(const Guest& g, uint32_t channel) {
  return (g.read(status(channel), ControllerStatus::error) & kErrorNoResponse) != 0;
}

// The any-controller record: the sum of the four after each read.
void any_reset(Guest& g) {
  const uint32_t any = kAnyController;
  g.write(any, CR::connected, 0);
  g.write(any, CR::channel, 0xFF);
  g.write(any, CR::stick_x, 0);
  g.write(any, CR::stick_y, 0);
  g.write(any, CR::smooth_x, 0.0f);
  g.write(any, CR::smooth_y, 0.0f);
  g.write(any, CR::smoothing, kAnySmoothing.get(g));
  for (Field<uint32_t> f : kPublishedWords) g.write(any, f, 0);
}

void any_add(Guest& g, uint32_t rec) {
  const uint32_t any = kAnyController;
  g.write(any, CR::connected, g.read(any, CR::connected) | g.read(rec, CR::connected));
  g.write(any, CR::stick_x, static_cast<int8_t>(g.read(any, CR::stick_x) + g.read(rec, CR::stick_x)));
  g.write(any, CR::stick_y, static_cast<int8_t>(g.read(any, CR::stick_y) + g.read(rec, CR::stick_y)));
  g.write(any, CR::smooth_x, g.read(any, CR::smooth_x) + g.read(rec, CR::smooth_x));
  g.write(any, CR::smooth_y, g.read(any, CR::smooth_y) + g.read(rec, CR::smooth_y));
  for (Field<uint32_t> f : kPublishedWords) g.write(any, f, g.read(any, f) | g.read(rec, f));
}

void any_scale(Guest& g) {
  const uint32_t any = kAnyController;
  const float k = kAnyScale.get(g);
  for (Field<int8_t> f : {CR::stick_x, CR::stick_y})
    g.write(any, f, static_cast<int8_t>(guest::f32_to_s32(static_cast<float>(g.read(any, f)) * k)));
  g.write(any, CR::smooth_x, g.read(any, CR::smooth_x) * k);
  g.write(any, CR::smooth_y, g.read(any, CR::smooth_y) * k);
}

// The dead zone, then the game's clamp range.
float stick_value(const Guest& g, int32_t v) {
  if (v >= -kDeadZone && v <= kDeadZone) v = 0;
  float f = static_cast<float>(v);
  const float lo = kStickMin.get(g), hi = kStickMax.get(g);
  if (f < lo) f = lo;
  if (f > hi) f = hi;
  return f;
}

void lock_take(Guest& g, bool block) { os::receive(g, kLockQueue, 0, block); }
void lock_give(Guest& g) { os::send(g, kLockQueue, kLockToken, os::kNoBlock); }

void motor_call(Guest& g, uint32_t addr, uint32_t rec) { call_guest<int32_t>(g, addr, rec + CR::motor); }

int32_t buttons_test(const Guest& g, uint32_t rec, Field<uint32_t> events, uint32_t mask) {
  return (g.read(rec, events) & mask) != 0 ? 1 : 0;
}

}  // namespace

/// 0x0020A0D0 controllers_frame_step: a0 GameState (not read); publishes the
/// events of the four controllers and the any-controller record, so that the
/// events of one frame's retraces are seen together.
void controllers_frame_step(Guest& g, guest::Unread) { call_guest(g, sym::input_publish_all); }
GUEST_ROUTINE(controllers_frame_step);

/// 0x0022C270 input_read: completes the request of the last service: a
/// status query, a read (the four records and the any-controller record
/// from it) or a pending request.
void input_read(Guest& g) {
  switch (read_state.get(g)) {
    case kQueryPending: {
      os::receive(g, kSiQueue, 0, os::kBlock);
      call_guest(g, sym::controller_get_query_recomp, kStatus);
      uint8_t mask = 0, count = 0;
      for (uint32_t ch = 0; ch < kChannels; ch++) {
        controller_refresh(g, controller(ch));
        if (controller_responds(g, ch)) {
          mask = static_cast<uint8_t>(mask | 1u << ch);
          count++;
        }
      }
      present_mask.set(g, mask);
      present_count.set(g, count);
      break;
    }
    case kReadPending:
      os::receive(g, kSiQueue, 0, os::kBlock);
      call_guest(g, sym::controller_get_read_recomp, kPads);
      any_reset(g);
      for (uint32_t ch = 0; ch < kChannels; ch++) {
        const uint32_t p = pad(ch), rec = controller(ch);
        controller_update(g, rec, g.read(p, PadRecord::stick_x), g.read(p, PadRecord::stick_y),
                          g.read(p, PadRecord::buttons));
        any_add(g, rec);
      }
      any_scale(g);
      break;
    case kNoopPending: call_guest<int32_t>(g, sym::controller_request_noop_recomp, kSiQueue, kStatus); break;
    default: break;
  }
}
GUEST_ROUTINE(input_read);

/// 0x0022C5CC input_init: the shared rumble pool, the queues, the console's
/// controller set-up, the free lock and the four records. Returns the lowest
/// connected channel, -1 when none.
int32_t input_init(Guest& g) {
  rumble_pool_init(g, kSharedRumblePool, kSharedRumbleEffects, kSharedRumbleEffectCount);
  read_state.set(g, kNothingPending);
  os::create_queue(g, kSiQueue, kSiBuffer, kSiCapacity);
  os::create_queue(g, kLockQueue, kLockBuffer, kLockCapacity);
  call_guest(g, sym::set_event_message_hook, kSiEvent, kSiQueue, kSiMessage);
  call_guest<int32_t>(g, sym::controller_init_recomp, kSiQueue, present_mask.addr, kStatus);
  lock_give(g);
  int32_t first = -1;
  uint8_t count = 0;
  for (uint32_t ch = kChannels; ch-- > 0;) {
    for (uint32_t table : {kPakLatch, kPakRemoved, kPakPresent}) g.write_u32(pak_word(table, ch), 0);
    if (controller_record_init(g, controller(ch), ch) != 0) {
      first = static_cast<int32_t>(ch);
      count++;
    }
  }
  // decision: the count found here is the "controllers present" byte the main thread reads next.
  present_count.set(g, count);
  first_connected.set(g, static_cast<int16_t>(first));
  service_ready.set(g, 1);
  return first;
}
GUEST_ROUTINE(input_init);

/// 0x0022C71C input_service: once per retrace on the scheduler thread.
/// Skips the serial interface while another thread holds the lock; in the
/// title and menu modes every 60th request becomes a status query.
void input_service(Guest& g) {
  if (service_ready.get(g) == 0) return;
  rumble_pool_update(g, kSharedRumblePool);
  if (pad_lock(g, 0) != 0) {
    input_read(g);
    for (uint32_t ch = 0; ch < kChannels; ch++) rumble_update_port(g, controller(ch));
    if (read_state.get(g) == kReadPending && pak_screen.get(g) != 0) {
      read_state.set(g, kQueryPending);
      call_guest<int32_t>(g, sym::controller_start_query_recomp, kSiQueue);
    } else {
      read_state.set(g, kReadPending);
      call_guest<int32_t>(g, sym::controller_start_read_recomp, kSiQueue);
    }
    pad_unlock(g);
  }
  const int32_t mode = g.read(GameState::base, GameState::mode);
  if (pak_screen.get(g) == 0 && (mode == kModeMenu || mode == kModeFirst)) {
    const int32_t left = query_countdown.get(g) - 1;
    query_countdown.set(g, left);
    if (left <= 0 && !(mode == kModeFirst && present_mask.get(g) == 0)) {
      query_countdown.set(g, kQueryInterval);
      read_state.set(g, kQueryPending);
    }
  }
}
GUEST_ROUTINE(input_service);

/// 0x0022C890 pak_presence_update: while the pak screens run, notes paks
/// removed and latches those inserted again; otherwise clears the words.
void pak_presence_update(Guest& g) {
  const bool screens = pak_screen.get(g) != 0;
  for (uint32_t ch = 0; ch < kChannels; ch++) {
    const uint32_t present = pak_word(kPakPresent, ch), removed = pak_word(kPakRemoved, ch);
    const uint32_t latch = pak_word(kPakLatch, ch);
    if (!screens) {
      for (uint32_t w : {latch, removed, present}) g.write_u32(w, 0);
    } else if (pak_inserted(g, ch) == 0) {
      if (g.u32(present) != 0) g.write_u32(removed, 1);
    } else {
      g.write_u32(present, 1);
      if (g.u32(removed) != 0) {
        g.write_u32(latch, 1);
        g.write_u32(removed, 0);
      }
    }
  }
}
GUEST_ROUTINE(pak_presence_update);

/// 0x0022C990 controller_refresh: a0 record; after a status query. A record
/// that answers again is set up afresh.
void controller_refresh(Guest& g, uint32_t rec) {
  const uint32_t ch = g.read(rec, CR::channel);
  if (no_response(g, ch)) {
    g.write(rec, CR::connected, 0);
  } else if (g.read(rec, CR::connected) == 0) {
    record_setup(g, rec, ch, kSmoothingAtReconnect);
    g.write(rec, CR::connected, 1);
  }
}
GUEST_ROUTINE(controller_refresh);

/// 0x0022CAA8 controller_update: a0 record, a1 stick x, a2 stick y, a3
/// buttons of one read; the stick and the button events of a connected
/// record.
void controller_update(Guest& g, uint32_t rec, int32_t x, int32_t y, uint32_t buttons) {
  if (g.read(rec, CR::connected) == 0) return;
  uint32_t ext = buttons & 0xFFFF;
  if (y > kStickBitThreshold) ext |= kStickUp;
  if (x < -kStickBitThreshold) ext |= kStickLeft;
  if (x > kStickBitThreshold) ext |= kStickRight;
  if (y < -kStickBitThreshold) ext |= kStickDown;

  const float fx = stick_value(g, x), fy = stick_value(g, y);
  g.write(rec, CR::stick_x, static_cast<int8_t>(guest::f32_to_s32(fx)));
  g.write(rec, CR::stick_y, static_cast<int8_t>(guest::f32_to_s32(fy)));
  const float k = g.read(rec, CR::smoothing);
  g.write(rec, CR::smooth_x, g.read(rec, CR::smooth_x) + (fx - g.read(rec, CR::smooth_x)) * k);
  g.write(rec, CR::smooth_y, g.read(rec, CR::smooth_y) + (fy - g.read(rec, CR::smooth_y)) * k);

  const uint32_t prev = g.read(rec, CR::raw);
  g.write(rec, CR::prev_raw, prev);
  g.write(rec, CR::raw, ext);
  const uint32_t newly = (prev ^ ext) & ext;
  uint32_t doubled = g.read(rec, CR::doubled), clicked = g.read(rec, CR::clicked);
  uint32_t repeated = g.read(rec, CR::repeated) | newly;
  g.write(rec, CR::pressed, g.read(rec, CR::pressed) | newly);

  for (uint32_t bit = 0; bit < CR::kEventBits; bit++) {
    const uint32_t m = 1u << bit, c = counter(rec, bit);
    uint32_t presses = g.read(c, BC::presses), since = g.read(c, BC::since);
    uint32_t held = g.read(c, BC::held);
    int32_t countdown = g.read(c, BC::countdown);
    if (newly & m) {
      if (since < kDoublePressReads) {
        since = 0;
        if (++presses >= 2) {
          doubled |= m;
          presses = 0;
        }
      } else {
        presses = 1;
        since = 0;
      }
    }
    if (since < kDoublePressReads) since++;
    if (!(ext & m)) {
      if ((prev & m) && held < kClickReads) clicked |= m;
      held = 0;
      repeated &= ~m;
      countdown = kRepeatFirst;
    } else {
      if (held < 0xFF) held++;
      if (--countdown < 0) {
        countdown = kRepeatEvery;
        repeated |= m;
      }
    }
    g.write(c, BC::presses, static_cast<uint8_t>(presses));
    g.write(c, BC::since, static_cast<uint8_t>(since));
    g.write(c, BC::held, static_cast<uint8_t>(held));
    g.write(c, BC::countdown, static_cast<uint8_t>(countdown));
  }
  g.write(rec, CR::doubled, doubled);
  g.write(rec, CR::clicked, clicked);
  g.write(rec, CR::repeated, repeated);
}
GUEST_ROUTINE(controller_update);

/// 0x0022CDA0 rumble_init_all: sets up the motor of every connected record.
void rumble_init_all(Guest& g) {
  for (uint32_t ch = 0; ch < kChannels; ch++) rumble_init_one(g, controller(ch));
}
GUEST_ROUTINE(rumble_init_all);

/// 0x0022CED4 pad_held_start: a0 record; Start among the pressed events.
int32_t pad_held_start(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_pressed, kButtonStart); }
GUEST_ROUTINE(pad_held_start);

/// 0x0022CEE4 func_0022CEE4: the same test as pad_held_start. No callers.
int32_t func_0022CEE4(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_pressed, kButtonStart); }
GUEST_ROUTINE(func_0022CEE4);

/// 0x0022CEF4 pad_held_start_or_a: a0 record; A or Start pressed.
int32_t pad_held_start_or_a(Guest& g, uint32_t rec) {
  return buttons_test(g, rec, CR::pub_pressed, kButtonA | kButtonStart);
}
GUEST_ROUTINE(pad_held_start_or_a);

/// 0x0022CF04 pad_held_b: a0 record; B pressed.
int32_t pad_held_b(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_pressed, kButtonB); }
GUEST_ROUTINE(pad_held_b);

/// 0x0022CF14 pad_nav_left: a0 record; C-left, D-left or the stick left, on
/// the press and its repeats.
int32_t pad_nav_left(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_repeated, 0x20202); }
GUEST_ROUTINE(pad_nav_left);

/// 0x0022CF2C pad_nav_right.
int32_t pad_nav_right(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_repeated, 0x40101); }
GUEST_ROUTINE(pad_nav_right);

/// 0x0022CF44 pad_nav_up.
int32_t pad_nav_up(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_repeated, 0x10808); }
GUEST_ROUTINE(pad_nav_up);

/// 0x0022CF5C pad_nav_down.
int32_t pad_nav_down(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_repeated, 0x80404); }
GUEST_ROUTINE(pad_nav_down);

/// 0x0022CF74 func_0022CF74: the same test as pad_held_b. No callers.
int32_t func_0022CF74(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_pressed, kButtonB); }
GUEST_ROUTINE(func_0022CF74);

/// 0x0022CF84 func_0022CF84: A pressed. No callers.
int32_t func_0022CF84(Guest& g, uint32_t rec) { return buttons_test(g, rec, CR::pub_pressed, kButtonA); }
GUEST_ROUTINE(func_0022CF84);

/// 0x0022CF90 input_publish_all: the four records, then the any-controller
/// record.
void input_publish_all(Guest& g) {
  for (uint32_t ch = 0; ch < kChannels; ch++) input_publish(g, controller(ch));
  input_publish(g, kAnyController);
}
GUEST_ROUTINE(input_publish_all);

/// 0x0022CFE8 pad_latch_take: a0 channel; its pak re-inserted latch, cleared
/// on the way. 0 while the pak screens do not run.
uint32_t pad_latch_take(Guest& g, uint32_t channel) {
  if (pak_screen.get(g) == 0) return 0;
  const uint32_t w = pak_word(kPakLatch, channel), v = g.u32(w);
  g.write_u32(w, 0);
  return v;
}
GUEST_ROUTINE(pad_latch_take);

/// 0x0022D020 pad_latch_peek: as pad_latch_take, leaving the latch set.
uint32_t pad_latch_peek(Guest& g, uint32_t channel) {
  return pak_screen.get(g) == 0 ? 0 : g.u32(pak_word(kPakLatch, channel));
}
GUEST_ROUTINE(pad_latch_peek);

/// 0x0022D04C pad_lock: a0 non-zero to wait; 1 when the lock was taken.
int32_t pad_lock(Guest& g, int32_t block) { return os::receive(g, kLockQueue, 0, block != 0) == 0 ? 1 : 0; }
GUEST_ROUTINE(pad_lock);

/// 0x0022D078 pad_unlock.
void pad_unlock(Guest& g) { lock_give(g); }
GUEST_ROUTINE(pad_unlock);

/// 0x0022D0A0 input_read_now: completes the pending request at once; the
/// next service completes nothing.
void input_read_now(Guest& g) {
  input_read(g);
  read_state.set(g, kNothingPending);
}
GUEST_ROUTINE(input_read_now);

/// 0x0022D0C8 pak_inserted: a0 channel; the pak bit of its last status.
int32_t pak_inserted(Guest& g, uint32_t channel) {
  return g.read(status(channel), ControllerStatus::status) & kStatusPakInserted;
}
GUEST_ROUTINE(pak_inserted);

/// 0x0022D0E0 rumble_pak_count: connected records with a rumble pak.
int32_t rumble_pak_count(Guest& g) {
  int32_t n = 0;
  for (uint32_t ch = 0; ch < kChannels; ch++) {
    const uint32_t rec = controller(ch);
    if (g.read(rec, CR::connected) != 0 && g.read(rec, CR::rumble_pak) != 0) n++;
  }
  return n;
}
GUEST_ROUTINE(rumble_pak_count);

/// 0x0022D130 controller_record_init: a0 record, a1 channel; the record set
/// up from the channel's status. Returns connected.
uint32_t controller_record_init(Guest& g, uint32_t rec, uint32_t channel) {
  record_setup(g, rec, channel, kSmoothingAtInit);
  const uint32_t connected = no_response(g, channel) ? 0 : 1;
  g.write(rec, CR::connected, connected);
  return connected;
}
GUEST_ROUTINE(controller_record_init);

/// 0x0022D20C input_publish: a0 record; the buttons and the events since the
/// last publish become what the game reads.
void input_publish(Guest& g, uint32_t rec) {
  g.write(rec, CR::pub_held, g.read(rec, CR::raw));
  g.write(rec, CR::pub_prev, g.read(rec, CR::prev_raw));
  const std::pair<Field<uint32_t>, Field<uint32_t>> events[] = {{CR::pressed, CR::pub_pressed},
                                                                {CR::clicked, CR::pub_clicked},
                                                                {CR::doubled, CR::pub_doubled},
                                                                {CR::repeated, CR::pub_repeated}};
  for (const auto& [from, to] : events) {
    g.write(rec, to, g.read(rec, from));
    g.write(rec, from, 0);
  }
}
GUEST_ROUTINE(input_publish);

/// 0x0022D250 rumble_update_port: a0 record; while play runs unpaused with
/// rumble on, the strength felt at the listener becomes a share of retraces
/// with the motor on.
void rumble_update_port(Guest& g, uint32_t rec) {
  if (g.read(rec, CR::rumble_pak) == 0) return;
  const uint32_t gs = GameState::base;
  float strength = 0.0f;
  if (g.read(rec, CR::rumble_active) != 0 && g.read(gs, GameState::paused) == 0 &&
      g.read(gs, GameState::mode_request) == kModePlay) {
    rumble_pool_update(g, rec + CR::rumble_pool);
    strength = rumble_strength_at(g, kSharedRumblePool, g.read(rec, CR::listener[0]), g.read(rec, CR::listener[1]),
                                  g.read(rec, CR::listener[2])) +
               rumble_strength_at(g, rec + CR::rumble_pool, 0.0f, 0.0f, 0.0f);
  } else {
    rumble_stop_all(g, rec + CR::rumble_pool);
  }
  g.write(rec, CR::rumble_strength, strength);
  if (strength != 0.0f) {
    const float duty = g.read(rec, CR::motor_duty) + strength;
    g.write(rec, CR::motor_duty, duty);
    if (duty >= kMotorThreshold.get(g)) {
      g.write(rec, CR::motor_duty, duty - kMotorThreshold.get(g));
      motor_call(g, sym::motor_start_recomp, rec);
      return;
    }
  }
  motor_call(g, sym::motor_stop_recomp, rec);
}
GUEST_ROUTINE(rumble_update_port);

/// 0x0022D384 rumble_init_one: a0 record; with the lock held, a fresh own
/// pool and the motor set up again; rumble_pak is set once a motor answers.
void rumble_init_one(Guest& g, uint32_t rec) {
  if (g.read(rec, CR::connected) == 0 || service_ready.get(g) == 0) return;
  lock_take(g, os::kBlock);
  input_read(g);
  read_state.set(g, kNothingPending);
  const uint32_t saved = call_guest<uint32_t>(g, sym::disable_interrupts_recomp);
  g.write(rec, CR::rumble_active, 0);
  g.write(rec, CR::rumble_strength, 0.0f);
  g.write(rec, CR::motor_duty, 0.0f);
  rumble_pool_init(g, rec + CR::rumble_pool, rec + CR::rumble_effects, CR::kRumbleEffectCount);
  const uint32_t channel = g.read(rec, CR::channel);
  call_guest<int32_t>(g, sym::motor_init_recomp, kSiQueue, rec + CR::motor, channel);
  motor_call(g, sym::motor_stop_recomp, rec);
  motor_call(g, sym::motor_stop_recomp, rec);
  if (call_guest<int32_t>(g, sym::motor_init_recomp, kSiQueue, rec + CR::motor, channel) == 0)
    g.write(rec, CR::rumble_pak, 1);
  call_guest(g, sym::restore_interrupts_recomp, saved);
  read_state.set(g, kNothingPending);
  lock_give(g);
}
GUEST_ROUTINE(rumble_init_one);

/// 0x0022D48C input_set_mode_one: a0 record, a1 its rumble switch.
void input_set_mode_one(Guest& g, uint32_t rec, uint32_t value) { g.write(rec, CR::rumble_active, value); }
GUEST_ROUTINE(input_set_mode_one);

/// 0x0022D494 input_set_mode: a0 the rumble switch of all four records; 0
/// also stops the shared pool.
void input_set_mode(Guest& g, uint32_t value) {
  for (uint32_t ch = 0; ch < kChannels; ch++) input_set_mode_one(g, controller(ch), value);
  if (value == 0) rumble_stop_all(g, kSharedRumblePool);
}
GUEST_ROUTINE(input_set_mode);

/// 0x0022D4DC controller_responds: a0 channel; 1 unless its last status
/// reports no response.
int32_t controller_responds(Guest& g, uint32_t channel) { return no_response(g, channel) ? 0 : 1; }
GUEST_ROUTINE(controller_responds);

}  // namespace game::kernel
