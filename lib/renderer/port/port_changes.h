// The port's changes inside the kit: the device-lost report hook, the count
// of presented frames, the simulated device loss and the adapter choice by
// the gpu setting.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace RT64 {

// Called from any kit thread when a graphics call fails because the device
// was lost: (label of the failing call, result code, removal reason). Null
// until the port's renderer context installs its reporter; while null no
// report is made.
using DeviceLostHook = void (*)(const char* label, uint32_t code, uint32_t reason);
extern std::atomic<DeviceLostHook> device_lost_hook;
// Passes a loss to the hook when one is installed.
void report_lost_device(const char* label, uint32_t code, uint32_t reason);

// Successful presents since the start; only ever increased by one.
extern std::atomic<uint64_t> presented_frame_count;

// Result codes the simulated and the detected losses report, as the D3D12
// back end would see them.
inline constexpr uint32_t kDeviceRemoved = 0x887A0005;
inline constexpr uint32_t kDeviceReset = 0x887A0007;

// TF_GPU_LOST: the present call (counted from 1) after which the device is
// taken away; 0 when unset or not a number. Read once.
int64_t gpu_lost_present();
// Its parse: leading decimal digits with an optional sign, else 0.
int64_t parse_gpu_lost(const char* text);

// True when an adapter matches the gpu setting: "intel", "nvidia" and "amd"
// (any case) pick by PCI vendor id, "auto" and empty match nothing, any
// other text matches adapter names containing it, ignoring case. The first
// form reads RT64_PREFERRED_GPU on every call.
bool matches_gpu_setting(std::string_view name, uint32_t vendor);
bool matches_gpu_setting(const char* setting, std::string_view name, uint32_t vendor);

struct AdapterInfo {
  std::string name;
  uint32_t vendor = 0;
  uint64_t dedicated_memory = 0;
};
struct AdapterChoice {
  int index = -1;        // -1: none
  bool matched = false;  // the chosen adapter matched the gpu setting
};
// D3D12: among adapters that passed the kit's own tests, in enumeration
// order, a matching one beats any other and then the most dedicated memory
// wins (the first on ties).
AdapterChoice choose_adapter(const std::vector<AdapterInfo>& adapters, const char* setting);

struct PhysicalDeviceInfo {
  std::string name;
  uint32_t vendor = 0;
  int32_t type = 0;  // 0 other, 1 integrated, 2 discrete, 3 virtual, 4 CPU
};
struct PhysicalDeviceChoice {
  int index = -1;
  int rank = 0;  // 100 or more: the gpu setting matched
};
// Vulkan: rank by type (other 0, integrated 3, discrete 4, virtual 2, CPU
// 1; other type values are skipped), +100 on a match; only a strictly
// higher rank than the best so far (starting at 0) replaces the choice.
PhysicalDeviceChoice choose_physical_device(const std::vector<PhysicalDeviceInfo>& devices, const char* setting);

}  // namespace RT64
