/*
 * Checks the card indexes against one in-memory copy of the directory file and collects what
 * disagrees as lines of text. It works in both directions: first from each key to its entry, for
 * the name index, the company index and the department lists, then from each card back to its
 * keys. The second pass uses the key sets gathered by the first, so it has to run last.
 */
#include "store/cards/card_check.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "platform/dosfs/dosfs.h"
#include "store/cards/card_fields.h"
#include "store/cards/card_index.h"
#include "store/directory/dir_keys.h"
#include "store/files/data_file_type.h"
#include "store/files/opener.h"
#include "store/index/btree.h"

namespace mrv {
namespace {

// Limits the faults kept, not the checking: the passes run on to the end and further faults are
// dropped.
constexpr std::size_t kMostFaults = 20;

using KeySet = std::set<std::pair<std::string, std::uint32_t>>;

// Every key of the file, none when it is missing.
std::vector<IndexKey> keys_of(Session& session, const std::string& path, IndexKind kind) {
  std::vector<IndexKey> keys;
  if (!FILE_EXISTS(path)) return keys;
  BTreeIndex tree;
  if (OPEN_INDEX(session, path, tree, kind) != 1) return keys;
  // The walk starts from the first key, and the loop ends at the first result other than 1.
  REWIND_INDEX(tree);
  IndexKey key{};
  while (GET_NEXT_KEY(key, tree) == 1) keys.push_back(key);
  CLOSE_INDEX(tree);
  return keys;
}

class CardCheck {
 public:
  explicit CardCheck(CheckSession& check) : check_(check) {}

  Faults run() {
    Session& session = check_.session;
    auto bytes = read_whole_file(BUILD_DATA_PATH(session, kDirectoryFile, 0));
    // A directory file that is missing or shorter than its header area has no entries to compare
    // with, so the result is an empty list.
    if (!bytes || bytes->size() < kFirstDirEntryOffset) return faults_;
    bytes_ = std::move(*bytes);
    // Whole entries only: the division drops an incomplete one at the end of the file.
    count_ = static_cast<std::uint32_t>((bytes_.size() - kFirstDirEntryOffset) / kDirEntrySize);
    const KeySet names = check_file("NAMBOX1.IDX", card_index_path(session, kCardNameIndexNumber),
                                    IndexKind::kCardNameIndex, [](const DirEntry& e, std::string_view text) {
                                      // The adder keys a new entry's system name here.
                                      return text == card_name_key(e) || text == card_upper(std::string(dir_name(e)));
                                    });
    const KeySet companies = check_file("NAMBOX2.IDX", card_index_path(session, kCardCompanyIndexNumber),
                                        IndexKind::kCardCompanyIndex, [](const DirEntry& e, std::string_view text) {
                                          return text == card_company_key(e);
                                        });
    check_departments();
    check_cards_keyed(names, companies);
    return faults_;
  }

 private:
  void fault(const std::string& file, const std::string& text) {
    if (faults_.size() < kMostFaults) faults_.push_back(file + ": " + text);
  }
  // Ids count from 1, and the range test must come before the copy because a damaged key can name
  // any number. For a free entry e is filled although the result is false.
  bool live(std::uint32_t id, DirEntry& e) const {
    if (id < 1 || id > count_) return false;
    std::memcpy(&e, bytes_.data() + GET_DIR_ENTRY_OFFSET(id), sizeof e);
    return !(e.flags.get() & kDirFree);
  }

  // Returns every pair of text and id in the index, faulty ones included, for the search in the
  // other direction. The fits test runs only on an entry in use, since e is still cleared when the
  // id is out of range.
  template <typename Fits>
  KeySet check_file(const std::string& name, const std::string& path, IndexKind kind, Fits fits) {
    KeySet found;
    for (const IndexKey& key : keys_of(check_.session, path, kind)) {
      const std::string text(key.key_text());
      const std::uint32_t id = key.record.get();
      found.insert({text, id});
      DirEntry e{};
      if (!live(id, e)) fault(name, "key \"" + text + "\" names entry " + std::to_string(id) + ", which is not in use");
      else if (!fits(e, text))
        fault(name, "key \"" + text + "\" of entry " + std::to_string(id) + " is not that card's key text");
    }
    return found;
  }

  void check_departments() {
    const std::string folder = BUILD_DATA_PATH(check_.session, kGroupDirectory, 0);
    dosfs::FindData found;
    for (auto r = dosfs::find_first(folder + "*.*", 0, found); r.ok(); r = dosfs::find_next(found)) {
      const std::string file = found.name;
      // Department lists have no extension; a name with a dot is some other file or a folder link.
      if (file.find('.') != std::string::npos) continue;
      check_file("deptmnts\\" + file, folder + file, IndexKind::kDepartmentList,
                 [](const DirEntry& e, std::string_view text) { return text == dir_name(e); });
    }
  }

  // A card is an entry the card file keyed into NAMBOX2.IDX: it has both its keys. (The directory's adder keys
  // other entries into NAMBOX1.IDX alone, and the directory holds personal cards of its own.)
  void check_cards_keyed(const KeySet& names, const KeySet& companies) {
    // Being in the company index under any text makes an entry count as a card, so a card whose
    // company key has the wrong text is still examined.
    std::set<std::uint32_t> keyed;
    for (const auto& [text, id] : companies) keyed.insert(id);
    for (std::uint32_t id = 1; id <= count_; ++id) {
      DirEntry e{};
      if (!live(id, e)) continue;
      const std::string name = card_name_key(e), company = card_company_key(e);
      if (!keyed.count(id)) continue;
      // Text and id are looked up together: the same text keyed for another card does not satisfy
      // this one.
      if (!name.empty() && !names.count({name, id}))
        fault("NAMBOX1.IDX", "card " + std::to_string(id) + " (\"" + name + "\") has no name key");
      if (!company.empty() && !companies.count({company, id}))
        fault("NAMBOX2.IDX", "card " + std::to_string(id) + " has no key \"" + company + "\"");
    }
  }

  CheckSession& check_;
  std::vector<std::uint8_t> bytes_;
  std::uint32_t count_ = 0;
  Faults faults_;
};

}  // namespace

Faults check_card_indexes(const std::string& data_directory) {
  // CardCheck keeps a reference to this session, so the session has to outlive it.
  CheckSession check(data_directory);
  return CardCheck(check).run();
}

}  // namespace mrv
