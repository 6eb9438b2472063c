// The serial ports of one system (COM1 to COM4) as the communications functions keep them: the host line,
// the device control block last set, the two queues, the error word and what the notifications wait for.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/serial/serial_line.h"
#include "platform/win/comm/comm.h"

namespace mrv::win {

struct CommPort {
  bool open = false;
  std::string device;
  serial::SerialLine line;
  DCB dcb;
  std::size_t input_size = 0, output_size = 0;
  std::deque<char> input;
  std::string output;  // what the device has not taken yet
  std::optional<char> transmit;  // TransmitCommChar's, ahead of the output queue
  std::optional<char> unget;     // UngetCommChar's, ahead of the input queue
  UINT error = 0;
  bool output_held = false;  // SETXOFF
  HWND notify;
  int receive_threshold = -1, transmit_threshold = -1;
  bool receive_told = false, transmit_armed = false;
  UINT event_mask = 0, events = 0;
  serial::ModemLines lines;
  bool was_empty = true;  // the output queue at the last look
};

struct CommTable {
  static constexpr int kPorts = 4;
  CommPort ports[kPorts];
};

}  // namespace mrv::win
