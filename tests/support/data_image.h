// The data-image writer tests build their values with (tools/testcart).
#pragma once

#include "tools/testcart/data_writer.h"

namespace tftest {
using testcart::DataImageWriter;
}  // namespace tftest
