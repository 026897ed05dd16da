// The aux bus, the main bus and the save filter (0x00297068 .. 0x002996D0):
// the mixing stages that frame the voices in every chunk. k is the chunk's
// sample count; each buffer holds 2k bytes.
#include "game/audiolib/buses.h"

#include "game/audiolib/platform_calls.h"
#include "game/audiolib/sym.h"
#include "game/guest/registry.h"
#include "game/records/audiolib/audio_cmd.h"

namespace game::audiolib {

namespace {

uint32_t bytes_of(int32_t samples) { return 2u * static_cast<uint32_t>(samples); }

void add_source(Guest& g, uint32_t bus, uint32_t source) {
  int32_t n = g.read(bus, BusSources::count);
  g.write_u32(g.read(bus, BusSources::array) + 4u * static_cast<uint32_t>(n), source);
  g.write(bus, BusSources::count, n + 1);
}

void bus_init(Guest& g, uint32_t bus, uint32_t pull, uint32_t param, FilterKind kind, uint32_t sources,
              int32_t capacity) {
  audio_filter_init(g, bus, pull, param, kind);
  g.write(bus, BusSources::count, 0);
  g.write(bus, BusSources::capacity, capacity);
  g.write(bus, BusSources::array, sources);
}

uint32_t source_at(const Guest& g, uint32_t bus, int32_t i) {
  return g.u32(g.read(bus, BusSources::array) + 4u * static_cast<uint32_t>(i));
}

}  // namespace

/// 0x00297068 aux_bus_pull: clears the wet buffers, then pulls every voice's
/// mixer, which adds into the four mix buffers.
uint32_t aux_bus_pull(Guest& g, uint32_t bus, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list) {
  list = emit(g, list, cmd::clear(DMEM_WET_LEFT, bytes_of(k)));
  list = emit(g, list, cmd::clear(DMEM_WET_RIGHT, bytes_of(k)));
  for (int32_t i = 0; i < g.read(bus, BusSources::count); i++) {
    list = filter_pull(g, source_at(g, bus, i), buffer_word, k, t, list);
  }
  return list;
}
GUEST_ROUTINE(aux_bus_pull);

/// 0x00297144 aux_bus_param: only AddSource.
void aux_bus_param(Guest& g, uint32_t bus, FilterParam code, uint32_t value) {
  if (code == FilterParam::AddSource) add_source(g, bus, value);
}
GUEST_ROUTINE(aux_bus_param);

/// 0x002976BC main_bus_new: a0 bus, a1 source array, a2 its capacity.
void main_bus_new(Guest& g, uint32_t bus, uint32_t sources, int32_t capacity) {
  bus_init(g, bus, sym::main_bus_pull, sym::main_bus_param, kMainBusKind, sources, capacity);
}
GUEST_ROUTINE(main_bus_new);

/// 0x00297718 aux_bus_new: a0 bus, a1 source array, a2 its capacity.
void aux_bus_new(Guest& g, uint32_t bus, uint32_t sources, int32_t capacity) {
  bus_init(g, bus, sym::aux_bus_pull, sym::aux_bus_param, kAuxBusKind, sources, capacity);
}
GUEST_ROUTINE(aux_bus_new);

/// 0x00297800 save_filter_new.
void save_filter_new(Guest& g, uint32_t filter) {
  audio_filter_init(g, filter, sym::save_filter_pull, sym::save_filter_param, kSaveFilterKind);
  g.write(filter, SaveFilter::output, 0);
  g.write(filter, SaveFilter::unk_18, 1);
}
GUEST_ROUTINE(save_filter_new);

/// 0x00298658 main_bus_pull: clears the dry buffers; after each source (the
/// effect or the aux bus) mixes wet into dry at unity gain.
uint32_t main_bus_pull(Guest& g, uint32_t bus, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list) {
  list = emit(g, list, cmd::clear(DMEM_DRY_LEFT, bytes_of(k)));
  list = emit(g, list, cmd::clear(DMEM_DRY_RIGHT, bytes_of(k)));
  for (int32_t i = 0; i < g.read(bus, BusSources::count); i++) {
    list = filter_pull(g, source_at(g, bus, i), buffer_word, k, t, list);
    list = emit(g, list, cmd::set_buffer(0, 0, bytes_of(k)));
    list = emit(g, list, cmd::mix(kUnityGain, DMEM_WET_LEFT, DMEM_DRY_LEFT));
    list = emit(g, list, cmd::mix(kUnityGain, DMEM_WET_RIGHT, DMEM_DRY_RIGHT));
  }
  return list;
}
GUEST_ROUTINE(main_bus_pull);

/// 0x00298798 main_bus_param: only AddSource.
void main_bus_param(Guest& g, uint32_t bus, FilterParam code, uint32_t value) {
  if (code == FilterParam::AddSource) add_source(g, bus, value);
}
GUEST_ROUTINE(main_bus_param);

/// 0x002995D0 save_filter_pull: pulls the main bus, interleaves the dry pair
/// (4 bytes a sample frame, left first) and saves it to the output address.
uint32_t save_filter_pull(Guest& g, uint32_t filter, uint32_t buffer_word, int32_t k, int32_t t, uint32_t list) {
  uint32_t source = g.read(filter, AudioFilter::source);
  if (source == 0) {
    // deviation: the console reports and then pulls through a null filter;
    // we report and mix nothing, so the chunk saves whatever the buffers hold.
    report_failure(g);
  } else {
    list = filter_pull(g, source, buffer_word, k, t, list);
  }
  list = emit(g, list, cmd::set_buffer(0, 0, bytes_of(k)));
  list = emit(g, list, cmd::interleave(DMEM_DRY_LEFT, DMEM_DRY_RIGHT));
  list = emit(g, list, cmd::set_buffer(0, 0, 2u * bytes_of(k)));
  // The output came physical with SetOutput; used as it is.
  return emit(g, list, cmd::save(g.read(filter, SaveFilter::output)));
}
GUEST_ROUTINE(save_filter_pull);

/// 0x002996D0 save_filter_param: SetSource and SetOutput.
void save_filter_param(Guest& g, uint32_t filter, FilterParam code, uint32_t value) {
  if (code == FilterParam::SetSource) g.write(filter, AudioFilter::source, value);
  if (code == FilterParam::SetOutput) g.write(filter, SaveFilter::output, value);
}
GUEST_ROUTINE(save_filter_param);

}  // namespace game::audiolib
