#include "src/tf_os/pak_block_io.h"

#include "game/kernel/controllers.h"
#include "lib/guest/mem.h"
#include "lib/runtime/runtime.h"
#include "src/tf_os/os_state.h"

namespace tf {

int32_t ControllerPakBlockIo::probe(guest::Guest&, uint32_t, uint32_t channel) { return m_pak.probe(channel); }

int32_t ControllerPakBlockIo::read_block(guest::Guest& g, uint32_t, uint32_t channel, uint16_t block, uint32_t buffer) {
  uint8_t bytes[kPakBlockSize];
  const int32_t r = m_pak.read_block(channel, block, bytes);
  if (r == kPakDone) g.copy_from_host(buffer, bytes, kPakBlockSize);
  return r;
}

int32_t ControllerPakBlockIo::write_block(guest::Guest& g, uint32_t, uint32_t channel, uint16_t block, uint32_t source,
                                          uint32_t) {
  uint8_t bytes[kPakBlockSize];
  g.copy_to_host(bytes, source, kPakBlockSize);
  return m_pak.write_block(channel, block, bytes);
}

void install_pak_block_io(OsState& os, const std::filesystem::path& data_folder) {
  os.pak = std::make_unique<ControllerPak>(pak_config_from_environment(data_folder));
  os.pak_io = std::make_unique<ControllerPakBlockIo>(*os.pak);
  game::frontend::set_pak_block_io(os.pak_io.get());
  // The game holds its controller lock around every pak operation (the pak
  // shares the serial bus with the controllers): the port's view of where a
  // save begins and ends.
  rt::set_lock_queue_hooks(game::kernel::input::kLockQueue, pak_lock_taken, pak_lock_given);
}

}  // namespace tf
