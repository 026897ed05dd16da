// Moved to support/temp_folder.h; this name stays until the tests that still
// include it use that one.
#pragma once

#include "support/temp_folder.h"
