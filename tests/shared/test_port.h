// A fresh Port for one test, and the process's Port while the test runs (for
// the hooks and callbacks that find it there); the one before comes back when
// it ends, so TestPorts nest (the last made goes first). The test makes the
// parts it uses. Threads that reach the Port are joined before it goes.
#pragma once

#include "src/shared/port.h"

namespace tftest {

struct TestPort {
  TestPort() : m_before(tf::process_port_if_set()) { tf::set_process_port(&port); }
  ~TestPort() { tf::set_process_port(m_before); }
  TestPort(const TestPort&) = delete;
  TestPort& operator=(const TestPort&) = delete;

  tf::Port port;

 private:
  tf::Port* m_before;
};

}  // namespace tftest
