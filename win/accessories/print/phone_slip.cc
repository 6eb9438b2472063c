/*
 * Prints one decoded phone message as three columns: labelled fields from x 200, the six message
 * lines at 2200 and the check boxes at 3712. Each text gets its own absolute move, so a skipped
 * row leaves a gap and shifts nothing. The selected font holds until the next selection, so each
 * group of texts comes after its font call.
 */
#include "win/accessories/print/phone_slip.h"

#include <array>
#include <string>

#include "platform/common/le.h"
#include "platform/win/win16.h"
#include "store/phone/phone_message.h"
#include "win/accessories/print/print_drawing.h"
#include "win/accessories/print/print_texts.h"

namespace mrv::accessories {
namespace {

template <std::size_t N>
std::string ansi_field(const std::uint8_t (&field)[N]) {
  // The conversion runs in place with an explicit length, so it needs no terminating zero; each
  // character stays one byte.
  std::string text(field_text(field));
  win::OemToAnsiBuff(text.data(), text.data(), static_cast<win::UINT>(text.size()));
  return text;
}

void at(PrintJob& job, int x, int y, const std::string& text) {
  PRINT_MOVE_TO(job, x, y);
  PRINT_TEXT(job, text);
}

}  // namespace

void PRINT_CHECK_LINE(PrintJob& job, std::string_view label, bool checked, int x, int line) {
  const int y = line * kPrintLineHeight;
  // The brush and rectangle calls below go straight to the device, so they need this test here;
  // PRINT_TEXT makes its own for the label.
  if (job.active && job.state != kNoJob && job.printer_dc) {
    if (checked) {
      win::SelectObject(job.printer_dc, job.black_brush);
      win::Rectangle(job.printer_dc, job.SCALE_PRINT_X(x), job.SCALE_PRINT_Y(y - 80), job.SCALE_PRINT_X(x + 72),
                     job.SCALE_PRINT_Y(y));
      win::SelectObject(job.printer_dc, job.fill_brush);
    } else {
      PRINT_BOX_FRAME(job, x, y - 80, x + 72, y);
    }
  }
  at(job, x + 140, y, std::string(label));
}

void PRINT_PHONE_SLIP(PrintJob& job, std::span<const std::uint8_t> stored, int line) {
  const PhoneMessage m = phone_message_from(stored);
  const int y = line * kPrintLineHeight, x = 200;
  SELECT_PRINT_SMALL_FONT(job);
  at(job, x, y, "Date/Time:" + padded_date(job, m.received_date) + "-" + time_text(job, m.received_time));
  at(job, x, y + 120, "Name:     " + ansi_field(m.caller));
  at(job, x, y + 240, "Company:  " + ansi_field(m.company));
  at(job, x, y + 360, "Phone:    " + ansi_field(m.phone) + "  Ext:" + ansi_field(m.extension));
  at(job, x, y + 480, "Operator: " + ansi_field(m.taker));
  if (m.flags & kPhoneDone)
    at(job, x, y + 600, "Completed:" + padded_date(job, m.completed_date) + "-" + time_text(job, m.completed_time));
  at(job, x, y + 720, "Notes:    " + ansi_field(m.notes[0]));
  at(job, 632, y + 840, ansi_field(m.notes[1]));
  SELECT_PRINT_BODY_FONT(job);
  for (int k = 0; k < 6; ++k) at(job, 2200, y + 120 * k, ansi_field(m.lines[k]));
  const std::array<std::pair<const char*, std::uint16_t>, 7> checks{{
      {"Telephoned", kPhoneCalled},     {"Please Call", kPhonePleaseCall}, {"Returned Call", kPhoneReturnedCall},
      {"Will Call Back", kPhoneWillCallBack}, {"Wants to See You", kPhoneWantsToSee},
      {"Stopped By", kPhoneStoppedBy},  {"URGENT", kPhoneUrgent},
  }};
  SELECT_PRINT_SMALL_FONT(job);
  // PRINT_CHECK_LINE multiplies by the line height itself, so it gets a line number here, not y.
  for (int k = 0; k < 7; ++k)
    PRINT_CHECK_LINE(job, checks[static_cast<std::size_t>(k)].first, m.flags & checks[static_cast<std::size_t>(k)].second,
                     3712, line + k);
}

}  // namespace mrv::accessories
