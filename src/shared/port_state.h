// Process-wide values of the port that several of its parts share. Each is
// written where its comment says and read by the others.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>

namespace tf {

// "--prepare": headless ROM set-up, then exit. Set once by start-up.
extern bool prepare_mode;
// The ROM or zip given by "--rom", or found beside the program; empty when
// none. Set by start-up, read by the ROM gate.
extern std::filesystem::path rom_path;

// The window starts fullscreen: copied from the fullscreen setting before the
// runtime starts; later written by the settings writers and the fullscreen
// toggle, on the main thread only.
extern uint8_t fullscreen_flag;
// The picture is expanded to fill a wide window: set from the aspect setting
// before the runtime starts, then rewritten by the per-frame host update with
// the live decision; read by the graphics configuration on the graphics thread.
extern std::atomic<bool> aspect_expand;
// Window width / height while aspect_expand is set, else 0: written by the
// per-frame host update, read by the view-culling widening and the renderer
// context.
extern std::atomic<float> expand_aspect_ratio;
// Set when the game hold ends, so that the debug ring does not count the time
// held as a stalled frame pipeline; taken (and cleared) by the ring.
extern std::atomic<bool> hold_released_mark;
// Output gain (volume setting / 100), read by the audio output on the
// runtime's threads.
extern std::atomic<float> volume_gain;
// Graphics tasks started since the program began, counted by the task-start
// hook on the game's threads; read by the frame-rate counter on the graphics
// thread and by the automation tools. Never reset.
extern std::atomic<uint32_t> graphics_task_count;
// Guest memory base, kept by the game entry for the port's host code.
extern std::atomic<uint8_t*> game_rdram;

}  // namespace tf
