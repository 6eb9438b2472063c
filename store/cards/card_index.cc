/*
 * Derives a card's key texts and looks up, inserts or deletes such keys in B-tree files. Lookups
 * choose the file by index number, while adding and removing take a path and infer the index kind
 * from how it ends. Each operation opens the tree, does its one job and closes it, so no position
 * is kept between calls. All texts go through key_of, which upper-cases them, so stored and
 * searched keys agree on case.
 */
#include "store/cards/card_index.h"

#include <cctype>

#include "store/cards/card_fields.h"
#include "store/files/data_file_type.h"
#include "store/files/file_layer.h"
#include "store/files/opener.h"
#include "store/index/btree.h"

namespace mrv {
namespace {

IndexKind kind_of(int index) {
  switch (index) {
    case kCardNameIndexNumber: return IndexKind::kCardNameIndex;
    case kCardCompanyIndexNumber: return IndexKind::kCardCompanyIndex;
    case kCardServerIndexNumber: return IndexKind::kServerNameIndex;
    default: return IndexKind::kNameIndex;
  }
}

// A path that ends in neither card index name counts as a department list, so pass only those
// three sorts of file here.
IndexKind kind_of_path(const std::string& path) {
  const std::string p = card_upper(path);
  if (p.ends_with("NAMBOX1.IDX")) return IndexKind::kCardNameIndex;
  if (p.ends_with("NAMBOX2.IDX")) return IndexKind::kCardCompanyIndex;
  return IndexKind::kDepartmentList;
}

IndexKey key_of(std::string_view text, std::uint32_t id) {
  IndexKey key{};
  key.set_text(card_upper(std::string(text)));
  key.record = id;
  return key;
}

}  // namespace

std::string card_name_key(const DirEntry& card) { return card_upper(card_text(card, kCardName)); }

std::string card_company_key(const DirEntry& card) {
  std::string company = card_text(card, kCardCompany);
  while (!company.empty() && static_cast<unsigned char>(company.back()) <= ' ') company.pop_back();
  const std::string name = card_text(card, kCardName);
  const std::string key = company + "!" + name.substr(0, 5);
  return key == "!" ? std::string() : card_upper(key);
}

std::string department_file_name(std::string_view category) {
  static constexpr std::string_view kReplaced = "\"`%'()*,./:;<=>?[]^{|}";
  // The cut comes before the trim, so leading blanks use up width: "  Marketing" becomes "Market".
  std::string name(category.substr(0, 8));
  const auto first = name.find_first_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first, name.find_last_not_of(' ') - first + 1);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Blanks inside the name lie below "!" and turn into underscores as well, so "R&D  x" gives
    // "R&D__x".
    if (u < '!' || u > 127 || kReplaced.find(c) != std::string_view::npos) c = '_';
  }
  return name;
}

std::string card_index_path(Session& session, int index) {
  switch (index) {
    case kCardNameIndexNumber: return BUILD_DATA_PATH(session, kCardIndex1, 0);
    case kCardCompanyIndexNumber: return BUILD_DATA_PATH(session, kCardIndex2, 0);
    case kCardServerIndexNumber: return session.data_directory + "\\sname.idx";
    default: return session.data_directory + "\\cname.idx";
  }
}

std::uint32_t OPEN_CARD_INDEX(Session& session, int index, std::string_view text, bool exact, std::uint32_t id) {
  const std::string path = card_index_path(session, index);
  if (!FILE_EXISTS(path)) return 0;
  BTreeIndex tree;
  if (OPEN_INDEX(session, path, tree, kind_of(index)) != 1) return 0;
  IndexKey key = key_of(text, id);
  std::uint32_t found = 0;
  // A nonzero id overrides `exact` and demands text and record together. The last form accepts
  // whatever key comes next, so its text may differ from the one asked for.
  if (id != 0) found = FIND_EXACT_KEY(key, tree) == 1 ? key.record.get() : 0;
  else if (exact) found = FIND_KEY(key, tree) == 1 ? key.record.get() : 0;
  else found = FIND_KEY_AT_OR_AFTER(key, tree) != -2 ? key.record.get() : 0;
  CLOSE_INDEX(tree);
  return found;
}

bool ADD_CARD_KEY(Session& session, const std::string& path, std::string_view text, std::uint32_t id) {
  // The empty text is refused first, so a card without a key does not bring an index file into
  // being.
  if (text.empty() || !create_index_when_missing(path)) return false;
  BTreeIndex tree;
  if (OPEN_INDEX(session, path, tree, kind_of_path(path)) != 1) return false;
  const bool added = INSERT_KEY(key_of(text, id), tree) == 1;
  CLOSE_INDEX(tree);
  return added;
}

bool REMOVE_CARD_KEY(Session& session, const std::string& path, std::string_view text, std::uint32_t id) {
  if (text.empty() || !FILE_EXISTS(path)) return false;
  BTreeIndex tree;
  if (OPEN_INDEX(session, path, tree, kind_of_path(path)) != 1) return false;
  // The id is part of the key because cards may share a text; without it the wrong card's key
  // could go.
  const bool removed = DELETE_KEY(key_of(text, id), tree) == 1;
  CLOSE_INDEX(tree);
  return removed;
}

}  // namespace mrv
