/*
 * Runs the fields of an entry as a small state machine: each pass of the loop calls one field
 * editor on the shared client, and the key it returns picks the next step. Appointments and day
 * marks share the date step and part after it. The start_given and end_given marks sit in the
 * session's edit buffer, so they outlast a call and steer the next one.
 */
#include "dos/mrv/entry/entry_steps.h"

#include "dos/mrv/entry/entry_fields.h"
#include "dos/ui/calendar/date_field.h"
#include "dos/ui/calendar/month_calendar.h"
#include "dos/ui/screen/main_screen.h"

namespace mrv::dos::ui {
namespace {

enum class Step { kDate, kStart, kEnd, kAlarm, kRepeat, kEndDate };

// The next full hour after the present time; after 23:00 the end of the day, 24:00.
void propose_start(Client& client, ItemRecord& r) {
  READ_NOW(client);
  // At 14:00 as at 14:20 this gives 15:00; at 23:10 the hour becomes 24, so the start stays on the
  // entry's own date.
  r.start_hour = static_cast<std::uint8_t>(client.run.time_of_day.hours + 1);
  r.start_minute = 0;
}

}  // namespace

int ASK_ENTRY_FIELDS(Client& client) {
  EditBuffer& edit = client.session.edit;
  ItemRecord& r = edit.item.record;
  const bool day_mark = edit.day_mark_kind != 0;
  // Holds the proposal to the first visit of the date field; a walk back to it with Shift-Tab
  // proposes nothing again.
  bool first_pass = !edit.end_given;
  Step step = edit.end_given ? Step::kAlarm : Step::kDate;
  for (;;) {
    switch (step) {
      case Step::kDate: {
        const std::uint16_t key = EDIT_ENTRY_DATE(client);
        if (first_pass && key != 0 && !day_mark && r.date == client_today(client) && !edit.start_given) {
          propose_start(client, r);
          edit.start_given = true;
        }
        first_pass = false;
        if (key == kFieldEsc) return 0;
        step = day_mark ? Step::kEndDate : key == kShiftTabEnds ? Step::kRepeat : Step::kStart;
        break;
      }
      case Step::kStart: {
        const std::uint16_t key = EDIT_START_TIME(client);
        if (key == kFieldEsc) return 0;
        step = key == kShiftTabEnds ? Step::kDate : Step::kEnd;
        break;
      }
      case Step::kEnd: {
        const std::uint16_t key = EDIT_END_TIME(client, r.start_hour >= 12);
        if (key == kFieldEsc) return 0;
        if (key == kShiftTabEnds) {
          step = Step::kStart;
          break;
        }
        // Set only on the way forward; Shift-Tab leaves the mark as it was.
        edit.end_given = true;
        step = Step::kAlarm;
        break;
      }
      case Step::kAlarm: {
        const std::uint16_t key = EDIT_ALARM_LEAD_TIME(client);
        if (key == kFieldEsc) return 0;
        step = key == kShiftTabEnds ? Step::kEnd : Step::kRepeat;
        break;
      }
      case Step::kRepeat: {
        const std::uint16_t key = EDIT_REPEAT_ANSWER(client);
        if (key == kFieldEsc) return 0;
        if (key != kShiftTabEnds) return 1;
        step = Step::kAlarm;
        break;
      }
      case Step::kEndDate: {
        const std::uint16_t key = EDIT_END_DATE(client);
        if (key == kFieldEsc) return 0;
        if (key != kShiftTabEnds) return 1;
        step = Step::kDate;
        break;
      }
    }
  }
}

}  // namespace mrv::dos::ui
