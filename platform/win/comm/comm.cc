/*
 * Runs the serial ports as slots of one table in the system, found by id. OpenComm fills a slot
 * and CloseComm empties it; calls that need an open port answer IE_NOPEN, or FALSE, null or 0,
 * while the slot is closed. Bytes move when a call or the message queue looks at a port: pump
 * sends what waits, takes in what arrived, gathers events and posts WM_COMMNOTIFY. No thread runs
 * here, so a program that does neither moves nothing. Failed reads and writes gather in the slot's
 * error word until GetCommError takes it.
 */
#include "platform/win/comm/comm.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/comm/comm_ports.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/core/message_queue.h"
#include "platform/win/core/system.h"
#include "platform/win/services/profile.h"

namespace mrv::win {
namespace {

constexpr int kCloseWaitMillis = 2000;  // for what the output queue still holds when the port closes
// Indexed by port id and given out by GETBASEIRQ; COM1 and COM3 share one interrupt, COM2 and COM4
// the other.
constexpr UINT kBases[CommTable::kPorts] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
constexpr UINT kIrqs[CommTable::kPorts] = {4, 3, 4, 3};

// "COM1" to "COM4", in any case, alone or before ':' or a blank; -1 for anything else.
int port_number(std::string_view name) {
  if (name.size() < 4 || std::toupper(name[0]) != 'C' || std::toupper(name[1]) != 'O' ||
      std::toupper(name[2]) != 'M' || name[3] < '1' || name[3] > '0' + CommTable::kPorts)
    return -1;
  // "COM10" has a '0' here and is refused, not taken for COM1 with something after it.
  if (name.size() > 4 && name[4] != ':' && name[4] != ' ') return -1;
  return name[3] - '1';
}

std::string port_name(int id) { return "COM" + std::to_string(id + 1); }

// The gate for calls that take an id: out of range and closed both give null, so callers cannot
// tell them apart and answer the same for either.
CommPort* open_port(int id) {
  if (id < 0 || id >= CommTable::kPorts) return nullptr;
  CommPort& p = sys().comm().ports[id];
  return p.open ? &p : nullptr;
}

// Works by the distance from the table's first slot, so the port must be an element of the table
// and not a copy such as OpenComm's `fresh`.
int id_of(const CommPort& p) { return static_cast<int>(&p - sys().comm().ports); }

std::optional<std::uint32_t> rate_of(UINT baud) {
  static constexpr std::pair<UINT, std::uint32_t> kIndexes[] = {
      {CBR_110, 110},     {CBR_300, 300},     {CBR_600, 600},     {CBR_1200, 1200},     {CBR_2400, 2400},
      {CBR_4800, 4800},   {CBR_9600, 9600},   {CBR_14400, 14400}, {CBR_19200, 19200},   {CBR_38400, 38400},
      {CBR_56000, 56000}, {CBR_128000, 128000}, {CBR_256000, 256000}};
  if (baud < 0xFF00) return baud;
  for (auto [index, rate] : kIndexes)
    if (index == baud) return rate;
  return std::nullopt;
}

std::size_t input_count(const CommPort& p) { return p.input.size() + (p.unget ? 1 : 0); }
// Counts all three places a byte can still wait: the queue, the single urgent character and the
// host line itself. Thresholds and EV_TXEMPTY therefore look at what has really left.
std::size_t output_count(const CommPort& p) {
  return p.output.size() + (p.transmit ? 1 : 0) + p.line.waiting_output();
}

// Offers the urgent character first and the queue after it. What the line does not take stays for
// the next call; a failed write sets CE_IOE and drops nothing.
void send_pending(CommPort& p, int millis) {
  if (p.output_held) return;
  if (p.transmit) {
    long n = p.line.write(&*p.transmit, 1, millis);
    if (n == 1) p.transmit.reset();
    if (n < 0) p.error |= CE_IOE;
  }
  // An urgent character still waiting blocks the queue, or queued bytes would overtake it.
  if (p.transmit || p.output.empty()) return;
  long n = p.line.write(p.output.data(), p.output.size(), millis);
  if (n > 0) p.output.erase(0, static_cast<std::size_t>(n));
  if (n < 0) p.error |= CE_IOE;
}

// What arrived, into the input queue as far as it has room; the events it makes.
UINT receive(CommPort& p) {
  UINT events = 0;
  char buffer[512];
  // Stops at the queue's size, so the excess stays in the device. With 64 bytes of room and 100
  // waiting, 64 are taken and 36 are left for a later look.
  while (p.input.size() < p.input_size) {
    std::size_t room = std::min(p.input_size - p.input.size(), sizeof buffer);
    long n = p.line.read(buffer, room, 0);
    if (n < 0) p.error |= CE_IOE;
    if (n <= 0) break;
    events |= EV_RXCHAR;
    // A zero EvtChar counts as none set, so a NUL byte cannot raise EV_RXFLAG.
    if (p.dcb.EvtChar && std::memchr(buffer, p.dcb.EvtChar, static_cast<std::size_t>(n))) events |= EV_RXFLAG;
    p.input.insert(p.input.end(), buffer, buffer + n);
  }
  return events;
}

// Compares the modem lines and the output with the last look and then stores the new state, so
// each change is reported once. A change that came and went between two looks is not seen.
UINT line_events(CommPort& p) {
  serial::ModemLines now = p.line.lines();
  UINT events = 0;
  if (now.cts != p.lines.cts) events |= EV_CTS;
  if (now.dsr != p.lines.dsr) events |= EV_DSR;
  if (now.carrier != p.lines.carrier) events |= EV_RLSD;
  // Ring counts as it rises; the other three lines count in both directions.
  if (now.ring && !p.lines.ring) events |= EV_RING;
  p.lines = now;
  bool empty = output_count(p) == 0;
  if (empty && !p.was_empty) events |= EV_TXEMPTY;
  p.was_empty = empty;
  return events;
}

// Posts at most one message a look, with all its reasons as bits. CN_RECEIVE and CN_TRANSMIT are
// told once per crossing of their thresholds, while CN_EVENT follows the events of this look.
void notify(CommPort& p, UINT events) {
  if (!p.notify) return;
  UINT bits = 0;
  if (p.receive_threshold >= 0) {
    // A threshold of 0 acts as 1, or an empty queue would count as having reached it; a negative
    // one turns CN_RECEIVE off.
    std::size_t threshold = static_cast<std::size_t>(std::max(p.receive_threshold, 1));
    if (input_count(p) < threshold) {
      p.receive_told = false;
    } else if (!p.receive_told) {
      bits |= CN_RECEIVE;
      p.receive_told = true;
    }
  }
  if (p.transmit_armed && output_count(p) < static_cast<std::size_t>(p.transmit_threshold)) {
    bits |= CN_TRANSMIT;
    p.transmit_armed = false;
  }
  if (events & p.event_mask) bits |= CN_EVENT;
  if (bits) PostMessage(p.notify, WM_COMMNOTIFY, static_cast<WPARAM>(id_of(p)), MAKELONG(bits, 0));
}

// Brings the queues up to date with the device.
void pump(CommPort& p) {
  // Output goes first, so that line_events sees the queue as it stands after sending.
  send_pending(p, 0);
  UINT events = receive(p) | line_events(p);
  // Events gather in the word the program may hold a pointer to, until it clears them.
  p.events |= events & p.event_mask;
  notify(p, events);
}

void poll_ports() {
  for (CommPort& p : sys().comm().ports)
    if (p.open && p.notify) pump(p);
}

std::vector<int> port_fds() {
  std::vector<int> fds;
  // A port with a full input queue is left out: its unread bytes would keep the descriptor
  // readable and wake the host again and again with nothing to take.
  for (CommPort& p : sys().comm().ports)
    if (p.open && p.notify && p.line.terminal() && p.input.size() < p.input_size) fds.push_back(p.line.fd());
  return fds;
}

// Without a file the entry comes from WIN.INI.
std::string profile_text(const char* section, const char* key, const char* fallback, const char* file) {
  char buffer[256];
  if (file)
    GetPrivateProfileString(section, key, fallback, buffer, sizeof buffer, file);
  else
    GetProfileString(section, key, fallback, buffer, sizeof buffer);
  return buffer;
}

int refuse(const std::string& port, const std::string& device, const char* reason, int code) {
  journal_failure("OpenComm: " + port + (device.empty() ? "" : " (" + device + ")") + ": " + reason);
  return code;
}

// The line of a block; IE_BYTESIZE or IE_BAUDRATE when it has none.
int settings_of(const DCB& dcb, serial::LineSettings& s) {
  static constexpr serial::Parity kParities[] = {serial::Parity::kNone, serial::Parity::kOdd, serial::Parity::kEven,
                                                 serial::Parity::kMark, serial::Parity::kSpace};
  if (dcb.ByteSize < 5 || dcb.ByteSize > 8) return IE_BYTESIZE;
  std::optional<std::uint32_t> rate = rate_of(dcb.BaudRate);
  // A rate may be well formed and still have no speed on the host; that is refused here, before
  // anything touches the line.
  if (!rate || serial::speed_for(*rate) == B0) return IE_BAUDRATE;
  s.baud = *rate;
  s.data_bits = dcb.ByteSize;
  s.parity = dcb.Parity < 5 ? kParities[dcb.Parity] : serial::Parity::kNone;
  s.stop_bits = dcb.StopBits == TWOSTOPBITS     ? serial::StopBits::kTwo
                : dcb.StopBits == ONE5STOPBITS ? serial::StopBits::kOneAndHalf
                                               : serial::StopBits::kOne;
  s.check_parity = dcb.fParity;
  s.xon_xoff_out = dcb.fOutX;
  s.xon_xoff_in = dcb.fInX;
  // Zero characters stand for the usual XON and XOFF, so a program may set fOutX by hand and leave
  // them out.
  s.xon = dcb.XonChar ? dcb.XonChar : 0x11;
  s.xoff = dcb.XoffChar ? dcb.XoffChar : 0x13;
  s.rts_cts = dcb.fOutxCtsFlow || dcb.fRtsflow;
  return 0;
}

// A speed as the mode command writes it: in full, or its first two digits ("96", "12").
std::optional<UINT> typed_rate(std::string_view text) {
  static constexpr std::pair<std::string_view, UINT> kShort[] = {{"11", 110},  {"15", 150},   {"30", 300},
                                                                 {"60", 600},  {"12", 1200},  {"24", 2400},
                                                                 {"48", 4800}, {"96", 9600},  {"19", 19200}};
  for (auto [abbreviation, rate] : kShort)
    if (text == abbreviation) return rate;
  // Five digits at most, so stoul can neither fail nor overflow.
  if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  unsigned long rate = std::stoul(std::string(text));
  // Rates from 0xFF00 up would be read as CBR_ indexes once they are in the block.
  if (rate == 0 || rate >= 0xFF00) return std::nullopt;
  return static_cast<UINT>(rate);
}

// Drops blanks and folds case. Empty fields are kept, so "300,,8" gives "300", "" and "8", and
// there is at least one field even for empty text.
std::vector<std::string> fields_of(std::string_view text) {
  std::vector<std::string> fields(1);
  for (char c : text) {
    if (c == ',')
      fields.emplace_back();
    else if (c != ' ')
      fields.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return fields;
}

}  // namespace

int BuildCommDCB(LPCSTR definition, DCB* dcb) {
  std::string_view text = definition ? definition : "";
  int id = port_number(text);
  if (id < 0 || !dcb) return -1;
  text.remove_prefix(4);
  while (!text.empty() && (text.front() == ':' || text.front() == ' ')) text.remove_prefix(1);
  std::vector<std::string> f = fields_of(text);
  // Pads to five fields so that each can be read below; a sixth survives the padding and is
  // refused.
  f.resize(std::max<std::size_t>(f.size(), 5));
  std::optional<UINT> rate = typed_rate(f[0]);
  if (!rate || f.size() > 5) return -1;
  // What the mode command takes for a field left out: even parity, seven bits, two stop bits only at 110.
  static constexpr std::string_view kParities = "noems";
  char parity = f[1].empty() ? 'e' : f[1].size() == 1 ? f[1][0] : '?';
  // The letters stand in the order of NOPARITY to SPACEPARITY, so the position found is the Parity
  // value: 'e' is at 2, EVENPARITY.
  std::size_t parity_index = kParities.find(parity);
  int bits = f[2].empty() ? 7 : f[2].size() == 1 && f[2][0] >= '5' && f[2][0] <= '8' ? f[2][0] - '0' : 0;
  const std::string stop = f[3].empty() ? (*rate == 110 ? "2" : "1") : f[3];
  if (parity_index == std::string_view::npos || bits == 0 || (stop != "1" && stop != "1.5" && stop != "2") ||
      (!f[4].empty() && f[4] != "x" && f[4] != "p"))
    return -1;
  // Everything has been checked by now, so a refused text leaves the caller's block untouched.
  // Fields not named here keep what the caller had in them.
  dcb->Id = static_cast<BYTE>(id);
  dcb->BaudRate = *rate;
  dcb->Parity = static_cast<BYTE>(parity_index);
  dcb->ByteSize = static_cast<BYTE>(bits);
  dcb->StopBits = stop == "1" ? ONESTOPBIT : stop == "2" ? TWOSTOPBITS : ONE5STOPBITS;
  dcb->fOutX = dcb->fInX = f[4] == "x";
  dcb->fOutxCtsFlow = dcb->fRtsflow = f[4] == "p";
  dcb->fOutxDsrFlow = dcb->fDtrflow = 0;
  dcb->fDtrDisable = dcb->fRtsDisable = 0;
  if (f[4] == "x" && !dcb->XonChar && !dcb->XoffChar) {
    dcb->XonChar = 0x11;
    dcb->XoffChar = 0x13;
  }
  return 0;
}

int OpenComm(LPCSTR device, UINT input_queue, UINT output_queue) {
  std::string name = device ? device : "";
  int id = port_number(name);
  if (id < 0) return refuse(journal_name(name.c_str()), "", "not a serial port of this layer", IE_BADID);
  CommPort& p = sys().comm().ports[id];
  std::string port = port_name(id);
  if (p.open) return refuse(port, p.device, "already open", IE_OPEN);
  std::string path = profile_text("Ports", port.c_str(), "", "Marovane.ini");
  if (path.empty()) return refuse(port, "", "no device for it in [Ports] of Marovane.ini", IE_HARDWARE);
  // Built aside, so a device that cannot be opened leaves the slot as it was.
  CommPort fresh;
  int error = fresh.line.open(path, true, true);
  if (error == EBUSY) return refuse(port, path, "in use by another program", IE_OPEN);
  if (error) return refuse(port, path, std::strerror(error), IE_HARDWARE);
  fresh.device = path;
  fresh.input_size = input_queue;
  fresh.output_size = output_queue;
  fresh.open = true;
  // The slot must be filled and marked open before SetCommState, which finds the port through the
  // block's Id.
  p = std::move(fresh);
  DCB start;
  std::string line = port + ":" + profile_text("ports", (port + ":").c_str(), "9600,n,8,1", nullptr);
  if (BuildCommDCB(line.c_str(), &start) != 0 || SetCommState(&start) != 0) {
    // Empties the slot again, so that the port counts as closed and can be opened later.
    p = CommPort{};
    return refuse(port, path, ("the line \"" + line + "\" of WIN.INI [ports]").c_str(), IE_DEFAULT);
  }
  // Takes the modem lines as the starting point, so that the first look does not report their
  // present state as changes.
  p.lines = p.line.lines();
  // One entry serves all ports, since both functions walk the whole table; opening another port
  // just sets it again.
  sys().queue().devices["serial ports"] = {poll_ports, port_fds};
  return id;
}

int CloseComm(int id) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  // A port held by SETXOFF would send nothing in the next step. What the line still refuses after
  // the wait is lost with the slot.
  p->output_held = false;
  send_pending(*p, kCloseWaitMillis);
  p->line.set_dtr(false);
  *p = CommPort{};
  return 0;
}

int SetCommState(const DCB* dcb) {
  if (!dcb) return IE_BADID;
  if (dcb->Id >= CommTable::kPorts) return IE_BADID;
  CommPort* p = open_port(dcb->Id);
  if (!p) return IE_NOPEN;
  serial::LineSettings settings;
  // A refused block changes neither the line nor the block GetCommState gives back.
  if (int error = settings_of(*dcb, settings)) return error;
  p->line.apply(settings);
  p->line.set_dtr(!dcb->fDtrDisable);
  p->line.set_rts(!dcb->fRtsDisable);
  p->dcb = *dcb;
  return 0;
}

int GetCommState(int id, DCB* dcb) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  if (dcb) *dcb = p->dcb;
  return 0;
}

