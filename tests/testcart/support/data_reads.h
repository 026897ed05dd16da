// Offers: the words of the game's data image that guest code reads before
// anything writes them, while a DataReadWatch is open.
//
// For checking that the test cartridge gives a value to every word of the
// data image that a whole path reads. The watched host pages are protected;
// each access faults once, is recorded (read or write, by word), and runs by
// a single step with the page open. Only one watch at a time; accesses from
// any thread count.
#pragma once

#include <cstdint>
#include <vector>

namespace carttest {

class DataReadWatch {
 public:
  // Watches the KSEG0 guest addresses [start, end) of the guest memory at rdram.
  DataReadWatch(uint8_t* rdram, uint32_t start, uint32_t end);
  ~DataReadWatch();
  DataReadWatch(const DataReadWatch&) = delete;
  DataReadWatch& operator=(const DataReadWatch&) = delete;

  // Guest addresses of the words whose first access was a read, ascending.
  std::vector<uint32_t> first_reads() const;
  // Words already given a value (by the cartridge): their first reads are not reported.
  void known(uint32_t addr, uint32_t bytes);

 private:
  uint32_t m_start, m_end;
};

}  // namespace carttest
