// The test cartridge: a 16 MiB big-endian image that holds what a whole
// game session needs (boot data, the front-end menus, the levels, a sound
// bank), every byte made here from the game's data formats.
//
// Each module adds the records it owns to one Cart: bytes at guest addresses
// of the game's data image (the boot copy and the paged section), raw or
// RNC-packed blocks in free ROM space, and the entries of the game's main data
// container, which sits at the fixed ROM address the kernel hands to the
// world's boot. A guest address, a ROM range and a main entry each have one
// writer; a second write of any of them throws std::logic_error.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "game/records/sound/sound_player.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"
#include "tools/levelkit/blocks.h"
#include "tools/rommaker/rom.h"

namespace testcart {

// Big-endian writers and the game's offset block: a count, count + 1 offsets
// from the block's start (the header padded to 8 bytes), then the entries.
using levelkit::Blob;
using levelkit::offset_block;
using levelkit::put_be16;
using levelkit::put_be32;
using levelkit::put_f32;
using levelkit::offset_block_header;

// Guest RAM for the records that the cartridge's own data points at (texts,
// menu items, the game's initialised records): the KSEG0 bytes of the boot
// copy's code, which the translated game never reads.
inline constexpr uint32_t kArenaStart = guest::memory_map::kGameEntry + 0xC00;
inline constexpr uint32_t kArenaEnd = guest::memory_map::kGameEntry + 0xA6C00;  // the game's data from here on

inline constexpr uint32_t kMainContainerRom = 0x009C8EFC;  // the kernel's data_rom_address
inline constexpr uint32_t kMainEntries = 19;
// Main entries the Cart assembles from every module's additions: the level
// resources (a container and its sorted id table) and the images (the same).
inline constexpr uint32_t kMainResources = 8, kMainResourceIds = 9;
inline constexpr uint32_t kMainImages = 15, kMainImageIds = 16;
// ... the actor types (their data and their ids) and the placement
// descriptors that every level's placements share ...
inline constexpr uint32_t kMainTypeData = 0, kMainDescriptors = 1, kMainTypeIds = 2;
// ... and the levels: the level directory, the persistence store, the start
// points and the cut-scene table.
inline constexpr uint32_t kMainLevels = 5, kMainPersistence = 6, kMainStartPoints = 7, kMainCutscenes = 17;
constexpr bool main_entry_assembled(uint32_t i) {
  return i == kMainResources || i == kMainResourceIds || i == kMainImages || i == kMainImageIds || i == kMainTypeData ||
         i == kMainDescriptors || i == kMainTypeIds || i == kMainLevels || i == kMainPersistence ||
         i == kMainStartPoints || i == kMainCutscenes;
}
// The level order's length: the level codes the front end walks.
inline constexpr uint32_t kLevelOrderLength = 18;
// ROM the sound code pages in at fixed offsets: the bank region, the
// samples right behind it, and the sound data up to the main container,
// which takes the rest of the image. place_at() reaches all of it (the last
// boot-copy page under the bank region lands in cleared memory); place()
// takes free space from the sample area on.
inline constexpr uint32_t kFixedRomStart = game::sound::kBankRegionRom;
inline constexpr uint32_t kFreeRomStart = (game::sound::kSampleRomBase + 15) & ~15u;
inline constexpr uint32_t kFreeRomEnd = game::sound::kSoundDataRom;
static_assert(game::sound::kSoundDataRom + game::sound::kSoundDataSize == kMainContainerRom);

class Cart {
 public:
  // Bytes at guest addresses of the game's data image (the boot copy, the paged section).
  rommaker::DataImage& data() { return m_data; }
  const rommaker::DataImage& data() const { return m_data; }
  // A typed word of the data image.
  template <class T>
  void put(guest::Global<T> at, std::type_identity_t<T> v) {
    put_value(at.addr, v);
  }
  // Field f of the record at base.
  template <class T>
  void put(uint32_t base, guest::Field<T> f, std::type_identity_t<T> v) {
    put_value(base + f.off, v);
  }
  // size bytes of the arena (zero unless written); returns their guest address.
  uint32_t alloc(uint32_t size, uint32_t align = 8);
  // A text in the arena, with its terminating zero.
  uint32_t text(const std::string& s);

  // Raw bytes in free ROM space (between the sample area's start and the
  // sound data); returns the ROM offset.
  uint32_t place(const Blob& bytes, uint32_t align = 16);
  // As place(), RNC-packed (method 1) the way the game's loaders unpack it.
  uint32_t place_packed(const Blob& unpacked, uint32_t align = 16);
  // Bytes at a fixed ROM offset from the bank region up to the main container.
  void place_at(uint32_t rom_offset, const Blob& bytes);

