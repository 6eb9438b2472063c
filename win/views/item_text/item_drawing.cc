/*
 * Draws an item's box on screen or paper: background, frame, marker bar, status icon and wrapped
 * text. DRAW_ITEM_BOX does the work in that order; the icon comes before the text because it
 * decides how much room the first line has. On screen the text goes out through DrawText, on paper
 * through DRAW_WRAPPED_TEXT, which lays out in unscaled units and scales them only at output. The
 * brushes, pens and fonts live in a ViewDrawing, which make_view_drawing must fill before a box is
 * drawn on screen and delete_view_drawing empties again.
 */
#include "win/views/item_text/item_drawing.h"

#include <algorithm>
#include <cstring>

#include "platform/win/win16.h"
#include "store/answers/status_codes.h"

namespace mrv::views {
namespace {

// Covers the classes 0x20, 0x40, 0x80 and 0x100 that a StatusIcon can carry; they are cleared
// together before a new one is set, so a box never holds two.
constexpr int kIconClasses = 0x01E0;

// Reads the session without a test, so texts.session must be set even where the response_code and
// guest_status hooks supply the codes.
bool own(const ItemTexts& texts, const ItemRecord& item) { return item.owner == texts.session->client.current_user; }
bool copied_from_server(const ItemRecord& item) { return item.originator_offset != 0; }
bool remote_guests(const ItemRecord& item) { return item.remote_list_offset != 0; }

// Converts byte for byte, so the length and the places of the blanks stay as they were.
std::string to_ansi(std::string text) {
  for (char& c : text) c = static_cast<char>(win::oem_to_ansi(static_cast<win::BYTE>(c)));
  return text;
}

// Measures with the font selected in dc at the call, so the font has to be chosen first.
int text_width(win::HDC dc, const std::string& s) {
  return win::LOWORD(win::GetTextExtent(dc, s.c_str(), static_cast<int>(s.size())));
}

// The cast matters: as a signed char an accented letter such as 0xE9 is negative and would pass
// for a character below "0". The semicolon and the colon lie above "9" and have to be named.
bool breaks_word(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u == ' ' || (u < '0' && u != 0) || u == ',' || u == ';' || u == ':';
}

}  // namespace

void OneToOnePrint::PRINT_MOVE_TO(win::HDC dc, int x, int y) { win::MoveTo(dc, x, y); }
void OneToOnePrint::SELECT_PRINT_BODY_FONT(win::HDC dc) {
  win::SelectObject(dc, win::GetStockObject(win::SYSTEM_FONT));
}

// The caller owns the objects made here and gives them back through delete_view_drawing. The
// bitmap source and the print scaling are not set here; without a bitmap source icons yield their
// class but no picture.
ViewDrawing make_view_drawing(const DescriptionFont& font) {
  ViewDrawing d;
  d.item_brush = win::CreateSolidBrush(win::RGB(0, 255, 255));
  d.selected_frame_pen = win::CreatePen(win::PS_INSIDEFRAME, 2, win::RGB(128, 0, 0));
  d.marker_pen = win::CreatePen(win::PS_SOLID, 1, win::RGB(0, 0, 128));
  d.marker_brush = win::CreateSolidBrush(win::RGB(0, 0, 128));
  d.selected_marker_pen = win::CreatePen(win::PS_SOLID, 1, win::RGB(0, 0, 255));
  d.selected_marker_brush = win::CreateSolidBrush(win::RGB(0, 0, 255));
  d.description_font = win::CreateFont(font.height, font.width, 0, 0, font.weight, 0, 0, 0, 0, 7, 0, 0, 0, "Arial");
  d.small_font = win::CreateFont(8, 4, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, "Arial");
  // The font's height doubles as the line step, so it must be positive: DRAW_ITEM_BOX writes no
  // text for a step of zero.
  d.description_height = font.height;
  return d;
}

// None of these objects may still be selected into a device context, since GDI does not delete a
// pen, brush or font in use.
void delete_view_drawing(ViewDrawing& d) {
  for (win::HGDIOBJ o : {win::HGDIOBJ(d.item_brush), win::HGDIOBJ(d.selected_frame_pen), win::HGDIOBJ(d.marker_pen),
                         win::HGDIOBJ(d.marker_brush), win::HGDIOBJ(d.selected_marker_pen),
                         win::HGDIOBJ(d.selected_marker_brush), win::HGDIOBJ(d.description_font),
                         win::HGDIOBJ(d.small_font)})
    if (o) win::DeleteObject(o);
  // Clearing the handles makes a second call harmless; it also drops the bitmap source and the
  // print scaling.
  d = ViewDrawing{};
}

// Finds a status code first, from the answer line for entry forms and from the guests otherwise,
// then turns it into a picture letter and a class bit. With no source to ask, the code stays 0.
StatusIcon GET_ITEM_STATUS_ICON(ItemTexts& texts, const ItemRecord& item, LineCache& cache, int position,
                                int kind_shown) {
  int code = 0;
  if (item.flags2 & kItem2EntryForm) {
    std::string line = GET_ITEM_LINE_TEXT(texts, item, cache, position, false);
    if (texts.response_code)
      code = texts.response_code(item, line);
    else if (texts.session && !line.empty())
      code = GET_RESPONSE_CODE(*texts.session, item, line);
  } else if (texts.guest_status) {
    code = texts.guest_status(item);
  } else if (texts.session) {
    ItemRecord record = item;  // the routine's transient flag stays off the caller's record
    code = GET_GUEST_STATUS(*texts.session, record);
  }
  if (item.flags & kItemNotice) code = 25;
  // Comes after the notice test and so wins over it: an own item that asks for an answer shows A
  // even if it is a notice.
  if (own(texts, item) && item.answer_requested()) code = 16;
  bool mine = own(texts, item);
  switch (code) {
    // An item of another user shows C. An own one shows Y if it has guests; without guests it
    // shows T among tasks and Y elsewhere, though DRAW_ITEM_BOX leaves that last icon out.
    case 0:
      if (!mine) return {0x20, 'C'};
      if (copied_from_server(item)) return kind_shown == kTasks ? StatusIcon{0x40, 'T'} : StatusIcon{0x20, 'C'};
      if ((item.flags & kItemHasGuests) || remote_guests(item)) return {0x40, 'Y'};
      return kind_shown == kTasks ? StatusIcon{0x40, 'T'} : StatusIcon{0x40, 'Y'};
    case 1: return {0x20, 'N'};
    case 4:
    case 9: return {mine && !copied_from_server(item) ? 0x40 : 0x20, 'D'};
    case 5:
    case 6: return {0x100, 'I'};
    case 11:
    case 12: return {0x40, 'P'};
    case 13: return {0x40, 'Z'};
    case 16: return {0x40, 'A'};
    case 17: return {0x40, 'F'};
    case 18: return {0x40, 'U'};
    case 25: return {0x80, 'N'};
    case 26: return {0, 'V'};
    default: return {0x20, 'Q'};
  }
}

// Returns the class even when nothing is drawn, so a caller can pass an icon rectangle of no
// height just to learn it.
int DRAW_STATUS_ICON(win::HDC dc, ItemTexts& texts, const ViewDrawing& drawing, LineCache& cache, int position,
                     const ItemRecord& item, const win::RECT& icon, int kind_shown) {
  StatusIcon status = GET_ITEM_STATUS_ICON(texts, item, cache, position, kind_shown);
  if (icon.bottom <= icon.top || !drawing.bitmap) return status.icon_class;
  // The letter names both pictures: C asks for "C_ST" and its mask "C_MK". They are not deleted
  // here.
  win::HBITMAP image = drawing.bitmap(std::string(1, status.letter) + "_ST");
  win::HBITMAP mask = drawing.bitmap(std::string(1, status.letter) + "_MK");
  if (!image || !mask) return status.icon_class;  // a missing picture draws nothing
  win::BITMAP info{};
  win::GetObject(image, sizeof info, &info);
  int x = icon.left + (icon.right - icon.left - info.bmWidth) / 2;
  int y = icon.top + (icon.bottom - icon.top - info.bmHeight) / 2;
  win::HDC mem = win::CreateCompatibleDC(dc);
  win::HBITMAP old = win::SelectObject(mem, image);
  // XOR, AND, XOR draws a shaped picture. Where the mask is black the AND clears the pixel and the
  // last XOR leaves the picture; where it is white the two XORs cancel and the background returns.
  // The mask must be as large as the picture, whose size is used for both.
  win::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, mem, 0, 0, win::SRCINVERT);
  win::SelectObject(mem, mask);
  win::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, mem, 0, 0, win::SRCAND);
  win::SelectObject(mem, image);
  win::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, mem, 0, 0, win::SRCINVERT);
  // The picture must leave the memory context before that is deleted, as a bitmap can be selected
  // into only one context at a time.
  win::SelectObject(mem, old);
  win::DeleteDC(mem);
  return status.icon_class;
}

