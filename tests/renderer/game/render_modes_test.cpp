// The cached combine-mode and render-mode setters.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/records/render/records.h"
#include "game/render/sym.h"
#include "tests/renderer/game/support/render_fixture.h"

namespace {

using gbi::Cmd;
using game::guest::call_guest;

// One step of a case's sequence. C and R build it with the flag set, so the case tables read as
// lists of setter calls.
struct Call {
  bool render;  // set_render_mode, else set_combine_mode
  int32_t id;
};
constexpr Call C(int32_t id) { return {false, id}; }
constexpr Call R(int32_t id) { return {true, id}; }

// aa goes into video_aa_enabled before the calls run. want is the whole list expected afterwards,
// so a surplus command fails a case just as a missing one does.
struct Case {
  const char* name;
  int32_t aa;
  std::vector<Call> calls;
  std::vector<Cmd> want;
};

// Each setter remembers its last id alone, so 13, 40, 13 appends three commands. The comparison is
// on ids, not on words: R(0) and R(2) give the same command twice, and the second R(2) gives none.
// Combine ids run from 0 to 41 and render ids from 0 to 30; C(-5) and R(31) lie outside and append
// nothing.
const Case kCases[] = {
    {"a repeated id appends once", 0, {C(13), C(13)}, {{0xFC1217FF, 0xFFFFFE38}}},
    {"13, 40, 13 append three",
     0,
     {C(13), C(40), C(13)},
     {{0xFC1217FF, 0xFFFFFE38}, {0xFCFFFFFF, 0xFFFCF279}, {0xFC1217FF, 0xFFFFFE38}}},
    {"42 is stored and appends nothing; then 0 appends", 0, {C(42), C(42), C(0)}, {{0xFC30C3FF, 0x5FFEFE38}}},
    {"-1 twice appends nothing", 0, {R(-1), R(-1)}, {}},
    {"render mode 20", 0, {R(20)}, {{0xE200001C, 0}}},
    {"render mode 10 with anti-aliasing", 1, {R(10)}, {{0xE200001C, 0xC8112078}}},
    {"render mode 10 without anti-aliasing", 0, {R(10)}, {{0xE200001C, 0xC8112230}}},
    {"ids 0 and 2 give one word but stay apart",
     0,
     {R(0), R(2), R(2)},
     {{0xE200001C, 0x0C184A50}, {0xE200001C, 0x0C184A50}}},
    {"the two caches are apart", 0, {C(5), R(5), C(5)}, {{0xFC26A1FF, 0x1FFC923C}, {0xE200001C, 0xC81041F0}}},
    {"the last ids of both tables",
     0,
     {C(41), R(30), C(-5), R(31)},
     {{0xFC119623, 0xFF2FFFFF}, {0xE200001C, 0x00552048}}},
};

// The words of every id, as the setters emit them.
const gbi::Cmd kCombineWords[42] = {
    {0xFC30C3FF, 0x5FFEFE38}, {0xFC30C3FF, 0x5F16FE3F}, {0xFC3097FF, 0x5FFEFE38}, {0xFC30C204, 0x5FFEFFF8},
    {0xFC309604, 0x5FFEFFF8}, {0xFC26A1FF, 0x1FFC923C}, {0xFCFF97FF, 0xFFFCFE38}, {0xFCFF97FF, 0xFF14FE3F},
    {0xFCFF96AC, 0xF0FCFE38}, {0xFCFF96A4, 0xF0FCFE38}, {0xFCFF97FF, 0xFF14FF7F}, {0xFCFF96AC, 0xF00CFE3F},
    {0xFC26A004, 0x1FFC93FC}, {0xFC1217FF, 0xFFFFFE38}, {0xFC1217FF, 0xFF17FE3F}, {0xFC1216AC, 0xF0FFFE38},
    {0xFC1217FF, 0xFF17FF7F}, {0xFC1216AC, 0xF00FFE3F}, {0xFCFFFFFF, 0xFFFDF638}, {0xFC327FFF, 0xFFFFF638},
    {0xFC327FFF, 0xFF17F63F}, {0xFC327EAC, 0xF0FFF638}, {0xFCFFFEA4, 0xF0FDF638}, {0xFC327FFF, 0xFF17F77F},
    {0xFCFF97FF, 0xFF2CFE7F}, {0xFCFFFFFF, 0xFFFDF6FB}, {0xFC511BFF, 0x3FFDFE38}, {0xFC12ABFF, 0xFFFFFE38},
    {0xFCFFFFFF, 0xFFFE793C}, {0xFC309661, 0x552EFF7F}, {0xFC50C2A1, 0x44867F3F}, {0xFC127E24, 0xFFFFF9FC},
    {0xFCFF97FF, 0xFFFFFE38}, {0xFC26FE60, 0x15FCF778}, {0xFC322007, 0xF5FF937B}, {0xFC522067, 0xF0FF923B},
    {0xFCFF97FF, 0xFFFF7E38}, {0xFCFF99FF, 0xFFFF7E38}, {0xFC121824, 0xFF33FFFF}, {0xFC30C261, 0x5586FF7F},
    {0xFCFFFFFF, 0xFFFCF279}, {0xFC119623, 0xFF2FFFFF},
};
// The second word of a render mode command without and with anti-aliasing. The first word is
// 0xE200001C for every id, so the table leaves it out.
struct RenderWords {
  uint32_t aa_off, aa_on;
};
// Indexed by id. Where both columns are equal, as for id 2, the anti-aliasing setting makes no
// difference to the command.
const RenderWords kRenderWords[31] = {
    {0x0C184A50, 0x0C1849D8}, {0xC8104A50, 0xC81049D8}, {0x0C184A50, 0x0C184A50}, {0x0C184B50, 0x0C184B50},
    {0xC8104E50, 0xC8104DD8}, {0xC81041F0, 0xC81041F8}, {0xC8113078, 0xC8113078}, {0xC8112E10, 0xC8112E10},
    {0xC8112478, 0xC8112478}, {0xC8112438, 0xC8112438}, {0xC8112230, 0xC8112078}, {0xC8112038, 0xC8112038},
    {0x004045D0, 0x005045D8}, {0x00504B50, 0x00504B50}, {0x00504A50, 0x005049D8}, {0x00504E50, 0x00504E50},
    {0x00504B53, 0x00504B53}, {0x00553078, 0x00553078}, {0x0F0A7008, 0x00553048}, {0x00504340, 0x00504340},
    {0x00000000, 0x00000000}, {0x00504240, 0x00504240}, {0x0FA54040, 0x0FA54040}, {0xC8104B50, 0xC8104B50},
    {0xC8104E50, 0xC8104E50}, {0x0C184240, 0x0C184240}, {0x0C184340, 0x0C184340}, {0x0F0A4000, 0x0F0A4000},
    {0x00507040, 0x00507048}, {0xC8104F50, 0xC8104F50}, {0x00552048, 0x00552048},
};

class RenderModesTest : public rendertest::RenderTest {
 protected:
  // Calls the setters in order and resets nothing itself, so caches and list carry over from one
  // run to the next.
  void run(const std::vector<Call>& calls) {
    for (const Call& c : calls) call_guest(g, c.render ? sym::set_render_mode : sym::set_combine_mode, c.id);
  }
};

TEST_F(RenderModesTest, SettersAppendOnlyANewIdInRange) {
  for (const Case& c : kCases) {
    // Without this, a case would start with the last ids of the one before. The first case ends on
    // 13 and the second begins with 13, which would then append nothing.
    invalidate_caches();
    clear_list();
    game::render::ext::video_aa_enabled.set(g, c.aa);
    run(c.calls);
    EXPECT_EQ(emitted(), c.want) << c.name << "\n" << listing();
  }
}

TEST_F(RenderModesTest, EveryIdEmitsItsWords) {
  // The caches and the list are reset for each id, so one command per id is expected whatever id
  // came before.
  for (int32_t id = 0; id < 42; id++) {
    invalidate_caches();
    clear_list();
    run({C(id)});
    EXPECT_EQ(emitted(), (std::vector<Cmd>{kCombineWords[id]})) << "combine mode " << id;
  }
  // All render ids run once per anti-aliasing setting, which checks both columns of kRenderWords.
  for (int32_t aa : {0, 1}) {
    for (int32_t id = 0; id < 31; id++) {
      invalidate_caches();
      clear_list();
      game::render::ext::video_aa_enabled.set(g, aa);
      run({R(id)});
      const uint32_t w1 = aa != 0 ? kRenderWords[id].aa_on : kRenderWords[id].aa_off;
      EXPECT_EQ(emitted(), (std::vector<Cmd>{{0xE200001C, w1}})) << "render mode " << id << ", anti-aliasing " << aa;
    }
  }
}

// An id outside the range appends no command but still replaces the cached one, and a later valid
// id replaces it in turn. SetUp has already invalidated both caches.
TEST_F(RenderModesTest, AnOutOfRangeIdStaysInTheCache) {
  run({C(42), R(-1)});
  EXPECT_EQ(game::render::combine_mode_cache.get(g), 42);
  EXPECT_EQ(game::render::render_mode_cache.get(g), -1);
  run({C(7), R(3)});
  EXPECT_EQ(game::render::combine_mode_cache.get(g), 7);
  EXPECT_EQ(game::render::render_mode_cache.get(g), 3);
}

// The caches hold ids without the anti-aliasing setting they were emitted under. Render mode 12 is
// a usable probe because its words differ: 0x005045D8 with anti-aliasing and 0x004045D0 without.
TEST_F(RenderModesTest, AfterInvalidationTheLastIdEmitsAgain) {
  game::render::ext::video_aa_enabled.set(g, 1);
  run({C(29), R(12)});
  // A change of anti-aliasing shows only at the next emission of the id.
  game::render::ext::video_aa_enabled.set(g, 0);
  // Both ids are still cached, so the list stays at the two commands of the first run although the
  // setting has changed.
  run({C(29), R(12)});
  EXPECT_EQ(emitted().size(), 2u) << listing();
  // kNoMode makes the next call emit whatever its id. The list is not cleared here, so the final
  // comparison sees the old pair followed by the new one.
  game::render::combine_mode_cache.set(g, game::render::kNoMode);
  game::render::render_mode_cache.set(g, game::render::kNoMode);
  run({C(29), R(12)});
  EXPECT_EQ(
      emitted(),
      (std::vector<Cmd>{
          {0xFC309661, 0x552EFF7F}, {0xE200001C, 0x005045D8}, {0xFC309661, 0x552EFF7F}, {0xE200001C, 0x004045D0}}))
      << listing();
}

}  // namespace
