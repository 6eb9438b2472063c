// vpcctl: looks into a session of the virtual PC and steers it, for tests and for a person debugging one.
//
//   vpcctl list                          the caller's sessions, each "live" or "dead" (its host has gone)
//   vpcctl clean [SESSION...]            removes the caller's dead sessions (those named, or all), resuming
//                                        what they held stopped
//   vpcctl SESSION screen [--cells]      the screen as UTF-8 text, or every cell as char/attribute in hex
//   vpcctl SESSION bda                   the BIOS data area's video, keyboard and clock fields
//   vpcctl SESSION memory                the memory control block chain
//   vpcctl SESSION dump SEG[:OFF] [LEN]  LEN bytes (hex, 256 by default) of memory in hex and as characters
//   vpcctl SESSION processes             the process table
//   vpcctl SESSION speaker               the speaker log
//   vpcctl SESSION transcript            the console output of the session's programs
//   vpcctl SESSION journal               events the session met (a loop in a chain, a repair after a death)
//   vpcctl SESSION key NAME...           keys by name: a, A, ctrl+shift+n, f12, alt+x, ctrl+up, kp-up, kp-8,
//                                        enter, shift, rctrl, capslock, pause, prtsc, lwin, down:shift, up:shift
//                                        (every key of a PC keyboard; key_table.h has the names)
//   vpcctl SESSION type TEXT             the characters of TEXT as keys
//   vpcctl SESSION scan CODE [MASK] [e]  a raw scan code (hex) with a shift mask (hex), e: after E0
//   vpcctl SESSION clock [set HH:MM:SS | date YYYY-MM-DD | speed FACTOR]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/vpc/bios_clock.h"
#include "platform/dos/vpc/cp437.h"
#include "platform/dos/vpc/key_table.h"
#include "platform/dos/vpc/machine.h"
#include "platform/dos/vpc/memory_chain.h"
#include "platform/dos/vpc/port_devices.h"
#include "platform/dos/vpc/process_table.h"
#include "platform/dos/vpc/stale_sessions.h"
#include "platform/dos/console/video_snapshot.h"

