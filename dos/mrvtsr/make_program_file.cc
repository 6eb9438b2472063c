// The build step of the notifier's program file: the linked loader, then both parts and the part directory.
// Usage: make_program_file LOADER OUTPUT
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <vector>

#include "dos/mrvtsr/notifier_parts.h"

// Returns 2 for wrong usage, 1 when a file cannot be read, written or made executable, and 0 on
// success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s LOADER OUTPUT\n", argv[0]);
    return 2;
  }
  // Opened at its end, so that the position gives the size for the buffer.
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> loader(in ? static_cast<std::size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(loader.data()), static_cast<std::streamsize>(loader.size()));
  // A failed open leaves the stream failed through the seek and the read, so this one test covers
  // all three.
  if (!in || loader.empty()) {
    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
    return 1;
  }
  const std::vector<mrv::mrvtsr::PartImage> parts = mrv::mrvtsr::notifier_parts();
  const std::vector<std::uint8_t> file = mrv::mrvtsr::build_program_file(loader, parts);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Closed before the test, because buffered bytes may fail to reach the disk only now.
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  std::error_code ec;
  // A new file from a stream has no execute permission; the bits are added to those it has.
  std::filesystem::permissions(argv[2], std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add, ec);
  return ec ? 1 : 0;
}
