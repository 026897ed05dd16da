// The renderer kit: an application bound to the game window that interprets
// F3DEX2 display lists with the Vulkan device, or the software device where
// Vulkan offers none, and presents the image the VI registers describe.
//
// Threads: everything but rt64_present_pending runs on the runtime's graphics
// thread; rt64_present_pending runs on the thread that owns the window.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace RT64 {

class SoftwareDevice;
class VulkanDevice;
struct RspState;

// What the kit is handed about the console. Every register is a pointer to a
// 32-bit word the kit may read at any time.
struct RendererCoreInfo {
  void* window = nullptr;     // the game window (an SDL_Window*)
  uint8_t* header = nullptr;  // cartridge header, 64 bytes
  uint8_t* rdram = nullptr;   // guest memory base
  uint8_t* dmem = nullptr;    // RSP data memory, 4 KiB
  uint8_t* imem = nullptr;    // RSP instruction memory, 4 KiB
  uint32_t* mi_intr = nullptr;
  uint32_t* dpc_start = nullptr;
  uint32_t* dpc_end = nullptr;
  uint32_t* dpc_current = nullptr;
  uint32_t* dpc_status = nullptr;
  uint32_t* dpc_clock = nullptr;
  uint32_t* dpc_bufbusy = nullptr;
  uint32_t* dpc_pipebusy = nullptr;
  uint32_t* dpc_tmem = nullptr;
  uint32_t* vi_status = nullptr;
  uint32_t* vi_origin = nullptr;
  uint32_t* vi_width = nullptr;
  uint32_t* vi_intr = nullptr;
  uint32_t* vi_current_line = nullptr;
  uint32_t* vi_burst = nullptr;
  uint32_t* vi_v_sync = nullptr;
  uint32_t* vi_h_sync = nullptr;
  uint32_t* vi_leap = nullptr;
  uint32_t* vi_h_start = nullptr;
  uint32_t* vi_v_start = nullptr;
  uint32_t* vi_v_burst = nullptr;
  uint32_t* vi_x_scale = nullptr;
  uint32_t* vi_y_scale = nullptr;
  void (*check_interrupts)() = nullptr;
};

struct RendererAppConfig {
  std::string app_id;
  std::filesystem::path data_path;     // empty: see detect_data_path
  bool detect_data_path = false;       // keep a folder named app_id under the user's data folder
  bool use_configuration_file = true;  // read and write <data>/rt64.json
};

struct UserConfiguration {
  enum class Resolution { Original, WindowIntegerScale, Manual };
  enum class AspectRatio { Original, Expand, Manual };
  enum class Antialiasing { None, MSAA2X, MSAA4X, MSAA8X };
  enum class RefreshRate { Original, Display, Manual };
  enum class InternalColorFormat { Standard, High, Automatic };
  enum class GraphicsAPI { D3D12, Vulkan, Metal, Automatic };

  Resolution resolution = Resolution::WindowIntegerScale;
  double resolutionMultiplier = 2.0;
  int downsampleMultiplier = 1;
  AspectRatio aspectRatio = AspectRatio::Original;
  AspectRatio extAspectRatio = AspectRatio::Original;
  double extAspectTarget = 16.0 / 9.0;
  Antialiasing antialiasing = Antialiasing::None;
  RefreshRate refreshRate = RefreshRate::Original;
  int refreshRateTarget = 60;
  InternalColorFormat internalColorFormat = InternalColorFormat::Automatic;
  int displayBuffering = 1;
  GraphicsAPI graphicsAPI = GraphicsAPI::Automatic;
  bool developerMode = false;
  bool operator==(const UserConfiguration&) const = default;
};

struct EnhancementConfiguration {
  struct F3DEX {
    bool forceBranch = false;
  } f3dex;
  struct Textures {
    bool scaleLOD = false;
  } textures;
};

enum class PresentationMode { SkipBuffering, PresentEarly, Console };

struct HostConfiguration {
  PresentationMode presentationMode = PresentationMode::SkipBuffering;
};

// Written by the presenting thread, read by anyone.
struct PresentState {
  std::atomic<uint32_t> displayRefreshRate{60};
  std::atomic<uint32_t> swapChainWidth{0};
  std::atomic<uint32_t> swapChainHeight{0};
};

enum class RenderFormat { R8G8B8A8_UNORM, R16G16B16A16_FLOAT, D32_FLOAT };

