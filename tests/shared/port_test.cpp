// The Port's own rules: parts made and replaced whole, the process's Port
// found by the callbacks, and the developer switches read when it is made.
#include "src/shared/port.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>

#include "tests/shared/test_port.h"

namespace {

// A part that counts its lives.
struct Lives {
  // The counter belongs to the test and is held by reference, so it can still be read after the
  // object is gone.
  explicit Lives(int& alive) : m_alive(alive) { m_alive++; }
  ~Lives() { m_alive--; }
  int& m_alive;
};

TEST(PortPart, AMadePartLivesUntilItIsReplacedOrItsOwnerGoes) {
  int alive = 0;
  {
    tf::Part<Lives> part;
    EXPECT_FALSE(part);
    Lives& first = part.make(alive);
    EXPECT_TRUE(part);
    EXPECT_EQ(&*part, &first);
    EXPECT_EQ(alive, 1);
    // Replacing the part ends the first object, so the reference first must not be used from here
    // on.
    part.make(alive);
    EXPECT_EQ(alive, 1) << "the first went before the second came";
    part.reset();
    EXPECT_FALSE(part);
    EXPECT_EQ(alive, 0);
    part.make(alive);
  }
  EXPECT_EQ(alive, 0) << "destroyed with its owner";
}

TEST(ProcessPort, TestPortsNestAndTheOneBeforeComesBack) {
  // A Port may or may not be set already; the test asks only that the same one, or none, is back
  // at the end.
  tf::Port* before = tf::process_port_if_set();
  {
    tftest::TestPort outer;
    EXPECT_EQ(&tf::process_port(), &outer.port);
    {
      tftest::TestPort inner;
      EXPECT_EQ(&tf::process_port(), &inner.port);
    }
    EXPECT_EQ(&tf::process_port(), &outer.port);
  }
  EXPECT_EQ(tf::process_port_if_set(), before);
}

TEST(ProcessPort, ACallbackWithoutAPortIsAFaultOfOursAndStops) {
  // This style starts the test program anew for the child, which avoids forking while other
  // threads run. The null Port is set in that child, so the parent's Port stays.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        tf::set_process_port(nullptr);
        tf::process_port();
      },
      "^process_port: no Port was set\n");
}

TEST(DiagSwitches, EachIsSetByItsVariable) {
  struct Case {
    const char* variable;
    // A pointer to member lets one loop read a different switch for each row.
    bool tf::DiagSwitches::*flag;
  };
  const Case cases[] = {
      {"TF_TRACE", &tf::DiagSwitches::trace},
      {"TF_TRACE_VI", &tf::DiagSwitches::trace_vi},
      {"TF_TRACE_RUMBLE", &tf::DiagSwitches::trace_rumble},
      {"TF_RT64_DEV", &tf::DiagSwitches::rt64_developer},
      {"TF_DL_GEOM", &tf::DiagSwitches::dl_geometry},
      {"TF_MENU_DEBUG", &tf::DiagSwitches::menu_debug},
  };
  // Cleared first, so variables set in the caller's environment cannot reach the results.
  for (const Case& c : cases) unsetenv(c.variable);
  unsetenv("TF_CULL_EXTRA_DEG");
  const tf::DiagSwitches none = tf::DiagSwitches::from_environment();
  for (const Case& c : cases) {
    EXPECT_FALSE(none.*c.flag) << c.variable;
    // A variable counts by being present, not by its value.
    setenv(c.variable, "", 1);  // set, even empty
    const tf::DiagSwitches one = tf::DiagSwitches::from_environment();
    // Unset before the next row, so each reading sees one variable at most.
    unsetenv(c.variable);
    // Both references point into cases, so equal addresses mean the same row: the switch just set
    // must be true and the others false.
    for (const Case& other : cases) EXPECT_EQ(one.*other.flag, &other == &c) << c.variable << " / " << other.variable;
  }
  EXPECT_EQ(none.cull_extra_angle, 0.0f);
  // The variable is in degrees and the field in radians: 90 becomes about 1.5708.
  setenv("TF_CULL_EXTRA_DEG", "90", 1);
  const float right_angle = tf::DiagSwitches::from_environment().cull_extra_angle;
  unsetenv("TF_CULL_EXTRA_DEG");
  EXPECT_NEAR(right_angle, static_cast<float>(M_PI / 2), 1e-6f) << "in radians";
}

}  // namespace
