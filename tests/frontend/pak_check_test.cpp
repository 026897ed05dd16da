// The consistency check that opening a pak runs, over damaged images.
#include <cstring>
#include <functional>

#include "game/frontend/pak_fs.h"
#include "tests/frontend/support/pak_fixture.h"

namespace {

namespace fe = game::frontend;
using H = fe::PakHandle;
using tftest::MemoryPak;
using tftest::PakTest;

constexpr uint32_t kGame = 0x4B524756;
constexpr uint16_t kCompany = 0x5137;

// Directory entry j is block 24 + j. Byte 9 and the name from byte 16 on are not looked at,
// because clearing an entry may leave them in place.
bool entry_clear(MemoryPak& p, uint32_t j) {
  const uint8_t* e = p.block(24 + j);
  for (int i = 0; i < 9; i++)
    if (e[i] != 0) return false;
  return e[10] == 0 && e[11] == 0;
}

// damage alters a fresh default image before the pak is opened, and check looks at what opening
// made of it.
struct Case {
  const char* name;
  std::function<void(MemoryPak&)> damage;
  std::function<void(MemoryPak&)> check;
  bool cleared;  // status bit 1 afterwards
};

class PakCheck : public PakTest {};

TEST_F(PakCheck, DamagedImages) {
  const Case kCases[] = {
      {"pages no entry reaches become free", [](MemoryPak& p) { p.set_entry(7, 8), p.set_entry(8, 1); },
       [](MemoryPak& p) {
         // In the page table 3 marks a free page and 1 ends a chain. The chain 7 -> 8 has no
         // directory entry starting it, so both pages are freed.
         EXPECT_EQ(p.entry(7), 3);
         EXPECT_EQ(p.entry(8), 3);
       },
       false},
      {"two entries sharing a page are both cleared",
       [](MemoryPak& p) {
         // The chains 5 -> 7 and 6 -> 7 meet in page 7. Neither entry survives, and all three
         // pages become free.
         p.set_entry(5, 7), p.set_entry(6, 7), p.set_entry(7, 1);
         p.set_dir(0, kGame, kCompany, 5);
         p.set_dir(1, kGame + 1, kCompany, 6);
       },
       [](MemoryPak& p) {
         EXPECT_TRUE(entry_clear(p, 0));
         EXPECT_TRUE(entry_clear(p, 1));
         for (uint32_t q : {5u, 6u, 7u}) EXPECT_EQ(p.entry(q), 3) << q;
       },
       true},
      {"a start page marked free clears the entry", [](MemoryPak& p) { p.set_dir(2, kGame, kCompany, 9); },
       [](MemoryPak& p) { EXPECT_TRUE(entry_clear(p, 2)); }, true},
      {"one code 0 clears the codes and keeps the name",
       [](MemoryPak& p) {
         p.set_entry(5, 1);
         p.set_dir(0, 0, kCompany, 5, 2, "KEPT");
       },
       [](MemoryPak& p) {
         EXPECT_TRUE(entry_clear(p, 0));
         EXPECT_EQ(std::memcmp(p.block(24) + 16, "KEPT", 4), 0);
         EXPECT_EQ(p.entry(5), 3);
       },
       true},
      {"start page 1 keeps the entry with no pages", [](MemoryPak& p) { p.set_dir(3, kGame, kCompany, 1); },
       [](MemoryPak& p) {
         EXPECT_FALSE(entry_clear(p, 3));
         EXPECT_EQ(p.block(24 + 3)[7], 1);
       },
       false},
      {"a clean pak keeps identical tables in both copies",
       [](MemoryPak& p) {
         p.set_entry(5, 6), p.set_entry(6, 1);
         p.set_dir(0, kGame, kCompany, 5);
       },
       [](MemoryPak& p) {
         EXPECT_EQ(p.entry(5), 6);
         EXPECT_EQ(p.entry(6), 1);
         EXPECT_FALSE(entry_clear(p, 0));
       },
       false},
  };
  for (const Case& c : kCases) {
    // Every case starts from an undamaged image, so damage does not carry over.
    pak.image = tf::pak_default_image();
    c.damage(pak);
    const tftest::Image damaged = pak.image;
    pak.writes.clear();
    // Opening succeeds on each of these images, since the check repairs them instead of refusing
    // the pak.
    ASSERT_EQ(open(), 0) << c.name;
    c.check(pak);
    // Bit 1 reports cleared entries only; freeing unreachable pages, as in the first case, does
    // not set it.
    EXPECT_EQ((g.read(kHandle, H::status) & 2) != 0, c.cleared) << c.name;
    // The table takes 256 bytes, eight blocks of 32, from block 8, with its copy from block 16.
    EXPECT_EQ(std::memcmp(pak.block(8), pak.block(16), 256), 0) << c.name;
    // The case is picked by the word "clean" in its name, so renaming it would silently drop these
    // two checks.
    if (!c.cleared && std::string(c.name).find("clean") != std::string::npos) {
      EXPECT_EQ(pak.image, damaged) << c.name;
      EXPECT_FALSE(pak.writes.empty()) << c.name;  // rewritten, identically
    }
  }
}

TEST_F(PakCheck, TablesFailingBothChecksumsAreRebuilt) {
  pak.set_entry(5, 1);
  pak.set_dir(0, kGame, kCompany, 5);
  // One flipped bit in each copy leaves no valid table to fall back on, though the chain of page 5
  // itself is intact and must survive.
  pak.block(8)[1] ^= 1;
  pak.block(16)[1] ^= 1;
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(pak.entry(5), 1);
  // Reading the table verifies its checksum, so success shows that the rebuilt sums are valid.
  ASSERT_EQ(fe::pak_inode_rw(g, kHandle, kScratch, 0, 0), 0);
}

TEST_F(PakCheck, AFailedClearingWriteEndsTheCheckWithItsCode) {
  pak.set_dir(2, kGame, kCompany, 9);
  // Block 26 is directory entry 2, which the check has to clear because its start page 9 is free.
  pak.write_fail[26] = 4;
  EXPECT_EQ(open(), fe::kPakWriteFailed);
  // Bit 0 is set even though opening returned an error.
  EXPECT_EQ(g.read(kHandle, H::status) & 1, 1);
}

}  // namespace
