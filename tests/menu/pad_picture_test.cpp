// The gamepad picture: the table the menu compiles is what the painter makes
// today, and every labelled control is painted where its leader line ends.
#include "src/menu/pad_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/padpicture/pad_painter.h"

namespace {

using namespace tf;

class PadPaintingTest : public ::testing::Test {
 protected:
  // Painted once and shared by the suite's tests, which only read it.
  static void SetUpTestSuite() { texels = new std::vector<uint16_t>(padpicture::paint_gamepad()); }
  static void TearDownTestSuite() { delete texels; }
  // The texel under a menu point.
  static uint16_t at_menu(float x, float y) {
    int u = static_cast<int>((x - kPadPictureLeft) * kPadTexelsPerUnit);
    int v = static_cast<int>((y - kPadPictureTop) * kPadTexelsPerUnit);
    // Outside the picture counts as transparent: 0 has the opaque bit clear, so a control placed
    // off the picture fails the checks instead of reading out of bounds.
    if (u < 0 || v < 0 || u >= kPadPictureWidth || v >= kPadPictureHeight) return 0;
    return (*texels)[static_cast<size_t>(v) * kPadPictureWidth + static_cast<size_t>(u)];
  }
  static inline std::vector<uint16_t>* texels = nullptr;
};

// Opaque white, the colour of the pad's body. Controls must be painted in some other colour, or
// the tests cannot tell them from the body around them.
constexpr uint16_t kBodyWhite = 0xFFFF;

TEST_F(PadPaintingTest, TheCompiledTableIsThePaintersPicture) {
  std::vector<PadPictureRun> runs = padpicture::encode_runs(*texels);
  std::span<const PadPictureRun> compiled = pad_picture_runs();
  // The sizes must agree first, since std::equal walks the compiled table for as many entries as
  // runs has.
  ASSERT_EQ(runs.size(), compiled.size()) << "run tf-padpicture src/menu/pad_picture_data.cpp";
  EXPECT_TRUE(std::equal(runs.begin(), runs.end(), compiled.begin()));
  EXPECT_EQ(compiled[0], (PadPictureRun{1737, 0x0000}));
}

TEST_F(PadPaintingTest, EveryLeaderLineEndsOnTheControlItNames) {
  std::vector<PadPictureButton> controls(kPadPictureButtons.begin(), kPadPictureButtons.end());
  // Appended last, so its index lies past kPadPictureButtons and the loop checks its centre but no
  // leader line.
  controls.push_back(kPadCentreButton);
  for (size_t i = 0; i < controls.size(); i++) {
    const PadPictureButton& b = controls[i];
    float h = pad_menu_x(static_cast<float>(b.x)), l = pad_menu_y(static_cast<float>(b.y));
    uint16_t centre = at_menu(h, l);
    EXPECT_TRUE(centre & 1) << b.label << ": its centre is transparent";
    EXPECT_NE(centre, kBodyWhite) << b.label << ": no control at its centre";
    if (i >= kPadPictureButtons.size()) continue;
    // Just inside the end of its leader, towards the label's elbow.
    float e = 80.0f + 18.0f * static_cast<float>(i % 9) + 6.0f, g = b.side ? 334.0f : 146.0f;
    // o is the control's radius in menu units and m the distance from its centre to the elbow at
    // (g, e). Elbows sit 18 units apart, nine to a side: i = 10 is row 1, so e = 80 + 18 + 6 =
    // 104.
    float o = pad_menu_radius(static_cast<float>(b.size)), m = std::hypot(g - h, e - l);
    // Steps 80 % of the radius from the centre towards the elbow: with o = 10 and m = 50 the
    // factor is 0.16, which is 8 units.
    uint16_t end = at_menu(h + (g - h) * 0.8f * o / m, l + (e - l) * 0.8f * o / m);
    EXPECT_TRUE(end & 1) << b.label << ": its leader ends on nothing";
    EXPECT_NE(end, kBodyWhite) << b.label << ": its leader ends beside the control";
  }
}

TEST(PadPainting, RunsAreAtMost65535Long) {
  // 70000 equal texels exceed what a 16-bit count holds, so they split into 65535 and 4465 of the
  // same colour. The white texel after them checks that a new colour still starts its own run.
  std::vector<uint16_t> texels(70000, 0x0000);
  texels.push_back(0xFFFF);
  std::vector<PadPictureRun> runs = padpicture::encode_runs(texels);
  EXPECT_EQ(runs, (std::vector<PadPictureRun>{{65535, 0x0000}, {4465, 0x0000}, {1, 0xFFFF}}));
}

}  // namespace
