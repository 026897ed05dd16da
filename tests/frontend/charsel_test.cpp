// The character choice screen through a fixture menu of the real engine,
// over four kids standing in a fixture World, with the actors' states and
// the voice faked at their guest addresses.
#include <string>
#include <vector>

#include "game/actor/sym.h"
#include "game/frontend/front_screens.h"
#include "game/kernel/controllers.h"
#include "game/kernel/sym.h"
#include "game/records/actor/actor.h"
#include "game/records/actor/controller.h"
#include "game/records/behaviour/game_options.h"
#include "game/records/game_state.h"
#include "game/records/player/player_data.h"
#include "game/records/sound/voice.h"
#include "game/records/world/world.h"
#include "game/sound/sym.h"
#include "tests/frontend/support/menu_fixture.h"

namespace {

namespace fe = game::frontend;
namespace cs = fe::charsel;
using game::actor::Actor;
using game::sound::VoiceSpeaker;
using game::world::World;
using game::guest::call_guest;

// Guest addresses of the actor array and of the speakers, which lie 0x40 bytes apart, one for each
// actor.
constexpr uint32_t kActors = 0x80300000, kSpeakers = 0x80310000;
// Where the final choice is stored: the character field in the first entry of the game options.
constexpr uint32_t kChoice = game::behaviour::GameOptions::base + game::behaviour::GameOptions::entry0 +
                             game::behaviour::OptionsEntry::character.off;

// The fakes note each call as a line of text, so a test can check what the screen asked of the
// actors and in which order. SetUp opens the menu on position 1, which belongs to kid 0; positions
// 1 to 4 are the four kids.
class CharacterChoice : public frontendtest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // Kid k (character id 101 + k) stands at position k + 1; the array
    // also holds a non-kid.
    for (uint32_t k = 0; k < 5; k++) {
      const uint32_t a = actor(k);
      // The fifth actor gets an id that is not in the character table filled below, so it must not
      // be taken for a kid.
      g.write(a, Actor::type_id, static_cast<uint16_t>(k < 4 ? 101 + k : 7));
      g.write(a, Actor::speaker, speaker(k));
      if (k < 4) {
        g.write(game::player::kCharacterTable + game::player::CharacterEntry::size * k,
                game::player::CharacterEntry::id, static_cast<uint16_t>(101 + k));
      }
    }
    list({0, 1, 2, 3});
    g.write(World::base, World::actors, kActors);
    g.write(World::base, World::actor_count, 5);
    // In these tests a frame takes 0.5 off the delay, so 1.0 lasts two frames.
    cs::delay_start.set(g, 1.0f);
    // The state is applied anew only if the caller has set the actor's applied state to 0xFF
    // beforehand. The fake reads it at the moment of the call and adds "(not reset)" when it is
    // missing or when the controller is not the actor's own.
    fake(sym::actor_set_state, [this](guest::Guest& fg) {
      const uint8_t applied = fg.u8(fg.a1() + game::actor::ActorStateController::applied_state.off);
      calls.note("state " + std::to_string(index(fg.a0())) + " " + std::to_string(fg.a2()) +
                 (fg.a1() == fg.a0() + Actor::controller && applied == 0xFF ? "" : " (not reset)"));
    });
    fake(sym::voice_say_line, [this](guest::Guest& fg) {
      calls.note("say " + std::to_string(index(fg.a0())) + " " + std::to_string(fg.a1()) + " " +
                 std::to_string(static_cast<int32_t>(fg.a2())) + " " + std::to_string(fg.a3()));
      // With `talks` set, a line makes the speaker busy until the test calls silence(). Otherwise
      // the speaker stays quiet and the screen takes input at once.
      if (talks) fg.write(speaker(index(fg.a0())), VoiceSpeaker::state, uint16_t{1});
    });
    fake(sym::voice_speaker_set_expression, [this](guest::Guest& fg) {
      calls.note("expression " + std::to_string((fg.a0() - kSpeakers) / 0x40) + " " + std::to_string(fg.a1()));
    });
    fake(sym::game_mode_request,
         [this](guest::Guest& fg) { calls.note("game_mode_request " + std::to_string(fg.a1())); });