int ReadComm(int id, void* buffer, int size) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  pump(*p);
  char* out = static_cast<char*>(buffer);
  int n = 0;
  if (p->unget && n < size) {
    out[n++] = *p->unget;
    p->unget.reset();
  }
  for (; n < size && !p->input.empty(); ++n) {
    out[n] = p->input.front();
    p->input.pop_front();
  }
  // Looks again after the bytes are taken: a count now below the threshold rearms CN_RECEIVE for
  // the next arrival.
  notify(*p, 0);
  // The error word stays set, so counts remain negative until GetCommError is called. With nothing
  // read the result is 0 either way.
  return p->error ? -n : n;
}

int WriteComm(int id, const void* buffer, int size) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  send_pending(*p, 0);
  const char* in = static_cast<const char*>(buffer);
  std::size_t wanted = size > 0 ? static_cast<std::size_t>(size) : 0, taken = 0;
  // Writes straight to the line when nothing waits ahead; otherwise the new bytes must queue
  // behind the older ones to keep their order.
  if (p->output.empty() && !p->transmit && !p->output_held) {
    long n = p->line.write(in, wanted, 0);
    if (n < 0) p->error |= CE_IOE;
    taken = n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  std::size_t room = p->output_size > p->output.size() ? p->output_size - p->output.size() : 0;
  // For example, of 100 bytes the line takes 30 and a queue with 64 free takes 64: 94 are taken,
  // CE_TXFULL is set and the result is -94.
  std::size_t queued = std::min(room, wanted - taken);
  p->output.append(in + taken, queued);
  taken += queued;
  if (taken < wanted) p->error |= CE_TXFULL;
  // CN_TRANSMIT is armed once the output has reached the threshold, so it tells of a fall and not
  // of a queue that was low all along.
  if (p->transmit_threshold >= 0 && output_count(*p) >= static_cast<std::size_t>(p->transmit_threshold))
    p->transmit_armed = true;
  // Even bytes that went straight out then give an EV_TXEMPTY at the next look that finds the
  // output empty.
  p->was_empty = false;
  return taken < wanted ? -static_cast<int>(taken) : static_cast<int>(taken);
}

