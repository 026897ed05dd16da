// Work of other parts of the port that start-up and the settings call or hand
// to the runtime. Until each part lands, seams.cpp holds a placeholder with
// the same name and shape; the real one replaces it there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>

#include "runtime/graphics_config.h"
#include "runtime/recomp.h"
#include "runtime/renderer_context.h"
#include "runtime/rsp.h"

namespace tf {

// --- ROM gate and prepare mode ---
// <folder>/"Tumbleford (Norvale).z64" of the first of the current folder, the
// program folder and its two parents that has one; empty when none has.
std::filesystem::path find_rom_beside_program(const std::filesystem::path& program_folder);
// Headless set-up of the kept ROM copy: exit status 0, 1 or 3.
int run_rom_setup(const std::filesystem::path& data_folder);
// Leaves a valid kept ROM copy known to the runtime, or ends the process.
void pass_rom_gate(const std::filesystem::path& data_folder);

// --- audio output and microcode ---
void open_audio_output();  // ends the process through fatal_exit on failure
void queue_audio_samples(int16_t* samples, size_t count);
size_t queued_audio_frames();
void set_audio_rate(uint32_t rate);
rt::RspUcodeFunc* pick_rsp_microcode(const uint8_t* task);

// --- renderer context ---
rt::GraphicsConfig make_graphics_config(bool fullscreen);
rt::RendererContext* create_rt64_context(uint8_t* rdram, rt::WindowHandle window, bool developer_mode);

// --- devices: bindings, window, controllers, game hold ---
extern std::mutex pad_mutex;  // guards the binding tables and the pad slots
void resolve_bindings();      // callers hold pad_mutex once other threads run
int scancode_from_key_name(const char* name);
void* init_sdl_video();
rt::WindowHandle open_game_window(void* gfx_data);
void per_frame_host_update(void* gfx_data);
bool read_controller_state(int port, uint16_t* buttons, float* x, float* y);
void set_controller_motor(int port, bool on);
uint64_t controller_connected_info(int port);
void install_game_hold_hook();

// --- game entry and console-OS hooks ---
void recomp_entrypoint(uint8_t* rdram, recomp_context* ctx);
void set_fpu_64bit_mode(uint8_t* rdram, recomp_context* ctx);
void vi_tick_hook();

}  // namespace tf