    const uint32_t update =
        callback("charsel_update", [](guest::Guest& fg) { return fe::charsel_update(fg, fg.a0(), fg.a1()); });
    const uint32_t select =
        callback("charsel_select", [](guest::Guest& fg) { return fe::charsel_select(fg, fg.a0(), fg.a1(), fg.a2()); });
    frontendtest::MenuSpec spec;
    // Five items, because position 0 belongs to no kid and the last kid is at position 4.
    for (int i = 0; i < 5; i++) {
      frontendtest::ItemSpec item;
      item.flags = fe::kItemOpenFlags;
      item.up = item.down = 0;
      item.select = select;
      spec.items.push_back(item);
    }
    spec.update = update;
    spec.initial = 1;
    fe::charsel_init(g);
    inst = open(descriptor(spec));
  }
  static uint32_t actor(uint32_t k) { return kActors + Actor::size * k; }
  static uint32_t speaker(uint32_t k) { return kSpeakers + 0x40 * k; }
  // The reverse of actor(): turns a guest address back into the kid's number for the log.
  static int index(uint32_t a) { return static_cast<int>((a - kActors) / Actor::size); }
  // Sets which kids are in the frame. The loop runs one past the last kid to write the zero that
  // ends the list.
  void list(const std::vector<uint32_t>& kids) {
    for (uint32_t i = 0; i <= kids.size(); i++) {
      g.write(World::base, World::frame_actors[i], i < kids.size() ? actor(kids[i]) : 0u);
    }
  }
  void silence(uint32_t k) { g.write(speaker(k), VoiceSpeaker::state, uint16_t{0}); }
  // One frame with the navigation word held, or A pressed.
  void frame(uint32_t held, uint32_t buttons = 0) {
    press(0, buttons, held);
    update();
  }
  // Leaves out the log lines that begin with "charsel" or "draw", so the calls caught by the fakes
  // above remain. rfind with position 0 tests for a prefix.
  std::vector<std::string> said() const {
    std::vector<std::string> v;
    for (const std::string& l : calls.lines())
      if (l.rfind("charsel", 0) != 0 && l.rfind("draw", 0) != 0) v.push_back(l);
    return v;
  }

  uint32_t inst = 0;
  bool talks = false;
};

constexpr uint32_t kLeft = 0x0200, kRight = 0x0100;

TEST_F(CharacterChoice, TheFirstFrameHighlightsTheKidAtTheCursorAndTheCursorStopsAtTheEnds) {
  frame(kRight);  // no kid highlighted yet: the cursor stays
  EXPECT_EQ(selected(inst), 1);
  EXPECT_EQ(cs::actor.get(g), actor(0));
  EXPECT_EQ(said(), (std::vector<std::string>{"say 0 146 -1 1", "state 0 64"}));
  open_fully(inst);
  frame(kLeft);
  EXPECT_EQ(selected(inst), 1);
  // Five presses for three possible steps, so the cursor has to stop at 4 and not wrap.
  for (int i = 0; i < 5; i++) frame(kRight);
  EXPECT_EQ(selected(inst), 4);
  EXPECT_EQ(cs::actor.get(g), actor(3));
  calls.clear();
  frame(kLeft);
  EXPECT_EQ(selected(inst), 3);
  // The kid that loses the highlight goes to state 63 before the new one speaks and changes state.
  EXPECT_EQ(said(), (std::vector<std::string>{"state 3 63", "say 2 146 -1 1", "state 2 64"}));
}

// `talks` is set before the menu opens, so the line of the first highlight already keeps kid 0
// busy. Neither the direction nor A has any effect until the speaker is silent again.
TEST_F(CharacterChoice, InputAndSelectWaitWhileTheHighlightedKidSpeaks) {
  talks = true;
  open_fully(inst);
  EXPECT_EQ(cs::actor.get(g), actor(0));
  frame(kRight);
  frame(0, game::kernel::kButtonA);
  EXPECT_EQ(selected(inst), 1);
  EXPECT_EQ(cs::chosen.get(g), 0);
  silence(0);
  frame(kRight);
  EXPECT_EQ(selected(inst), 2);
  EXPECT_EQ(cs::actor.get(g), actor(1));
}

// Kid 2 is not in the frame, so position 3 has nobody to show. The cursor still moves there, and
// the highlight stays on kid 1 until position 4 finds kid 3.
TEST_F(CharacterChoice, APositionWithoutItsKidKeepsThePreviousHighlight) {
  list({0, 1, 3});
  open_fully(inst);
  frame(kRight);
  EXPECT_EQ(cs::actor.get(g), actor(1));
  frame(kRight);
  EXPECT_EQ(selected(inst), 3);
  EXPECT_EQ(cs::actor.get(g), actor(1));
  frame(kRight);
  EXPECT_EQ(cs::actor.get(g), actor(3));
}

TEST_F(CharacterChoice, ChoosingSaysTheLineTheOthersReactAndTheChoiceIsStoredAfterTheDelay) {
  open_fully(inst);
  frame(kRight);
  talks = true;
  calls.clear();
  frame(0, game::kernel::kButtonA);
  EXPECT_EQ(cs::chosen.get(g), 1);
  EXPECT_EQ(said(), (std::vector<std::string>{"say 1 136 -1 1", "expression 0 5", "expression 2 5", "expression 3 5"}));
  // While the kid speaks nothing runs down.
  calls.clear();
  // Four frames would be enough to use up the delay twice, and the direction would move the
  // cursor; both stand still while the kid speaks.
  for (int i = 0; i < 4; i++) frame(kRight, game::kernel::kButtonA);
  EXPECT_EQ(selected(inst), 2);
  EXPECT_EQ(cs::delay.get(g), 1.0f);
  EXPECT_TRUE(said().empty());
  silence(1);
  frame(0);  // 0.5 left
  EXPECT_EQ(said(), std::vector<std::string>{"expression 1 2"});
  // The fake only notes the expression, so the test stores it in the speaker. The next frame finds
  // it there, and the request appears once in the log.
  g.write(speaker(1), VoiceSpeaker::expression, uint16_t{2});
  frame(0);  // 0 left: leaves
  EXPECT_EQ(g.u8(kChoice), 1);
  EXPECT_EQ(said(), (std::vector<std::string>{"expression 1 2", "game_mode_request 12"}));
}

}  // namespace
