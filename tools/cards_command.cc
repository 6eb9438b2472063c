// mrvtool cards: the card file. Without a word it lists every card (an entry the card file keyed, or one with
// a card type) with its fields, type, creator and keys; --find TEXT lists the cards the card file's find by
// name ("prefix..text") and its steps show the manager, while their names begin with the prefix. "add" adds a card as the card file does (--user N adds as that user);
// "config" writes NAMBOX.CFG with the card file's labels and a dialling record on COM1 for users 1-N.
#include <nlohmann/json.hpp>

#include <cstring>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/cards/card_edit.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/cards/card_search.h"
#include "store/cards/nambox_config.h"
#include "store/directory/dir_keys.h"
#include "store/directory/dirstr.h"
#include "store/files/file_layer.h"
#include "store/users/user_records.h"
#include "store/users/system_header.h"
#include "tools/mrvtool.h"
#include "tools/oem_text.h"
#include "tools/tool_session.h"

namespace mrv::tool {
namespace {

using Json = nlohmann::ordered_json;

std::string text(const DirEntry& e, CardField f) { return oem_to_utf8(card_text(e, f)); }

// Builds the JSON object that both list and add print. A key appears under "keys" only if the
// index, opened at that text and this id, answers with the same id, so a name the record holds but
// the index does not is left out.
Json card_json(Session& session, std::uint32_t id, const DirEntry& e) {
  Json keys = Json::object();
  const std::string name = card_name_key(e), company = card_company_key(e);
  if (!name.empty() && OPEN_CARD_INDEX(session, kCardNameIndexNumber, name, false, id) == id)
    keys["name"] = oem_to_utf8(name);
  if (!company.empty() && OPEN_CARD_INDEX(session, kCardCompanyIndexNumber, company, false, id) == id)
    keys["company"] = oem_to_utf8(company);
  const char type = static_cast<char>(card_kind(e));
  // A type character below '!' is no type: 0 and a space (32) give an empty string, while 'C' (67)
  // is printed as "C". The listing relies on that empty string to tell plain directory entries
  // from cards.
  return Json{{"id", id},
              {"system_name", oem_to_utf8(std::string(dir_name(e)))},
              {"name", text(e, kCardName)},
              {"company", text(e, kCardCompany)},
              {"title", text(e, kCardTitle)},
              {"voice", text(e, kCardVoice)},
              {"extension", text(e, kCardVoiceExt)},
              {"fax", text(e, kCardFax)},
              {"category", text(e, kCardCategory)},
              {"type", type >= '!' ? std::string(1, type) : std::string()},
              {"creator", text(e, kCardCreator)},
              {"user", e.user.get()},
              {"keys", keys}};
}

// Works in one of two ways: --find walks the cards through the card search, otherwise the whole
// directory is read by id and filtered. Both print one array, which is empty when nothing matches.
int list(const Args& args) {
  ToolSession t(args);
  Session& session = t.session;
  Json out = Json::array();
  if (args.has("find")) {
    CardSearch search;
    search.viewer_name = "NAMBOX";
    search.criteria.name = utf8_to_oem(args.option("find"));
    // The find's first card and the steps after it, while the names still begin with the prefix.
    const std::string find = card_upper(search.criteria.name);
    // Only the part before ".." bounds the walk: "ber..anna" gives "BER". Without ".." find
    // returns npos and substr keeps the whole text.
    const std::string prefix = card_trimmed(find.substr(0, find.find("..")));
    for (bool found = FIND_FIRST_CARD(session, search); found; found = STEP_CARD(session, search, 1)) {
      // rfind with position 0 matches only at the start of the key, so the first name outside the
      // prefix ends the walk. An empty prefix matches every name, and then only a failed step ends
      // it.
      if (card_name_key(search.card).rfind(prefix, 0) != 0) break;
      out.push_back(card_json(session, search.card_id, search.card));
    }
    print_json(out, 2);
    return 0;
  }
  std::uint32_t count = 0;
  {
    // The inner block ends the life of this DirFile before the loop below reads the entries.
    DirFile file(session, 0);
    const std::uint32_t last = LAST_DIR_ENTRY_OFFSET(file.handle());
    // An offset of 0 means there is no last entry, so count stays 0 and the loop, which starts at
    // id 1, does not run.
    count = last ? DIR_ID_FROM_OFFSET(last) : 0;
  }
  for (std::uint32_t id = 1; id <= count; ++id) {
    DirEntry e{};
    if (READ_DIR_ENTRY(session, 0, id, e) == 0 || (e.flags.get() & kDirFree)) continue;
    const Json card = card_json(session, id, e);
    // An entry without a type still counts as a card if an index holds one of its keys; this test
    // drops the rest.
    if (card["type"].get<std::string>().empty() && card["keys"].empty()) continue;
    out.push_back(card);
  }
  print_json(out, 2);
  return 0;
}

int add(const Args& args) {
  ToolSession t(args);
  Session& session = t.session;
  LOAD_SYSTEM_HEADER(session);
  session.client.current_user = args.has("user") ? Args::number(args.option("user")) : 1;
  UserRecord r{};
  READ_USER_NAME(session, session.client.current_user, &r, false);
  // The name read for the chosen user also becomes the viewer name of the search that ADD_CARD is
  // given.
  session.client.logon_name = std::string(field_text(r.name));
  DirEntry card{};
  const std::pair<const char*, CardField> fields[] = {
      {"name", kCardName},         {"company", kCardCompany}, {"title", kCardTitle},     {"voice", kCardVoice},
      {"ext", kCardVoiceExt},      {"fax", kCardFax},         {"home", kCardHome},       {"category", kCardCategory},
      {"salutation", kCardSalutation}, {"email", kCardEmail}, {"address", kCardAddress[0]}, {"city", kCardAddress[1]},
      {"notes", kCardNotes[0]}};
  for (const auto& [option, field] : fields)
    if (args.has(option)) set_card_text(card, field, utf8_to_oem(args.option(option)));
  const std::string type = args.option("type", "C");
  // The length is tested as well because find alone would accept an empty text or "SP", both of
  // which occur within "CSP".
  if (type.size() != 1 || std::string("CSP").find(type) == std::string::npos) throw UsageError("--type is C, S or P");
  card.kind = static_cast<std::uint8_t>(type[0]);
  put_field_text(card.name, utf8_to_oem(args.option("system")).c_str());
  CardSearch search;
  search.viewer_name = session.client.logon_name;
  std::uint32_t id = 0;
  if (ADD_CARD(session, search, card, &id) != CardChange::kDone) throw std::runtime_error("the card was not added");
  // Prints the card held by the search after the add, not the local one filled from the options.
  print_json(card_json(session, id, search.card));
  return 0;
}

// The labels the card file's own set-up writes, and each user's modem on COM1.
int config(const Args& args) {
  ToolSession t(args);
  // The position in this table is the label's number, so an unused label keeps its place as "".
  // There are 25 texts; a larger kCardLabels would leave null pointers for strncpy to read.
  static const char* labels[kCardLabels] = {
      "Name",    "Salutation", "Company", "Title",   "Address", "",          "",       "",      "",
      "Voice",   "FAX",        "Home #",  "Other",   "Category", "Notes",    "",       "",      "",
      "",        "Assistant",  "Spouse",  "Birthday", "Ext",    "Ext",       "Phone"};
  CardLabelBlock block{};
  for (int n = 0; n < kCardLabels; ++n) std::strncpy(reinterpret_cast<char*>(block.labels[n]), labels[n], 12);
  const int users = args.has("users") ? Args::number(args.option("users")) : 0;
  // Records are placed by user number, so there is one more than there are users and record 0
  // stays zero. With 5 users there are 6 records, and user 5's starts 5 records after
  // kDialSettingsAt.
  std::vector<std::uint8_t> bytes(kDialSettingsAt + static_cast<std::size_t>(users + 1) * sizeof(DialSettings), 0);
  std::memcpy(bytes.data(), &block, sizeof block);
  for (int user = 1; user <= users; ++user) {
    DialSettings s{};
    s.filled = 'Y';
    s.port = 0;
    put_field_text(s.prefix, "ATDT");
    put_field_text(s.hang_up, "ATZ");
    std::memcpy(bytes.data() + kDialSettingsAt + static_cast<std::size_t>(user) * sizeof s, &s, sizeof s);
  }
  const std::string path = nambox_config_path(t.session);
  // Keeps the path up to and including its last backslash, which leaves the directory alone.
  MAKE_DIRECTORY_PATH(path.substr(0, path.rfind('\\') + 1));
  // The result is not looked at, so a first run with no old file goes on; an existing file's
  // labels and dialling records are replaced, not merged.
  dosfs::remove(path);
  if (!dosfs::create_whole(path, bytes).ok()) throw std::runtime_error("cannot write " + path);
  print_json(Json{{"config", path}, {"users", users}});
  return 0;
}

}  // namespace

int cmd_cards(const Args& args) {
  if (args.words.empty()) return list(args);
  if (args.words.size() == 1 && args.words[0] == "add") return add(args);
  if (args.words.size() == 1 && args.words[0] == "config") return config(args);
  throw UsageError("expected nothing, add or config");
}

}  // namespace mrv::tool
