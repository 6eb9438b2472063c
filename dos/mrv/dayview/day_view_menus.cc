// The day view's routines as the menu tables name them: the preview hooks, the leave hooks and the day view as
// an action. The menus know a hook by its address, so the hook recorded as the one run last is given in the
// menus' names here and in the view's own inside the view.
#include <array>
#include <utility>

#include "dos/mrv/dayview/day_view.h"
#include "dos/mrv/dayview/preview.h"
#include "dos/mrv/menus/menu_engine.h"
#include "dos/mrv/menus/menu_loop.h"
#include "dos/mrv/menus/menu_routines.h"

namespace mrv::dos::menus {
namespace {

using HookPair = std::pair<MenuRoutine, ui::HighlightHook>;

const std::array<HookPair, 3>& hook_pairs() {
  static const std::array<HookPair, 3> pairs{{{SHOW_DAY_PREVIEW, ui::SHOW_DAY_PREVIEW},
                                              {PREVIEW_TASKS, ui::PREVIEW_TASKS},
                                              {PREVIEW_ENOTES, ui::PREVIEW_ENOTES}}};
  return pairs;
}

ui::HighlightHook view_name(ui::HighlightHook hook) {
  for (const HookPair& p : hook_pairs())
    if (p.first == hook) return p.second;
  return hook;
}

MenuRoutine menu_name(ui::HighlightHook hook) {
  for (const HookPair& p : hook_pairs())
    if (p.second == hook) return p.first;
  return hook;
}

// A preview hook of the view, with the date keys allowed in the menu while it shows.
void preview(Client& client, void (*hook)(Client&)) {
  client.view.last_hook = view_name(client.view.last_hook);
  hook(client);
  client.view.last_hook = menu_name(client.view.last_hook);
  client.view.menu_flags.date_keys = true;
}

void step_date_in_menus(Client& client, std::uint16_t key) { engine_of(client).calendar.step_date_by_key(client, key); }
void prompt_date_in_menus(Client& client) { engine_of(client).calendar.prompt_for_date(client); }
std::uint16_t day_number_in_menus(Client& client, std::uint16_t key) {
  return engine_of(client).calendar.type_day_number(client, key);
}

// The calendar's keys of the menus serve the day view too, for the time it runs.
class CalendarSeams {
 public:
  explicit CalendarSeams(Client& client) : seams_(client.day_view.pickers), kept_(seams_) {
    const CalendarKeys& calendar = engine_of(client).calendar;
    if (calendar.step_date_by_key != nullptr) seams_.step_date = step_date_in_menus;
    if (calendar.prompt_for_date != nullptr) seams_.prompt_for_date = prompt_date_in_menus;
    if (calendar.type_day_number != nullptr) seams_.type_day_number = day_number_in_menus;
  }
  ~CalendarSeams() {
    seams_.step_date = kept_.step_date;
    seams_.prompt_for_date = kept_.prompt_for_date;
    seams_.type_day_number = kept_.type_day_number;
  }
  CalendarSeams(const CalendarSeams&) = delete;
  CalendarSeams& operator=(const CalendarSeams&) = delete;

 private:
  ui::GuestPickers& seams_;
  ui::GuestPickers kept_;
};

}  // namespace

void SHOW_DAY_PREVIEW(Client& client) { preview(client, ui::SHOW_DAY_PREVIEW); }
void PREVIEW_TASKS(Client& client) { preview(client, ui::PREVIEW_TASKS); }
void PREVIEW_ENOTES(Client& client) { preview(client, ui::PREVIEW_ENOTES); }
void PREVIEW_MULTIDAY(Client& client) { preview(client, ui::PREVIEW_MULTIDAY); }
void PREVIEW_VACATIONS(Client& client) { preview(client, ui::PREVIEW_VACATIONS); }
void PREVIEW_SPECIAL_DAYS(Client& client) { preview(client, ui::PREVIEW_SPECIAL_DAYS); }
void PREVIEW_HOLIDAYS(Client& client) { preview(client, ui::PREVIEW_HOLIDAYS); }
void RESTORE_PREVIEW_KIND(Client& client) { ui::RESTORE_PREVIEW_KIND(client); }
void RESET_EDIT_ITEM(Client& client) { ui::RESET_EDIT_ITEM(client); }
void CLEAR_DAY_MARK_KIND(Client& client) { ui::CLEAR_DAY_MARK_KIND(client); }

void RUN_DAY_VIEW(Client& client) {
  CalendarSeams calendar(client);
  try {
    ui::RUN_DAY_VIEW(client);
  } catch (const ui::AbortToMenu&) {
    ABORT_TO_MENU(client);
  }
  // The entry just stored asked for repeated copies: the REPEAT PERIOD menu opens over the view.
  if (client.day_view.open_repeat_menu) {
    MenuEngine& engine = engine_of(client);
    engine.choice_kind = ChoiceKind::kSubMenu;
    engine.chosen_menu = &kRepeatPeriodMenu;
    client.view.last_hook = nullptr;
    return;
  }
  // New entries are shown from the main menu, and keys typed ahead are played there.
  if (client.day_view.open_new_activity || PEEK_TYPED_AHEAD_KEY(client) != 0)
    client.view.menu_flags.return_to_main = true;
  // The view drew over the work area: the menu's preview is drawn again.
  client.view.last_hook = nullptr;
}

}  // namespace mrv::dos::menus
