// Every text number the code uses has a text, in the engine's table and in the windowed programs' string table
// (both made from store/base/texts.txt). The sources are read as they stand: the calls that take a text number with
// a number written out, and the named text numbers (constants whose name holds "Text").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "store/base/texts.h"
#include "win/kit/kit_resources.h"

namespace mrv::kit {
namespace {

namespace fs = std::filesystem;

// Numbers the system uses but gives no text for: they stay empty.
const std::set<int> kEmptyOnPurpose = {291};

// The places that use each number, for the message when one lacks its text.
std::map<int, std::set<std::string>> numbers_in_sources() {
  const std::regex calls[] = {
      std::regex(R"(text_by_number\(\s*(\d+)\s*\))"),
      std::regex(R"(LOAD_TEXT(?:_FAR)?\(\s*\w+\s*,\s*(\d+)\s*\))"),
      std::regex(R"(SHOW_TEXT_MESSAGE\(\s*\w+\s*,\s*(\d+)\s*(?:,\s*(\d+)\s*)?\))"),
      std::regex(R"(JOIN_TEXT_AND_STRING\(\s*\w+\s*,\s*(\d+)\s*,)"),
      std::regex(R"(APPEND_STRING_RESOURCE\([^;]*?,\s*(\d+)\s*\))"),
      std::regex(R"(LoadString\([^,;]+,\s*(\d+)\s*,)"),
  };
  const std::regex declaration(R"(constexpr\s+int\s+([^;]*);)");
  const std::regex named(R"((\w*Text\w*)(?:\[\])?\s*=\s*(\{[^}]*\}|\d+))");
  const std::regex number(R"(\b(\d+)\b)");
  std::map<int, std::set<std::string>> found;
  for (const char* dir : {"store", "win", "monitor", "dos"}) {
    fs::path root = fs::path(MRV_SOURCE_DIR) / dir;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      std::string name = entry.path().filename().string();
      bool source = name.ends_with(".cc") || name.ends_with(".h");
      if (!entry.is_regular_file() || !source || name.ends_with("_test.cc") || name.ends_with("_fixture.h")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      std::string s = text.str();
      std::string where = fs::relative(entry.path(), MRV_SOURCE_DIR).string();
      for (const std::regex& call : calls)
        for (std::sregex_iterator m(s.begin(), s.end(), call), end; m != end; ++m)
          for (std::size_t g = 1; g < m->size(); ++g)
            if ((*m)[g].matched) found[std::stoi((*m)[g])].insert(where);
      for (std::sregex_iterator d(s.begin(), s.end(), declaration), end; d != end; ++d) {
        std::string declared = (*d)[1];
        for (std::sregex_iterator m(declared.begin(), declared.end(), named); m != end; ++m) {
          std::string value = (*m)[2];
          for (std::sregex_iterator n(value.begin(), value.end(), number); n != end; ++n)
            found[std::stoi((*n)[1])].insert(where);
        }
      }
    }
  }
  return found;
}

TEST(TextNumbers, EveryNumberTheCodeUsesHasItsText) {
  win::HeadlessDesktop desk;
  win::HINSTANCE program = win::add_program_module("MRVW3", {&kit::kit_resources()});
  auto found = numbers_in_sources();
  ASSERT_GT(found.size(), 40u);  // the scan reads the sources
  for (const auto& [n, places] : found) {
    std::string used_in;
    for (const std::string& p : places) used_in += " " + p;
    if (kEmptyOnPurpose.count(n)) {
      EXPECT_TRUE(text_by_number(n).empty()) << n << " now has a text; take it off the list";
      continue;
    }
    EXPECT_FALSE(text_by_number(n).empty()) << "text " << n << " has no entry; used in" << used_in;
    char buffer[256];
    EXPECT_GT(win::LoadString(program, static_cast<win::UINT>(n), buffer, sizeof buffer), 0)
        << "text " << n << " is missing from the string table";
  }
}

TEST(TextNumbers, TheStringTableHoldsTheEnginesTexts) {
  win::HeadlessDesktop desk;
  win::HINSTANCE program = win::add_program_module("MRVW3", {&kit::kit_resources()});
  for (int n : text_numbers()) {
    std::string_view text = text_by_number(n);
    char buffer[256];
    int length = win::LoadString(program, static_cast<win::UINT>(n), buffer, sizeof buffer);
    EXPECT_EQ(std::string_view(buffer, static_cast<std::size_t>(length)), text) << "text " << n;
  }
}

}  // namespace
}  // namespace mrv::kit
