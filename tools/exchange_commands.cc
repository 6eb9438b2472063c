// mrvtool import and message: one item-message file imported for its addressee
// (a text reply, which begins with the word 128, answers for the guest its tag
// names, as the gateway scan offers it), and a message file shown as JSON (its
// header and each body as the reader takes it, or the reader's fault).
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/dosfs/dosfs.h"
#include "store/dates/day_number.h"
#include "store/exchange/import_incoming.h"
#include "store/exchange/message_reader.h"
#include "store/exchange/rsvp_reply.h"
#include "store/files/file_check.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/tool_session.h"

namespace mrv::tool {
namespace {

// Takes message files from outside the store, either applying one to a data directory or only
// decoding it for display. An import first tries the file as a text reply and hands it to
// import_message_file only when it is not one. The display command works without a data directory
// and builds its output with date_text and body_json. Both put a reader's fault under the key
// fault and show failure in the exit status.
std::string date_text(const DosDate &d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year.get(), d.month, d.day);
  return text;
}

// Guests from all blocks go into one flat list, so the block borders do not show. The minute is
// padded but the hour is not: 9 and 5 give 9:05. The text stops at the first zero byte, or at the
// end of the vector when there is none.
nlohmann::ordered_json body_json(const MessageBody &b) {
  const ItemRecord &r = b.record;
  nlohmann::ordered_json guests = nlohmann::ordered_json::array();
  for (const ReceivedGuestBlock &block : b.guests)
    for (const RemoteGuest &g : block.entries)
      guests.push_back(
          {{"name", text_of_field(g.name)}, {"state", g.state.get()}, {"address", text_of_field(g.address)}});
  return {
      {"owner", r.owner.get()},
      {"date", date_text(r.date)},
      {"last_date", date_text(r.second_date)},
      {"time", std::to_string(r.start_hour) + ":" + (r.start_minute < 10 ? "0" : "") + std::to_string(r.start_minute)},
      {"quarters", r.duration.get()},
      {"flags", r.flags.get()},
      {"flags2", r.flags2.get()},
      {"mark_kind", r.mark_kind.get()},
      {"text", std::string(b.text.begin(), std::find(b.text.begin(), b.text.end(), std::uint8_t{0}))},
      {"originator",
       {{"owner", b.originator.owner.get()},
        {"owner_name", text_of_field(b.originator.owner_name)},
        {"sender_name", text_of_field(b.originator.sender_name)},
        {"gateway", text_of_field(b.originator.gateway_name)},
        {"notice_code", b.originator.notice_code.get()},
        {"body_notice_code", b.originator.body_notice_code.get()},
        {"day_sequence", b.originator.day_sequence}}},
      {"guests", guests}};
}

}  // namespace

int cmd_import(const Args &args) {
  if (args.words.size() != 1) throw UsageError("import needs one FILE");
  ToolSession t(args);
  Session &session = t.session;
  // This comes before the header is loaded and before the message file is touched, so a wrong
  // directory ends the command with nothing imported, moved or deleted.
  if (!dosfs::validate_data_directory(session.data_directory).ok())
    throw std::runtime_error("not a data directory: " + session.data_directory);
  LOAD_SYSTEM_HEADER(session);
  // Without --user, 0 is passed to the import. The text reply branch does not use this number.
  const int user = args.has("user") ? Args::number(args.option("user")) : 0;
  // A file that cannot be read skips the reply step, and import_message_file then decides the
  // outcome.
  if (const auto bytes = read_whole_file(args.words[0])) {
    const RsvpOutcome reply = read_rsvp_reply(session, *bytes, false);
    if (reply.text_reply) {
      nlohmann::ordered_json json{{"reply", true}, {"applied", reply.applied}};
      if (reply.fault) json["fault"] = *reply.fault;
      // Either way the file leaves its place, so a reply is not taken twice. The else branch
      // relies on a fault being set whenever a reply was not applied.
      if (reply.applied) dosfs::remove(args.words[0]);
      else MOVE_TO_BAD_DIR(session, args.words[0], *reply.fault);
      std::cout << json.dump() << std::endl;
      return reply.applied ? 0 : 1;
    }
  }
  const ImportOutcome out = import_message_file(session, user, args.words[0]);
  nlohmann::ordered_json json{{"result", out.result}, {"added", out.added}, {"removed", out.removed}};
  if (out.fault) json["fault"] = *out.fault;
  std::cout << json.dump() << std::endl;
  // Result 1 alone is success; the counts are printed in either case.
  return out.result == 1 ? 0 : 1;
}

int cmd_message(const Args &args) {
  if (args.words.size() != 1) throw UsageError("message needs one FILE");
  const auto bytes = read_whole_file(args.words[0]);
  if (!bytes) {
    std::cerr << "mrvtool: cannot read " << args.words[0] << "\n";
    return 1;
  }
  // Without a data directory, the range that an installation starting in the
  // month of the header's date has.
  ReceivingEnd end;
  end.range.length_code = 2;
  // A file shorter than a header leaves the start date at its default, and read_item_message still
  // runs on the bytes.
  if (bytes->size() >= sizeof(TransferHeader)) {
    TransferHeader h;
    std::memcpy(&h, bytes->data(), sizeof h);
    // The month's first day becomes the start, so a header dated 17 March 1994 gives 1 March 1994.
    // An impossible year or month is not taken over.
    if (h.date.year.get() >= 1980 && h.date.month >= 1 && h.date.month <= 12)
      end.range.start = DosDate{1, h.date.month, h.date.year};
  }
  // The day number is derived from the start date, so it has to follow the choice above.
  end.range.start_day = GET_DAY_NUMBER(end.range.start);
  // With --data, the range worked out from the header is replaced by the installation's own
  // receiving end.
  if (args.has("data")) {
    ToolSession t(args);
    LOAD_SYSTEM_HEADER(t.session);
    end = receiving_end(t.session);
  }
  const MessageRead read = read_item_message(*bytes, end);
  const TransferHeader &h = read.message.header;
  nlohmann::ordered_json json{{"kind", h.kind.get()},
                              {"date", date_text(h.date)},
                              {"last_date", date_text(h.last_date)},
                              {"notice_code", h.notice_code.get()},
                              {"class", h.item_class.get()},
                              {"user_name", text_of_field(h.user_name)},
                              {"time_zone", h.time_zone_hours.get()}};
  nlohmann::ordered_json bodies = nlohmann::ordered_json::array();
  for (const MessageBody &b : read.message.bodies) bodies.push_back(body_json(b));
  json["bodies"] = bodies;
  // What was read of the header and bodies is printed even with a fault, which adds this key and
  // makes the exit status 1.
  if (read.fault) json["fault"] = *read.fault;
  std::cout << json.dump(1) << std::endl;
  return read.fault ? 1 : 0;
}

}  // namespace mrv::tool
