// Wrappers for the controllers and their rumble paks, over the start
// configuration's input callbacks. The callbacks run on the calling guest
// thread and may touch guest memory.
#include <cmath>

#include "lib/guest/guest.h"
#include "lib/guest/os.h"
#include "lib/runtime/instance.h"
#include "lib/runtime/os_wrappers.h"

using namespace rt;
using guest::Guest;

namespace {

namespace os = guest::os;

constexpr int kPorts = 4;

constexpr uint32_t kMotorNoPak = 1;      // nothing in the controller
constexpr uint32_t kMotorOtherPak = 11;  // an accessory that is not a rumble pak

constexpr uint32_t kAccessoryRumblePak = 1;

// decision: full stick throw is 80, as on a real pad; the game's dead zone
// and clamp range sit on top of that scale.
constexpr float kStickScale = 80.0f;

struct Device {
  uint32_t kind;       // 0: nothing connected; 1 standard controller
  uint32_t accessory;  // 0: none; 1 rumble pak
};

Device device(int port) {
  auto info = Runtime::for_caller().config().input.get_connected_device_info;
  uint64_t v = info ? info(port) : 0;
  return Device{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
}

void fill_status(Guest& g, uint32_t status, uint8_t* present_mask) {
  using S = os::ControllerStatus;
  for (int p = 0; p < kPorts; p++) {
    Device d = device(p);
    uint32_t rec = status + S::size * static_cast<uint32_t>(p);
    bool connected = d.kind != 0;
    g.write(rec, S::type, connected ? os::kControllerStandard : 0);
    g.write(rec, S::status, connected && d.accessory != 0 ? os::kStatusPakInserted : 0);
    g.write(rec, S::error, connected ? 0 : os::kErrorNoResponse);
    if (connected && present_mask) *present_mask |= static_cast<uint8_t>(1u << p);
  }
}

int8_t stick_byte(float v) {
  if (!(v == v)) return 0;  // NaN
  v = std::fmin(1.0f, std::fmax(-1.0f, v));
  return static_cast<int8_t>(std::lround(v * kStickScale));
}

// The serial interface's completion for a started request: the message
// registered for the SI event, through the host queue (a flagged kind is
// never lost to a full queue), delivered at once.
void complete_si_request() {
  Runtime& rt = Runtime::for_caller();
  rt.post_event(event::si, MessageKind::si);
  rt.scheduler().reschedule();
}

}  // namespace

// a0 SI queue, a1 present-mask byte, a2 status array.
RECOMP_FUNC void controller_init_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  uint8_t mask = 0;
  fill_status(g, g.a2(), &mask);
  g.write_u8(g.a1(), mask);
  g.set_v0(0);
}

RECOMP_FUNC void controller_start_query_recomp(uint8_t* rdram, recomp_context* ctx) {
  complete_si_request();
  Guest(rdram, ctx).set_v0(0);
}

// a0 status array.
RECOMP_FUNC void controller_get_query_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  fill_status(g, g.a0(), nullptr);
}

RECOMP_FUNC void controller_start_read_recomp(uint8_t* rdram, recomp_context* ctx) {
  complete_si_request();
  Guest(rdram, ctx).set_v0(0);
}

// a0 the four pad records. A port that does not answer keeps its last state
// and reports no response.
RECOMP_FUNC void controller_get_read_recomp(uint8_t* rdram, recomp_context* ctx) {
  using P = os::PadRecord;
  Guest g(rdram, ctx);
  const InputCallbacks& in = Runtime::for_caller().config().input;
  for (int p = 0; p < kPorts; p++) {
    uint32_t rec = g.a0() + P::size * static_cast<uint32_t>(p);
    if (in.poll_input) in.poll_input();
    uint16_t buttons = 0;
    float x = 0, y = 0;
    if (in.get_input && in.get_input(p, &buttons, &x, &y)) {
      g.write(rec, P::buttons, buttons);
      g.write(rec, P::stick_x, stick_byte(x));
      g.write(rec, P::stick_y, stick_byte(y));
      g.write(rec, P::error, 0);
    } else {
      g.write(rec, P::error, os::kErrorNoResponse);
    }
  }
}

// a0 SI queue, a1 status array. decision: completes the pending request by
// taking its completion message from the queue (without waiting, it is
// delivered when the request starts) and refreshes the status records.
RECOMP_FUNC void controller_request_noop_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  Runtime::for_caller().scheduler().receive(g.a0(), 0, false);
  fill_status(g, g.a1(), nullptr);
  g.set_v0(0);
}

// a0 SI queue, a1 motor record, a2 channel. v0 0 with a rumble pak.
RECOMP_FUNC void motor_init_recomp(uint8_t* rdram, recomp_context* ctx) {
  Guest g(rdram, ctx);
  uint32_t rec = g.a1(), channel = g.a2();
  g.write(rec, os::MotorRecord::queue, g.a0());
  g.write(rec, os::MotorRecord::channel, channel);
  Device d = channel < kPorts ? device(static_cast<int>(channel)) : Device{0, 0};
  uint32_t result = 0;
  if (d.kind == 0 || d.accessory == 0)
    result = kMotorNoPak;
  else if (d.accessory != kAccessoryRumblePak)
    result = kMotorOtherPak;
  g.set_v0(result);
}

namespace {
void motor(uint8_t* rdram, recomp_context* ctx, bool on) {
  Guest g(rdram, ctx);
  uint32_t channel = g.read(g.a0(), os::MotorRecord::channel);
  auto rumble = Runtime::for_caller().config().input.set_rumble;
  if (rumble && channel < kPorts) rumble(static_cast<int>(channel), on);
  g.set_v0(0);
}
}  // namespace

RECOMP_FUNC void motor_start_recomp(uint8_t* rdram, recomp_context* ctx) { motor(rdram, ctx, true); }
RECOMP_FUNC void motor_stop_recomp(uint8_t* rdram, recomp_context* ctx) { motor(rdram, ctx, false); }