int TransmitCommChar(int id, char c) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  // Gives a character from an earlier call one more chance to leave before this one is refused.
  send_pending(*p, 0);
  if (p->transmit) return -1;
  p->transmit = c;
  send_pending(*p, 0);
  return 0;
}

int UngetCommChar(int id, char c) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  if (p->unget) return -1;
  p->unget = c;
  return 0;
}

int GetCommError(int id, COMSTAT* status) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  // Brings the counts, the modem lines and the error word up to date before they are reported.
  pump(*p);
  if (status) {
    status->status = static_cast<BYTE>((p->output_held ? CSTF_XOFFHOLD : 0) | (p->transmit ? CSTF_TXIM : 0) |
                                       (p->dcb.fOutxCtsFlow && !p->lines.cts ? CSTF_CTSHOLD : 0) |
                                       (p->dcb.fOutxDsrFlow && !p->lines.dsr ? CSTF_DSRHOLD : 0));
    // Longer queues are reported as 0xFFFF.
    status->cbInQue = static_cast<UINT>(std::min<std::size_t>(input_count(*p), 0xFFFF));
    status->cbOutQue = static_cast<UINT>(std::min<std::size_t>(output_count(*p), 0xFFFF));
  }
  return static_cast<int>(std::exchange(p->error, 0));
}

