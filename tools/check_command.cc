// mrvtool check: every invariant checker over the files of a data directory (a new checker is one line of
// kCheckers), and the check across books, whose findings are warnings.
#include <nlohmann/json.hpp>

#include <iostream>

#include "platform/dosfs/dosfs.h"
#include "store/users/activity_check.h"
#include "store/schedule/avail_check.h"
#include "store/books/book_check.h"
#include "store/cards/card_check.h"
#include "store/index/btree_check.h"
#include "store/files/data_file_type.h"
#include "store/directory/dir_check.h"
#include "store/files/file_check.h"
#include "store/books/heap_check.h"
#include "store/dates/dates.h"
#include "store/items/copies_check.h"
#include "store/users/namestr_check.h"
#include "store/files/opener.h"
#include "tools/mrvtool.h"
#include "tools/tool_session.h"
#include "tools/oem_text.h"

namespace mrv::tool {

namespace {

// A file of a user that is there: the checkers of one user's files report a missing one, check only names files
// that a data directory holds.
bool present(Session& session, int type, int user) {
  auto opened = dosfs::open(BUILD_DATA_PATH(session, type, user), 0x40);
  if (!opened.ok()) return false;
  dosfs::close(opened.value);
  return true;
}

// Every user in use has his three books: without one his clients end on "Cannot access file" and every save
// that invites him fails part-way.
Faults check_books(const std::string& data_directory) {
  CheckSession check(data_directory);
  Faults faults;
  const std::pair<int, int> books[] = {{kAppointmentBook, 1}, {kTaskBook, 4}, {kENoteBook, 5}};
  for (int n : users_in_use(check))
    for (const auto& [type, kind] : books) {
      const std::string path = BUILD_DATA_PATH(check.session, type, n);
      const auto found = dosfs::host_path(path);
      if (found.error == dosfs::kAccessDenied)
        faults.push_back(path + ": refused (a link, which is never followed)");
      else if (!found.ok())
        faults.push_back(path + ": missing, though user " + std::to_string(n) + " is in use");
      else
        for (auto& fault : check_book_file(check.session, n, kind)) faults.push_back(std::move(fault));
    }
  return faults;
}

Faults check_text_heaps(const std::string& data_directory) {
  CheckSession check(data_directory);
  Faults faults;
  for (int n : users_in_use(check))
    if (present(check.session, kTextHeap, n))
      for (auto& fault : check_text_heap(check.session, n)) faults.push_back(std::move(fault));
  return faults;
}

// Every index file of the installation: the name indexes, the card indexes, group lists (those of users 1000 on
// lie in their own data tree), department lists and the availability indexes. Every kind of index allows equal
// texts.
Faults check_index_files(const std::string& data_directory) {
  CheckSession check(data_directory);
  auto folder = [&](int type, int user) { return BUILD_DATA_PATH(check.session, type, user); };
  const std::pair<std::string, const char*> places[] = {
      {data_directory + "\\", "*.IDX"},          {folder(kGroupDirectory, 1), "*.*"},
      {folder(kGroupDirectory, 1000), "*.*"},      {folder(kGroupDirectory, 1009), "*.*"},
      {folder(kGroupDirectory, 0), "*.*"},         {data_directory + "\\avail\\", "*.IDX"}};
  Faults faults;
  for (const auto& [directory, pattern] : places) {
    dosfs::FindData found;
    for (auto r = dosfs::find_first(directory + pattern, 0, found); r.ok(); r = dosfs::find_next(found)) {
      const std::string path = directory + found.name;
      if (auto problem = check_index_file(path, true)) faults.push_back(path + ": " + *problem);
    }
  }
  return faults;
}

Faults check_avail(const std::string& data_directory) {
  CheckSession check(data_directory);
  return check_avail_log(check.session);
}

struct Checker {
  const char* name;
  Faults (*run)(const std::string& data_directory);
};

const Checker kCheckers[] = {
    {"namestr.dat", check_namestr_file},
    {"dirstr.dat", check_directory_file},
    {"activity files", check_activity_files},
    {"books", check_books},
    {"text heaps", check_text_heaps},
    {"index files", check_index_files},
    {"card indexes", check_card_indexes},
    {"AVupdt.DAT", check_avail},
};

}  // namespace

// The check across books: items whose guests lack their copies, as warnings.
nlohmann::ordered_json missing_copies(const std::string& data_directory) {
  CheckSession check(data_directory);
  const std::vector<int> users = users_in_use(check);
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  for (const MissingCopies& m : find_missing_copies(check.session, users))
    warnings.push_back({{"warning", "guests without their copies"},
                        {"owner", m.owner},
                        {"kind", m.item_kind},
                        {"date", iso_date_text(m.date)},
                        {"offset", m.description_offset},
                        {"guests_missing", m.guests}});
  return warnings;
}

int cmd_check(const Args& args) {
  if (!args.words.empty()) throw UsageError("check takes no words");
  const std::string directory = args.data();
  need_data_directory(directory);
  nlohmann::ordered_json out;
  nlohmann::ordered_json faults = nlohmann::ordered_json::array();
  nlohmann::ordered_json checked = nlohmann::ordered_json::array();
  for (const Checker& checker : kCheckers) {
    checked.push_back(checker.name);
    for (const std::string& fault : checker.run(directory)) faults.push_back(report_text(fault));
  }
  out["ok"] = faults.empty();
  out["checked"] = checked;
  out["faults"] = faults;
  out["warnings"] = missing_copies(directory);
  print_json(out);
  if (faults.empty()) return 0;
  std::cerr << "mrvtool check: " << faults.front().get<std::string>() << "\n";
  return 1;
}

}  // namespace mrv::tool
