#include "platform/win/rc/rc_output.h"

#include <cstdio>
#include <sstream>

namespace mrv::win::rc {
namespace {

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void write_bytes(std::ostream& out, const std::vector<BYTE>& data) {
  char buf[8];
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (i % 20 == 0) out << "\n   ";
    std::snprintf(buf, sizeof buf, " %u,", static_cast<unsigned>(data[i]));
    out << buf;
  }
  if (data.empty()) out << " 0";
  out << "\n";
}

std::string escaped_path(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

}  // namespace

std::string table_source(const CompiledScript& script, const std::string& symbol) {
  std::size_t cut = symbol.rfind("::");
  std::string space = cut == std::string::npos ? "" : symbol.substr(0, cut);
  std::string function = cut == std::string::npos ? symbol : symbol.substr(cut + 2);
  std::ostringstream out;
  out << "// Made by the resource compiler; do not edit.\n#include \"platform/win/res/resource_table.h\"\n\n"
      << "namespace {\n\n";
  for (std::size_t i = 0; i < script.resources.size(); ++i) {
    out << "const mrv::win::BYTE kData" << i << "[] = {";
    write_bytes(out, script.resources[i].data);
    out << "};\n";
  }
  out << "\nconst mrv::win::ResourceEntry kEntries[] = {\n";
  for (std::size_t i = 0; i < script.resources.size(); ++i) {
    const CompiledResource& r = script.resources[i];
    out << "    {" << r.type << ", " << r.id << ", " << (r.name.empty() ? "nullptr" : quoted(r.name)) << ", kData" << i
        << ", " << r.data.size() << "},\n";
  }
  if (script.resources.empty()) out << "    {},\n";
  out << "};\n\n}  // namespace\n\n";
  if (!space.empty()) out << "namespace " << space << " {\n\n";
  out << "const mrv::win::ResourceTable& " << function << "() {\n"
      << "  static const mrv::win::ResourceTable table{kEntries, " << script.resources.size() << "};\n"
      << "  return table;\n}\n";
  if (!space.empty()) out << "\n}  // namespace " << space << "\n";
  return out.str();
}

std::string dependency_list(const std::string& output, const CompiledScript& script) {
  std::string out = escaped_path(output) + ":";
  for (const std::string& input : script.inputs) out += " " + escaped_path(input);
  return out + "\n";
}

}  // namespace mrv::win::rc
