// A DOS program for the tests of the stand-in: its command tail says what to do.
//   EXIT n          end with exit code n
//   TSR             stay resident with code 7
//   KEYTSR          wait for a key, then stay resident with code 7
//   RUN tail        run this program with the tail and write the return word to the console
//   HANG            wait until killed
//   OPEN path mode  open a file with the DOS mode byte (hex); the exit code is the DOS error, 0 when it opened
//   PATH            write the program's path from the environment to the console
//   KEYS n          read n keys and write their BIOS words to the console
//   HOLDTSR         stay resident with code 7; int 60h holds the foreground program as a pop-up does, 61h
//                   gives it back
//   KEYHOOK         stay resident with code 7, a handler on int 9 that passes every key on through its own
//                   copy of the vector it replaced
//   SCANS n         hook int 9 and write each of the next n bytes at port 60h with the shift bytes 40:17 and
//                   40:18 as they stand before the BIOS handler takes the byte ("60=2A 17=00 18=00"),
//                   after "scanning" once the hook is in
//   DIEINLOCK       get killed in the middle of a memory chain change, holding the kernel lock
//   NEED n          take n paragraphs (hex) beside its own block and fill them, wait for a key, end with 0 (8 when they
//                   could not be had)
//   SECRET NAME F   write what it learns of a handed descriptor: variable NAME, what the descriptor it names
//                   gives, how many of its own descriptors and of its host's lead to a file F ("NAME=3 read=pw
//                   own=1 host=0", "NAME=unset own=0 host=0")
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/console/program.h"

namespace {

int probe(mrv::vpc::Kernel& k) {
  std::istringstream in(k.command_tail());
  std::string action;
  in >> action;
  if (action == "EXIT") {
    int code = 0;
    in >> code;
    return code;
  }
  if (action == "TSR") k.stay_resident(7, 0x20);
  if (action == "KEYTSR") {
    k.read_key(true);
    k.stay_resident(7, 0x20);
  }
  if (action == "RUN") {
    std::string tail;
    std::getline(in, tail);
    auto r = k.exec("T:\\VPCPROBE.EXE", tail);
    char buf[32];
    std::snprintf(buf, sizeof buf, "run=%04X error=%u\r\n", r.value, r.error);
    k.write_console(buf);
    return 0;
  }
  if (action == "HANG") {
    for (;;) pause();
  }
  if (action == "OPEN") {
    std::string path, mode;
    in >> path >> mode;
    auto r = k.open_file(path, static_cast<std::uint8_t>(std::strtoul(mode.c_str(), nullptr, 16)));
    return r.error;
  }
  if (action == "PATH") {
    k.write_console("path=" + k.program_path() + "\r\n");
    return 0;
  }
  if (action == "KEYS") {
    int n = 0;
    in >> n;
    for (int i = 0; i < n; ++i) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "key=%04X\r\n", k.read_key(true));
      k.write_console(buf);
    }
    return 0;
  }
  if (action == "HOLDTSR") {
    k.set_vector(0x60, k.add_interrupt_handler([&k](mrv::vpc::InterruptFrame&) { k.hold_foreground(); }));
    k.set_vector(0x61, k.add_interrupt_handler([&k](mrv::vpc::InterruptFrame&) { k.give_back_foreground(); }));
    k.stay_resident(7, 0x20);
  }
  if (action == "KEYHOOK") {
    static mrv::vpc::FarPtr replaced = k.get_vector(9);
    k.set_vector(9, k.add_interrupt_handler([](mrv::vpc::InterruptFrame& f) { f.chain_to(replaced); }));
    k.stay_resident(7, 0x20);
  }
  if (action == "SCANS") {
    int n = 0;
    in >> n;
    static std::atomic<int> seen{0};
    static mrv::vpc::FarPtr replaced = k.get_vector(9);
    mrv::vpc::Machine& m = k.machine();
    k.set_vector(9, k.add_interrupt_handler([&k, &m](mrv::vpc::InterruptFrame& f) {
      char line[32];
      std::snprintf(line, sizeof line, "60=%02X 17=%02X 18=%02X\r\n", m.control().keyboard_data, m.bda().kbd_flags,
                    m.bda().kbd_flags2);
      k.write_console(line);
      ++seen;
      f.chain_to(replaced);
    }));
    k.write_console("scanning\r\n");
    while (seen < n) usleep(10000);
    k.set_vector(9, replaced);
    return 0;
  }
  if (action == "NEED") {
    std::string text;
    in >> text;
    auto paragraphs = static_cast<std::uint16_t>(std::stoul(text, nullptr, 16));
    mrv::vpc::ChainResult block = k.allocate_memory(paragraphs);
    if (!block.ok()) return 8;
    std::memset(k.machine().at(static_cast<std::uint16_t>(block.value)), 0xCC, paragraphs * 16u);
    k.write_console("needed\r\n");
    k.read_key(false);
    return 0;
  }
  if (action == "SECRET") {
    std::string name, file;
    in >> name >> file;
    // The descriptors of a process that lead to the file.
    auto count = [&file](pid_t pid) {
      int found = 0;
      std::error_code ec;
      const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
      for (const auto& fd : std::filesystem::directory_iterator(fds, ec)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        found += !ec && target.size() > file.size() && target.ends_with("/" + file);
      }
      return std::to_string(found);
    };
    std::string line = name + "=";
    if (const char* value = std::getenv(name.c_str())) {
      char buf[64] = {};
      const ssize_t n = read(std::atoi(value), buf, sizeof buf - 1);
      std::string text(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
      while (!text.empty() && text.back() == '\n') text.pop_back();
      line += std::string(value) + " read=" + text;
    } else {
      line += "unset";
    }
    k.write_console(line + " own=" + count(getpid()) + " host=" + count(getppid()) + "\r\n");
    return 0;
  }
  if (action == "DIEINLOCK") {
    // The third logged write is the new block's owner: the block is split off, not yet taken.
    static int writes = 0;
    mrv::vpc::set_chain_write_observer([] {
      if (++writes == 3) raise(SIGKILL);
    });
    k.allocate_memory(0x10);
    return 98;
  }
  return 99;
}

}  // namespace

int main(int argc, char** argv) { return mrv::vpc::run_dos_program(argc, argv, 0x40, probe); }
