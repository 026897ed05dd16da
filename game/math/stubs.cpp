// Empty routines: the console-OS layer's routines that the runtime stands in
// for (guest 0x002A3468 .. 0x002A57B4, reachable only through the function
// table) and three routines that are empty in the game itself. Each returns
// at once and changes no register and no guest memory; v0 keeps whatever it
// held. They are registered with the size of their guest code.
#include "game/guest/registry.h"
#include "game/math/sym.h"
#include "game/math/print.h"

namespace game::math {

using guest::Guest;

namespace {

void empty_routine(Guest&) {}
recomp_func_t* const kEmpty = &guest::abi::entry<&empty_routine>;

// The guest code of the three game routines is a return and its delay slot.
constexpr uint32_t kEmptyRoutineSize = 8;

}  // namespace

/// 0x00262224: a routine of the model-system unit that nothing calls.
void model_noop(Guest&) {}
GUEST_ROUTINE_SIZED(model_noop, kEmptyRoutineSize);

/// 0x0029D238: the audio library's failed-check report (expression text,
/// file name, line); the caller goes on as if the check had passed.
void assert_report(Guest&, guest::Unread, guest::Unread, guest::Unread) {}
GUEST_ROUTINE_SIZED(assert_report, kEmptyRoutineSize);

/// 0x002A1300: the print engine's float-to-text step, empty in the game, so
/// floating-point conversions print only their sign.
void print_float(Guest&, guest::Unread, guest::Unread) {}
GUEST_ROUTINE_SIZED(print_float, kEmptyRoutineSize);

// As GUEST_ROUTINE_SIZED, for one row of the table below.
#define OS_STUB(name, size) ::game::guest::Registration(::sym::name, #name, kEmpty, size, __FILE__, __LINE__)

/// 0x002A3468 .. 0x002A57B4: the console-OS routines, contiguous but for a
/// 4-byte gap before 0x002A51D0 (10192 bytes of guest code), with their sizes.
const guest::Registration kOsStubs[] = {
    OS_STUB(func_002A3468, 52),  OS_STUB(func_002A349C, 44),  OS_STUB(func_002A34C8, 52),  OS_STUB(func_002A34FC, 56),
    OS_STUB(func_002A3534, 52),  OS_STUB(func_002A3568, 336), OS_STUB(func_002A36B8, 60),  OS_STUB(func_002A36F4, 60),
    OS_STUB(func_002A3730, 216), OS_STUB(func_002A3808, 376), OS_STUB(func_002A3980, 60),  OS_STUB(func_002A39BC, 272),
    OS_STUB(func_002A3ACC, 116), OS_STUB(func_002A3B40, 116), OS_STUB(func_002A3BB4, 232), OS_STUB(func_002A3C9C, 400),
    OS_STUB(func_002A3E2C, 200), OS_STUB(func_002A3EF4, 112), OS_STUB(func_002A3F64, 540), OS_STUB(func_002A4180, 252),
    OS_STUB(func_002A427C, 352), OS_STUB(func_002A43DC, 560), OS_STUB(func_002A460C, 32),  OS_STUB(func_002A462C, 232),
    OS_STUB(func_002A4714, 180), OS_STUB(func_002A47C8, 436), OS_STUB(func_002A497C, 84),  OS_STUB(func_002A49D0, 128),
    OS_STUB(func_002A4A50, 280), OS_STUB(func_002A4B68, 280), OS_STUB(func_002A4C80, 224), OS_STUB(func_002A4D60, 380),
    OS_STUB(func_002A4EDC, 376), OS_STUB(func_002A5054, 204), OS_STUB(func_002A5120, 172), OS_STUB(func_002A51D0, 40),
    OS_STUB(func_002A51F8, 20),  OS_STUB(func_002A520C, 36),  OS_STUB(func_002A5230, 20),  OS_STUB(func_002A5244, 36),
    OS_STUB(func_002A5268, 172), OS_STUB(func_002A5314, 28),  OS_STUB(func_002A5330, 28),  OS_STUB(func_002A534C, 12),
    OS_STUB(func_002A5358, 12),  OS_STUB(func_002A5364, 132), OS_STUB(func_002A53E8, 972), OS_STUB(func_002A57B4, 1160),
};
#undef OS_STUB

}  // namespace game::math
