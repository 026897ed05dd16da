// The Controller Pak's 32-byte block functions as the pak file system reaches
// them. The port's start-up installs its pak (src/tf_os); until then, and in
// tests that install nothing, the null twin answers 1: no pak.
#pragma once

#include <cstdint>

#include "lib/guest/guest.h"

namespace game::frontend {

class PakBlockIo {
 public:
  virtual ~PakBlockIo() = default;
  // 0 a pak is present, 1 none.
  virtual int32_t probe(guest::Guest&, uint32_t /*queue*/, uint32_t /*channel*/) { return 1; }
  // buffer: guest address of 32 bytes. 0 done, 1 no pak.
  virtual int32_t read_block(guest::Guest&, uint32_t /*queue*/, uint32_t /*channel*/, uint16_t /*block*/,
                             uint32_t /*buffer*/) {
    return 1;
  }
  // 0 done, 1 no pak, 4 not written.
  virtual int32_t write_block(guest::Guest&, uint32_t /*queue*/, uint32_t /*channel*/, uint16_t /*block*/,
                              uint32_t /*source*/, uint32_t /*flag*/) {
    return 1;
  }
};

namespace pak_io_detail {
inline PakBlockIo* installed = nullptr;  // the process's one pak; main thread only
inline PakBlockIo& null_twin() {
  static PakBlockIo none;
  return none;
}
}  // namespace pak_io_detail

// nullptr puts the null twin back.
inline void set_pak_block_io(PakBlockIo* io) { pak_io_detail::installed = io; }
inline PakBlockIo& pak_block_io() {
  return pak_io_detail::installed ? *pak_io_detail::installed : pak_io_detail::null_twin();
}

}  // namespace game::frontend
