// mrvtool phone: a user's phone messages decoded from his e-note book, oldest day first: the item's date and
// serial, the summary as the lists show it, the flags by name, the people, the caller and the message.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "store/books/book_file.h"
#include "store/books/day_index.h"
#include "store/dates/dates.h"
#include "store/dates/dos_clock.h"
#include "store/directory/dir_lookup.h"
#include "store/users/user_records.h"
#include "store/phone/phone_messages.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {
namespace {

using Json = nlohmann::ordered_json;

// Taking the field by reference to an array keeps its size N in the type, so one template serves
// fields of every length.
template <std::size_t N>
std::string text(const std::uint8_t (&field)[N]) {
  return oem_to_utf8(field_text(field));
}

// The hour is in the high byte and the minute in the low one: 0x0E05 prints as "14:05".
std::string time_text(std::uint16_t hm) {
  char b[8];
  std::snprintf(b, sizeof b, "%02u:%02u", static_cast<unsigned>(hm >> 8), static_cast<unsigned>(hm & 0xFF));
  return b;
}

// The names come out in the order of this table, and a bit that has no entry in it is left out.
Json flags_json(std::uint16_t flags) {
  static const std::pair<std::uint16_t, const char*> names[] = {
      {kPhoneCalled, "called"},           {kPhonePleaseCall, "please call"}, {kPhoneReturnedCall, "returned call"},
      {kPhoneWillCallBack, "will call back"}, {kPhoneWantsToSee, "wants to see you"}, {kPhoneStoppedBy, "stopped by"},
      {kPhoneUrgent, "urgent"},           {kPhoneDone, "done"}};
  Json out = Json::array();
  for (const auto& [bit, name] : names)
    if (flags & bit) out.push_back(name);
  return out;
}

// Builds the report of one message from the two records that hold it: the date, serial and
// description offset come from the book's item, the rest from the phone message.
Json message_json(const ItemRecord& item, const PhoneMessage& m) {
  // Empty lines are dropped here and in the notes, so a position in the array need not be the
  // line's position in the message.
  Json lines = Json::array();
  for (const auto& line : m.lines)
    if (line[0]) lines.push_back(text(line));
  Json notes = Json::array();
  for (const auto& line : m.notes)
    if (line[0]) notes.push_back(text(line));
  // The first character of the summary is the marker, reported separately above the text. The
  // minimum with the length keeps substr from throwing on an empty summary, where a start of 1
  // would lie past the end.
  std::string summary = text(m.summary).substr(std::min<std::size_t>(1, field_text(m.summary).size()));
  // Decides the "completed" field as well: unless the done flag is set, that is an empty text and
  // the completion date and time are not shown.
  const bool done = m.flags.get() & kPhoneDone;
  return Json{{"date", iso_date_text(item.date)},
              {"serial", item.serial.get()},
              {"description_offset", item.description_offset.get()},
              {"marker", m.summary[0]},
              {"summary", summary},
              {"forwarded", is_forwarded(m)},
              {"flags", flags_json(m.flags.get())},
              {"done", done},
              {"received", iso_date_text(m.received_date) + " " + time_text(m.received_time.get())},
              {"completed", done ? iso_date_text(m.completed_date) + " " + time_text(m.completed_time.get()) : ""},
              {"taken_by", text(m.taker)},
              {"for_user", text(m.for_user)},
              {"addressee", m.addressee.get()},
              {"addressee_id", m.addressee_id.get()},
              {"card_id", m.card_id.get()},
              {"from", text(m.caller)},
              {"company", text(m.company)},
              {"phone", text(m.phone)},
              {"ext", text(m.extension)},
              {"message", lines},
              {"notes", notes},
              {"saved_from_view", m.saved_from_view}};
}

}  // namespace

