// The pop-up list of all items of a place when they do not fit (the count buttons of the daily and weekly
// views): one entry per item with its times or date, its line text and its status picture as check mark, in two
// columns from 18 items up, then "&Add Item" and "&Cancel".
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/win/core/types.h"
#include "store/books/book_format.h"
#include "win/views/item_text/item_drawing.h"
#include "win/views/item_text/item_texts.h"

namespace mrv::views {

inline constexpr int kItemMenuFirst = 2500, kItemMenuAdd = 1014;
inline constexpr int kMenuAppointments = 1;

struct ItemMenuTexts {
  std::function<std::string(HourMinute)> time_text;     // FORMAT_TIME_HM
  std::function<std::string(const DosDate&)> date_text;  // FORMAT_DATE_TEXT
  std::function<std::string(int)> text;                  // the numbered texts
};

win::HMENU BUILD_ITEM_LIST_MENU(ItemTexts& texts, const ViewDrawing& drawing, const ItemMenuTexts& menu_texts,
                                std::span<const ItemRecord> items, LineCache& cache, int mode, int kind_shown);

}  // namespace mrv::views
