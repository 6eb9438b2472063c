/*
 * Serves a program's port reads and writes from registers kept in the machine's control area.
 * Ports the switches do not name go to the adapter first, and to the port devices only if it
 * declines. Nothing is played here: timer channel 2 and port 0x61 together settle the tone, which
 * goes to the speaker log with the BIOS tick count.
 */
#include "platform/dos/vpc/ports.h"

#include "platform/dos/vpc/port_devices.h"
#include "platform/dos/vpc/video_adapter.h"

namespace mrv::vpc {
namespace {

constexpr std::uint32_t kTimerHertz = 1193181;

// The timer counts a divisor of 0 as 65536, so 0 gives 18 Hz instead of a division by zero.
std::uint32_t tone_of(std::uint16_t divisor) { return kTimerHertz / (divisor == 0 ? 65536u : divisor); }

bool speaker_on(const ControlArea& c) { return (c.port61 & 3) == 3; }

}  // namespace

void log_speaker(Machine& machine, std::uint32_t hertz) {
  ControlArea& c = machine.control();
  // The count runs on and its remainder picks the entry, so writers at the same moment get
  // different entries and a full log overwrites its oldest.
  std::uint32_t n = atomic_word(c.speaker_count).fetch_add(1);
  c.speaker[n % kSpeakerEvents] = SpeakerEvent{atomic_word(machine.bda().tick_count).load(), hertz};
}

void speaker_beep(Machine& machine) {
  log_speaker(machine, 896);
  log_speaker(machine, 0);
}

std::uint8_t port_in(Machine& machine, std::uint16_t port) {
  ControlArea& c = machine.control();
  switch (port) {
    case 0x3D5:
    case 0x3B5: return c.crtc[c.crtc_index & 0x1F];
    case 0x3D4:
    case 0x3B4: return c.crtc_index;
    case 0x3DA:
    case 0x3BA: {
      // Retrace comes and goes between reads, so programs that wait for it go on; a read also readies the
      // attribute controller for an index. A Hercules shows its vertical sync in bit 7.
      c.video.attribute_data_next = 0;
      // Successive reads give 0x09, 0x00, 0x09, 0x00; on a Hercules 0x09, 0x80, 0x89, 0x00.
      std::uint8_t n = ++c.status_reads;
      bool hercules = port == 0x3BA && adapter_profile(machine) == AdapterProfile::kHercules;
      return static_cast<std::uint8_t>(((n & 1) ? 0x09 : 0x00) | (hercules && (n & 2) ? 0x80 : 0x00));
    }
    case 0x3D8:
    case 0x3B8: return c.mode_control_port;
    case 0x3D9: return c.colour_select_port;
    case 0x60: return c.keyboard_data;
    case 0x61: return c.port61;
    case 0x64: return 0x1C;
    default: {
      std::uint8_t value;
      if (adapter_port_in(machine, port, value)) return value;
      return port_device_in(machine, port).value_or(0xFF);
    }
  }
}

void port_out(Machine& machine, std::uint16_t port, std::uint8_t value) {
  ControlArea& c = machine.control();
  switch (port) {
    case 0x3D4:
    case 0x3B4: c.crtc_index = value; break;
    case 0x3D5:
    case 0x3B5: c.crtc[c.crtc_index & 0x1F] = value; break;
    case 0x3D8:
    case 0x3B8: c.mode_control_port = value; break;
    case 0x3D9: c.colour_select_port = value; break;
    case 0x43:
      // A control word for channel 2 makes the next byte at port 0x42 the low one.
      if ((value & 0xC0) == 0x80) c.pit_write_high = 0;
      break;
    case 0x42:
      if (c.pit_write_high) {
        c.pit2_divisor = static_cast<std::uint16_t>((c.pit2_divisor & 0x00FF) | (value << 8));
        // Logged only once the high byte is in: 0x33, then 0x05 make 0x0533 = 1331, hence 896 Hz.
        if (speaker_on(c)) log_speaker(machine, tone_of(c.pit2_divisor));
      } else {
        c.pit2_divisor = static_cast<std::uint16_t>((c.pit2_divisor & 0xFF00) | value);
      }
      c.pit_write_high ^= 1;
      break;
    case 0x61: {
      bool was_on = speaker_on(c);
      c.port61 = value;
      // Only a change of the on state is logged: 0x30 to 0x33 logs the tone, 0x33 to 0x31 logs 0.
      if (speaker_on(c) != was_on) log_speaker(machine, speaker_on(c) ? tone_of(c.pit2_divisor) : 0);
      break;
    }
    default:
      if (!adapter_port_out(machine, port, value)) port_device_out(machine, port, value);
      break;
  }
}

}  // namespace mrv::vpc