// phone send: a message taken by --from for --to as the phone-message pad sends it.
int send(const Args& args) {
  ToolSession t(args);
  Session& session = t.session;
  LOAD_SYSTEM_HEADER(session);
  // The fallback "0" lets a missing option fail the same test as a zero or negative number.
  const int from = Args::number(args.option("from", "0")), to = Args::number(args.option("to", "0"));
  if (from <= 0 || to <= 0) throw UsageError("phone send needs --from N and --to N");
  session.client.current_user = from;
  // The name is copied into a string because the record it is read from ends with the call.
  const auto name_of = [&](int user) {
    UserRecord r{};
    READ_USER_NAME(session, user, &r, false);
    return std::string(field_text(r.name));
  };
  // Everything starts at zero, so fields that are not set below, such as the notes and the
  // completion date, stay empty.
  PhoneMessage m{};
  put_field_text(m.taker, name_of(from).c_str());
  put_field_text(m.for_user, name_of(to).c_str());
  m.addressee = static_cast<std::uint16_t>(to);
  m.addressee_id = GET_USER_DIR_ID(session, to);
  DosDateTime now{};
  // Date and time are taken from one reading of the clock, so they can't fall on different sides
  // of midnight.
  GET_TIMESTAMP(session.clock, now);
  m.received_date = now.date;
  m.received_time = make_hour_minute(now.time.hour, now.time.minute);
  // Each message sent from here carries the called flag. The other two depend only on their option
  // being present; the value that parse demands after it is not looked at, so "--urgent 0" sets
  // the flag too.
  std::uint16_t flags = kPhoneCalled;
  if (args.has("please-call")) flags |= kPhonePleaseCall;
  if (args.has("urgent")) flags |= kPhoneUrgent;
  m.flags = flags;
  // The cut comes after the conversion, where a character is one byte. Cutting the UTF-8 text
  // instead could split a character and would count accented letters twice.
  put_field_text(m.caller, utf8_to_oem(args.option("caller")).substr(0, 32).c_str());
  put_field_text(m.company, utf8_to_oem(args.option("company")).substr(0, 32).c_str());
  put_field_text(m.phone, utf8_to_oem(args.option("phone")).substr(0, 21).c_str());
  put_field_text(m.extension, utf8_to_oem(args.option("ext")).substr(0, 4).c_str());
  // Only the first message line is filled, so a text beyond 32 characters is cut off and does not
  // continue on the next line.
  put_field_text(m.lines[0], utf8_to_oem(args.option("text")).substr(0, 32).c_str());
  // Called once the fields are filled in and before the message is sent, so that the summary goes
  // out with it.
  BUILD_PHONE_SUMMARY(m, false);
  const PhoneSendResult sent = SEND_PHONE_MESSAGE(session, m);
  if (sent.status != PhoneSendStatus::kSent) throw std::runtime_error("the message was not sent");
  // The offset is the same field that the listing shows as "description_offset", so the new
  // message can be found there.
  print_json(Json{{"to", to}, {"offset", sent.record.description_offset.get()}});
  return 0;
}

int cmd_phone(const Args& args) {
  // The single word "send" selects sending; any other single word is read as a user number.
  if (args.words.size() == 1 && args.words[0] == "send") return send(args);
  if (args.words.size() != 1) throw UsageError("expected USER");
  ToolSession t(args);
  const int user = Args::number(args.words[0]);
  t.session.client.item_kind = kENotes;
  Json out = Json::array();
  // A user without an e-note book is no error: the book then tests false, and the report is an
  // empty array with exit code 0.
  BookFile book(t.session, user, kENotes, OpenOptions{.may_be_missing = true});
  if (book)
    for (int day = 0; day <= kLastDayEntry; ++day) {
      const std::uint16_t first = book.day_block(day);
      // Days without a block are passed over; the walk follows the day entries upwards.
      if (first == kNoBlock) continue;
      const auto run = book.read_run(first);
      // A day whose run can't be read is skipped, and the days after it are still listed.
      if (!run) continue;
      for (std::uint32_t at : run->slot_offsets()) {
        // The reference points into the run, so it is used only inside this loop, while the run
        // exists.
        const ItemRecord& item = run->slot_at(at).record;
        if (item.is_deleted() || !is_phone_message_item(item)) continue;
        // An item whose phone message can't be read is left out of the report, and the walk goes
        // on.
        if (const auto m = READ_PHONE_MESSAGE(t.session, item)) out.push_back(message_json(item, *m));
      }
    }
  print_json(out, 2);
  return 0;
}

}  // namespace mrv::tool
