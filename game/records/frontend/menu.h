// The menu engine's records: descriptors and items of the game's data, the
// per-menu instance with its item states, the View's menu manager, and the
// engine's words and data constants. Every offset is one the game's
// descriptors and the item callbacks of the front end rely on.
#pragma once

#include <cstdint>

#include "game/records/kernel/list.h"
#include "lib/guest/field.h"
#include "lib/guest/global.h"
#include "lib/guest/memory_map.h"

namespace game::frontend {

using guest::Field;
using guest::Global;

// A menu as the game's data describes it.
struct MenuDescriptor {
  static constexpr Field<uint32_t> items{0x00};  // count MenuItems
  static constexpr Field<int16_t> count{0x04};
  static constexpr Field<uint32_t> flags{0x08};     // kMenu* bits, copied to the instance
  static constexpr Field<uint32_t> on_open{0x0C};   // (instance, manager), 0 none
  static constexpr Field<uint32_t> on_close{0x10};  // (instance, manager), 0 none
  static constexpr Field<uint32_t> draw{0x14};      // (instance, manager); always set, usually menu_draw_panel
  static constexpr Field<uint32_t> update{0x18};    // (instance, manager) -> non-zero closes; 0 none
  static constexpr Field<int16_t> initial{0x1C};    // item selected at open
  static constexpr Field<int16_t> x{0x1E};          // panel offset from the View's anchor, layout units
  static constexpr Field<int16_t> y{0x20};
  static constexpr Field<uint32_t> back{0x24};  // descriptor B opens, 0 none
  static constexpr uint32_t size = 0x28;
};
inline constexpr uint32_t kMenuFrame = 0x1;   // panel background and frame
inline constexpr uint32_t kMenuBack = 0x2;    // B goes back
inline constexpr uint32_t kMenuSilent = 0x4;  // no cursor, select or back sound

struct MenuItem {
  static constexpr Field<int16_t> kind{0x00};    // MenuItemKind
  static constexpr Field<uint32_t> flags{0x04};  // kItem* bits at open
  static constexpr Field<int16_t> x{0x08};       // layout position
  static constexpr Field<int16_t> y{0x0A};
  static constexpr uint32_t steps = 0x0C;         // s8 index deltas: left, right, up, down
  static constexpr Field<uint32_t> value{0x10};   // by kind: text, text slot, spec record, character
  static constexpr Field<uint32_t> draw{0x14};    // (state, item box, panel box, instance); always set
  static constexpr Field<uint32_t> update{0x18};  // (state, instance, manager) -> non-zero closes; 0 none
  static constexpr Field<uint32_t> select{0x1C};  // (state, instance, manager) -> non-zero closes; 0: not selectable
  static constexpr uint32_t size = 32;
};

enum MenuItemKind : int16_t {
  kKindTextSlot = 0,  // value: a word holding the text
  kKindBox = 1,       // value: a word holding the width
  kKindImage = 2,     // value: image spec
  kKindNoSize = 3,    // keeps the previous item's size
  kKindModel = 4,     // value: model preview spec; extra block
  kKindPickup = 5,    // value: pickup preview spec; extra block
  kKindBlank = 6,     // the text style's blank
  kKindValue = 7,     // value: MenuValueSpec
  kKindDot = 8,
  kKindText = 9,  // value: the text
};

// Item flags (MenuItemState::flags).
inline constexpr uint32_t kItemCentred = 0x1, kItemLeft = 0x2, kItemRight = 0x4;
inline constexpr uint32_t kItemBoxOff = 0x8, kItemBoxOn = 0x10;  // the selection box unless 0x8 without 0x10
inline constexpr uint32_t kItemStyleBits = 0x1E0;
inline constexpr uint32_t kItemFollowX = 0x200, kItemKeepX = 0x400, kItemFollowY = 0x800, kItemKeepY = 0x1000;
inline constexpr uint32_t kItemBackLeft = 0x2000;   // after a move right onto it, left leads back
inline constexpr uint32_t kItemBackRight = 0x4000;  // after a move left
inline constexpr uint32_t kItemBackUp = 0x8000;     // after a move down
inline constexpr uint32_t kItemBackDown = 0x10000;  // after a move up
inline constexpr uint32_t kItemOwnsLeftRight = 0x20000;
inline constexpr uint32_t kItemVisible = 0x40000;
inline constexpr uint32_t kItemEnabled = 0x80000;
inline constexpr uint32_t kItemPreviewReady = 0x100000;
inline constexpr uint32_t kItemSelectAtOpen = 0x200000;
inline constexpr uint32_t kItemAbsolute = 0x400000;
inline constexpr uint32_t kItemHoldsInput = 0x800000;
inline constexpr uint32_t kItemColourRows = 0xFF000000;
inline constexpr uint32_t kItemOpenFlags = kItemVisible | kItemEnabled;

struct MenuItemState {
  static constexpr Field<int32_t> index{0x00};
  static constexpr Field<int16_t> kind{0x04};
  static constexpr Field<uint32_t> flags{0x08};
  static constexpr Field<int16_t> x{0x0C};
  static constexpr Field<int16_t> y{0x0E};
  static constexpr uint32_t steps = 0x10;  // s8 left, right, up, down; callbacks rewrite them
  static constexpr Field<uint32_t> value{0x14};
  static constexpr Field<uint32_t> item{0x18};
  static constexpr Field<int32_t> unk_1C{0x1C};  // -1 at open, never read by the engine
  static constexpr Field<uint32_t> block{0x20};  // extra block of kinds 4 and 5; others leave it
  static constexpr Field<uint32_t> instance{0x24};
  static constexpr uint32_t size = 40;
};
static_assert(MenuItemState::steps - MenuItem::steps == MenuItemState::value.off - MenuItem::value.off);

// The step byte a cursor move reads, by its offset in MenuItemState.
enum MenuDirection : int32_t { kLeft = 0x10, kRight = 0x11, kUp = 0x12, kDown = 0x13 };

// Extra blocks of the preview kinds, after the item states; each has an
// active word set at open.
inline constexpr uint32_t kModelBlockSize = 1072, kModelBlockActive = 0x424;
inline constexpr uint32_t kPickupBlockSize = 440, kPickupBlockActive = 0x1B0;

enum MenuState : int16_t { kAppearing = 0, kOpening = 1, kActive = 2, kClosing = 3, kClosed = 4 };

struct MenuInstance {
  static constexpr Field<int16_t> selected{0x00};  // item index
  static constexpr Field<int16_t> x{0x02};
  static constexpr Field<int16_t> y{0x04};
  static constexpr Field<uint32_t> flags{0x08};
  static constexpr Field<uint32_t> handle{0x0C};  // MemHandle of this allocation
  static constexpr Field<uint32_t> states{0x10};  // the MenuItemStates, at +head_size
  static constexpr Field<int32_t> count{0x14};
  static constexpr Field<uint32_t> descriptor{0x18};
  static constexpr Field<uint32_t> back{0x1C};        // back override; 0 takes the descriptor's
  static constexpr Field<uint32_t> user{0x20};        // the opener's word, such as its Player
  static constexpr Field<uint32_t> controller{0x24};  // ControllerRecord that drives it; never 0
  static constexpr Field<uint32_t> user2{0x28};
  static constexpr Field<int16_t> state{0x2C};     // MenuState
  static constexpr Field<int16_t> sequence{0x2E};  // the manager's counter at open; not read
  static constexpr Field<float> age{0x30};         // frame_step summed; not read
  static constexpr Field<float> appear{0x34};      // appear x open levels scale every alpha
  static constexpr Field<float> open{0x38};
  static constexpr Field<uint32_t> view{0x3C};
  static constexpr Field<uint32_t> manager{0x40};
  static constexpr uint32_t callbacks_area = 0x44;  // +0x44..+0x1CF belong to the menus' callbacks
  static constexpr Field<uint32_t> prev{0x1D0};
  static constexpr Field<uint32_t> next{0x1D4};
  static constexpr uint32_t head_size = 472;
};
static_assert(MenuInstance::next.end() == MenuInstance::head_size);

// A View's open menus (View +0x528): newest at the head.
struct MenuManager {
  static constexpr Field<uint32_t> head{kernel::ListHeader::head.off};  // newest
  static constexpr Field<uint32_t> tail{kernel::ListHeader::tail.off};  // oldest
  static constexpr Field<int32_t> count{kernel::ListHeader::count.off};
  static constexpr Field<uint16_t> sequence{0x14};  // 0..3, taken by each open
  static constexpr uint32_t size = 24;
};
static_assert(MenuManager::sequence.off == kernel::ListHeader::size);
inline constexpr uint16_t kMenuSequences = 4;

// Where an item is drawn, on the drawer's guest stack.
struct MenuBox {
  static constexpr Field<int32_t> index{0x00};  // item boxes of the drawing pass only
  static constexpr Field<int32_t> width{0x04};
  static constexpr Field<int32_t> height{0x08};
  static constexpr Field<int32_t> x0{0x0C};
  static constexpr Field<int32_t> x1{0x10};
  static constexpr Field<int32_t> y0{0x14};
  static constexpr Field<int32_t> y1{0x18};
  static constexpr uint32_t size = 28;
};

// The menu text styles of the game's data (menus use entries 4 to 7).
struct MenuTextStyle {
  static constexpr Field<int32_t> font_kind{0x00};  // 0..3 go to the printer; others only mark the style
  static constexpr Field<int32_t> blank_width{0x04};
  static constexpr Field<int32_t> line_height{0x08};
  static constexpr Field<float> scale_x{0x0C};  // also the width factor
  static constexpr Field<float> scale_y{0x10};
  static constexpr Field<uint8_t> shadow{0x14};  // 0 off, else on with this offset
  static constexpr Field<uint8_t> red{0x15};
  static constexpr Field<uint8_t> green{0x16};
  static constexpr Field<uint8_t> blue{0x17};
  static constexpr uint32_t size = 24;
};

// Value words of the drawn kinds.
struct MenuImageSpec {
  static constexpr Field<int32_t> image{0x00};  // id in the level's image table
  static constexpr Field<uint8_t> red{0x04};
  static constexpr Field<uint8_t> green{0x05};
  static constexpr Field<uint8_t> blue{0x06};
};
struct MenuPairSpec {
  static constexpr Field<uint32_t> left{0x04};   // slot holding the left text
  static constexpr Field<uint32_t> right{0x08};  // slot holding the right text
};
struct MenuModelSpec {
  static constexpr Field<int32_t> type_id{0x00};
  static constexpr Field<int32_t> placement_id{0x04};     // first word of the placement entry
  static constexpr Field<int32_t> placement_index{0x08};  // the entry's u16 at +0x0C
  static constexpr uint32_t position = 0x0C;              // Vec3 in the View's camera frame
  static constexpr uint32_t scale = 0x18;                 // Vec3
  static constexpr Field<int32_t> width{0x24};
  static constexpr Field<int32_t> height{0x28};
};
struct MenuPickupSpec {
  static constexpr Field<int32_t> type_id{0x00};  // in the World's type-id table
  static constexpr uint32_t position = 0x04;      // Vec3; y from the bottom of the screen
  static constexpr Field<float> size{0x10};
  static constexpr Field<int32_t> width{0x1C};
  static constexpr Field<int32_t> height{0x20};
};
inline constexpr uint32_t kSpecArg = 0x1C;  // the word menu_item_spec_arg reads

// The engine's words (game data).
namespace menu_words {

inline constexpr Global<int32_t> menu_select_quiet{0x800BDB90};  // 1: no sound for this select
// Render state the menu drawer set last: -1 unknown, 0..3 text of that font
// kind, 4 image items, 5 model preview, 6 pickup preview.
inline constexpr Global<int32_t> menu_draw_mode{0x800BDB94};
}  // namespace menu_words
inline constexpr int32_t kDrawModeNone = -1, kDrawModeImage = 4;

// The root View's manager: its menus are modal over the other Views'.
inline constexpr uint32_t kRootMenuManager = 0x800CE9A0;

// Constants of the game's data.
namespace menu_data {

inline constexpr Global<float> appear_limit{0x800BC02C};
inline constexpr Global<float> opening_rate{0x800BC030};
inline constexpr Global<float> open_limit{0x800BC034};
inline constexpr Global<float> closing_rate{0x800BC038};
// Layout and panel.
inline constexpr Global<float> anchor{0x800BC03C};  // share of the View's size to its centre
inline constexpr Global<float> frame_alpha{0x800BC040};
inline constexpr Global<float> pulse_k1{0x800BC050};
inline constexpr Global<float> pulse_k2{0x800BC054};
inline constexpr Global<float> pulse_k3{0x800BC058};
// Text and images.
inline constexpr Global<float> bright_selected{0x800BC008};
inline constexpr Global<float> bright_enabled{0x800BC00C};
inline constexpr Global<float> bright_disabled{0x800BC010};
inline constexpr Global<float> text_alpha{0x800BC014};
inline constexpr Global<float> pair_alpha{0x800BC064};
inline constexpr Global<float> image_mode_alpha{0x800BC068};
inline constexpr Global<float> image_tint_alpha{0x800BC06C};
inline constexpr uint32_t kTextStyles = 0x800BDB98;  // eight MenuTextStyles
inline constexpr uint32_t kColourRows = 0x800BBF88;  // eight rows of f32 red, green, blue and a spare word
inline constexpr uint32_t kColourRowSize = 16;
inline constexpr int32_t kBackgroundImage = 50;
}  // namespace menu_data
static_assert(guest::memory_map::contains(guest::memory_map::kGameImage, menu_data::kColourRows,
                                          menu_data::kTextStyles + 8 * MenuTextStyle::size - menu_data::kColourRows));

// The engine's sounds (owner 0).
inline constexpr int32_t kSoundSelect = 750, kSoundCursor = 751;

}  // namespace game::frontend
