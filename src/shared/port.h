// The port's mutable state has one owner, the Port: port_main makes it and
// hands it to the devices, the menu and the diagnostics; a test makes a fresh
// one. The values every part reads are its own members; the state of each
// part of the port lives in a part defined by that part's own layer, which
// the Port holds without this header (at the bottom of the port) including
// it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "src/host/folder_lock.h"

namespace tf {

// The parts, each defined by its own layer.
struct SettingsState;  // settings/settings_state.h
struct DiagState;      // diag/diag_state.h
struct DeviceState;    // devices/device_state.h
struct OsState;        // tf_os/os_state.h
struct AudioState;     // audio/audio_output.h
class SettingsMenu;    // menu/settings_menu.h
namespace renderer {
struct RendererState;  // renderer/context_services.h
}

// The developer switches that the parts read where they keep no
// configuration of their own; from the environment when the Port is made.
struct DiagSwitches {
  bool trace = false;             // TF_TRACE: the first audio tasks and cartridge DMAs
  bool trace_vi = false;          // TF_TRACE_VI: the VI registers when they change
  bool trace_rumble = false;      // TF_TRACE_RUMBLE: port 1's motor switching
  bool rt64_developer = false;    // TF_RT64_DEV: the renderer kit's developer mode
  bool dl_geometry = false;       // TF_DL_GEOM: the display-list tracer prints geometry
  bool menu_debug = false;        // TF_MENU_DEBUG: the settings menu's first draws are traced
  float cull_extra_angle = 0.0f;  // TF_CULL_EXTRA_DEG, in radians

  static DiagSwitches from_environment();
};

// A part of the Port, owned by it, of a type that only the part's own layer
// (and those above) defines. Made where that type is complete; destroyed
// with the Port.
template <class T>
class Part {
 public:
  Part() = default;
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  ~Part() { reset(); }

  template <class... Args>
  T& make(Args&&... args) {
    reset();
    m_part = new T(std::forward<Args>(args)...);
    m_delete = [](T* part) { delete part; };
    return *m_part;
  }
  void reset() {
    if (m_part) m_delete(std::exchange(m_part, nullptr));
  }

  explicit operator bool() const { return m_part != nullptr; }
  T* operator->() const { return m_part; }
  T& operator*() const { return *m_part; }

 private:
  T* m_part = nullptr;
  void (*m_delete)(T*) = nullptr;
};

struct Port {
  Port() = default;
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // --- values several parts share; each written where its comment says ---

  // "--prepare": headless ROM set-up, then exit. Set once by start-up.
  bool prepare_mode = false;
  // The ROM or zip given by "--rom", or found beside the program; empty when
  // none. Set by start-up, read by the ROM gate.
  std::filesystem::path rom_path;
  // The window starts fullscreen: copied from the fullscreen setting before
  // the runtime starts; later written by the settings writers and the
  // fullscreen toggle, on the main thread only.
  uint8_t fullscreen_flag = 0;
  // The picture is expanded to fill a wide window: set from the aspect
  // setting before the runtime starts, then rewritten by the per-frame host
  // update with the live decision; read by the graphics configuration on the
  // graphics thread.
  std::atomic<bool> aspect_expand{false};
  // Window width / height while aspect_expand is set, else 0: written by the
  // per-frame host update, read by the view-culling widening and the
  // renderer context.
  std::atomic<float> expand_aspect_ratio{0.0f};
  // Set when the game hold ends, so that the debug ring does not count the
  // time held as a stalled frame pipeline; taken (and cleared) by the ring.
  std::atomic<bool> hold_released_mark{false};
  // Output gain (volume setting / 100), read by the audio output on the
  // runtime's threads.
  std::atomic<float> volume_gain{1.0f};
  // Graphics tasks started since the Port was made, counted by the task-start
  // hook on the game's threads; read by the frame-rate counter on the
  // graphics thread and by the automation tools. Never reset.
  std::atomic<uint32_t> graphics_task_count{0};
  // Guest memory base, kept by the game entry for the port's host code.
  std::atomic<uint8_t*> game_rdram{nullptr};

  DiagSwitches switches;

  // The data folder's lock: taken by start-up before anything there is
  // touched, held while the Port lives (for the program, until it ends).
  host::FolderLock data_folder_lock;

  // --- the parts; start-up makes them all (startup/port_parts.h), a test
  // those it uses. Destroyed from the last to the first. ---
  Part<SettingsState> settings;            // the settings record, bindings and their guards
  Part<DiagState> diag;                    // the debug ring, level ends, the controller read's tools
  Part<DeviceState> devices;               // input, the window, rumble, the controllers, the host update
  Part<OsState> os;                        // the console-OS hooks' state, the game hold, the pak
  Part<AudioState> audio;                  // the sound device and output
  Part<renderer::RendererState> renderer;  // the renderer context's services and switches
  Part<SettingsMenu> menu;                 // the settings menu
};

// Outside the Port stay only what belongs to the process itself: the crash
// reporter's and the thread dump's state (diag/crash_state.h and its
// neighbours), read and written inside signal handlers, which may run before
// a Port exists and after it is gone; fatal_exit's choice of the error box
// (set by the program's own main); the debug ring's clock origin (fixed
// before main); and the host layer's signal and stack hooks.

// The one process-wide pointer to the port's state, for the callbacks that
// receive no context of their own: the guest hooks at their addresses, the
// runtime's start callbacks and hooks, and fatal_exit. port_main sets it to
// the Port it makes before anything can call back, and never clears it (the
// game's threads call in until the process ends); a test sets its own. Code
// that is handed the Port never reads it.
Port& process_port();
// nullptr while none is set.
Port* process_port_if_set();
void set_process_port(Port* port);

}  // namespace tf
