// The level briefing's texts: the title's labels and format, each episode's
// name and subtitle, and the seven description lines of every episode and
// stage the briefing can name (empty where the cartridge has no level), and
// the briefing's layout on the tilted plane.
#include <string>
#include <vector>

#include "game/frontend/front_screens.h"
#include "tools/testcart/cart.h"
#include "tools/testcart/menus_parts.h"

namespace testcart {

namespace {

using namespace game::frontend;
using guest::Global;

// The description lines the briefing reads: episode e's stage s at base(e)
// + 7 (s - 1), the bases 0, 28, 49, 77, 98 and 119 for any other episode.
constexpr uint32_t kDescriptions = 119 + 7 * 4;

}  // namespace

void add_briefing_texts(Cart& c) {
  namespace b = briefing;
  c.put(b::title_label, c.text("EPISODE"));
  c.put(b::stage_label, c.text("STAGE"));
  c.data().put_text(b::kTitleFormat, "%s %d %s %d");
  c.data().put_text(b::kTextFormat, "%s");
  const char* names[6][2] = {{"", ""},          {"THE MEADOW", "WHERE IT ALL BEGINS"},
                             {"THE WOODS", ""}, {"THE CAVES", ""},
                             {"THE TOWER", ""}, {"THE SKY", ""}};
  const uint32_t episodes = c.alloc(8 * 6, 4);
  for (uint32_t e = 0; e < 6; e++) {
    c.data().put_u32(episodes + 8 * e, c.text(names[e][0]));
    c.data().put_u32(episodes + 8 * e + 4, c.text(names[e][1]));
  }
  c.put(b::episodes, episodes);
  const uint32_t empty = c.text("");
  const std::vector<std::vector<std::string>> stages = {
      {"CROSS THE MEADOW TO THE LEDGE.", "", "MIND THE POOL: ITS WATER", "IS DEEP.", "", "THE SWITCH OPENS THE DOOR;",
       "BEYOND IT WAITS A CREATURE."},
      {"THE SECOND STAGE OF", "THE MEADOW.", "", "MORE CREATURES ROAM HERE.", "", "", ""}};
  const uint32_t lines = c.alloc(4 * kDescriptions, 4);
  for (uint32_t i = 0; i < kDescriptions; i++) {
    const uint32_t stage = i / 7, line = i % 7;
    c.data().put_u32(lines + 4 * i, stage < stages.size() ? c.text(stages[stage][line]) : empty);
  }
  c.put(b::descriptions, lines);
  c.put(b::alpha, 255.0f);
  c.put(b::scale_x, 1.0f);
  c.put(b::name_scale_y, 1.5f);
  c.put(b::line_scale_y, 1.0f);
  c.put(b::first_line, 110.0f);
  c.put(b::line_step, 14.0f);
  c.put(b::blank_step, 6.0f);
}

}  // namespace testcart
