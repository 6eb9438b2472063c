// Find: the descriptions of the current user's items of the current kind, day by day over a range, searched for
// a text in capitals (a to z only); each hit is shown in the list view or the open time view and opened there,
// and the dialog it opens decides, through the continue word, whether the search goes on. Afterwards the date
// selected before the search is shown again. The range is clamped to the installed range; texts the viewer may
// not read are not searched.
#pragma once

#include <functional>
#include <string>

#include "platform/win/core/types.h"
#include "store/base/session.h"
#include "win/views/daily_services.h"

namespace mrv::views {

inline constexpr int kNoMoreOccurrencesText = 427;

struct FindHost {
  Session* session = nullptr;
  EditorSwitches* editor = nullptr;  // FindInProgress
  win::HWND list_view{}, daily_view{}, weekly_view{}, monthly_view{}, active_view{};
  std::function<std::string(int)> text;  // the numbered texts
};

// FIND_TEXT_IN_ITEMS: the text is upper-cased in place.
void FIND_TEXT_IN_ITEMS(FindHost& host, std::string& text, const DosDate& date, int days_back, int days_forward);

// The search's comparison: the description in capitals (a to z) holds the text.
bool description_has(std::string description, const std::string& capitals);

}  // namespace mrv::views
