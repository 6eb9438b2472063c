// Drawing an item: its status icon (picked by its answer or guest status, drawn with XOR, AND, XOR over the
// background so that the mask's white leaves it unchanged), its box (background by state, the frame, the marker
// bar from 14 pixels up for the user's own movable items, the text beside and below the icon), the text wrapped
// for paper, and the pop-up list of a place's items. A view makes one ViewDrawing set when it opens and deletes it
// when it closes. Texts are stored OEM and turned to ANSI where they are drawn.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "win/views/geometry/day_layout.h"
#include "win/views/geometry/view_context.h"
#include "win/views/item_text/item_texts.h"

namespace mrv::views {

// The printer side: layout units to printer pixels and back, the pen's move and the body font.
class PrintScaling {
 public:
  virtual ~PrintScaling() = default;
  virtual int SCALE_PRINT_X(int x) = 0;
  virtual int SCALE_PRINT_Y(int y) = 0;
  virtual int UNSCALE_PRINT_X(int x) = 0;
  virtual int UNSCALE_PRINT_Y(int y) = 0;
  virtual void PRINT_MOVE_TO(win::HDC dc, int x, int y) = 0;
  virtual void SELECT_PRINT_BODY_FONT(win::HDC dc) = 0;
};

// 1:1, for a memory DC.
class OneToOnePrint : public PrintScaling {
 public:
  int SCALE_PRINT_X(int x) override { return x; }
  int SCALE_PRINT_Y(int y) override { return y; }
  int UNSCALE_PRINT_X(int x) override { return x; }
  int UNSCALE_PRINT_Y(int y) override { return y; }
  void PRINT_MOVE_TO(win::HDC dc, int x, int y) override;
  void SELECT_PRINT_BODY_FONT(win::HDC dc) override;
};

struct ViewDrawing {
  win::HBRUSH item_brush, marker_brush, selected_marker_brush;
  win::HPEN selected_frame_pen, marker_pen, selected_marker_pen;
  win::HFONT description_font, small_font;
  int description_height = 15;
  std::function<win::HBITMAP(const std::string&)> bitmap;  // the status pictures by name ("A_ST", "A_MK")
  PrintScaling* print = nullptr;
};

struct DescriptionFont {
  int height = 15, width = 6, weight = 500;
};
ViewDrawing make_view_drawing(const DescriptionFont& font);
void delete_view_drawing(ViewDrawing& drawing);

struct StatusIcon {
  int icon_class = 0;  // 0, 0x20, 0x40, 0x80 or 0x100
  char letter = 0;     // its pictures <letter>_ST and <letter>_MK
};
// kind_shown: ItemKind as the view shows it.
StatusIcon GET_ITEM_STATUS_ICON(ItemTexts& texts, const ItemRecord& item, LineCache& cache, int position,
                                int kind_shown);
int DRAW_STATUS_ICON(win::HDC dc, ItemTexts& texts, const ViewDrawing& drawing, LineCache& cache, int position,
                     const ItemRecord& item, const win::RECT& icon, int kind_shown);
void DRAW_ITEM_BOX(const ViewContext& view, const ViewDrawing& drawing, ItemTexts& texts, win::HDC dc,
                   const ItemRecord& item, const win::RECT& box, LineCache& cache, int position, bool selected,
                   std::uint16_t& flags);
// The date as the views show it: option bits 0x0A, or 0x0E when not short, through the client's date format.
std::string FORMAT_VIEW_DATE(const std::function<std::string(const DosDate&, int)>& format_intl_date,
                             const DosDate& date, bool short_form);
// Paper: words end at blanks and punctuation; a word wider than the line is printed alone, clipped.
void DRAW_WRAPPED_TEXT(PrintScaling& print, win::HDC dc, const win::RECT& rect, const std::string& text);

}  // namespace mrv::views
