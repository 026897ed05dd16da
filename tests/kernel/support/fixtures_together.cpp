// Every kernel fixture header in one translation unit: the fixtures of later
// subsystems combine them, so their names must not meet.
#include "tests/kernel/support/invariants.h"
#include "tests/kernel/support/kernel_services.h"
#include "tests/kernel/support/kernel_test.h"
#include "tests/kernel/support/paced_renderer.h"
#include "tests/kernel/support/resource_fixture.h"
#include "tests/kernel/support/service_fixture.h"
#include "tests/kernel/support/service_hooks.h"
