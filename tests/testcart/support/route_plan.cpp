#include "tests/testcart/support/route_plan.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "tools/testcart/level.h"

namespace cartest {

namespace {

namespace lv = testcart::level;

// The title, the main menu's START GAME, the one player menu's START.
const char* const kToPlay =
    "// title, main menu, one player, start\n"
    "!120:\n!130:START\n!136:\n!170:\n!200:A\n!206:\n!240:A\n!246:\n";
// The frame the route's first step begins at: play has begun by then (near
// frame 260).
constexpr int kRouteStart = 300;

// A golden picture's name from a checkpoint's words: "route_on_the_slope".
std::string picture_name(const char* what) {
  std::string out = "route_";
  for (const char* c = what; *c; c++) {
    if (std::isalnum(static_cast<unsigned char>(*c)))
      out += *c;
    else if (out.back() != '_')
      out += '_';
  }
  return out;
}

// The "!N:" lines of a script as (frame, line), every other line with -1,
// in frame order (lines of one frame keep theirs).
std::vector<std::pair<int, std::string>> frame_lines(const std::string& script) {
  std::vector<std::pair<int, std::string>> lines;
  std::istringstream in(script);
  for (std::string l; std::getline(in, l);)
    lines.push_back({!l.empty() && l[0] == '!' ? std::stoi(l.substr(1)) : -1, l});
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return lines;
}

}  // namespace

std::string button_names(uint16_t buttons) {
  static constexpr std::pair<uint16_t, const char*> kNames[] = {
      {0x8000, "A"},  {0x4000, "B"},  {0x2000, "Z"},  {0x1000, "START"}, {0x0020, "L"},
      {0x0010, "R"},  {0x0008, "CU"}, {0x0004, "CD"}, {0x0002, "CL"},    {0x0001, "CR"},
      {0x0800, "DU"}, {0x0400, "DD"}, {0x0200, "DL"}, {0x0100, "DR"}};
  std::string out;
  for (const auto& [bit, name] : kNames)
    if (buttons & bit) out += (out.empty() ? "" : "+") + std::string(name);
  return out;
}

RoutePlan route_plan() {
  RoutePlan plan;
  plan.script = kToPlay;
  int frame = kRouteStart;
  for (const lv::PadStep& step : lv::kRoute) {
    if (step.stick_x != 0 || step.stick_y != 0)
      throw std::logic_error("the route's sticks need the port's stick scale here");
    plan.step_start.push_back(frame);
    plan.script += "!" + std::to_string(frame) + ":" + button_names(step.buttons) + "\n";
    frame += step.frames;
  }
  plan.step_start.push_back(frame);
  for (const lv::Checkpoint& c : lv::kCheckpoints) {
    const size_t stand = c.after - 1;  // the step before the checkpoint stands still
    if (lv::kRoute[stand].buttons != 0) throw std::logic_error(std::string("no stand before ") + c.what);
    plan.looks.push_back({plan.step_start[stand] + lv::kRoute[stand].frames / 2, picture_name(c.what)});
  }
  // The middle of a stand becomes a step of its own (the same empty
  // buttons), so that the log names its frame; steps keep frame order.
  std::string marks;
  for (const Checkpoint& l : plan.looks) marks += "!" + std::to_string(l.frame) + ":\n";
  const std::string steps = plan.script + marks;
  plan.script.clear();
  for (const auto& [f, l] : frame_lines(steps)) plan.script += l + "\n";
  plan.script += "!" + std::to_string(frame) + ":\n";
  return plan;
}

std::string frames_to_reads(const std::string& script, int reads_per_frame) {
  std::istringstream in(script);
  std::string out;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l[0] == '!') {
      size_t digits = 0;
      const int frame = std::stoi(l.substr(1), &digits);
      l = "#" + std::to_string(frame * reads_per_frame) + l.substr(1 + digits);
    }
    out += l + "\n";
  }
  return out;
}

std::string with_marks(const std::string& script, int every) {
  std::string out, held;
  int last = -1;
  for (const auto& [f, l] : frame_lines(script)) {
    if (f >= 0 && last >= 0)
      for (int m = last + every; m < f; m += every) out += "!" + std::to_string(m) + ":" + held + "\n";
    out += l + "\n";
    if (f >= 0) {
      last = f;
      held = l.substr(l.find(':') + 1);
    }
  }
  return out;
}

}  // namespace cartest
