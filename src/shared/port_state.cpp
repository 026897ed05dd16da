/*
 * Defines namespace-level variables with their start values; the atomic ones can be loaded and
 * stored from several threads without a lock.
 */
#include "src/shared/port_state.h"

namespace tf {

bool prepare_mode = false;
std::filesystem::path rom_path;

uint8_t fullscreen_flag = 0;
std::atomic<bool> aspect_expand{false};
std::atomic<float> expand_aspect_ratio{0.0f};
std::atomic<bool> hold_released_mark{false};
std::atomic<float> volume_gain{1.0f};
std::atomic<uint32_t> graphics_task_count{0};
std::atomic<uint8_t*> game_rdram{nullptr};

}  // namespace tf