// Which microcode the list interpreter runs.
struct Interpreter {
  uint32_t ucode = 0;  // physical addresses
  uint32_t ucode_data = 0;
  bool hle = true;
};

class Application {
 public:
  enum class SetupResult : int32_t {
    Success = 0,
    DynamicLibrariesNotFound = 1,
    InvalidGraphicsAPI = 2,
    GraphicsAPINotFound = 3,
    GraphicsDeviceNotFound = 4,
  };

  Application(const RendererCoreInfo& core, const RendererAppConfig& appConfig);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  RendererCoreInfo core;
  RendererAppConfig appConfig;
  UserConfiguration userConfig;
  EnhancementConfiguration enhancementConfig;
  HostConfiguration hostConfig;
  Interpreter interpreter;
  std::shared_ptr<PresentState> presentState = std::make_shared<PresentState>();

  // Set by rt64_application_setup.
  UserConfiguration::GraphicsAPI chosenAPI = UserConfiguration::GraphicsAPI::Automatic;
  std::unique_ptr<SoftwareDevice> device;  // the software device, or
  std::unique_ptr<VulkanDevice> vulkan;    // the Vulkan device; neither: no graphics device
  bool has_device() const { return device || vulkan; }
  bool shaderUsesHDR = false;

  // What the present queue has been given.
  UserConfiguration publishedConfig;
  bool publishedConfigChanged = false;
  HostConfiguration publishedHostConfig;
  uint32_t multisamplingBuilds = 0;

  RenderFormat colorTargetFormat() const {
    return shaderUsesHDR ? RenderFormat::R16G16B16A16_FLOAT : RenderFormat::R8G8B8A8_UNORM;
  }
  static RenderFormat depthTargetFormat() { return RenderFormat::D32_FLOAT; }
};

// Counts of what the device has executed since the application was set up.
struct DeviceStats {
  uint64_t display_lists = 0;  // process_display_lists calls
  uint64_t commands = 0;       // every command walked
  uint64_t vertices = 0;       // loaded by G_VTX
  uint64_t triangles = 0;      // G_TRI1 1, G_TRI2 and G_QUAD 2
  uint64_t matrices = 0;       // G_MTX and G_POPMTX
  uint64_t fill_rects = 0;
  uint64_t tex_rects = 0;
  uint64_t unknown_commands = 0;
  uint64_t limit_hits = 0;  // lists cut short: too deep, too long or past memory
};

// The scale the picture is drawn at: Manual gives its multiplier;
// WindowIntegerScale the whole multiples of 240 lines the swap chain needs
// (at least 1, and 1 before the first present); otherwise 1.
float rt64_resolution_scale(const UserConfiguration& config, uint32_t swap_chain_height);

Application::SetupResult rt64_application_setup(Application* app, uint32_t threadId);
void rt64_application_set_full_screen(Application* app, bool fullScreen);
void rt64_application_publish_config(Application* app, bool changed);
void rt64_application_update_multisampling(Application* app);
void rt64_application_publish_host_config(Application* app);
void rt64_rsp_reset();
void rt64_interpreter_set_microcode(Interpreter* interpreter, uint32_t ucode, uint32_t ucodeData, bool hle);
// Interprets the list at physical address start (end 0: until its end).
void rt64_application_process_display_lists(Application* app, uint8_t* rdram, uint32_t start, uint32_t end, bool hle);
void rt64_application_update_screen(Application* app);
void rt64_application_end(Application* app);

// Sample counts (1, 2, 4, 8 as bits) the device supports for a format.
uint32_t rt64_device_sample_counts(Application* app, RenderFormat format);
DeviceStats rt64_device_stats(Application* app);
// Threads that draw (0: one per core); the default is one per core.
void rt64_device_set_threads(Application* app, uint32_t threads);

// On the thread that owns the window, once per main-loop pass: applies a
// pending full-screen change and presents the newest picture, if any.
void rt64_present_pending();

// Test switches: set-up results the software device never gives by itself,
// the supported sample counts, and an observer of the kit calls.
struct TestSwitches {
  int32_t forced_setup_result = -1;        // >= 0: rt64_application_setup returns it, no device
  bool no_graphics_device = false;         // setup "succeeds" without a device
  int32_t forced_chosen_api = -1;          // >= 0: the API value the kit reports it chose
  uint32_t sample_counts = 1 | 2 | 4 | 8;  // both devices supersample
  std::function<void(std::string_view call, uint32_t a, uint32_t b)> observer;
};
TestSwitches& test_switches();

}  // namespace RT64