// On entry flags tells through kBoxCutTop and kBoxCutBottom whether the item runs on beyond the
// box; on return it also tells the background, the bar and the icon.
void DRAW_ITEM_BOX(const ViewContext& view, const ViewDrawing& drawing, ItemTexts& texts, win::HDC dc,
                   const ItemRecord& item, const win::RECT& box, LineCache& cache, int position, bool selected,
                   std::uint16_t& flags) {
  const bool paper = view.print_mode;
  const int h = box.bottom - box.top;
  const int limit = view.monthly_view_open ? 17 : 16;
  flags = static_cast<std::uint16_t>((flags | kBoxIcon) & ~(kBoxWhite | kBoxGrey | kBoxCyan | kBoxMarkerBar));
  // Background.
  win::HBRUSH brush = win::HBRUSH(win::GetStockObject(win::WHITE_BRUSH));
  if (!paper) {
    // Grey is tested before accepted, so an accepted item that is also for information only stays
    // grey.
    bool grey = (item.flags2 & kItem2Fyi) || ((item.flags & kItemDayMark) && (item.mark_kind & 0x10)) ||
                (item.flags & (kItemDeclined | kItemNotice));
    if (grey) {
      brush = win::HBRUSH(win::GetStockObject(win::LTGRAY_BRUSH));
      win::SetBkColor(dc, win::RGB(192, 192, 192));
      flags |= kBoxGrey;
    } else if (item.flags & kItemAccepted) {
      win::SetBkColor(dc, win::RGB(255, 255, 255));
      flags |= kBoxWhite;
    } else {
      brush = drawing.item_brush;
      win::SetBkColor(dc, win::RGB(0, 255, 255));
      flags |= kBoxCyan;
    }
  }
  // Frame.
  win::HGDIOBJ old_pen = win::SelectObject(
      dc, selected ? win::HGDIOBJ(drawing.selected_frame_pen) : win::GetStockObject(win::BLACK_PEN));
  win::HGDIOBJ old_brush = win::SelectObject(dc, win::HGDIOBJ(brush));
  if (paper && drawing.print) {
    PrintScaling& p = *drawing.print;
    win::Rectangle(dc, p.SCALE_PRINT_X(box.left), p.SCALE_PRINT_Y(box.top), p.SCALE_PRINT_X(box.right),
                   p.SCALE_PRINT_Y(box.bottom));
  } else {
    win::Rectangle(dc, box.left, box.top, box.right, box.bottom);
  }
  int text_left = box.left;
  bool bar = !paper && h >= 14 && own(texts, item) && !copied_from_server(item) && !(item.flags & kItemDayMark) &&
             !(item.flags & (kItemDeclined | kItemNotice));
  if (bar) {
    win::SelectObject(dc, win::GetStockObject(win::BLACK_PEN));
    win::MoveTo(dc, box.left + 8, box.top);
    win::LineTo(dc, box.left + 8, box.bottom);
    win::SelectObject(dc, win::HGDIOBJ(selected ? drawing.selected_marker_pen : drawing.marker_pen));
    win::SelectObject(dc, win::HGDIOBJ(selected ? drawing.selected_marker_brush : drawing.marker_brush));
    // The bar stops 7 pixels short of each end, but runs to the frame where the box is cut: a box
    // from 100 to 130 has its bar from 107 to 123, or from 101 if cut at the top.
    int top = (flags & kBoxCutTop) ? box.top + 1 : box.top + 7;
    int bottom = (flags & kBoxCutBottom) ? box.bottom - 1 : box.bottom - 7;
    win::Rectangle(dc, box.left + 1, top, box.left + 8, bottom);
    text_left = box.left + 8;
    flags |= kBoxMarkerBar;
  }
  win::SelectObject(dc, old_pen);
  win::SelectObject(dc, old_brush);
  // Pen and brush are already back and no font is selected yet, so nothing is left to undo.
  if (!bar && h < 7 && !paper) return;
  // Font and line step; a box of 7 pixels shows no text.
  int step = 0;
  win::HGDIOBJ old_font{};
  if (paper && drawing.print) {
    drawing.print->SELECT_PRINT_BODY_FONT(dc);
    step = 100;
  } else if (h > limit) {
    old_font = win::SelectObject(dc, win::HGDIOBJ(drawing.description_font));
    step = drawing.description_height;
  } else if (h >= 8) {
    old_font = win::SelectObject(dc, win::HGDIOBJ(drawing.small_font));
    step = 1;
  }
  // Own plain items show no icon.
  if (own(texts, item) && !(item.flags & kItemHasGuests) && !remote_guests(item) && !copied_from_server(item) &&
      !(item.flags & kItemNotice)) {
    // With the icon bit gone the lookup below is skipped, so the class is set here.
    flags = static_cast<std::uint16_t>((flags & ~kBoxIcon & ~kIconClasses) | 0x40);
  }
  int text_right = box.right;
  bool icon_room = false;
  if (!paper && (flags & kBoxIcon)) {
    // Below 14 pixels the rectangle has no height: the class is still found, but no picture is
    // drawn.
    win::RECT icon{box.right - 15, box.top + 2, box.right - 3, h < 14 ? box.top + 2 : box.top + 18};
    int cls = DRAW_STATUS_ICON(dc, texts, drawing, cache, position, item, icon, texts.session->client.item_kind);
    flags = static_cast<std::uint16_t>((flags & ~kIconClasses) | cls);
    // Less the margin of 3, the text now ends at box.right - 15, exactly where the icon begins.
    if (h >= 14) text_right -= 12, icon_room = true;
  }
  if (paper || !(flags & kBoxIcon)) flags &= static_cast<std::uint16_t>(~kBoxIcon);
  if (step > 0) {
    win::RECT full{text_left + 3, box.top + 2, box.right - 3, box.bottom - 1};
    int height = (full.bottom - full.top) / step * step;
    // Only whole lines are kept: with a step of 14 a box 40 high has 37 pixels for text, cut to
    // 28, which is two lines.
    full.bottom = full.top + height;
    std::string line = to_ansi(GET_ITEM_LINE_TEXT(texts, item, cache, position, paper));
    if (height > 0 && !line.empty()) {
      win::RECT narrow = full;
      narrow.right = text_right - 3;
      win::SetBkMode(dc, win::TRANSPARENT);
      win::SetTextColor(dc, win::RGB(0, 0, 0));
      const win::UINT wrap = win::DT_WORDBREAK | win::DT_NOPREFIX;
      if (paper && drawing.print) {
        DRAW_WRAPPED_TEXT(*drawing.print, dc, full, line);
      } else if (!icon_room || text_width(dc, line) <= narrow.right - narrow.left ||
                 line.find(' ') == std::string::npos) {
        win::DrawText(dc, line.c_str(), -1, &narrow, wrap);
      } else {
        // The first words beside the icon, the rest below across the whole width.
        std::size_t end = line.find(' ');
        // Takes words while they fit beside the icon; the first is taken even if too wide. If
        // "Planning with" fits but "Planning with Ann" does not, end moves from 8 to 13 and "Ann"
        // goes below.
        for (std::size_t next = line.find(' ', end + 1); next != std::string::npos; next = line.find(' ', next + 1)) {
          if (text_width(dc, line.substr(0, next)) > narrow.right - narrow.left) break;
          end = next;
        }
        std::size_t tail = line.find(' ', end + 1);
        if (tail == std::string::npos && text_width(dc, line) <= narrow.right - narrow.left) end = line.size();
        std::string first = line.substr(0, end);
        win::RECT top_line{narrow.left, narrow.top, narrow.right, narrow.top + step};
        win::DrawText(dc, first.c_str(), -1, &top_line, win::DT_SINGLELINE | win::DT_NOPREFIX);
        if (end < line.size()) {
          std::string rest = line.substr(end + 1);
          win::RECT below{full.left, full.top + step, full.right, full.bottom};
          // When the box has room for one line only, this rectangle is empty and the rest is not
          // shown.
          if (below.bottom > below.top) win::DrawText(dc, rest.c_str(), -1, &below, wrap);
        }
      }
    }
  }
  // Set only on screen; the view's fonts must not stay selected, or they could not be deleted
  // later.
  if (old_font) win::SelectObject(dc, old_font);
}