int FlushComm(int id, int queue) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  if (queue == COMM_OUTPUT_QUEUE) {
    p->output.clear();
    p->transmit.reset();
    p->line.flush_output();
  } else if (queue == COMM_INPUT_QUEUE) {
    p->input.clear();
    p->unget.reset();
    p->line.flush_input();
  } else {
    return -1;
  }
  return 0;
}

LONG EscapeCommFunction(int id, int function) {
  // Answered before the id is looked at, so it needs no open port.
  if (function == GETMAXCOM) return CommTable::kPorts - 1;
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  switch (function) {
    case SETXOFF: p->output_held = true; break;
    case SETXON:
      p->output_held = false;
      send_pending(*p, 0);
      break;
    case SETRTS: p->line.set_rts(true); break;
    case CLRRTS: p->line.set_rts(false); break;
    case SETDTR: p->line.set_dtr(true); break;
    case CLRDTR: p->line.set_dtr(false); break;
    case RESETDEV: break;
    case GETBASEIRQ: return MAKELONG(kBases[id], kIrqs[id]);
    default: return -1;
  }
  return 0;
}

int SetCommBreak(int id) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  p->line.set_break(true);
  return 0;
}

int ClearCommBreak(int id) {
  CommPort* p = open_port(id);
  if (!p) return IE_NOPEN;
  p->line.set_break(false);
  return 0;
}

BOOL EnableCommNotification(int id, HWND hwnd, int receive_threshold, int transmit_threshold) {
  CommPort* p = open_port(id);
  if (!p) return FALSE;
  p->notify = hwnd;
  p->receive_threshold = receive_threshold;
  p->transmit_threshold = transmit_threshold;
  p->receive_told = false;
  // Output already at the threshold arms the notice at once, without waiting for another
  // WriteComm.
  p->transmit_armed = transmit_threshold >= 0 && output_count(*p) >= static_cast<std::size_t>(transmit_threshold);
  return TRUE;
}

UINT* SetCommEventMask(int id, UINT mask) {
  CommPort* p = open_port(id);
  if (!p) return nullptr;
  p->event_mask = mask;
  p->events = 0;
  // The pointer leads into the table's slot, whose place does not change; pump updates the word
  // there.
  return &p->events;
}

UINT GetCommEventMask(int id, int clear) {
  CommPort* p = open_port(id);
  if (!p) return 0;
  pump(*p);
  UINT events = p->events;
  // Clears after the copy was taken: 0 leaves the word as it is, and -1 empties it.
  p->events &= static_cast<UINT>(~clear);
  return events;
}

}  // namespace mrv::win
