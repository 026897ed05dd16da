// Offers: the values of the game's data image that the math routines read,
// for tests of the math and of the code that calls it (tools/testcart, which
// the test cartridge writes them with).
#pragma once

#include "tests/support/data_image.h"
#include "tools/testcart/math_data.h"

namespace mathtest {
using testcart::kCosOutOfRange;
using testcart::kSinHalfPeriods;
using testcart::kSinOutOfRange;
using testcart::write_acos_data;
using testcart::write_int64_data;
using testcart::write_matrix_units;
using testcart::write_print_tables;
using testcart::write_trig_data;
}  // namespace mathtest
