// Sending the page queue to a paging service with TAP through a Hayes modem on a serial port: up to 20 dial
// attempts; on CONNECT up to two log-ons ("ID=", ESC "PG1" and the password, ACK), the start message (ESC
// "[p"), then the pages in order, each a block of STX, pager ID, CR, text, CR, ETX and its three-character
// checksum; ACK goes on, NAK or no answer sends the page again (three failures hang up and redial), ESC RS or
// ESC EOT hang up and redial. Pages acknowledged before a redial are not sent again. Every wait and pause
// serves the program's messages and ends at once on Cancel. Times are in BIOS clock ticks (18.2 a second).
// The password never reaches a journal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/pager/page_queue.h"

namespace mrv::monitor {

// The pager line of Marovane.ini.
struct PagerLine {
  std::string phone, password, port = "1", baud = "2400", parity = "N", data_bits = "8", stop_bits = "1";
  std::string pre_dial, post_dial;
};

// What the send needs of the program around it.
struct PagerSurroundings {
  std::function<void(const std::string&)> status;  // the "Sending Page" box's text
  std::function<bool()> cancelled;                 // the box's Cancel
  // Serves the program's messages for up to ms milliseconds; returns early when the port has input.
  std::function<void(int ms, int port)> wait;
  std::function<std::int64_t()> ticks;  // the BIOS clock
  std::function<void(const std::string&)> error;  // an error box
};

enum class SendOutcome { kSent, kGaveUp, kCancelled, kNoPort };

inline constexpr int kDialAttempts = 20;
inline constexpr std::size_t kLongestPagerText = 127;

// The queue is emptied whatever happens, except when the port cannot be opened.
SendOutcome send_page_queue(PageQueue& queue, const PagerLine& line, PagerSurroundings& surroundings);

// STX .. ETX summed, as three characters "0" + each of bits 11-8, 7-4 and 3-0.
std::string tap_checksum(std::string_view block);
// The whole block of a page, checksum and CR included.
std::string tap_block(std::string_view pager_id, std::string_view text);

}  // namespace mrv::monitor
