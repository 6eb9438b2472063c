// The organiser link: the Sharp Wizard on a serial port (COM1 to COM4 of the communications layer, each on
// the device [Ports] of Marovane.ini names). A synchronisation reads the organiser's schedule and memo areas
// into a snapshot and the import work file, then writes both areas anew: the calendar's items of the range
// (marked and tagged, so that they are not imported again next time) and the organiser's own records. Every
// wait is bounded by the time-out, every text by its field; an area whose receive stopped midway is not sent
// back, so the organiser's records that did not arrive are never erased.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/base/session.h"
#include "store/exchange/message_reader.h"
#include "win/accessories/xferon/xferon_files.h"
#include "win/accessories/xferon/xferon_settings.h"

namespace mrv::xferon {

inline constexpr std::uint8_t kWizardMarker = 0xC5, kWizardOldMarker = 0x1F, kWizardKeptOut = 0xF6;
inline constexpr std::uint8_t kWizardAlarmFlag = 0x40, kWizardNarrowFlag = 0x20;

// One port held for the exchange, and what is counted on it.
struct WizardLink {
  int id = -1;  // the communications layer's id, -1 while closed
  int port = 1;
  std::uint16_t checksum = 0;
  std::chrono::milliseconds timeout{2200};  // 40 clock ticks
  std::function<void(int milliseconds)> pause;      // the pauses between steps; none: no wait
  std::function<void(std::string_view)> status;     // the dialog's status field
  ~WizardLink();
};

// OPEN_WIZARD_PORT: "COM" + the port's digit at 9600 baud, no parity, 8 data bits, 1 stop bit, binary, XON/XOFF
// both ways (XOFF limit 1024), queues of 4096 and 2048 bytes.
bool OPEN_WIZARD_PORT(WizardLink& link);
void close_wizard_port(WizardLink& link);

int READ_WIZARD_BYTE(WizardLink& link);       // -1 when none is waiting
int READ_WIZARD_BYTE_WAIT(WizardLink& link);  // -1 after the time-out
void SEND_WIZARD_CHAR(WizardLink& link, std::uint8_t c);  // the character rule, counted in the checksum
void SEND_WIZARD_TEXT(WizardLink& link, std::string_view text);
void SEND_WIZARD_NUMBER(WizardLink& link, int value);
void SEND_WIZARD_2DIGITS(WizardLink& link, int value);
void SEND_WIZARD_HEX_BYTE(WizardLink& link, std::uint8_t value);
int WAIT_COMM_OUTPUT_EMPTY(WizardLink& link);  // the last error word

// The byte the line carries for a byte: of the control bytes only 4, 9, 10, 13 and 26 go, others as blanks.
std::uint8_t wizard_line_byte(std::uint8_t c);

// The identity tag appended to a text the calendar sends.
std::string wizard_tag(const DosDate& date, int list_number, std::string_view originator, std::string_view server);
// PARSE_WIZARD_TAG: a tag found in the text (date into the record's second date, number and names into the
// block) and the text cut at it; false, with nothing changed, for a text without a well-formed tag.
bool PARSE_WIZARD_TAG(std::vector<std::uint8_t>& text, ItemRecord& record, OriginatorBlock& block);

// WRAP_WIZARD_TEXT: the text sent with its lines broken for the organiser's line length.
void WRAP_WIZARD_TEXT(WizardLink& link, std::string_view text, const XferonOption& entry);

// One area received: complete when it ended with SUB (or with LF, an empty area).
struct AreaReceived {
  bool complete = false;
  int received = 0;
  int skipped = 0;  // records whose date or times cannot be
  bool tagged = false;
};

struct WizardFiles {
  std::vector<std::uint8_t> snapshot;  // bodies, the file's header ahead of them when written
  std::vector<std::uint8_t> import;    // bodies for the import work file
  bool tagged = false;
};

AreaReceived RECEIVE_WIZARD_SCHEDULE(Session& session, WizardLink& link, const XferonOption& entry, WizardFiles& files);
AreaReceived RECEIVE_WIZARD_MEMOS(Session& session, WizardLink& link, const XferonOption& entry, WizardFiles& files);

// The organiser's schedule and memo records put back: the calendar's items of the export transfer file, then
// the snapshot's records that must survive, then the trailer. False when the organiser did not acknowledge.
bool send_wizard_area(Session& session, WizardLink& link, const XferonOption& entry, bool schedule,
                      const std::vector<MessageBody>& exported, const std::vector<MessageBody>& snapshot,
                      const DosDate& from, const DosDate& to);

// The whole exchange of the run step for option W; the messages it gave.
struct WizardExchange {
  std::vector<std::string> messages;
  int received = 0, skipped = 0;
};
WizardExchange RUN_WIZARD_EXCHANGE(Session& session, int user, const XferonOption& entry, const TransferFileSet& files,
                                   const DosDate& from, const DosDate& to, WizardLink& link);

}  // namespace mrv::xferon
