// The animation choice of the creatures' states: the flag tables that the
// animation selectors of the game's code walk, at their fixed places in the
// data image. A table's rows share one mask bit (the low one, which the
// creatures' descriptors set in every mask word), so a pick is between its
// rows, each a clip the creature's model has; a descriptor without that bit
// plays the table's first row.
#include <set>
#include <utility>

#include "game/records/actor/action_choice.h"
#include "game/records/actor/anim_selectors.h"
#include "game/records/actor/flag_anim.h"
#include "tools/testcart/actors_level.h"
#include "tools/testcart/actors_parts.h"
#include "tools/testcart/level.h"

namespace testcart::actors {

namespace {

namespace ft = game::actor::flag_tables;
namespace fs = game::actor::flag_selectors;
using game::actor::FlagAnimEntry;
namespace lv = testcart::level;

// By the descriptor word a table's selectors read: those of the actions
// (+0x5E..+0x66, the chance words of 15 to 19) swing or run, those of the
// reactions (+0x6A..+0x70) flinch, those of the dodges (+0x5C) sidestep,
// those of +0x5A walk or run; the rest stand, or look about.
constexpr std::pair<int32_t, int32_t> kStand = {lv::kAnimIdle, creatures::kAnimLook};
constexpr std::pair<int32_t, int32_t> kAct = {lv::kAnimCreatureAttack, lv::kAnimCreatureRun};
constexpr std::pair<int32_t, int32_t> kMove = {lv::kAnimCreatureRun, lv::kAnimCreatureWalk};
constexpr std::pair<int32_t, int32_t> kDodge = {creatures::kAnimDodge, creatures::kAnimLook};
constexpr std::pair<int32_t, int32_t> kFlinch = {lv::kAnimCreatureHurt, creatures::kAnimFlinchLight};

struct Table {
  uint32_t at;
  std::pair<int32_t, int32_t> rows;
};

const Table kTables[] = {
    {ft::k58a, kStand},
    {ft::k58b, kStand},
    {fs::k00242830.table, kStand},
    {game::actor::action_data::kPointTables2[0], kStand},
    {game::actor::action_data::kPointTables2[1], kStand},
    {game::actor::action_data::kPointTables2[2], kStand},
    {ft::k72a, kStand},
    {fs::k002428A4.table, kStand},
    {ft::k72b, kStand},
    {ft::k74a, kStand},
    {ft::k74b, kStand},
    {ft::k74c, kStand},
    {ft::k5aa, kMove},
    {ft::k5ab, kMove},
    {fs::k002429D8.table, kMove},
    {ft::k5a1017, kMove},
    {fs::k00242A78.table, kMove},
    {fs::k00242AC0.table, kMove},
    {fs::k00242B08.table, kMove},
    {fs::k00242B50.table, kMove},
    {ft::k5ac, kMove},
    {ft::k5ad, kMove},
    {ft::k5ae, kMove},
    {ft::k5af, kMove},
    {ft::k68a, kStand},
    {ft::k68b, kStand},
    {fs::k00242F80.table, kStand},
    {ft::k5ea, kAct},
    {fs::k00243010.table, kAct},
    {fs::k00243058.table, kAct},
    {fs::k002430A0.table, kAct},
    {fs::k002430E8.table, kAct},
    {ft::k60, kAct},
    {ft::k62a, kAct},
    {ft::k62b, kAct},
    {ft::k64a, kAct},
    {ft::k64b, kAct},
    {fs::k00243328.table, kAct},
    {fs::k00243370.table, kAct},
    {fs::k002433B8.table, kAct},
    {ft::k6aa, kFlinch},
    {fs::k00243448.table, kFlinch},
    {ft::k6ab, kFlinch},
    {ft::k6ca, kFlinch},
    {fs::k00243520.table, kFlinch},
    {fs::k00243568.table, kFlinch},
    {fs::k002435B0.table, kFlinch},
    {fs::k002435F8.table, kFlinch},
    {ft::k6ea, kFlinch},
    {ft::k70a, kFlinch},
    {ft::k70b, kFlinch},
    {ft::k70c, kFlinch},
    {ft::k5ca, kDodge},
    {ft::k5cb, kDodge},
    {fs::k002437F0.table, kDodge},
    {fs::k00243838.table, kDodge},
    {ft::k5cc, kDodge},
    {fs::k002438C8.table, kDodge},
    {fs::k00243910.table, kMove},
    {fs::k00243958.table, kMove},
    {fs::k002439A0.table, kMove},
    {fs::k002439E8.table, kMove},
    {fs::k00243A30.table, kMove},
    {ft::k5ag, kMove},
};

}  // namespace

void add_anim_tables(Cart& c) {
  std::set<uint32_t> done;
  for (const Table& t : kTables) {
    if (!done.insert(t.at).second) continue;
    uint32_t row = t.at;
    for (int32_t id : {t.rows.first, t.rows.second}) {
      c.put(row, FlagAnimEntry::mask, kAnimMaskBit);
      c.put(row, FlagAnimEntry::anim_id, id);
      row += FlagAnimEntry::size;
    }
    c.put(row, FlagAnimEntry::mask, game::actor::kFlagAnimEnd);
  }
}

}  // namespace testcart::actors
