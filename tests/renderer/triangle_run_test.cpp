// A run of G_TRI2 / G_QUAD commands stops where a list of single commands
// would: at the given end of the list, at the device's command limit, and
// at the first other command, each counted once.
#include <cstdint>

#include "lib/renderer/software_device.h"
#include "tests/renderer/kit_fixture.h"

namespace {

using dlkit::Builder;

class TriangleRun : public kittest::KitTest {
 protected:
  RT64::DeviceStats process(const Builder& b, uint32_t end = 0) {
    b.write(rdram, kList);
    RT64::rt64_rsp_reset();
    app->device->stats = {};
    RT64::rt64_application_process_display_lists(app.get(), rdram, kList & 0x3FFFFFF, end & 0x3FFFFFF, true);
    return RT64::rt64_device_stats(app.get());
  }
};

// Vertex indices past the 32 slots: each triangle is counted, then dropped at once.
constexpr uint32_t kNone = 40;

TEST_F(TriangleRun, ARunEndsAtTheGivenEndOfTheList) {
  Builder b;
  b.tri2(kNone, kNone, kNone, kNone, kNone, kNone)
      .add(gbi::command(gbi::Op::quad, gbi::triangle(kNone, kNone, kNone), gbi::triangle(kNone, kNone, kNone)));
  b.tri2(kNone, kNone, kNone, kNone, kNone, kNone).tri1(kNone, kNone, kNone).end_dl();
  const RT64::DeviceStats s = process(b, kList + 2 * 8);  // ends before the third command
  EXPECT_EQ(s.commands, 2u);
  EXPECT_EQ(s.triangles, 4u);
  EXPECT_EQ(s.limit_hits, 0u);
}

TEST_F(TriangleRun, ARunGoesOnAfterOtherCommandsAndEndsWithTheList) {
  Builder b;
  b.tri2(kNone, kNone, kNone, kNone, kNone, kNone).tri2(kNone, kNone, kNone, kNone, kNone, kNone);
  b.tri1(kNone, kNone, kNone).tri2(kNone, kNone, kNone, kNone, kNone, kNone).end_dl();
  b.tri2(kNone, kNone, kNone, kNone, kNone, kNone);  // past the end: never read
  const RT64::DeviceStats s = process(b);
  EXPECT_EQ(s.commands, 5u);
  EXPECT_EQ(s.triangles, 7u);
}

TEST_F(TriangleRun, ARunThatNeverEndsStopsAtTheCommandLimit) {
  // Five G_TRI2 and a branch back, over and over.
  Builder b;
  for (int i = 0; i < 5; i++) b.tri2(kNone, kNone, kNone, kNone, kNone, kNone);
  b.branch_dl(kList);
  const RT64::DeviceStats s = process(b);
  const uint64_t limit = RT64::SoftwareDevice::kCommandLimit;
  EXPECT_EQ(s.commands, limit);
  EXPECT_EQ(s.triangles, 2 * (limit / 6 * 5 + limit % 6));
  EXPECT_EQ(s.limit_hits, 1u);
}

}  // namespace
