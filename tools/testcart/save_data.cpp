// The save screens' data: the note's identity texts and the pak character
// table, the listing's texts and formats, the screen's layout (positions in
// pixels of a 320 x 240 picture, alphas 0..255), its panel picture and its
// option and notice texts.
#include "game/frontend/save_screen.h"
#include "game/frontend/savegame.h"
#include "tools/testcart/image.h"
#include "tools/testcart/parts.h"

namespace testcart {

namespace {

using namespace game::frontend;

// Fills in what the save screens read from the data image and adds their backdrop picture. Short
// texts and formats are written in place at fixed addresses, while longer lists are tables of
// pointers to texts stored elsewhere in the cart. The layout is a set of floats at offsets from
// one base. add_save_data() runs the steps, none of which reads what another wrote, but the
// positions in layout() and the band drawn by panel() describe the same screen and should be
// changed together.
constexpr int32_t kSavePanelImage = 1000;  // the image the save screens draw first

// Pak character codes 15..65: space, digits, capitals, then punctuation.
void code_table(Cart& c) {
  // The position in this string decides the code: index 0 is code 15, so '0' is 16, 'A' (index 11)
  // is 26 and '@' (index 50) is 65. Inserting a character shifts the codes of those after it.
  const std::string printable = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!\"#'*+,-./:=?@";
  for (size_t i = 0; i < printable.size(); i++)
    c.data().put_u8(save_data::kCodeTable + 15 + static_cast<uint32_t>(i), static_cast<uint8_t>(printable[i]));
}

void listing_texts(Cart& c) {
  c.data().put_text(save_data::kSaveName, "TUMBLEFORD");
  c.data().put_text(save_data::kInvalidNameFormat, "??????");
  c.data().put_text(save_data::kEmptyLineFormat, "EMPTY");
  c.data().put_text(save_data::kEmptyExtFormat, "");
  c.data().put_text(save_data::kPortFormat, "%d");
  // Unlike the texts above, this one is reached through a pointer: the word holds the address of
  // the stored text.
  c.put(save_data::default_name, c.text("NO NAME"));
}

void layout(Cart& c) {
  // The notice lines are 12 pixels apart, the first at the notice's top and the others at 12, 24
  // and 36. The values for info_y_a (152) and option_bar_top_a (170) lie below the list band of
  // panel(), whose lower edge is row 150.
  const std::pair<guest::Field<float>, float> values[] = {
      {SaveLayout::panel_alpha, 255.0f},      {SaveLayout::pulse_gain, 4.0f},
      {SaveLayout::notice_scale_x, 1.0f},     {SaveLayout::notice_line_2, 12.0f},
      {SaveLayout::notice_top, 60.0f},        {SaveLayout::notice_margin, 4.0f},
      {SaveLayout::notice_line_3, 24.0f},     {SaveLayout::notice_line_4, 36.0f},
      {SaveLayout::row_height, 12.0f},        {SaveLayout::bar_top_a, 40.0f},
      {SaveLayout::bar_top_b, 10.0f},         {SaveLayout::bar_top_c, 2.0f},
      {SaveLayout::bar_left, 24.0f},          {SaveLayout::bar_width_a, 200.0f},
      {SaveLayout::bar_width_b, 40.0f},       {SaveLayout::bar_margin, 4.0f},
      {SaveLayout::bar_alpha, 96.0f},         {SaveLayout::column_0, 28.0f},
      {SaveLayout::list_top_a, 30.0f},        {SaveLayout::list_top_b, 10.0f},
      {SaveLayout::header_alpha, 255.0f},     {SaveLayout::column_1, 24.0f},
      {SaveLayout::column_2, 150.0f},         {SaveLayout::column_3, 40.0f},
      {SaveLayout::number_inset, 11.0f},      {SaveLayout::row_alpha, 255.0f},
      {SaveLayout::row_level, 0.0f},          {SaveLayout::row_gain, 1.0f},
      {SaveLayout::row_base, 150.0f},         {SaveLayout::number_step, 12.0f},
      {SaveLayout::name_step, 12.0f},         {SaveLayout::size_column_a, 30.0f},
      {SaveLayout::size_column_b, 8.0f},      {SaveLayout::info_x_a, 200.0f},
      {SaveLayout::info_x_b, 20.0f},          {SaveLayout::info_x_c, 20.0f},
      {SaveLayout::info_x_d, 4.0f},           {SaveLayout::port_x, 28.0f},
      {SaveLayout::info_y_a, 152.0f},         {SaveLayout::info_alpha, 255.0f},
      {SaveLayout::info_gap, 10.0f},          {SaveLayout::port_gap, 0.0f},
      {SaveLayout::option_bar_top_a, 170.0f}, {SaveLayout::option_line, 14.0f},
      {SaveLayout::option_bar_width, 140.0f}, {SaveLayout::option_bar_share, 0.5f},
      {SaveLayout::option_bar_alpha, 128.0f}, {SaveLayout::options_top_a, 187.0f},
      {SaveLayout::option_gain, 0.6f},        {SaveLayout::option_base, 180.0f},
      {SaveLayout::option_alpha, 255.0f},     {SaveLayout::option_step, 14.0f}};
  for (const auto& [field, v] : values) c.put(SaveLayout::base, field, v);
  c.put(save_screen_data::panel_start, 1.0f);
  c.put(save_screen_data::panel_fade_rate, 0.1f);
  c.put(save_screen_data::notice_time, 60.0f);
  c.data().put_text(save_draw_data::kNumberFormat, "%d");
  // The order of the conversions is fixed by the arguments they are formatted with: a string
  // first, then an integer.
  c.data().put_text(save_draw_data::kInfoFormat, "%s %d");
}

// A text-pointer array in the data image.
void pointers(Cart& c, uint32_t at, std::initializer_list<const char*> texts) {
  // Stores one address per four bytes, so three texts fill at, at + 4 and at + 8. No count or end
  // mark is written, and extra texts would run into the words behind the array.
  uint32_t p = at;
  for (const char* t : texts) {
    c.data().put_u32(p, c.text(t));
    p += 4;
  }
}

void screen_texts(Cart& c) {
  // The three option lists hold two, three and two texts. Their length is not stored with them, so
  // adding or removing an option here does not tell the reader of the list.
  pointers(c, save_draw_data::kOptionTexts[0], {"LOAD A GAME", "LEAVE"});
  pointers(c, save_draw_data::kOptionTexts[1], {"SAVE THE GAME", "DELETE A NOTE", "LEAVE"});
  pointers(c, save_draw_data::kOptionTexts[2], {"DELETE A NOTE", "LEAVE"});
  pointers(c, save_draw_data::kListHeaders, {"NO.", "NAME", "EXT", "SIZE"});
  c.put(save_draw_data::needed_label, c.text("PAGES A SAVE NEEDS"));
  c.put(save_draw_data::free_label, c.text("FREE PAGES"));
  c.put(save_draw_data::port_label, c.text("CONTROLLER"));
  // One entry of four lines per notice: no pak yet, (unused), insert one, a rumble pak.
  const char* notices[4][4] = {{"LOOKING FOR A", "CONTROLLER PAK", "", ""},
                               {"", "", "", ""},
                               {"PLEASE INSERT A", "CONTROLLER PAK", "", ""},
                               {"A RUMBLE PAK IS IN.", "PLEASE INSERT A", "CONTROLLER PAK", ""}};
  // Four notices of four pointers, 16 bytes each. Line k of notice n is at 16 * n + 4 * k: the
  // third line of the last notice is at 56. Lines without words still get a text's address, so no
  // entry is left unset.
  const uint32_t table = c.alloc(16 * 4, 4);
  for (uint32_t n = 0; n < 4; n++)
    for (uint32_t k = 0; k < 4; k++) c.data().put_u32(table + 16 * n + 4 * k, c.text(notices[n][k]));
  c.put(save_draw_data::notice_table, table);
}

// The save screens' backdrop: a full-screen picture with a darker band for the list.
void panel(Cart& c) {
  Picture p = Picture::filled(320, 240, 0x182848FF);
  for (uint32_t y = 0; y < 240; y++)
    for (uint32_t x = 0; x < 320; x++) {
      // The band covers rows 36 to 149 and columns 20 to 299. The two border lines lie just
      // outside it, at rows 35 and 150, so the two tests never colour the same pixel.
      if (y >= 36 && y < 150 && x >= 20 && x < 300) p.at(x, y) = 0x0C1830FF;
      if ((y == 35 || y == 150) && x >= 20 && x < 300) p.at(x, y) = 0xA08860FF;
    }
  c.add_image(kSavePanelImage, image_resource({p}));
}

}  // namespace

void add_save_data(Cart& c) {
  code_table(c);
  listing_texts(c);
  layout(c);
  screen_texts(c);
  panel(c);
}

}  // namespace testcart
