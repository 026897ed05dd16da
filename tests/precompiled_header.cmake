# The tests' precompiled header: GoogleTest, gmock and the standard headers
# the tests share, parsed once; every test binary reuses it. The top level
# declares it before the libraries, because Ninja starts ready jobs in the
# order they are declared: so it builds beside the libraries, not after them
# with every test waiting for it.
find_package(GTest REQUIRED)

# The test code itself (not the code under test) is built without
# optimisation and without UndefinedBehaviorSanitizer's checks, AddressSanitizer
# kept: it compiles more than twice as fast. The code under test keeps both.
set(TF_TEST_COMPILE_OPTIONS -O0)
if(TF_SANITIZE)
  list(APPEND TF_TEST_COMPILE_OPTIONS -fno-sanitize=undefined)
endif()

file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/tests/precompiled_header.cpp
  CONTENT "// The library holds nothing but the tests' precompiled header.\n")
add_library(tf_test_pch OBJECT ${PROJECT_BINARY_DIR}/tests/precompiled_header.cpp)
target_compile_options(tf_test_pch PRIVATE ${TF_TEST_COMPILE_OPTIONS})
target_link_libraries(tf_test_pch PRIVATE GTest::gtest GTest::gmock)
target_precompile_headers(tf_test_pch PRIVATE
  <gmock/gmock.h> <gtest/gtest.h>
  <algorithm> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <functional> <map>
  <memory> <mutex> <string> <thread> <vector>)
