// Talking faces and the text boxes' phases (0x00239D58
// voice_speaker_animate, 0x0023A214 voice_channel_step): mouth and eye
// frames from the expression, the talk clock and a random mouth period, and
// the opening, showing, holding and closing of a speaker's box.
#include "game/guest/call.h"
#include "game/guest/registry.h"
#include "game/kernel/sym.h"
#include "game/math/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/screen/view.h"
#include "game/records/sound/voice.h"
#include "game/sound/sym.h"
#include "game/sound/voice_calls.h"
#include "lib/guest/numeric.h"

namespace game::sound {

using guest::call_guest;
using S = VoiceSpeaker;
using Ch = VoiceChannel;
namespace vw = voice_words;
namespace vd = voice_data;

namespace {

enum class Eyes { kBlink, kFixed, kSequence };

// One row of the face table: a timed mouth (closed / open frames and the
// range's address) or a fixed one (range 0), and the eye rule.
struct Face {
  uint16_t closed, open;  // a fixed mouth shows `closed`
  uint32_t range;         // 0: fixed
  Eyes eyes;
  uint16_t eye_frame;      // kFixed
  uint32_t table, factor;  // kSequence: u8 table and the float clock factor's address
  int32_t length;
};

constexpr Face kFaces[16] = {
    /* 0 */ {0, 1, vd::kMouthRange[0], Eyes::kBlink, 0, 0, 0, 0},
    /* 1 */ {0, 1, vd::kMouthRange[1], Eyes::kBlink, 0, 0, 0, 0},
    /* 2 */ {0, 1, vd::kMouthRange[2], Eyes::kFixed, 1, 0, 0, 0},
    /* 3 */ {0, 2, vd::kMouthRange[3], Eyes::kFixed, 2, 0, 0, 0},
    /* 4 */ {5, 3, vd::kMouthRange[4], Eyes::kFixed, 5, 0, 0, 0},
    /* 5 */ {6, 4, vd::kMouthRange[5], Eyes::kFixed, 0, 0, 0, 0},
    /* 6 */ {7, 7, 0, Eyes::kFixed, 0, 0, 0, 0},
    /* 7 */ {0, 1, vd::kMouthRange[7], Eyes::kSequence, 0, vw::kEyesA, vd::kEyeFactor[7], 10},
    /* 8 */ {0, 1, vd::kMouthRange[8], Eyes::kSequence, 0, vw::kEyesA, vd::kEyeFactor[8], 10},
    /* 9 */ {0, 1, vd::kMouthRange[9], Eyes::kSequence, 0, vw::kEyesA, vd::kEyeFactor[9], 10},
    /* 10 */ {0, 2, vd::kMouthRange[10], Eyes::kSequence, 0, vw::kEyesA, vd::kEyeFactor[10], 10},
    /* 11 */ {5, 3, vd::kMouthRange[11], Eyes::kSequence, 0, vw::kEyesA, vd::kEyeFactor[11], 10},
    /* 12 */ {6, 4, vd::kMouthRange[12], Eyes::kSequence, 0, vw::kEyesB, vd::kEyeFactor[12], 10},
    /* 13 */ {7, 7, 0, Eyes::kSequence, 0, vw::kEyesC, vd::kEyeFactor[13], 10},
    /* 14 */ {8, 8, 0, Eyes::kSequence, 0, vw::kEyesD, vd::kEyeFactor[14], 3},
    /* 15 */ {0, 1, vd::kMouthRange[15], Eyes::kBlink, 0, 0, 0, 0},
};
static_assert(vd::kMouthRange[6] == 0 && vd::kMouthRange[13] == 0 && vd::kMouthRange[14] == 0);

constexpr uint16_t kFacelessTypes[] = {108, 109, 118};  // only a mouth frame for expression 14
constexpr uint16_t kFacelessTalkExpression = 14;
constexpr int32_t kBlinkPeriod = 64;
constexpr int32_t kScrollSteps = 8;

float frame_step(const Guest& g) { return kernel::words::frame_step.get(g); }

void timed_mouth(Guest& g, uint32_t s, const Face& f) {
  const float left = g.read(s, S::mouth_timer) - frame_step(g);
  g.write(s, S::mouth_timer, left);
  if (!(left > vd::mouth_renew_below.get(g))) {
    // deviation: a range below 1 would divide by zero on the console; it is
    // taken as 1. The mouth frame keeps its value on this frame.
    int32_t range = guest::f32_to_s32(g.f32(f.range));
    if (range < 1) range = 1;
    g.write(s, S::mouth_timer, static_cast<float>(roll(g, range)) + vd::mouth_period_base.get(g));
    g.write(s, S::closed_mouth, 0);
    return;
  }
  const bool closed = left < vd::mouth_closed_below.get(g) || g.read(s, S::closed_mouth) != 0;
  g.write(s, S::mouth, closed ? f.closed : f.open);
}

uint16_t eye_frame(Guest& g, const Face& f) {
  switch (f.eyes) {
    case Eyes::kBlink: return guest::mod_s32(vw::talk_clock_int.get(g), kBlinkPeriod) == 0 ? 0 : 1;
    case Eyes::kFixed: return f.eye_frame;
    case Eyes::kSequence: {
      const int32_t k = guest::mod_s32(guest::f32_to_s32(vw::talk_clock.get(g) * g.f32(f.factor)), f.length);
      return g.u8(f.table + static_cast<uint32_t>(k));
    }
  }
  return 0;
}

void scroll_step(Guest& g, uint32_t ch, float step) {
  if (g.read(ch, Ch::scrolling) == 0) return;
  g.write(ch, Ch::scroll, g.read(ch, Ch::scroll) - step);
  g.write(ch, Ch::scroll_steps, g.read(ch, Ch::scroll_steps) + 1);
  if (g.read(ch, Ch::scroll_steps) >= kScrollSteps) g.write(ch, Ch::scrolling, 0);
}

}  // namespace

/// 0x00239D58 voice_speaker_animate: a0 speaker; this frame's mouth and eye
/// frames.
void voice_speaker_animate(Guest& g, uint32_t s) {
  const uint16_t e = g.read(s, S::expression);
  const uint16_t type = g.read(g.read(s, S::owner), actor::Actor::type_id);
  for (uint16_t t : kFacelessTypes) {
    if (type != t) continue;
    g.write(s, S::mouth, uint16_t{e == kFacelessTalkExpression ? uint16_t{1} : uint16_t{0}});
    g.write(s, S::eyes, uint16_t{0});
    return;
  }
  // Expressions come from a speech word's four bits or a hold of 1..6.
  const Face& f = kFaces[e < 16 ? e : 0];
  if (f.range == 0) {
    g.write(s, S::mouth, f.closed);
  } else {
    if (e == kExpressionTalking && g.read(s, S::closed_mouth) != 0)
      g.write(s, S::mouth_timer, vd::closed_mouth_timer.get(g));
    timed_mouth(g, s, f);
  }
  g.write(s, S::eyes, eye_frame(g, f));
}
GUEST_ROUTINE(voice_speaker_animate);

/// 0x0023A214 voice_channel_step: a0 speaker; one frame of its box's phase.
/// 1 once the box is done, else 0 (also without a channel).
int32_t voice_channel_step(Guest& g, uint32_t s) {
  const uint32_t ch = g.read(s, S::channel);
  if (ch == 0) return 0;
  switch (g.read(ch, Ch::phase)) {
    case kBoxOpening: {
      const float open = g.read(ch, Ch::openness) + frame_step(g) * vd::open_rate.get(g);
      g.write(ch, Ch::openness, open);
      if (open >= vd::open_full.get(g)) {
        g.write(ch, Ch::openness, vd::open_full.get(g));
        g.write(ch, Ch::phase, uint16_t{kBoxShowing});
      }
      return 0;
    }
    case kBoxShowing: {
      scroll_step(g, ch, g.read(first_view(g), screen::View::screen_scale_y));
      if (g.read(s, S::state) == kSpeakerFinishing) {
        g.write(ch, Ch::hold, vd::hold_time.get(g));
        g.write(ch, Ch::phase, uint16_t{kBoxHolding});
      }
      return 0;
    }
    case kBoxHolding: {
      scroll_step(g, ch, vd::hold_scroll.get(g));
      g.write(ch, Ch::hold, g.read(ch, Ch::hold) - frame_step(g));
      if (!(g.read(ch, Ch::hold) > 0.0f)) {
        g.write(ch, Ch::hold, 0.0f);
        g.write(ch, Ch::phase, uint16_t{kBoxClosing});
      }
      return 0;
    }
    case kBoxClosing: {
      g.write(ch, Ch::openness, g.read(ch, Ch::openness) - frame_step(g) * vd::close_rate.get(g));
      if (!(g.read(ch, Ch::openness) > 0.0f)) {
        g.write(ch, Ch::openness, 0.0f);
        g.write(ch, Ch::phase, uint16_t{kBoxDone});
      }
      return 0;
    }
    case kBoxDone: return 1;
    default: return 0;
  }
}
GUEST_ROUTINE(voice_channel_step);

}  // namespace game::sound
