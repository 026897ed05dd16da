// The cached combine-mode and render-mode setters.
#include <gtest/gtest.h>

#include <vector>

#include "game/guest/call.h"
#include "game/render/records.h"
#include "game/render/sym.h"
#include "tests/render/support/render_fixture.h"

namespace {

using gbi::Cmd;
using guest::call_guest;

struct Call {
  bool render;  // set_render_mode, else set_combine_mode
  int32_t id;
};
// C and R keep the case table short: C(13) is a set_combine_mode call with id 13, R(10) a
// set_render_mode call with id 10.
constexpr Call C(int32_t id) { return {false, id}; }
constexpr Call R(int32_t id) { return {true, id}; }

struct Case {
  const char* name;
  int32_t aa;
  std::vector<Call> calls;
  std::vector<Cmd> want;
};

// Each want is the whole list in order, so an extra command fails as surely as a missing one. In
// the last case only 41 and 30 append; -5 and 31 are outside the ranges, so four calls give two
// commands.
const Case kCases[] = {
    {"a repeated id appends once", 0, {C(13), C(13)}, {{0xFC1217FF, 0xFFFFFE38}}},
    {"13, 40, 13 append three", 0, {C(13), C(40), C(13)},
     {{0xFC1217FF, 0xFFFFFE38}, {0xFCFFFFFF, 0xFFFCF279}, {0xFC1217FF, 0xFFFFFE38}}},
    {"42 is stored and appends nothing; then 0 appends", 0, {C(42), C(42), C(0)}, {{0xFC30C3FF, 0x5FFEFE38}}},
    {"-1 twice appends nothing", 0, {R(-1), R(-1)}, {}},
    {"render mode 20", 0, {R(20)}, {{0xE200001C, 0}}},
    {"render mode 10 with anti-aliasing", 1, {R(10)}, {{0xE200001C, 0xC8112078}}},
    {"render mode 10 without anti-aliasing", 0, {R(10)}, {{0xE200001C, 0xC8112230}}},
    {"ids 0 and 2 give one word but stay apart", 0, {R(0), R(2), R(2)}, {{0xE200001C, 0x0C184A50}, {0xE200001C, 0x0C184A50}}},
    {"the two caches are apart", 0, {C(5), R(5), C(5)}, {{0xFC26A1FF, 0x1FFC923C}, {0xE200001C, 0xC81041F0}}},
    {"the last ids of both tables", 0, {C(41), R(30), C(-5), R(31)}, {{0xFC119623, 0xFF2FFFFF}, {0xE200001C, 0x00552048}}},
};

class RenderModesTest : public rendertest::RenderTest {
 protected:
  void run(const std::vector<Call>& calls) {
    for (const Call& c : calls) call_guest(g, c.render ? sym::set_render_mode : sym::set_combine_mode, c.id);
  }
};

TEST_F(RenderModesTest, SettersAppendOnlyANewIdInRange) {
  for (const Case& c : kCases) {
    // The cases share one guest, so the caches and the list are reset before each. Otherwise a
    // case that starts with the id the previous one ended on would append too little.
    invalidate_caches();
    clear_list();
    render::ext::video_aa_enabled.set(g, c.aa);
    run(c.calls);
    EXPECT_EQ(emitted(), c.want) << c.name << "\n" << listing();
  }
}

TEST_F(RenderModesTest, AnOutOfRangeIdStaysInTheCache) {
  // Neither id appends, yet each replaces the cached value, so going back to an earlier valid id
  // counts as a change.
  run({C(42), R(-1)});
  EXPECT_EQ(render::combine_mode_cache.get(g), 42);
  EXPECT_EQ(render::render_mode_cache.get(g), -1);
  run({C(7), R(3)});
  EXPECT_EQ(render::combine_mode_cache.get(g), 7);
  EXPECT_EQ(render::render_mode_cache.get(g), 3);
}

TEST_F(RenderModesTest, AfterInvalidationTheLastIdEmitsAgain) {
  render::ext::video_aa_enabled.set(g, 1);
  run({C(29), R(12)});
  // A change of anti-aliasing shows only at the next emission of the id.
  render::ext::video_aa_enabled.set(g, 0);
  run({C(29), R(12)});
  EXPECT_EQ(emitted().size(), 2u) << listing();
  // With kNoMode in both caches the same ids count as new. The render word is now built with
  // anti-aliasing at 0, so 0x005045D8 becomes 0x004045D0; the combine word is the same in both
  // rounds.
  render::combine_mode_cache.set(g, render::kNoMode);
  render::render_mode_cache.set(g, render::kNoMode);
  run({C(29), R(12)});
  EXPECT_EQ(emitted(), (std::vector<Cmd>{{0xFC309661, 0x552EFF7F},
                                         {0xE200001C, 0x005045D8},
                                         {0xFC309661, 0x552EFF7F},
                                         {0xE200001C, 0x004045D0}}))
      << listing();
}

}  // namespace
