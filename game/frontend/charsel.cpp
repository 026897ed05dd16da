// The character choice screen: a menu's cursor (1..4) walks over the four
// kids standing in the level; the kid under it is highlighted with an
// animation state and a line; the choice is final, the others react, and
// after a delay the choice goes into the options and the level choice mode
// starts. The game's menu data reaches these three by addresses not known
// yet, so they are not registered.
#include <algorithm>

#include "game/actor/sym.h"
#include "game/frontend/front_screens.h"
#include "game/guest/call.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/frontend/menu.h"
#include "game/records/game_state.h"
#include "game/records/kernel/controllers.h"
#include "game/records/kernel/kernel_words.h"
#include "game/records/player/player_data.h"
#include "game/records/sound/voice.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"

namespace game::frontend {

using actor::Actor;
using guest::call_guest;
using kernel::GameState;
using sound::VoiceSpeaker;
using world::World;
using namespace charsel;

namespace {

constexpr uint32_t kNavLeft = 0x20202, kNavRight = 0x40101;  // C, pad and stick
constexpr uint16_t kFirstKid = 101, kLastKid = 104;
constexpr int8_t kStateUnapplied = -1;
constexpr int32_t kStateIdle = 63, kStateHighlighted = 64;
constexpr int32_t kLineHighlight = 146, kLineChosen = 136;
constexpr uint16_t kSpeaking = 1, kExpressionChosen = 2, kExpressionOthers = 5;
constexpr float kExpressionTime = 15000.0f;
constexpr uint32_t kChoice =
    behaviour::GameOptions::base + behaviour::GameOptions::entry0 + behaviour::OptionsEntry::character.off;
static_assert(Actor::controller + actor::ActorStateController::applied_state.off == 0x199);

uint32_t speaker_of(const Guest& g, uint32_t a) { return a == 0 ? 0 : g.read(a, Actor::speaker); }
// No highlighted kid, or one without a speaker, counts as silent.
bool speaking(const Guest& g, uint32_t a) {
  const uint32_t s = speaker_of(g, a);
  return s != 0 && g.read(s, VoiceSpeaker::state) == kSpeaking;
}

void say(Guest& g, uint32_t a, int32_t line) { call_guest(g, sym::voice_say_line, a, line, -1, 1); }
void express(Guest& g, uint32_t speaker, int32_t expression) {
  call_guest(g, sym::voice_speaker_set_expression, speaker, expression, kExpressionTime);
}

void enter_state(Guest& g, uint32_t a, int32_t state) {
  g.write(a + Actor::controller, actor::ActorStateController::applied_state, kStateUnapplied);
  call_guest(g, sym::actor_set_state, a, a + Actor::controller, state);
}

uint16_t character_at(const Guest& g, int32_t position) {
  return g.read(player::kCharacterTable + player::CharacterEntry::size * static_cast<uint32_t>(position - 1),
                player::CharacterEntry::id);
}

// The first actor of the World's list with that character id, 0 none.
uint32_t find_actor(const Guest& g, uint16_t id) {
  for (uint32_t i = 0; i < World::frame_actors.count; i++) {
    const uint32_t a = g.read(World::base, World::frame_actors[i]);
    if (a == 0) break;
    if (g.read(a, Actor::type_id) == id) return a;
  }
  return 0;
}

}  // namespace

/// charsel_init: no kid highlighted, nothing chosen, the leaving delay.
void charsel_init(Guest& g) {
  chosen.set(g, 0);
  actor.set(g, 0);
  unk_80106728.set(g, -1);
  delay.set(g, delay_start.get(g));
}

/// charsel_update: the menu's update; moves the cursor while the
/// highlighted kid is silent and highlights the kid under it; after the
/// choice waits for the kid and the delay. Returns 0.
int32_t charsel_update(Guest& g, uint32_t inst, uint32_t) {
  const uint32_t current = actor.get(g);
  if (chosen.get(g) != 0) {
    if (const uint32_t s = speaker_of(g, current); s != 0) {
      if (g.read(s, VoiceSpeaker::state) == kSpeaking) return 0;
      if (g.read(s, VoiceSpeaker::expression) != kExpressionChosen) express(g, s, kExpressionChosen);
    }
    delay.set(g, delay.get(g) - kernel::words::frame_step.get(g));
    if (delay.get(g) <= 0.0f) {
      g.write_u8(kChoice, static_cast<uint8_t>(g.read(inst, MenuInstance::selected) - 1));
      call_guest(g, sym::game_mode_request, GameState::base, kChoiceMode);
    }
    return 0;
  }
  int16_t selected = g.read(inst, MenuInstance::selected);
  if (speaker_of(g, current) != 0 && !speaking(g, current)) {
    const uint32_t nav = g.read(g.read(inst, MenuInstance::controller), kernel::ControllerRecord::pub_held);
    if ((nav & kNavLeft) != 0) {
      selected = static_cast<int16_t>(std::max(selected - 1, 1));
    } else if ((nav & kNavRight) != 0) {
      selected = static_cast<int16_t>(std::min(selected + 1, kPositions));
    }
    g.write(inst, MenuInstance::selected, selected);
  }
  const uint32_t found = find_actor(g, character_at(g, selected));
  if (found != 0 && found != current) {
    if (current != 0) enter_state(g, current, kStateIdle);
    say(g, found, kLineHighlight);
    actor.set(g, found);
    enter_state(g, found, kStateHighlighted);
  }
  return 0;
}

/// charsel_select: fixes the choice while the highlighted kid is silent;
/// the kid says so and the other kids react. Returns 0: the menu stays.
int32_t charsel_select(Guest& g, uint32_t, uint32_t, uint32_t) {
  const uint32_t current = actor.get(g);
  if (chosen.get(g) != 0 || speaking(g, current)) return 0;
  chosen.set(g, 1);
  if (current == 0) return 0;
  say(g, current, kLineChosen);
  const uint32_t actors = g.read(World::base, World::actors);
  const int32_t count = g.read(World::base, World::actor_count);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t a = actors + Actor::size * static_cast<uint32_t>(i);
    const uint16_t id = g.read(a, Actor::type_id);
    if (a != current && id >= kFirstKid && id <= kLastKid) express(g, speaker_of(g, a), kExpressionOthers);
  }
  return 0;
}

}  // namespace game::frontend
