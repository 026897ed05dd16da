/*
 * Drives the renderer kit for the runtime: set-up, configuration changes, display lists and screen
 * updates go through one application object. If set-up fails that object is dropped, and the other
 * methods then do nothing or return a default. submit_display_list patches a list, keeps a copy of
 * its task and runs it; update_screen counts updates since then and, while the game is held with
 * the menu open, replays the kept task. The VI registers are shared with the kit by pointer, so a
 * write to them here reaches it.
 */
#include "src/renderer/rt64_context.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "src/renderer/backdrop_widen.h"
#include "src/renderer/graphics_config.h"
#include "src/shared/log.h"
#include "lib/guest/address.h"
#include "lib/guest/gbi.h"
#include "lib/guest/os.h"
#include "src/shared/port.h"

namespace tf::renderer {

namespace {

using guest::os::Task;
using guest::os::task_word;

using RT64::Application;
using UC = RT64::UserConfiguration;

void ignore_interrupt_check() {}

// Only existence counts: a variable set to 0 still turns its switch on.
bool env_exists(const char* name) { return std::getenv(name) != nullptr; }

}  // namespace

ContextSwitches ContextSwitches::from_environment() {
  ContextSwitches c;
  c.no_backdrop_widen = env_exists("TF_NO_BACKDROP_WIDEN");
  if (const char* v = std::getenv("TF_DL_RECTS")) c.dl_rects_ms = std::strtoull(v, nullptr, 10);
  c.task_traces = env_exists("TF_TRACE") ? 20 : 0;
  c.trace_dl = env_exists("TF_TRACE_DL");
  c.color_image_scan = env_exists("TF_RING_DUMP") || env_exists("TF_TRACE") || env_exists("TF_MENU_DEBUG");
  c.menu_debug = env_exists("TF_MENU_DEBUG");
  // Text that is not a number gives 0, and the gate is then passed at the first update.
  if (const char* v = std::getenv("TF_MENU_GATE")) c.menu_gate = static_cast<int32_t>(std::strtol(v, nullptr, 10));
  c.menu_no_origin = env_exists("TF_MENU_NO_ORIGIN");
  return c;
}

RT64Context::RT64Context(uint8_t* rdram, rt::WindowHandle window, bool developer_mode, ContextServices& services,
                         const ContextSwitches& switches)
    : m_rdram(rdram), m_services(services), m_switches(switches), m_task_traces_left(switches.task_traces) {
  uint32_t* vi = services.vi_registers();
  RT64::RendererCoreInfo core;
  core.window = window.window;
  core.header = m_rom_header_stub;
  core.rdram = rdram;
  core.dmem = m_dmem_stub;
  core.imem = m_imem_stub;
  uint32_t** rcp[9] = {&core.mi_intr,   &core.dpc_start,   &core.dpc_end,      &core.dpc_current, &core.dpc_status,
                       &core.dpc_clock, &core.dpc_bufbusy, &core.dpc_pipebusy, &core.dpc_tmem};
  for (int i = 0; i < 9; i++) *rcp[i] = &m_rcp_stub_registers[i];
  uint32_t** vis[14] = {&core.vi_status,  &core.vi_origin,  &core.vi_width,   &core.vi_intr,   &core.vi_current_line,
                        &core.vi_burst,   &core.vi_v_sync,  &core.vi_h_sync,  &core.vi_leap,   &core.vi_h_start,
                        &core.vi_v_start, &core.vi_v_burst, &core.vi_x_scale, &core.vi_y_scale};
  // The order must match the VI register block: update_screen uses vi[0] as status, vi[1] as
  // origin and vi[2] as width.
  for (int i = 0; i < 14; i++) *vis[i] = &vi[i];
  core.check_interrupts = &ignore_interrupt_check;
  RT64::RendererAppConfig app_config;
  app_config.app_id = "rt64";
  app_config.detect_data_path = true;
  app_config.use_configuration_file = false;  // the port's settings alone configure the kit

  RT64::device_lost_hook.exchange(services.device_lost_reporter());
  m_app = std::make_unique<Application>(core, app_config);

  rt::GraphicsConfig config = services.graphics_config();
  map_graphics_config(m_app.get(), config);
  m_app->userConfig.developerMode = developer_mode;
  m_app->enhancementConfig.f3dex.forceBranch = true;
  m_app->enhancementConfig.textures.scaleLOD = true;
  if (const char* mode = std::getenv("TF_PRESENT_MODE")) {
    m_app->hostConfig.presentationMode = presentation_mode_from(mode);
    log_line(LogTag::tf, "present mode %s", mode);
  }
  static constexpr UC::GraphicsAPI kApis[] = {UC::GraphicsAPI::Automatic, UC::GraphicsAPI::D3D12,
                                              UC::GraphicsAPI::Vulkan, UC::GraphicsAPI::Metal};
  // map_graphics_config does not touch the API, so it is picked only here, before set-up;
  // update_config does not apply a changed api_option. A number outside 0 to 3 leaves the kit's
  // value alone.
  if (config.api_option >= 0 && config.api_option <= 3) m_app->userConfig.graphicsAPI = kApis[config.api_option];

  Application::SetupResult result = RT64::rt64_application_setup(m_app.get(), static_cast<uint32_t>(window.thread_id));
  check_setup_result(result);
  // The kit reports success without a device when its libraries failed to load.
  if (result == Application::SetupResult::Success && !m_app->has_device()) {
    result = Application::SetupResult::DynamicLibrariesNotFound;
  }
  // Stored before the application may be dropped, so the reason for a failure outlives it.
  m_setup_result = static_cast<int32_t>(result);
  if (result != Application::SetupResult::DynamicLibrariesNotFound && !api_from_rt64(m_app->chosenAPI, m_chosen_api)) {
    fprintf(stderr, "Unhandled `RT64::UserConfiguration::GraphicsAPI` ?\n");
    services.exit_process(1);
  }
  if (result != Application::SetupResult::Success) {
    m_app.reset();
    return;
  }
  RT64::rt64_application_set_full_screen(m_app.get(), config.wm_option == 1);
  // A sample count is usable only if colour and depth targets both support it: colour 1, 2, 4 and
  // 8 (15) with depth 1, 2 and 4 (7) gives 7, which rules out 8x.
  m_msaa_support_mask = RT64::rt64_device_sample_counts(m_app.get(), m_app->colorTargetFormat()) &
                        RT64::rt64_device_sample_counts(m_app.get(), Application::depthTargetFormat());
}

RT64Context::~RT64Context() = default;

void RT64Context::check_setup_result(Application::SetupResult result) {
  if (static_cast<int32_t>(result) >= 5) {
    fprintf(stderr, "Unhandled `RT64::Application::SetupResult` ?\n");
    m_services.exit_process(1);
  }
}

bool RT64Context::update_config(const rt::GraphicsConfig& old_config, const rt::GraphicsConfig& new_config) {
  if (old_config == new_config || !m_app) return false;
  if (old_config.wm_option != new_config.wm_option) {
    RT64::rt64_application_set_full_screen(m_app.get(), new_config.wm_option == 1);
  }
  // Mapping overwrites the setting, so the old value is kept to tell whether the multisampling has
  // to be updated.
  UC::Antialiasing before = m_app->userConfig.antialiasing;
  map_graphics_config(m_app.get(), new_config);
  // With a mask of 7, MSAA8X has bit 8, the test gives 0 and the setting drops to None. This must
  // come before publishing, or the kit would be given an unsupported count.
  if (!(sample_count_bit(m_app->userConfig.antialiasing) & m_msaa_support_mask)) {
    m_app->userConfig.antialiasing = UC::Antialiasing::None;
  }
  RT64::rt64_application_publish_config(m_app.get(), true);
  if (m_app->userConfig.antialiasing != before) RT64::rt64_application_update_multisampling(m_app.get());
  return true;
}

void RT64Context::enable_instant_present() {
  if (!m_app) return;
  m_app->hostConfig.presentationMode = RT64::PresentationMode::PresentEarly;
  RT64::rt64_application_publish_host_config(m_app.get());
}

// Needs a live application, which both callers check. The addresses are cut to their low 26 bits,
// so 0x80123450 becomes 0x00123450.
void RT64Context::run_list(uint32_t ucode, uint32_t ucode_data, uint32_t dl) {
  RT64::rt64_rsp_reset();
  RT64::rt64_interpreter_set_microcode(&m_app->interpreter, ucode & kAddressMask, ucode_data & kAddressMask, true);
  RT64::rt64_application_process_display_lists(m_app.get(), m_rdram, dl & kAddressMask, 0, true);
}

void RT64Context::submit_display_list(const uint8_t* task) {
  if (!m_app) return;
  uint32_t ucode = task_word(task, Task::ucode), ucode_data = task_word(task, Task::ucode_data),
           dl = task_word(task, Task::data_ptr);

  // The ratio is taken against 4:3, so 16:9 gives about 1.333. The margin of 0.001 keeps rounding
  // at 4:3 from counting as wide.
  float factor = m_services.expand_aspect_ratio() / 1.3333334f;
  if (factor > 1.001f && !m_switches.no_backdrop_widen) m_services.widen_backdrops(m_rdram, dl, factor);

  uint64_t now = m_services.monotonic_ns();
  // Set once, by the first list; with dl_rects_ms at 5000 the trace takes the first list that
  // comes 5,000,000,000 ns or more after it.
  if (!m_first_list_ns) m_first_list_ns = now;
  if (m_switches.dl_rects_ms > 0 && !m_rects_traced && now - *m_first_list_ns >= m_switches.dl_rects_ms * 1'000'000) {
    m_rects_traced = true;
    m_services.trace_display_rects(m_rdram, dl);
    fflush(stderr);
  }

  if (m_task_traces_left > 0) {
    m_task_traces_left--;
    m_services.trace_gfx_task(m_rdram, task, m_switches.trace_dl);
  }

  // Scanned before the menu is spliced in, so the address comes from the game's own commands.
  uint32_t target = m_switches.color_image_scan ? scan_color_image(m_rdram, dl) : 0;
  m_services.draw_settings_menu(m_rdram, dl);

  // Only the 64 bytes of the task are copied; the list stays in guest memory, so a replay depends
  // on the game not rewriting it meanwhile.
  std::memcpy(m_kept_task, task, sizeof m_kept_task);
  m_kept_task_valid = true;
  m_screens_since_list = 0;
  m_last_color_image = target;

  m_services.ring_log_event("dl begin", dl, target, 0);
  run_list(ucode, ucode_data, dl);
  m_services.ring_log_event("dl end", dl, 0, 0);
}

void RT64Context::update_screen() {
  if (!m_app) return;
  m_screens_since_list++;
  uint32_t* vi = m_services.vi_registers();
  bool menu_open = m_services.settings_menu_is_open();
  if (m_switches.menu_debug && menu_open && m_menu_debug_lines < 12) {
    m_menu_debug_lines++;
    log_line(LogTag::tf, "update_screen: since list %d, held %d, have task %d, target %08X, origin %08X, width %u",
             m_screens_since_list, m_services.game_hold_flag() ? 1 : 0, m_kept_task_valid ? 1 : 0, m_last_color_image,
             vi[1], vi[2]);
  }
  bool redraw = false;
  // The count is raised above and reset only by a new list, so with the default gate of 4 redraws
  // can start at the fourth update and go on with each one after it.
  if (m_kept_task_valid && m_screens_since_list >= m_switches.menu_gate && m_services.game_hold_flag() && menu_open) {
    redraw = m_services.menu_redraw_begin();
    if (!redraw && m_skip_lines < 20) {
      m_skip_lines++;
      log_line(LogTag::tf, "menu redraw skipped: the game's main loop is running");
    }
  }
  if (!redraw) {
    RT64::rt64_application_update_screen(m_app.get());
    return;
  }
  // Released however the redraw ends.
  struct Release {
    ContextServices& services;
    // Runs when the function returns, after the final screen update, so the claim made by
    // menu_redraw_begin also covers that.
    ~Release() { services.menu_redraw_release(); }
  } release{m_services};
  uint32_t dl = task_word(m_kept_task, Task::data_ptr);
  // The replay goes round submit_display_list, so the backdrops are not widened a second time and
  // the update count is not reset.
  m_services.draw_settings_menu(m_rdram, dl);
  run_list(task_word(m_kept_task, Task::ucode), task_word(m_kept_task, Task::ucode_data), dl);
  // Origin is moved to the image holding the menu. One line is width times pixel size: 320 pixels
  // are 640 bytes, or 1280 when the low two status bits are 3, the 32-bit type.
  if (!m_switches.menu_no_origin) {
    uint32_t img = m_services.menu_last_drawn_image();
    if (guest::image_offset(img) <= guest::kRcpAddressMask) {  // KSEG0, inside the RCP's 16 MiB
      // One line into the frame that holds the menu, as the game's video mode does.
      vi[1] = guest::rcp_address(img) + vi[2] * ((vi[0] & 3) == 3 ? 4 : 2);
    }
  }
  RT64::rt64_application_update_screen(m_app.get());
}

void RT64Context::shutdown() {
  if (m_app) RT64::rt64_application_end(m_app.get());
}

uint32_t RT64Context::get_display_refresh_rate() { return m_app ? m_app->presentState->displayRefreshRate.load() : 0; }

float RT64Context::get_resolution_scale() {
  return m_app ? resolution_scale(m_app->userConfig, m_app->presentState->swapChainHeight.load()) : 1.0f;
}

// The caller receives a plain pointer to a new object; the context keeps a reference to the Port's
// services, which must outlive it.
rt::RendererContext* create_rt64_context(uint8_t* rdram, rt::WindowHandle window, bool developer_mode) {
  // A runtime callback: the Port is the process's.
  RendererState& state = *process_port().renderer;
  return new RT64Context(rdram, window, developer_mode, state.services, state.switches);
}

uint32_t scan_color_image(const uint8_t* rdram, uint32_t dl) {
  if (!is_direct_address(dl)) return 0;
  uint32_t target = 0;
  // Bounds a list that has no end command: after 20000 commands of 8 bytes the last image found so
  // far is returned.
  for (uint32_t i = 0; i < 20000; i++) {
    const gbi::Cmd c = gbi::read_cmd(rdram, guest::kseg0(guest::rdram_offset(dl)) + i * 8);
    if (c.op() == gbi::Op::end_dl) break;
    if (c.op() == gbi::Op::set_color_image) target = gbi::decode_image(c).addr;
  }
  return target;
}

void present_on_window_thread() { RT64::rt64_present_pending(); }

}  // namespace tf::renderer
