// A DOS program for the tests that stands in for a program the system starts but does not have (the card
// file, the import/export program, a gateway program), copied under that program's name. Each run appends one
// line to RECORD.TXT in its own directory: its program path, "|", and its command tail as DOS handed it over;
// it then ends with the first code CODES.TXT there lists (one number a line; the code is taken out, so that
// the next run gets the next one), 0 when there is none.
#include <cstdlib>
#include <span>
#include <string>

#include "platform/dos/console/program.h"

namespace {

constexpr std::uint8_t kReadWrite = 0x02;
constexpr int kFromEnd = 2;

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string read_all(mrv::vpc::Kernel& k, const std::string& path) {
  const mrv::vpc::DosResult opened = k.open_file(path, 0);
  if (!opened.ok()) return {};
  const auto handle = static_cast<std::uint16_t>(opened.value);
  std::string text;
  std::uint8_t buffer[512];
  for (mrv::vpc::DosResult r; (r = k.read_file(handle, buffer)).ok() && r.value > 0;)
    text.append(reinterpret_cast<const char*>(buffer), r.value);
  k.close_file(handle);
  return text;
}

void append_line(mrv::vpc::Kernel& k, const std::string& path, const std::string& line) {
  mrv::vpc::DosResult opened = k.open_file(path, kReadWrite);
  if (!opened.ok()) opened = k.create_file(path, 0);
  if (!opened.ok()) return;
  const auto handle = static_cast<std::uint16_t>(opened.value);
  k.seek_file(handle, 0, kFromEnd);
  k.write_file(handle, bytes_of(line + "\n"));
  k.close_file(handle);
}

// The first code of the list, which is written back without it.
int next_code(mrv::vpc::Kernel& k, const std::string& path) {
  const std::string codes = read_all(k, path);
  if (codes.empty()) return 0;
  const std::size_t end = codes.find('\n');
  const int code = std::atoi(codes.substr(0, end).c_str());
  const std::string rest = end == std::string::npos ? std::string() : codes.substr(end + 1);
  const mrv::vpc::DosResult created = k.create_file(path, 0);
  if (created.ok()) {
    const auto handle = static_cast<std::uint16_t>(created.value);
    k.write_file(handle, bytes_of(rest));
    k.close_file(handle);
  }
  return code;
}

int record(mrv::vpc::Kernel& k) {
  const std::string program = k.program_path();
  const std::string directory = program.substr(0, program.find_last_of("\\:") + 1);
  append_line(k, directory + "RECORD.TXT", program + "|" + k.command_tail());
  return next_code(k, directory + "CODES.TXT");
}

}  // namespace

int main(int argc, char** argv) { return mrv::vpc::run_dos_program(argc, argv, 0x40, record); }
