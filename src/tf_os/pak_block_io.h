// The game's pak file system on the port's pak: the block functions of
// controller_pak.h behind the seam that game/frontend declares.
#pragma once

#include "game/frontend/pak_block_io.h"
#include "src/tf_os/controller_pak.h"

namespace tf {

// Blocks of one ControllerPak (the process's, or a test's over its own folder).
class ControllerPakBlockIo final : public game::frontend::PakBlockIo {
 public:
  explicit ControllerPakBlockIo(ControllerPak& pak) : m_pak(pak) {}
  int32_t probe(guest::Guest& g, uint32_t queue, uint32_t channel) override;
  int32_t read_block(guest::Guest& g, uint32_t queue, uint32_t channel, uint16_t block, uint32_t buffer) override;
  int32_t write_block(guest::Guest& g, uint32_t queue, uint32_t channel, uint16_t block, uint32_t source,
                      uint32_t flag) override;

 private:
  ControllerPak& m_pak;
};

struct OsState;

// Start-up: makes the pak on the data folder (with TF_NOPAK and TF_PAK_FAIL);
// the game's file system uses it from here on, and each of its operations
// reaches the file whole (the lock hooks on the game's controller lock).
void install_pak_block_io(OsState& os, const std::filesystem::path& data_folder);

}  // namespace tf
