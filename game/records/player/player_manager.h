// PlayerManager: the 252-byte record inside GameState that owns the array of
// Player records of a game mode and keeps every one of them on exactly one
// of its two lists, both linked through Player::list_prev / list_next.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "game/records/player/player.h"
#include "lib/guest/field.h"

namespace game::player {

struct PlayerManager {
  static constexpr uint32_t base = 0x800CE338;  // GameState +0x9BD8

  static constexpr Field<uint32_t> array_handle{0x00};  // MemHandle of the array, 0 none
  static constexpr Field<uint32_t> player_array{0x04};  // Player 0; Player i at + Player::size * i
  static constexpr Field<int32_t> record_count{0x08};
  static constexpr uint32_t idle_list = 0x0C;                // ListHeader: created, not in play
  static constexpr uint32_t play_list = 0x20;                // ListHeader: in play
  static constexpr Field<uint32_t> play_head{0x20};          // first player in play, 0 none
  static constexpr Field<int32_t> player_count{0x30};        // the play list's count
  static constexpr Field<int32_t> kill_message_index{0x34};  // ring index 0..3 of the next kill message
  static constexpr uint32_t kill_messages = 0x38;            // 4 texts of kKillMessageBytes
  static constexpr uint32_t kKillMessageBytes = 49;
  static constexpr uint32_t size = 0xFC;
};
static_assert(PlayerManager::idle_list + kernel::ListHeader::size == PlayerManager::play_list);
static_assert(PlayerManager::play_list + kernel::ListHeader::head.off == PlayerManager::play_head.off);
static_assert(PlayerManager::play_list + kernel::ListHeader::count.off == PlayerManager::player_count.off);
static_assert(PlayerManager::kill_messages + 4 * PlayerManager::kKillMessageBytes == PlayerManager::size);

}  // namespace game::player
