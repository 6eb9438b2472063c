/*
 * Looks up a class name, in any letter case, and a style in a table of refused combinations.
 */
#include "platform/win/controls/unbuilt_styles.h"

#include <cctype>

#include "platform/win/controls/control_styles.h"

namespace mrv::win {
namespace {

struct Unbuilt {
  const char* class_name;  // in capitals
  DWORD mask;              // the bits that make up the style's field
  DWORD value;
  const char* name;
};

constexpr Unbuilt kUnbuilt[] = {
    {"EDIT", ES_CENTER | ES_RIGHT, ES_CENTER, "ES_CENTER"},
    {"EDIT", ES_CENTER | ES_RIGHT, ES_RIGHT, "ES_RIGHT"},
};

// The cast to unsigned char is needed because std::toupper is undefined for negative values.
std::string upper(const std::string& s) {
  std::string out;
  for (char c : s) out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

}  // namespace

std::string unbuilt_style(const std::string& class_name, DWORD style) {
  std::string name = upper(class_name);
  // Masking first drops unrelated bits such as WS_CHILD, and the first entry that fits wins.
  for (const Unbuilt& u : kUnbuilt)
    if (name == u.class_name && (style & u.mask) == u.value) return u.name;
  return {};
}

}  // namespace mrv::win
