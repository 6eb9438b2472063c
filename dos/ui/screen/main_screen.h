// The client's one 80 x 25 screen: row 0 the frame's top line with the title at column 2 and the user banner from
// column 48; rows 1..11 the menus (columns 2..46) and at the right the month calendar and its clock; row 13 the
// work area's heading, row 14 its divider, rows 15..23 the nine rows of lists and previews (message boxes on
// rows 17..22), row 24 the key line. Drawing routines keep the output position and colour unless they say so.
#pragma once

#include <cstdint>

#include "dos/runtime/services/dos_clock.h"
#include "dos/ui/client/client.h"

namespace mrv::dos::ui {

inline constexpr const char* kProgramTitle = " Marovane ";
inline constexpr int kBannerColumn = 48;
inline constexpr int kWorkTop = 13, kDividerRow = 14, kListTop = 15, kListBottom = 23, kKeyLineRow = 24;

void REDRAW_MAIN_SCREEN(Client& client);
void DRAW_FRAME_LINES(Client& client);
void SHOW_STATUS_BANNER(Client& client);
void SHOW_UPDATING_DATA(Client& client);
void SHOW_CLOCK(Client& client);
// The tick time kept; with display option 0x10 the frame lines drawn again.
void REFRESH_STATUS(Client& client);
void CLEAR_WORK_AREA(Client& client);
void CLEAR_LIST_AREA(Client& client);
void SHOW_EXIT_BOX(Client& client);
void SET_BORDER_COLOUR(Client& client, std::uint8_t colour);
void READ_NOW(Client& client);

struct TimeTextOptions {
  bool suffix = true;     // " AM"/" PM" (or "am"/"pm")
  bool long_form = true;  // the short form writes "am"/"pm"
};
// Hour 0xFF writes "NONE   ".
void FORMAT_TIME_TEXT(Client& client, std::uint8_t hour, std::uint8_t minute, bool morning,
                      TimeTextOptions options = {});
void SHOW_DATE(Client& client, const rt::DosDate& date);

// Keeps the output position and the current attribute for its lifetime.
class OutputKeeper {
 public:
  explicit OutputKeeper(Client& client)
      : client_(client), column_(client.rt.screen.column), row_(client.rt.screen.row),
        attribute_(client.rt.screen.attribute) {}
  ~OutputKeeper() {
    client_.rt.screen.column = column_;
    client_.rt.screen.row = row_;
    client_.rt.screen.attribute = attribute_;
  }
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

 private:
  Client& client_;
  int column_, row_;
  std::uint8_t attribute_;
};

// Moves the output position.
inline void go_to(Client& client, int column, int row) {
  client.rt.screen.column = column;
  client.rt.screen.row = row;
}

}  // namespace mrv::dos::ui