  // Entry i of the main data container, as stored (packed or not); not one
  // of the entries assembled below.
  void set_main_entry(uint32_t i, Blob stored);
  // A level resource (world_resource_get) and an image (world_image_get, the
  // fonts' glyphs included) under an id, as stored: each id once.
  void add_resource(int32_t id, Blob stored);
  void add_image(int32_t id, Blob stored);

  // An actor type: its data (an entry of the type data area) under a type
  // id; returns its type index, the order of the calls. Each id once.
  uint16_t add_type(uint16_t id, Blob data);
  // A placement descriptor; returns its index, the order of the calls.
  uint16_t add_descriptor(Blob record);
  // Level `index` of the level directory: its container and its block of
  // the persistence store (categories 0 to 3), as stored. Each index once;
  // an index below the highest that no module adds gets an empty container
  // and empty bit arrays.
  void add_level_data(int32_t index, Blob container, Blob persistence);
  // A 20-byte start point under a key; points of one key keep their order.
  void add_start_point(int32_t key, Blob record);
  // A row of the cut-scene table and its sequence; returns the row.
  uint16_t add_cutscene(Blob row, Blob sequence);
  // The countdown byte of placement-event group `group` in the persistence
  // store (0 unless set); each group once.
  void set_group_countdown(uint8_t group, uint8_t count);
  // Entry i of the level order (a level code); the entries no module sets
  // hold entry 0's code, so the order comes back to the first level.
  void set_level_order(uint32_t i, int16_t code);
  // ROM address of main entry i; every entry must be set.
  uint32_t main_entry_rom(uint32_t i) const;

  // The 16 MiB big-endian image, deterministic: the same calls give the same bytes.
  std::vector<uint8_t> image() const;

 private:
  template <class T>
  void put_value(uint32_t addr, T v) {
    using U = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    const U bits = std::bit_cast<U>(v);
    for (uint32_t i = 0; i < sizeof(T); i++)
      m_data.put_u8(addr + i, static_cast<uint8_t>(bits >> (8 * (sizeof(T) - 1 - i))));
  }
  Blob main_container() const;
  Blob levels_entry(bool persistence) const;
  std::optional<Blob> main_entry(uint32_t i) const;

  rommaker::DataImage m_data;
  std::map<uint32_t, Blob> m_placed;  // ROM offset -> bytes
  std::vector<std::optional<Blob>> m_main = std::vector<std::optional<Blob>>(kMainEntries);
  std::map<int32_t, Blob> m_resources, m_images;   // sorted by id, as the game's tables are
  std::vector<std::pair<uint16_t, Blob>> m_types;  // id, data; by type index
  std::vector<Blob> m_descriptors;
  struct LevelData {
    Blob container, persistence;
  };
  std::map<int32_t, LevelData> m_levels;
  std::multimap<int32_t, Blob> m_start_points;     // sorted by key, equal keys in call order
  std::vector<std::pair<Blob, Blob>> m_cutscenes;  // row, sequence
  std::vector<std::optional<int16_t>> m_order = std::vector<std::optional<int16_t>>(kLevelOrderLength);
  uint32_t m_arena = kArenaStart;
  Blob m_group_counts = Blob(8, 0);
  std::vector<bool> m_group_set = std::vector<bool>(8, false);
};

void add_boot(Cart& c);          // kernel words, thread priorities, mode table, memory map
void add_menus(Cart& c);         // the front-end menus, save screens, fonts and images
void add_level(Cart& c);         // the world's shared data and the level
void add_sound(Cart& c);         // the sound bank, music and spoken line
void add_actor_levels(Cart& c);  // the levels of the actor kinds (directory indices 1 to 3)

// An entry of the main container as the world's loaders read a packed one:
// RNC-packed, its end padded to 8 so that the next entry starts aligned.
Blob packed_entry(const Blob& unpacked);
// The persistence block of a level: category 0 (free flags), 1 (actors by
// slot), 2 (world items) and 3 (placement events), each a bit array of at
// least the given number of bits; the actor slots and event bits listed
// start set.
Blob persistence_block(uint32_t flags, uint32_t actors, uint32_t items, uint32_t events,
                       const std::vector<uint32_t>& actors_set = {}, const std::vector<uint32_t>& events_set = {});

// The multi-player set-up, matches and results.
void add_multiplayer(Cart& c);

// Every module's records: the whole test cartridge.
Cart make_cart();

}  // namespace testcart