namespace {

using namespace mrv::vpc;
using mrv::field_text;

int usage() {
  std::fprintf(
      stderr,
      "usage: vpcctl list | clean [SESSION...] | SESSION screen [--cells] | bda | memory | dump SEG[:OFF] [LEN] |\n"
      "       processes | speaker | transcript | journal |\n"
      "       key NAME... | type TEXT | scan CODE [MASK] [e] | clock [set HH:MM:SS | date YYYY-MM-DD | "
      "speed FACTOR]\n");
  return 2;
}

bool inject(Machine& m, const InjectedKey& key) {
  ControlArea& c = m.control();
  for (int attempt = 0; attempt < 200; ++attempt) {
    {
      SharedLock lock = lock_injected_keys(m);
      if (c.inject_count < kInjectedKeys) {
        c.injected[c.inject_count] = key;
        c.inject_count += 1;
        ring_host_doorbell(m);
        return true;
      }
    }
    ring_host_doorbell(m);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

bool inject_stroke(Machine& m, const KeyStroke& k) {
  return inject(m, InjectedKey{k.scan, k.shift_mask, static_cast<std::uint8_t>(k.extended), 1, k.word,
                               static_cast<std::uint8_t>(k.edge), 0});
}

void show_bda(Machine& m) {
  BiosDataArea& b = m.bda();
  // One read of each, the flag first, so that the line shows one moment of a clock the host is moving.
  const unsigned midnight = atomic_byte(b.midnight_flag).load(std::memory_order_acquire);
  const std::uint32_t ticks = atomic_word(b.tick_count).load(std::memory_order_acquire);
  ClockTime t = time_of_ticks(ticks);
  ClockDate d = date_of_day_number(atomic_word(m.dos().day_number).load(std::memory_order_acquire));
  std::printf("video_mode %02X columns %u rows %u page %u page_offset %04X\n", b.video_mode, b.columns.get(),
              b.rows_minus_one + 1u, b.active_page, b.page_offset.get());
  std::printf("cursor %04X shape %04X crtc %04X mode_control %02X\n", b.cursor_position[b.active_page & 7].get(),
              b.cursor_shape.get(), b.crtc_base.get(), b.mode_control);
  std::printf("kbd_flags %02X kbd_head %04X kbd_tail %04X", b.kbd_flags, b.kbd_head.get(), b.kbd_tail.get());
  for (std::uint16_t off = b.kbd_head; off != b.kbd_tail;) {
    std::printf(" %04X", b.kbd_buffer[(off - 0x1E) / 2].get());
    off = static_cast<std::uint16_t>(off + 2 >= b.kbd_buffer_end ? b.kbd_buffer_start.get() : off + 2);
  }
  std::printf("\ntick_count %u midnight %u time %02d:%02d:%02d.%02d date %04d-%02d-%02d\n", ticks, midnight, t.hour,
              t.minute, t.second, t.hundredths, d.year, d.month, d.day);
  std::printf("com %04X %04X lpt %04X equipment %04X\n", b.com_base[0].get(), b.com_base[1].get(),
              b.lpt_base[0].get(), b.equipment.get());
  for (unsigned p = 0; p < kSerialPorts; ++p) {
    std::string device = serial_port_device(m, p);
    if (!device.empty()) std::printf("COM%u on %s\n", p + 1, device.c_str());
  }
  for (unsigned p = 0; p < kPrinterPorts; ++p) {
    std::string device = printer_port_device(m, p);
    if (!device.empty()) std::printf("LPT%u on %s\n", p + 1, device.c_str());
  }
}

void show_memory(Machine& m) {
  ChainResult r = walk_chain(m, [&](const ChainBlock& b) {
    std::string name(field_text(m.record_at<MemoryControlBlock>(b.mcb).name));
    std::printf("%04X %c owner %04X size %04X %s\n", b.mcb, b.last ? 'Z' : 'M', b.owner, b.size, name.c_str());
  });
  if (!r.ok()) std::printf("chain broken (error %u)\n", r.error);
}

// Sixteen bytes a line: "SSSS:OOOO  hex bytes  characters", the characters '.' where they do not print.
int show_dump(Machine& m, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return usage();
  char* end = nullptr;
  auto segment = static_cast<std::uint16_t>(std::strtoul(args[0].c_str(), &end, 16));
  std::uint16_t offset = 0;
  if (*end == ':') offset = static_cast<std::uint16_t>(std::strtoul(end + 1, &end, 16));
  if (*end != 0) return usage();
  std::uint32_t length =
      args.size() == 2 ? static_cast<std::uint32_t>(std::strtoul(args[1].c_str(), nullptr, 16)) : 0x100;
  std::uint32_t start = linear_address(segment, offset);
  length = std::min(length, kAddressSpaceBytes - std::min(start, kAddressSpaceBytes));
  for (std::uint32_t line = 0; line < length; line += 16) {
    std::printf("%04X:%04X ", segment, static_cast<std::uint16_t>(offset + line));
    std::string text;
    for (std::uint32_t i = line; i < line + 16; ++i) {
      if (i >= length) {
        std::printf("   ");
        continue;
      }
      std::uint8_t b = m.memory()[start + i];
      std::printf(" %02X", b);
      text += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    }
    std::printf("  %s\n", text.c_str());
  }
  return 0;
}

void show_processes(Machine& m) {
  static const char* kStates[] = {"free", "starting", "running", "resident", "ended"};
  for (ProcessSlot& s : m.control().slots) {
    auto st = static_cast<std::uint32_t>(slot_state(s));
    if (st == 0) continue;
    std::printf("psp %04X parent %04X pid %u %s%s %s return %04X\n", s.psp.get(), s.parent_psp.get(), s.pid.get(),
                st < 5 ? kStates[st] : "?", (s.flags & kSlotHeld) ? " held" : "",
                std::string(field_text(s.dos_name)).c_str(), s.return_word.get());
  }
}

void show_speaker(Machine& m) {
  ControlArea& c = m.control();
  std::uint32_t n = c.speaker_count;
  for (std::uint32_t i = n > kSpeakerEvents ? n - kSpeakerEvents : 0; i < n; ++i) {
    const SpeakerEvent& e = c.speaker[i % kSpeakerEvents];
    std::printf("tick %u %u Hz\n", e.tick.get(), e.hertz.get());
  }
}

void show_transcript(Machine& m) {
  ControlArea& c = m.control();
  std::uint32_t n = c.transcript_written;
  std::string bytes;
  for (std::uint32_t i = n > kTranscriptBytes ? n - kTranscriptBytes : 0; i < n; ++i)
    bytes += static_cast<char>(c.transcript[i % kTranscriptBytes]);
  std::fputs(console_output_to_utf8(bytes).c_str(), stdout);
}

void request_clock(Machine& m, ClockRequest kind, std::uint32_t value) {
  ControlArea& c = m.control();
  c.clock_request = static_cast<std::uint32_t>(kind);
  c.clock_request_value = value;
  std::uint32_t seq = atomic_word(c.clock_request_sequence).fetch_add(1, std::memory_order_release) + 1;
  ring_host_doorbell(m);
  // One request at a time: the next would overwrite this one before the host has read it.
  for (int i = 0; i < 200 && atomic_word(c.clock_request_done).load(std::memory_order_acquire) != seq; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int clock_command(Machine& m, const std::vector<std::string>& args) {
  if (args.empty()) {
    show_bda(m);
    return 0;
  }
  if (args.size() != 2) return usage();
  int a = 0, b = 0, c = 0;
  if (args[0] == "set" && std::sscanf(args[1].c_str(), "%d:%d:%d", &a, &b, &c) == 3 && a < 24 && b < 60 && c < 60) {
    request_clock(m, ClockRequest::kSetTime, ticks_of_time(ClockTime{a, b, c, 0}));
  } else if (args[0] == "date" && std::sscanf(args[1].c_str(), "%d-%d-%d", &a, &b, &c) == 3 && day_number_of(a, b, c)) {
    request_clock(m, ClockRequest::kSetDate, *day_number_of(a, b, c));
  } else if (args[0] == "speed" && std::atof(args[1].c_str()) > 0) {
    request_clock(m, ClockRequest::kSpeed, static_cast<std::uint32_t>(std::atof(args[1].c_str()) * 1000));
  } else {
    return usage();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string first = argv[1];
  if (first == "list") {
    for (const std::string& s : Machine::list_sessions()) {
      auto m = Machine::attach(s);
      if (m) std::printf("%s %s\n", s.c_str(), m->host_alive() ? "live" : "dead");
    }
    return 0;
  }
  if (first == "clean") {
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) names = Machine::list_sessions();
    for (const std::string& s : names) {
      if (remove_stale_session(s)) std::printf("removed %s\n", s.c_str());
    }
    return 0;
  }
  if (argc < 3) return usage();
  auto machine = Machine::attach(first);
  if (!machine) {
    std::fprintf(stderr, "vpcctl: no session %s\n", first.c_str());
    return 1;
  }
  if (!machine->host_alive()) {
    std::fprintf(stderr, "vpcctl: session %s is dead: its host has gone (vpcctl clean removes it)\n", first.c_str());
    return 1;
  }
  Machine& m = *machine;
  std::string command = argv[2];
  std::vector<std::string> args(argv + 3, argv + argc);
  if (command == "screen") {
    ScreenSnapshot s = take_snapshot(m);
    std::fputs((args.size() == 1 && args[0] == "--cells" ? snapshot_cells(s) : snapshot_text(s)).c_str(), stdout);
  } else if (command == "bda") {
    show_bda(m);
  } else if (command == "memory") {
    show_memory(m);
  } else if (command == "dump") {
    return show_dump(m, args);
  } else if (command == "processes") {
    show_processes(m);
  } else if (command == "speaker") {
    show_speaker(m);
  } else if (command == "transcript") {
    show_transcript(m);
  } else if (command == "journal") {
    std::fputs(journal_text(m).c_str(), stdout);
  } else if (command == "key") {
    for (const std::string& name : args) {
      auto k = parse_key_name(name);
      if (!k) {
        std::fprintf(stderr, "vpcctl: no key %s\n", name.c_str());
        return 1;
      }
      if (!inject_stroke(m, *k)) return 1;
    }
  } else if (command == "type" && args.size() == 1) {
    for (char ch : args[0]) {
      auto k = key_for_char(ch);
      if (k && !inject_stroke(m, *k)) return 1;
    }
  } else if (command == "scan" && !args.empty() && args.size() <= 3) {
    auto scan = static_cast<std::uint8_t>(std::strtoul(args[0].c_str(), nullptr, 16));
    auto mask = static_cast<std::uint8_t>(args.size() > 1 ? std::strtoul(args[1].c_str(), nullptr, 16) : 0);
    bool extended = args.size() > 2 && args[2] == "e";
    if (!inject(m, InjectedKey{scan, mask, static_cast<std::uint8_t>(extended), 0, 0, 0, 0})) return 1;
  } else if (command == "clock") {
    return clock_command(m, args);
  } else {
    return usage();
  }
  return 0;
}
