// The settings.cfg written when there is none. Its values are the record's
// defaults, so writing it changes nothing in the record; the hidden "start"
// key has no line.
#include "src/settings/setting_keys.h"
#include "src/settings/settings_file.h"
#include "src/settings/settings_text.h"

namespace tf {

namespace {

// Builds the file text line by line. Its Settings member is default-constructed, and that
// constructor fills the fields from kSettingKeys, so the values written follow the table without
// being repeated here.
class Template {
 public:
  void comment(const char* line) { line_(line); }
  void blank() { line_(""); }
  // Takes a descriptor such as &kMsaa, which converts to the SettingKey variant, and appends "msaa
  // = 2". Switches come out in their own word family: "fullscreen = no", but "fps_counter = off".
  void key(const SettingKey& k) {
    m_text += key_of(k);
    m_text += " = ";
    m_text += setting_value_text(m_defaults, k);
    m_text += '\n';
  }
  std::string& text() { return m_text; }

 private:
  void line_(const char* line) {
    m_text += line;
    m_text += '\n';
  }
  Settings m_defaults;
  std::string m_text;
};

}  // namespace

// Writes explanations and keys in reading order, not in the order of kSettingKeys, then the
// bindings, and converts the line ends last. A key added to that table gets no line until a key()
// call is added here.
std::string default_settings_text() {
  Template t;
  t.comment("# Tumbleford: Recompiled settings. Lines are \"key = value\". '#' starts a comment.");
  t.comment("# Any of these can also be given on the command line: --set key=value");
  t.blank();
  t.comment("# Sound volume, 0 to 100.");
  t.key(&kVolume);
  t.blank();
  t.comment("# Start in fullscreen: yes or no.");
  t.key(&kFullscreen);
  t.blank();
  // The values named in these explanations are typed by hand, so a changed range or choice in
  // setting_keys.h needs the same change in the text.
  t.comment("# Anti-aliasing samples: 0, 2, 4 or 8.");
  t.key(&kMsaa);
  t.blank();
  t.comment("# Render resolution: auto (match the window), 1x or 2x the original.");
  t.key(&kResolution);
  t.blank();
  t.comment("# Picture shape: original (4:3) or expand (fill a wide window; the HUD stays in the centre).");
  t.key(&kAspect);
  t.blank();
  t.comment("# Frame rate: original (30) or display (interpolate up to the monitor rate; experimental).");
  t.key(&kFramerate);
  t.blank();
  t.comment("# Gamepad sticks: twin (left stick moves, right stick aims) or n64 (left stick is the analog stick).");
  t.key(&kSticks);
  t.blank();
  t.comment(
      "# Invert looking up and down: no (N64 original: push up to look down) or yes (push up to look up). Menus are "
      "not affected.");
  t.key(&kInvertLook);
  t.blank();
  t.comment("# Graphics API: auto, d3d12 or vulkan.");
  t.key(&kApi);
  t.blank();
  t.comment("# FPS counter in the top-left corner: off or on (game frames and shown pictures per second).");
  t.key(&kFpsCounter);
  t.blank();
  t.comment("# Graphics card: auto (the graphics API chooses), nvidia, amd, intel, or part of");
  t.comment("# the card's name (for example: gtx 1080). The log names the card in use.");
  t.key(&kGpu);
  t.blank();
  t.comment("# Gamepad stick roles: which stick is the N64 stick (aim) and which presses the C buttons");
  t.comment("# (move): auto (follow \"sticks\"), left, right or none.");
  // While both are auto, "sticks" alone decides: twin puts the N64 stick on the right and C on the
  // left, n64 the reverse.
  t.key(&kPadStick);
  t.key(&kPadCStick);
  t.blank();
  t.comment("# Turn and look speed of the gamepad and keyboard stick, in percent (10 to 200). Below 100");
  t.comment("# turns and looks slower; above 100 a gamepad stick reaches the game's top speed with a");
  t.comment("# smaller push (never faster). Looking applies to player 1 with the UP-TILT layout (the");
  t.comment("# game's default), where the stick looks.");
  t.key(&kTurnSensitivity);
  t.key(&kLookSensitivity);
  t.blank();
  t.comment("# Mouse: on (a click in the window captures the mouse; it then aims like the N64 stick;");
  t.comment("# Escape lets it go) or off. Sensitivity 1 to 100. mouse_invert_y = yes: mouse up looks down.");
  t.key(&kMouse);
  t.key(&kMouseSensitivity);
  t.key(&kMouseInvertY);

  t.blank();
  t.comment("# Controls. Up to 4 names per line, separated by commas.");
  t.comment("# key_*: keyboard keys by name (a, 1, space, return, up, left shift, f5, ...).");
  t.comment("# pad_*: gamepad controls (a, b, x, y, start, leftshoulder, rightshoulder,");
  t.comment("#        leftstick, rightstick, lefttrigger, righttrigger, dpup, dpdown, dpleft, dpright).");
  t.comment("#        Back and Guide open the settings menu. The game's own menus always use");
  t.comment("#        A, B, Start, the D-pad and the sticks, whatever is set here.");
  t.comment("# mouse_*: one N64 button per mouse button (a, b, z, start, l, r, c_up, c_down,");
  t.comment("#        c_left, c_right, d_up, d_down, d_left, d_right, or none).");

  std::string& text = t.text();
  // The same rows fill the record's bindings in the Settings constructor, which keeps the file and
  // the built-in defaults equal.
  for (const BindingRow& row : default_bindings()) {
    text += row.name;
    text += " = ";
    text += row.value;
    text += '\n';
  }
  // The text so far ends its lines with a bare newline; this one pass gives the whole file CRLF,
  // so the helpers above need not know about it.
  return join_lines(split_lines(text), "\r\n");
}

}  // namespace tf
