// mrvtool additem: one item into one user's own book, as the client adds an item without guests (or as an
// import leaves it, waiting for the user's decision), and the identity it was given (owner, date and description
// offset).
#include <nlohmann/json.hpp>

#include <iostream>

#include "store/books/book_writer.h"
#include "store/items/add_item.h"
#include "store/dates/dates.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/option_values.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {


// The options read through this are all taken before ADD_ITEM_TO_BOOK is called, so a missing one
// ends the command with nothing added.
std::string required(const Args& args, const std::string& name) {
  if (!args.has(name)) throw UsageError("--" + name + " is required");
  return args.option(name);
}

}  // namespace

int cmd_additem(const Args& args) {
  if (!args.words.empty()) throw UsageError("additem takes options only");
  ToolSession t(args);
  Session& session = t.session;
  const int user = Args::number(required(args, "user"));
  const int kind = item_kind_value(required(args, "kind"));
  const DosDate date = date_value(required(args, "date"));
  const std::string text = utf8_to_oem(required(args, "text"));
  const bool appointment = kind == kAppointments;
  if (appointment && (!args.has("time") || !args.has("quarters")))
    throw UsageError("an appointment needs --time and --quarters");
  // An HourMinute holds the hour in its high byte and the minute in its low byte: 12:30 is 0x0C1E,
  // split below into 12 and 30. Kinds other than appointments may leave the time out and then get
  // 0 for both.
  const HourMinute start = args.has("time") ? time_value(args.option("time")) : 0;
  const int quarters = args.has("quarters") ? Args::number(args.option("quarters")) : 0;

  LOAD_SYSTEM_HEADER(session);
  // The bounds are tested first, so a number outside 1 to kLastUserNumber never reaches the name
  // table lookup.
  if (user < 1 || user > kLastUserNumber || !IS_NUMBER_IN_USE(session, user))
    throw std::runtime_error("user " + std::to_string(user) + " is not in use");
  if (!IS_VALID_DATE(session.range, date)) throw std::runtime_error("the date lies outside the installed range");
  // The owner is both the current and the logged-on user, so the item is added as his own entry.
  session.client.current_user = user;
  session.client.logon_user = user;
  session.client.item_kind = kind;
  session.client.selected_date = date;

  NewItem item;
  item.owner = user;
  item.date = item.second_date = item.first_date = date;
  item.start_hour = static_cast<std::uint8_t>(start >> 8);
  item.start_minute = static_cast<std::uint8_t>(start & 0xFF);
  item.duration = quarters;
  // The length counts OEM bytes, not the UTF-8 bytes of the command line, which can be more.
  item.description = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  if (args.has("imported")) item.flags2 = kItem2OriginatorOnly;  // waiting for the user to keep or discard it
  AddOptions options;
  options.insert_in_list = false;
  const AddResult added = ADD_ITEM_TO_BOOK(session, item, options);
  // The range of the duration is not checked above: --quarters 0 counts as given and gets as far
  // as this call.
  if (added.status == AddStatus::kBadDuration)
    throw UsageError("--quarters must be 1 to 96 for an appointment");
  if (added.status == AddStatus::kDayFull) throw std::runtime_error("the day is full: 47 items");
  // Owner, date and description_offset are what mrvtool answer takes as --owner, --date and
  // --offset to find the item again.
  nlohmann::ordered_json out{{"owner", user},
                             {"date", iso_date_text(date)},
                             {"description_offset", added.description_offset},
                             {"day_sequence", added.record.day_sequence}};
  print_json(out);
  return 0;
}

}  // namespace mrv::tool
