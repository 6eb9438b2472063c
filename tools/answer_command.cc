// mrvtool answer: a guest accepts or declines his copy of another user's item, as the lists let him, and the
// copy's answer and the originator's counters are shown as JSON.
#include <nlohmann/json.hpp>

#include <iostream>

#include "store/answers/rsvp_answers.h"
#include "store/answers/status_codes.h"
#include "store/books/book_format.h"
#include "store/books/item_lookup.h"
#include "store/dates/dates.h"
#include "store/users/name_table.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/option_values.h"
#include "tools/tool_session.h"

namespace mrv::tool {

namespace {

std::string required_option(const Args& args, const std::string& name) {
  if (!args.has(name)) throw UsageError("--" + name + " is required");
  return args.option(name);
}

// Call it after LOAD_SYSTEM_HEADER, as cmd_answer does. The range test comes first and keeps an
// out-of-range number away from the lookup.
int user_in_use(Session& session, const std::string& text) {
  const int user = Args::number(text);
  if (user < 1 || user > kLastUserNumber || !IS_NUMBER_IN_USE(session, user))
    throw std::runtime_error("user " + std::to_string(user) + " is not in use");
  return user;
}

// The key letter of the record's status code, as the lists show it.
std::string letter_of(Session& session, ItemRecord& record) {
  // The letter is one byte of the OEM character set; the JSON library refuses to print text that
  // is not valid UTF-8, hence the conversion.
  return oem_to_utf8(std::string(1, GET_GUEST_STATUS_LETTER(session, record)));
}

}  // namespace

int cmd_answer(const Args& args) {
  // The count is tested first, so words[0] is read only when it exists.
  if (args.words.size() != 1 || (args.words[0] != "accept" && args.words[0] != "decline"))
    throw UsageError("answer takes accept or decline");
  const bool accept = args.words[0] == "accept";
  ToolSession t(args);
  Session& session = t.session;
  LOAD_SYSTEM_HEADER(session);
  const int user = user_in_use(session, required_option(args, "user"));
  const int owner = user_in_use(session, required_option(args, "owner"));
  const DosDate date = date_value(required_option(args, "date"));
  if (!IS_VALID_DATE(session.range, date)) throw std::runtime_error("the date lies outside the installed range");
  if (user == owner) throw UsageError("the owner does not answer his own item");
  // The guest is the one acting until the answer is stored; the owner takes his place as current
  // user further down.
  session.client.current_user = user;
  session.client.logon_user = user;
  session.client.item_kind = kAppointments;
  session.client.selected_date = date;

  // Only owner, date and description offset are filled in, the rest stays zero. The same identity
  // finds both the guest's copy and the owner's original, each in its own book.
  ItemRecord identity{};
  identity.owner = static_cast<std::uint16_t>(owner);
  identity.date = date;
  identity.description_offset = static_cast<std::uint32_t>(Args::number(required_option(args, "offset")));
  FoundItem copy = FIND_ITEM_IN_BOOK(session, user, identity);
  // A missing copy is reported as JSON with exit code 1, before either book has been given an
  // answer.
  if (!copy.found) {
    print_json(nlohmann::ordered_json{{"refused", "no copy"}});
    return 1;
  }
  if (accept) ACCEPT_ITEM(session, copy.record);
  else DECLINE_COPY(session, copy.record);

  // The copy is looked up again, so the flags shown are those the book holds after the answer, not
  // those of the record passed to the call.
  FoundItem answered = FIND_ITEM_IN_BOOK(session, user, identity);
  nlohmann::ordered_json out{{"user", user}, {"owner", owner}, {"offset", identity.description_offset.get()}};
  out["copy"] = {{"accepted", (answered.record.flags & kItemAccepted) != 0},
                 {"declined", (answered.record.flags & kItemDeclined) != 0},
                 {"status", letter_of(session, answered.record)}};
  // The original is looked up, and its status letter chosen, with the owner as current user;
  // logon_user remains the guest.
  session.client.current_user = owner;
  FoundItem original = FIND_ITEM_IN_BOOK(session, owner, identity);
  // Without an original the "originator" key is left out and the command still returns 0, since
  // the copy was found and answered.
  if (original.found) {
    out["originator"] = {{"accepted", original.record.accepted_or_note_length.get()},
                         {"declined", original.record.declined_people()},
                         {"resources_declined", original.record.declined_resources()},
                         {"status", letter_of(session, original.record)}};
  }
  print_json(out);
  return 0;
}

}  // namespace mrv::tool
