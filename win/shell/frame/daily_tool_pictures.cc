/*
 * Chooses the bitmap of each daily-view tool button and hooks the choice into the view's host. The
 * paint hook asks daily_tool_picture at each painting of a button that is not grey, so the in/out
 * and new-activity buttons follow the state of that moment. Hooks hold the client by reference,
 * and it must outlive them.
 */
#include "win/shell/frame/daily_tool_pictures.h"

#include "store/users/activity_file.h"
#include "store/users/system_activity.h"
#include "win/kit/buttons/bitmap_button.h"
#include "win/shell/helpers/pictures.h"

namespace mrv::shell {
namespace {

// Looks up without inserting: a name not in the map gives the null handle and leaves the map as it
// is.
win::HBITMAP named(Shell& shell, const char* name) {
  auto it = shell.objects.bitmaps.find(name);
  return it == shell.objects.bitmaps.end() ? win::HBITMAP{} : it->second;
}

// A user number below 1 counts as in, and no status is read for it.
bool user_is_in(ClientShell& client) {
  const int user = client.shell.session.client.current_user;
  return user < 1 || (GET_USER_NOTIFY_BITS(client.shell.session, user) & kUserIsIn);
}

}  // namespace

win::HBITMAP daily_tool_picture(ClientShell& client, int id) {
  Shell& shell = client.shell;
  switch (id) {
    case 2800: return named(shell, "DailyBMP");  // the weekly view's
    case 2801: return named(shell, "WeeklyBMP");
    case 2802: return named(shell, "MonthlyBMP");
    case 2803: return named(shell, "NamboxBMP");
    case 2804: return named(shell, "PinkpadBMP");
    case 2805: return named(shell, "ZapchatBMP");
    case 2806: return named(shell, user_is_in(client) ? "InBMP" : "OutBMP");
    case 2807: return named(shell, "UserBMP");
    case 2808: return named(shell, "PrintBMP");
    case 2809: return GET_NEW_ACTIVITY_BITMAP(shell);
    default: return win::HBITMAP{};
  }
}

void fill_daily_tool_pictures(ClientShell& client) {
  views::DailyViewHost& host = client.daily_host;
  host.paint_tool_button = [&client](win::HDC dc, const win::RECT& r, int id, bool pressed, bool grey) {
    // A grey button gets the LightGray bitmap whatever its id.
    kit::PAINT_TOOL_BUTTON(dc, r, 2, pressed, grey ? named(client.shell, "LightGray") : daily_tool_picture(client, id));
  };
  host.new_activity_blink = [&client] { return client.shell.new_activity_animating; };
  host.delete_movie = client.shell.display.delete_movie;
}

}  // namespace mrv::shell