std::string FORMAT_VIEW_DATE(const std::function<std::string(const DosDate&, int)>& format_intl_date,
                             const DosDate& date, bool short_form) {
  return format_intl_date ? format_intl_date(date, short_form ? 0x0A : 0x0E) : std::string();
}

// The print font must already be selected. Text that finds no room is dropped: in a rectangle from
// 0 to 300 with lines of 100, lines start at 10 and 110, and a third would end at 310.
void DRAW_WRAPPED_TEXT(PrintScaling& print, win::HDC dc, const win::RECT& rect, const std::string& text) {
  win::TEXTMETRIC tm{};
  win::GetTextMetrics(dc, &tm);
  int line_height = print.UNSCALE_PRINT_Y(tm.tmHeight);
  int left = rect.left + 10, top = rect.top + 10;
  int width = rect.right - left;
  // Each line is written from the top of its clip box, whatever alignment the printer's context keeps.
  const win::UINT align = win::SetTextAlign(dc, win::TA_TOP | win::TA_LEFT);
  auto measure = [&](const std::string& s) { return print.UNSCALE_PRINT_X(text_width(dc, s)); };
  std::size_t at = 0;
  while (at < text.size() && top + line_height < rect.bottom) {
    // Words end at blanks and punctuation below "0"; accented letters stay inside their word.
    std::size_t end = at;
    std::size_t fit = std::string::npos;
    while (end < text.size()) {
      std::size_t word_end = end;
      while (word_end < text.size() && !breaks_word(text[word_end])) ++word_end;
      if (word_end < text.size()) ++word_end;  // the break character goes with its word
      // The width is measured from the start of the line and includes the break character. With a
      // width of 100 and measures of 60, 95 and 120, the line keeps two words.
      if (fit != std::string::npos && measure(text.substr(at, word_end - at)) >= width) break;
      fit = word_end;
      end = word_end;
      if (measure(text.substr(at, word_end - at)) >= width) break;  // a long word alone, clipped
    }
    std::string piece = text.substr(at, fit - at);
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    win::RECT clip{print.SCALE_PRINT_X(left), print.SCALE_PRINT_Y(top), print.SCALE_PRINT_X(rect.right),
                   print.SCALE_PRINT_Y(top + line_height)};
    print.PRINT_MOVE_TO(dc, left, top);
    win::ExtTextOut(dc, print.SCALE_PRINT_X(left), print.SCALE_PRINT_Y(top), win::ETO_CLIPPED, &clip, piece.c_str(),
                    static_cast<win::UINT>(piece.size()), nullptr);
    // At least one character is taken each time, even if it is a lone blank, so the loop ends.
    at = fit;
    top += line_height;
  }
  win::SetTextAlign(dc, align);
}

}  // namespace mrv::views
