/*
 * Turns a list of items into a pop-up menu. An item's position in the span ties the steps
 * together: it is the key into the line cache, the offset of the entry's command id from 2500 and
 * the place of the column break. The returned handle is the caller's to destroy.
 */
#include "win/views/item_text/item_menu.h"

#include "platform/win/win16.h"
#include "store/dates/dates.h"

namespace mrv::views {

win::HMENU BUILD_ITEM_LIST_MENU(ItemTexts& texts, const ViewDrawing& drawing, const ItemMenuTexts& menu_texts,
                                std::span<const ItemRecord> items, LineCache& cache, int mode, int kind_shown) {
  win::HMENU menu = win::CreatePopupMenu();
  const int count = static_cast<int>(items.size());
  for (int position = 0; position < count; ++position) {
    const ItemRecord& item = items[static_cast<std::size_t>(position)];
    std::string entry;
    if (mode == kMenuAppointments) {
      HourMinute start = make_hour_minute(item.start_hour, item.start_minute);
      entry = menu_texts.time_text(start) + "-" + menu_texts.time_text(GET_END_TIME(item));
    } else {
      entry = menu_texts.date_text(item.date) + " ";
    }
    std::string line = GET_ITEM_LINE_TEXT(texts, item, cache, position, false);
    if ((item.flags2 & kItem2EntryForm) && !line.empty()) line.erase(0, 1);  // a phone message's answer letter
    // Cut after the answer letter is gone, so that the letter does not use up a place.
    if (line.size() > kGuestLineCut) line.resize(kGuestLineCut);
    for (char& c : line) c = static_cast<char>(win::oem_to_ansi(static_cast<win::BYTE>(c)));
    entry += "\t" + line;
    win::UINT flags = win::MF_STRING;
    // With 18 items the break falls at position 9, giving 9 and 9; with 19 it falls at 9 too, and
    // the second column is the longer one.
    if (count > 17 && position == count / 2) flags |= win::MF_MENUBREAK;
    win::AppendMenu(menu, flags, static_cast<win::UINT>(kItemMenuFirst + position), entry.c_str());
    if (drawing.bitmap) {
      StatusIcon status = GET_ITEM_STATUS_ICON(texts, item, cache, position, kind_shown);
      win::HBITMAP picture = drawing.bitmap(std::string(1, status.letter) + "_ST");
      // The same picture serves as checked and unchecked mark, so it shows although no entry is
      // checked here.
      if (picture)
        win::SetMenuItemBitmaps(menu, static_cast<win::UINT>(kItemMenuFirst + position), win::MF_BYCOMMAND, picture,
                                picture);
    }
  }
  win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
  win::AppendMenu(menu, win::MF_STRING, kItemMenuAdd, menu_texts.text(657).c_str());
  win::AppendMenu(menu, win::MF_SEPARATOR, 0, nullptr);
  win::AppendMenu(menu, win::MF_STRING, 0, menu_texts.text(595).c_str());
  return menu;
}

}  // namespace mrv::views
