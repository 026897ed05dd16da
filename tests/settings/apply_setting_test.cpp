/*
 * Feeds single key=value lines to tf::apply_setting and compares what lands in the settings record
 * and in the error text. One table pairs accepted lines with the value that must be stored, the
 * other pairs refused lines with their exact message. Each line gets a fresh record, so none can
 * pass on what an earlier one stored. Switches that default to false have their own loops, because
 * a "false" word that stored nothing would go unnoticed in the first table.
 */
#include <gtest/gtest.h>

#include "src/settings/settings.h"
#include "src/settings/settings_file.h"

namespace {

// The stored value of a key, read straight from the record's field.
std::string stored(const tf::Settings& s, const std::string& key) {
  // Switches are reported in one spelling whatever the line used, so the rows for "yes", "TRUE"
  // and "1" all expect "true".
  auto b = [](bool v) { return std::string(v ? "true" : "false"); };
  if (key == "volume") return std::to_string(s.volume);
  if (key == "fullscreen") return b(s.fullscreen);
  if (key == "msaa") return std::to_string(s.msaa);
  if (key == "resolution") return s.resolution;
  if (key == "aspect") return s.aspect;
  if (key == "framerate") return s.framerate;
  if (key == "sticks") return s.sticks;
  if (key == "invert_look") return b(s.invert_look);
  if (key == "api") return s.api;
  if (key == "gpu") return s.gpu;
  if (key == "start") return s.start;
  if (key == "fps_counter") return b(s.fps_counter);
  if (key == "pad_stick") return s.pad_stick;
  if (key == "pad_c_stick") return s.pad_c_stick;
  if (key == "mouse") return b(s.mouse);
  if (key == "mouse_sensitivity") return std::to_string(s.mouse_sensitivity);
  if (key == "mouse_invert_y") return b(s.mouse_invert_y);
  if (key == "turn_sensitivity") return std::to_string(s.turn_sensitivity);
  if (key == "look_sensitivity") return std::to_string(s.look_sensitivity);
  // Whatever has no field of its own is looked up among the bindings, such as key_a or mouse_left.
  // A new plain setting needs a branch above, or its rows end up here.
  return s.bindings.at(key);
}

// The key is given apart from the line because the line may spell it in another case or with
// spaces around it, while stored() compares exact lower-case names. The value is the stored form,
// not the typed one.
struct Accepted {
  std::string line;
  const char* key;
  std::string value;
};

TEST(ApplySetting, AcceptsEveryKeysValuesAndStoresThem) {
  // Together with the 65 characters in the rejecting test this pins the length limit of a gpu
  // value from both sides.
  const std::string gpu64(64, 'g');
  // Texts are stored in lower case, so "2X" gives "2x". Blanks and line ends around key and value
  // go, those inside stay: "Q, Left Shift \r\n" gives "q, left shift". Bytes above ASCII pass
  // through gpu unchanged. Key and pad bindings take any text here, even an empty one, since their
  // names are only judged when the bindings are resolved; mouse buttons are checked at once.
  const Accepted cases[] = {
      {"volume = 80", "volume", "80"},
      {"Volume = 80", "volume", "80"},
      {"volume=+80", "volume", "80"},
      {"volume = 0", "volume", "0"},
      {"volume = 100", "volume", "100"},
      {"fullscreen = yes", "fullscreen", "true"},
      {"fullscreen = TRUE", "fullscreen", "true"},
      {"fullscreen = 1", "fullscreen", "true"},
      {"invert_look = yes", "invert_look", "true"},
      {"mouse_invert_y = true", "mouse_invert_y", "true"},
      {"msaa = 0", "msaa", "0"},
      {"msaa = 4", "msaa", "4"},
      {"msaa = 8", "msaa", "8"},
      {"resolution = 2X", "resolution", "2x"},
      {"resolution = 1x", "resolution", "1x"},
      {"aspect = expand", "aspect", "expand"},
      {"framerate = display", "framerate", "display"},
      {"sticks = N64", "sticks", "n64"},
      {"api = vulkan", "api", "vulkan"},
      {"api = d3d12", "api", "d3d12"},
      {"fps_counter = on", "fps_counter", "true"},
      {"fps_counter = yes", "fps_counter", "true"},
      {"fps_counter = 1", "fps_counter", "true"},
      {"mouse = off", "mouse", "false"},
      {"mouse = no", "mouse", "false"},
      {"mouse = 0", "mouse", "false"},
      {"start = 2-3", "start", "2-3"},
      {"start = 5-4", "start", "5-4"},
      {"start = OFF", "start", "off"},
      {"gpu = GTX 1080", "gpu", "gtx 1080"},
      {"gpu = " + gpu64, "gpu", gpu64},
      {"gpu = Radeon\xC2\xAE", "gpu", "radeon\xC2\xAE"},
      {"pad_stick = none", "pad_stick", "none"},
      {"pad_c_stick = Left", "pad_c_stick", "left"},
      {"mouse_sensitivity = 1", "mouse_sensitivity", "1"},
      {"mouse_sensitivity = 100", "mouse_sensitivity", "100"},
      {"turn_sensitivity = 10", "turn_sensitivity", "10"},
      {"look_sensitivity = 200", "look_sensitivity", "200"},
      {"  KEY_A\t=\tQ, Left Shift \r\n", "key_a", "q, left shift"},
      {"key_a =", "key_a", ""},
      {"pad_c_up = a", "pad_c_up", "a"},
      {"pad_z = anything, even unknown names", "pad_z", "anything, even unknown names"},
      {"mouse_left = none", "mouse_left", "none"},
      {"mouse_middle = C_Up", "mouse_middle", "c_up"},
      {"mouse_right = d_right", "mouse_right", "d_right"},
  };
  for (const Accepted& c : cases) {
    tf::Settings s;
    // A marker rather than an empty string, so a successful call that cleared or wrote the error
    // text would be caught.
    std::string error = "untouched";
    EXPECT_TRUE(tf::apply_setting(s, c.line, error)) << c.line << ": " << error;
    EXPECT_EQ(error, "untouched") << c.line;
    EXPECT_EQ(stored(s, c.key), c.value) << c.line;
  }
}

// The families differ in their words: fullscreen takes "true" and "false", fps_counter takes "on"
// and "off", and both take yes, no, 1 and 0. A word of the other family is refused, as the
// rejecting table shows with "fullscreen = on" and "fps_counter = false".
TEST(ApplySetting, SwitchesOfTheTwoFamiliesStoreFalse) {
  // Start from the opposite of each default, so every "false" word is seen to store.
  for (const char* line : {"fullscreen = no", "fullscreen = false", "fullscreen = 0"}) {
    tf::Settings s;
    s.fullscreen = true;
    std::string error;
    EXPECT_TRUE(tf::apply_setting(s, line, error));
    EXPECT_FALSE(s.fullscreen) << line;
  }
  for (const char* line : {"fps_counter = off", "fps_counter = no", "fps_counter = 0"}) {
    tf::Settings s;
    s.fps_counter = true;
    std::string error;
    EXPECT_TRUE(tf::apply_setting(s, line, error));
    EXPECT_FALSE(s.fps_counter) << line;
  }
}

// The message is compared whole, so its wording and the echoed value are both fixed. A bad value
// is echoed trimmed and in lower case: "VOLUME = Loud " reports "loud".
struct Rejected {
  std::string line;
  std::string message;
};

TEST(ApplySetting, RejectsWithItsMessageAndLeavesTheRecordAlone) {
  const std::string gpu65(65, 'g');
  // Ranges are probed one step outside each end, such as 0 and 101 for mouse_sensitivity. msaa
  // refuses "08" and "+2" although volume takes "+80". A '#' would begin a comment in the settings
  // file, so a gpu name holding one could not be read back. The literals after \x01 and \x7F are
  // split because the following b would otherwise count as another hex digit. A line starting with
  // '=' has an empty, hence unknown, key; only a line without '=' gets the form message.
  const Rejected cases[] = {
      {"volume = 101", "Bad value for setting \"volume\": 101"},
      {"volume = -1", "Bad value for setting \"volume\": -1"},
      {"volume = 8o", "Bad value for setting \"volume\": 8o"},
      {"volume =", "Bad value for setting \"volume\": "},
      {"volume = 99999999999999999999", "Bad value for setting \"volume\": 99999999999999999999"},
      {"VOLUME = Loud ", "Bad value for setting \"volume\": loud"},
      {"msaa = 3", "Bad value for setting \"msaa\": 3"},
      {"msaa = 08", "Bad value for setting \"msaa\": 08"},
      {"msaa = +2", "Bad value for setting \"msaa\": +2"},
      {"fullscreen = on", "Bad value for setting \"fullscreen\": on"},
      {"invert_look = off", "Bad value for setting \"invert_look\": off"},
      {"mouse_invert_y = off", "Bad value for setting \"mouse_invert_y\": off"},
      {"mouse = true", "Bad value for setting \"mouse\": true"},
      {"fps_counter = false", "Bad value for setting \"fps_counter\": false"},
      {"resolution = 3x", "Bad value for setting \"resolution\": 3x"},
      {"aspect = wide", "Bad value for setting \"aspect\": wide"},
      {"framerate = 60", "Bad value for setting \"framerate\": 60"},
      {"sticks = single", "Bad value for setting \"sticks\": single"},
      {"api = metal", "Bad value for setting \"api\": metal"},
      {"start = 6-1", "Bad value for setting \"start\": 6-1"},
      {"start = 2-5", "Bad value for setting \"start\": 2-5"},
      {"start = 2_3", "Bad value for setting \"start\": 2_3"},
      {"start = 12-3", "Bad value for setting \"start\": 12-3"},
      {"start = 0-1", "Bad value for setting \"start\": 0-1"},
      {"start = on", "Bad value for setting \"start\": on"},
      {"gpu = " + gpu65, "Bad value for setting \"gpu\": " + gpu65},
      {"gpu =", "Bad value for setting \"gpu\": "},
      {"gpu = gtx#1080", "Bad value for setting \"gpu\": gtx#1080"},
      {"gpu = a\x01"
       "b",
       "Bad value for setting \"gpu\": a\x01"
       "b"},
      {"gpu = a\x7F"
       "b",
       "Bad value for setting \"gpu\": a\x7F"
       "b"},
      {"pad_stick = up", "Bad value for setting \"pad_stick\": up"},
      {"pad_c_stick = both", "Bad value for setting \"pad_c_stick\": both"},
      {"mouse_sensitivity = 0", "Bad value for setting \"mouse_sensitivity\": 0"},
      {"mouse_sensitivity = 101", "Bad value for setting \"mouse_sensitivity\": 101"},
      {"turn_sensitivity = 9", "Bad value for setting \"turn_sensitivity\": 9"},
      {"look_sensitivity = 201", "Bad value for setting \"look_sensitivity\": 201"},
      {"mouse_left =", "Bad value for setting \"mouse_left\": "},
      {"mouse_left = x", "Bad value for setting \"mouse_left\": x"},
      {"mouse_right = a, b", "Bad value for setting \"mouse_right\": a, b"},
      {"mouse_side = a", "Unknown setting: mouse_side"},
      {"key_x = q", "Unknown setting: key_x"},
      {" Colour = red", "Unknown setting: colour"},
      {"= 80", "Unknown setting: "},
      {"volume 80", "Setting needs the form key=value: volume 80"},
      {"", "Setting needs the form key=value: "},
  };
  const tf::Settings defaults;
  for (const Rejected& c : cases) {
    tf::Settings s;
    std::string error;
    EXPECT_FALSE(tf::apply_setting(s, c.line, error)) << c.line;
    EXPECT_EQ(error, c.message) << c.line;
    // Compares the whole record instead of the one key, so a refused line that touched some other
    // setting fails too.
    EXPECT_TRUE(s == defaults) << c.line;
  }
}

}  // namespace
