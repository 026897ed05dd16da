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
GUEST_ROUTINE_SIZED(sym::model_noop, model_noop, kEmptyRoutineSize);

/// 0x0029D238: the audio library's failed-check report (expression text,
/// file name, line); the caller goes on as if the check had passed.
void assert_report(Guest&, uint32_t, uint32_t, int32_t) {}
GUEST_ROUTINE_SIZED(sym::assert_report, assert_report, kEmptyRoutineSize);

/// 0x002A1300: the print engine's float-to-text step, empty in the game, so
/// floating-point conversions print only their sign.
void print_float(Guest&, uint32_t, uint8_t) {}
GUEST_ROUTINE_SIZED(sym::print_float, print_float, kEmptyRoutineSize);

/// 0x002A3468 .. 0x002A57B4: the console-OS routines, contiguous but for a
/// 4-byte gap before 0x002A51D0 (10192 bytes of guest code), with their sizes.
const guest::Registration kOsStubs[] = {
    {sym::func_002A3468, "func_002A3468", kEmpty, 52},
    {sym::func_002A349C, "func_002A349C", kEmpty, 44},
    {sym::func_002A34C8, "func_002A34C8", kEmpty, 52},
    {sym::func_002A34FC, "func_002A34FC", kEmpty, 56},
    {sym::func_002A3534, "func_002A3534", kEmpty, 52},
    {sym::func_002A3568, "func_002A3568", kEmpty, 336},
    {sym::func_002A36B8, "func_002A36B8", kEmpty, 60},
    {sym::func_002A36F4, "func_002A36F4", kEmpty, 60},
    {sym::func_002A3730, "func_002A3730", kEmpty, 216},
    {sym::func_002A3808, "func_002A3808", kEmpty, 376},
    {sym::func_002A3980, "func_002A3980", kEmpty, 60},
    {sym::func_002A39BC, "func_002A39BC", kEmpty, 272},
    {sym::func_002A3ACC, "func_002A3ACC", kEmpty, 116},
    {sym::func_002A3B40, "func_002A3B40", kEmpty, 116},
    {sym::func_002A3BB4, "func_002A3BB4", kEmpty, 232},
    {sym::func_002A3C9C, "func_002A3C9C", kEmpty, 400},
    {sym::func_002A3E2C, "func_002A3E2C", kEmpty, 200},
    {sym::func_002A3EF4, "func_002A3EF4", kEmpty, 112},
    {sym::func_002A3F64, "func_002A3F64", kEmpty, 540},
    {sym::func_002A4180, "func_002A4180", kEmpty, 252},
    {sym::func_002A427C, "func_002A427C", kEmpty, 352},
    {sym::func_002A43DC, "func_002A43DC", kEmpty, 560},
    {sym::func_002A460C, "func_002A460C", kEmpty, 32},
    {sym::func_002A462C, "func_002A462C", kEmpty, 232},
    {sym::func_002A4714, "func_002A4714", kEmpty, 180},
    {sym::func_002A47C8, "func_002A47C8", kEmpty, 436},
    {sym::func_002A497C, "func_002A497C", kEmpty, 84},
    {sym::func_002A49D0, "func_002A49D0", kEmpty, 128},
    {sym::func_002A4A50, "func_002A4A50", kEmpty, 280},
    {sym::func_002A4B68, "func_002A4B68", kEmpty, 280},
    {sym::func_002A4C80, "func_002A4C80", kEmpty, 224},
    {sym::func_002A4D60, "func_002A4D60", kEmpty, 380},
    {sym::func_002A4EDC, "func_002A4EDC", kEmpty, 376},
    {sym::func_002A5054, "func_002A5054", kEmpty, 204},
    {sym::func_002A5120, "func_002A5120", kEmpty, 172},
    {sym::func_002A51D0, "func_002A51D0", kEmpty, 40},
    {sym::func_002A51F8, "func_002A51F8", kEmpty, 20},
    {sym::func_002A520C, "func_002A520C", kEmpty, 36},
    {sym::func_002A5230, "func_002A5230", kEmpty, 20},
    {sym::func_002A5244, "func_002A5244", kEmpty, 36},
    {sym::func_002A5268, "func_002A5268", kEmpty, 172},
    {sym::func_002A5314, "func_002A5314", kEmpty, 28},
    {sym::func_002A5330, "func_002A5330", kEmpty, 28},
    {sym::func_002A534C, "func_002A534C", kEmpty, 12},
    {sym::func_002A5358, "func_002A5358", kEmpty, 12},
    {sym::func_002A5364, "func_002A5364", kEmpty, 132},
    {sym::func_002A53E8, "func_002A53E8", kEmpty, 972},
    {sym::func_002A57B4, "func_002A57B4", kEmpty, 1160},
};

}  // namespace game::math
