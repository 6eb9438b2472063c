/*
 * Tests the serial calls against a pseudo-terminal whose master end the test plays as the far end,
 * and then against a simulated Hayes modem behind COM1. Each test first names the device in the
 * [Ports] section of a Marovane.ini in its own temporary Windows directory, since OpenComm looks
 * there. Bytes take time to cross, so the tests poll with short sleeps and a limit on the rounds
 * instead of expecting them at once.
 */
#include "platform/win/comm/comm.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/serial/serial_line.h"
#include "platform/win/core/debug_journal.h"
#include "platform/win/headless/headless.h"
#include "platform/win/win16.h"
#include "tests/modem/hayes_modem.h"
#include "tests/pseudo_terminal.h"
#include "tests/temp_dir.h"

namespace mrv::win {
namespace {

using testing::DialResult;
using testing::HayesModem;
using testing::PseudoTerminal;
using testing::ScriptedFarEnd;

// A headless desktop whose Windows directory is a temporary one, so that the profiles the tests
// write are their own. No port has a device until point names one.
class CommTest : public ::testing::Test {
 protected:
  CommTest() : desk_(options()) {}
  SystemOptions options() {
    SystemOptions o;
    o.services.windows_directory = dir_.path();
    return o;
  }
  // OpenComm reads the entry at each call, so a test may point the same port elsewhere between two
  // attempts.
  void point(const char* port, const std::string& device) {
    WritePrivateProfileString("Ports", port, device.c_str(), "Marovane.ini");
  }
  // Reads until the text has come (or two seconds have passed); everything read.
  std::string read_until(int id, const std::string& text) {
    std::string got;
    for (int i = 0; i < 400 && got.find(text) == std::string::npos; ++i) {
      char buffer[256];
      int n = ReadComm(id, buffer, sizeof buffer);
      // A negative count means an error is waiting, but the bytes are in the buffer all the same
      // and belong to the text.
      if (n < 0) n = -n;
      got.append(buffer, static_cast<std::size_t>(n));
      if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // When the time runs out this returns what did come, so the failed comparison shows it.
    return got;
  }
  // Passes WriteComm's result on with its sign, which tells whether everything was taken.
  int write_text(int id, const std::string& text) { return WriteComm(id, text.data(), static_cast<int>(text.size())); }

  // Must be declared before desk_: members are built in this order, and options() asks for the
  // directory's path while desk_ is being built.
  mrv::testing::TempDir dir_;
  HeadlessDesktop desk_;
};

// Looks through the whole journal for a part of a line, so the text asked for must be one that
// earlier steps of the test cannot have left there.
bool journal_has(const std::string& part) {
  for (const std::string& line : debug_journal())
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// Covers the short speeds ("96" is 9600), either case, blanks between fields, and fields left out:
// "COM2:110" becomes even parity, seven bits and two stop bits, while "COM1:300,s" gets one stop
// bit.
TEST_F(CommTest, BuildCommDcbReadsTheModeText) {
  struct Case {
    const char* text;
    BYTE id;
    UINT baud;
    BYTE parity, bits, stop;
    bool xon, hardware;
  };
  const Case cases[] = {
      {"COM1:1200,n,8,1", 0, 1200, NOPARITY, 8, ONESTOPBIT, false, false},
      {"com2:9600,N,8,1", 1, 9600, NOPARITY, 8, ONESTOPBIT, false, false},
      {"COM3:96,e,7,2,x", 2, 9600, EVENPARITY, 7, TWOSTOPBITS, true, false},
      {"COM4 2400, o, 7, 1.5, p", 3, 2400, ODDPARITY, 7, ONE5STOPBITS, false, true},
      {"COM1:19200,m,5,1", 0, 19200, MARKPARITY, 5, ONESTOPBIT, false, false},
      {"COM2:110", 1, 110, EVENPARITY, 7, TWOSTOPBITS, false, false},  // the mode command's defaults
      {"COM1:300,s", 0, 300, SPACEPARITY, 7, ONESTOPBIT, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DCB dcb;
    ASSERT_EQ(BuildCommDCB(c.text, &dcb), 0);
    EXPECT_EQ(dcb.Id, c.id);
    EXPECT_EQ(dcb.BaudRate, c.baud);
    EXPECT_EQ(dcb.Parity, c.parity);
    EXPECT_EQ(dcb.ByteSize, c.bits);
    EXPECT_EQ(dcb.StopBits, c.stop);
    EXPECT_EQ(dcb.fOutX != 0, c.xon);
    EXPECT_EQ(dcb.fInX != 0, c.xon);
    EXPECT_EQ(dcb.fOutxCtsFlow != 0, c.hardware);
  }
  // Each text breaks one rule: the port's name or number, the speed, the parity letter, the word
  // length, the stop bits, the flow letter or the number of fields.
  for (const char* bad : {"", "COM5:9600,n,8,1", "LPT1:9600", ":9600,n,8,1", "COM1:fast,n,8,1", "COM1:9600,q,8,1",
                          "COM1:9600,n,9,1", "COM1:9600,n,8,3", "COM1:9600,n,8,1,z", "COM1:9600,n,8,1,x,y"}) {
    DCB dcb;
    EXPECT_EQ(BuildCommDCB(bad, &dcb), -1) << bad;
  }
}

// Reads the terminal's own settings back from the far side, which shows that a block reached the
// line and was not just stored.
TEST_F(CommTest, TheBlockSetsTheLine) {
  PseudoTerminal pty;
  point("COM2", pty.slave());
  int id = OpenComm("COM2", 128, 128);
  ASSERT_EQ(id, 1);
  struct Case {
    const char* text;
    bool binary_xon;  // the organiser's way: XON/XOFF both ways
    speed_t speed;
    tcflag_t cflag, iflag;
  };
  const Case cases[] = {
      {"COM2:1200,n,8,1", false, B1200, 0, 0},
      {"COM2:9600,n,8,1", true, B9600, 0, IXON | IXOFF},
      {"COM2:2400,e,7,2", false, B2400, CSTOPB, 0},
      {"COM2:19200,n,8,1,p", false, B19200, CRTSCTS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DCB dcb;
    ASSERT_EQ(BuildCommDCB(c.text, &dcb), 0);
    dcb.fBinary = 1;
    if (c.binary_xon) {
      // The flags are set by hand here and XonChar and XoffChar stay 0, so the line has to fall
      // back on the usual characters.
      dcb.fOutX = dcb.fInX = 1;
      dcb.XoffLim = 1024;
    }
    ASSERT_EQ(SetCommState(&dcb), 0);
    termios t = pty.settings();
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    // Compares just the flags this test is about; the parity and size bits of the third case are
    // not looked at.
    EXPECT_EQ(t.c_cflag & (CSTOPB | CRTSCTS), c.cflag);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.iflag);
    DCB back;
    ASSERT_EQ(GetCommState(id, &back), 0);
    EXPECT_EQ(back.BaudRate, dcb.BaudRate);
    // XoffLim has no effect on the line, but the block must come back as it was given.
    EXPECT_EQ(back.XoffLim, dcb.XoffLim);
  }
  DCB dcb;
  BuildCommDCB("COM2:9600,n,8,1", &dcb);
  dcb.ByteSize = 9;
  EXPECT_EQ(SetCommState(&dcb), IE_BYTESIZE);
  dcb.ByteSize = 8;
  // Lies in the range of the CBR_ indexes without being one of them, so it must not pass as a
  // plain rate.
  dcb.BaudRate = 0xFF19;
  EXPECT_EQ(SetCommState(&dcb), IE_BAUDRATE);
  dcb.BaudRate = CBR_38400;
  EXPECT_EQ(SetCommState(&dcb), 0);
  EXPECT_EQ(pty.speed(), static_cast<speed_t>(B38400));
  // COM3 exists but is not open, whereas 9 is beyond the table; the two get different errors.
  dcb.Id = 2;
  EXPECT_EQ(SetCommState(&dcb), IE_NOPEN);
  dcb.Id = 9;
  EXPECT_EQ(SetCommState(&dcb), IE_BADID);
  EXPECT_EQ(CloseComm(id), 0);
}

TEST_F(CommTest, APortThatCannotBeOpenedSaysWhy) {
  PseudoTerminal pty;
  EXPECT_EQ(OpenComm("COM1", 128, 128), IE_HARDWARE);
  EXPECT_TRUE(journal_has("COM1: no device for it in [Ports] of Marovane.ini"));
  point("COM1", "/dev/no-such-line");
  EXPECT_EQ(OpenComm("COM1", 128, 128), IE_HARDWARE);
  EXPECT_TRUE(journal_has("COM1 (/dev/no-such-line): No such file or directory"));
  EXPECT_EQ(OpenComm("COM5", 128, 128), IE_BADID);
  EXPECT_EQ(OpenComm("LPT1", 128, 128), IE_BADID);
  point("COM1", pty.slave());
  // Opened with the same arguments as OpenComm uses, so it holds the line exclusively until it is
  // closed below.
  serial::SerialLine other;  // another program holding the line
  ASSERT_EQ(other.open(pty.slave(), true, true), 0);
  EXPECT_EQ(OpenComm("COM1", 128, 128), IE_OPEN);
  EXPECT_TRUE(journal_has("in use by another program"));
  other.close();
  int id = OpenComm("COM1:", 128, 128);
  ASSERT_EQ(id, 0);
  // This refusal comes from the slot being open already, before the device is tried.
  EXPECT_EQ(OpenComm("COM1", 128, 128), IE_OPEN);
  EXPECT_EQ(CloseComm(id), 0);
  EXPECT_EQ(CloseComm(id), IE_NOPEN);
  EXPECT_EQ(WriteComm(id, "x", 1), IE_NOPEN);
  COMSTAT status;
  EXPECT_EQ(GetCommError(id, &status), IE_NOPEN);
}

TEST_F(CommTest, WritesAndReadsThroughAPseudoTerminalWithTheQueueCounts) {
  PseudoTerminal pty;
  point("COM1", pty.slave());
  // An input queue of 64 and an output queue of 128 bytes, small enough for the test to fill both.
  int id = OpenComm("COM1", 64, 128);
  ASSERT_EQ(id, 0);
  EXPECT_EQ(write_text(id, "ATDT5551234\r\n"), 13);
  EXPECT_EQ(pty.read_all(), "ATDT5551234\r\n");
  ASSERT_EQ(::write(pty.master(), "CONNECT\r\n", 9), 9);
  COMSTAT status;
  // GetCommError also fetches what arrived, so asking repeatedly is what brings the nine bytes in.
  for (int i = 0; i < 100 && status.cbInQue < 9; ++i) {
    EXPECT_EQ(GetCommError(id, &status), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(status.cbInQue, 9u);
  EXPECT_EQ(status.cbOutQue, 0u);
  char got[16] = {};
  EXPECT_EQ(ReadComm(id, got, 4), 4);
  EXPECT_EQ(std::string(got, 4), "CONN");
  EXPECT_EQ(UngetCommChar(id, 'N'), 0);
  EXPECT_EQ(UngetCommChar(id, 'X'), -1);
  GetCommError(id, &status);
  // Five bytes are left of the nine, and the one put back counts as the sixth.
  EXPECT_EQ(status.cbInQue, 6u);
  EXPECT_EQ(ReadComm(id, got, sizeof got), 6);
  EXPECT_EQ(std::string(got, 6), "NECT\r\n");
  // More than the input queue holds waits in the line.
  std::string block(100, 'b');
  // 64 of the 100 fit the queue; the other 36 must come through later reads, in order and without
  // loss.
  ASSERT_EQ(::write(pty.master(), block.data(), block.size()), 100);
  for (int i = 0; i < 100 && status.cbInQue < 64; ++i) {
    GetCommError(id, &status);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(status.cbInQue, 64u);
  EXPECT_EQ(read_until(id, std::string(100, 'b')), block);
  // A far end that does not read: the line fills, then the output queue, then nothing more is taken.
  std::string flood(200000, 'f');
  int taken = write_text(id, flood);
  EXPECT_LT(taken, 0);
  // The error word holds CE_TXFULL and nothing else: a full line is no input/output failure.
  EXPECT_EQ(GetCommError(id, &status), static_cast<int>(CE_TXFULL));
  EXPECT_EQ(GetCommError(id, &status), 0);  // read and cleared
  std::size_t drained = 0;
  // Each round empties the far side and then lets GetCommError push more of the queue into the
  // room this made.
  for (int i = 0; i < 200 && status.cbOutQue > 0; ++i) {
    drained += pty.read_all().size();
    GetCommError(id, &status);
  }
  drained += pty.read_all().size();
  EXPECT_EQ(status.cbOutQue, 0u);
  // The far end got exactly the bytes WriteComm said it took, none lost and none sent twice.
  EXPECT_EQ(drained, static_cast<std::size_t>(-taken));
  EXPECT_EQ(FlushComm(id, COMM_INPUT_QUEUE), 0);
  EXPECT_EQ(FlushComm(id, 7), -1);
  EXPECT_EQ(CloseComm(id), 0);
}

// A pseudo-terminal has no modem lines, so DTR is watched through its speed: B0 when dropped, and
// the block's speed again when raised.
TEST_F(CommTest, DtrRtsBreakAndTheHeldOutput) {
  PseudoTerminal pty;
  point("COM3", pty.slave());
  int id = OpenComm("COM3", 128, 128);
  ASSERT_EQ(id, 2);
  DCB dcb;
  BuildCommDCB("COM3:2400,n,8,1", &dcb);
  SetCommState(&dcb);
  EXPECT_EQ(EscapeCommFunction(id, CLRDTR), 0);
  EXPECT_EQ(pty.speed(), static_cast<speed_t>(B0));
  EXPECT_EQ(EscapeCommFunction(id, SETDTR), 0);
  EXPECT_EQ(pty.speed(), static_cast<speed_t>(B2400));
  EXPECT_EQ(EscapeCommFunction(id, SETRTS), 0);
  EXPECT_EQ(EscapeCommFunction(id, CLRRTS), 0);
  EXPECT_EQ(SetCommBreak(id), 0);
  EXPECT_EQ(ClearCommBreak(id), 0);
  EXPECT_EQ(EscapeCommFunction(id, GETMAXCOM), 3);
  EXPECT_EQ(EscapeCommFunction(id, GETBASEIRQ), MAKELONG(0x3E8, 4));
  EXPECT_EQ(EscapeCommFunction(id, 99), -1);
  EXPECT_EQ(EscapeCommFunction(id, SETXOFF), 0);
  // Held output is still accepted, so the count is positive although nothing leaves yet.
  EXPECT_EQ(write_text(id, "held"), 4);
  COMSTAT status;
  GetCommError(id, &status);
  EXPECT_TRUE(status.status & CSTF_XOFFHOLD);
  EXPECT_EQ(status.cbOutQue, 4u);
  EXPECT_EQ(pty.read_all(), "");
  EXPECT_EQ(EscapeCommFunction(id, SETXON), 0);
  // SETXON sends the queue itself; no further call is needed.
  EXPECT_EQ(pty.read_all(), "held");
  EXPECT_EQ(TransmitCommChar(id, '!'), 0);
  EXPECT_EQ(pty.read_all(), "!");
  // Closing drops DTR.
  EXPECT_EQ(CloseComm(id), 0);
  EXPECT_EQ(pty.speed(), static_cast<speed_t>(B0));
}

TEST_F(CommTest, ANotifiedWindowHearsOfInputAndEvents) {
  PseudoTerminal pty;
  point("COM1", pty.slave());
  int id = OpenComm("COM1", 128, 128);
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Listener";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("Listener", "", WS_POPUP, 0, 0, 10, 10, HWND{}, HMENU{}, HINSTANCE{}, 0);
  // Told from five bytes of input on; -1 turns the transmit notice off.
  ASSERT_TRUE(EnableCommNotification(id, hwnd, 5, -1));
  UINT* events = SetCommEventMask(id, EV_RXCHAR | EV_RXFLAG);
  DCB dcb;
  GetCommState(id, &dcb);
  // The block is fetched, changed and set again, so the rest of the line's settings stay as they
  // were.
  dcb.EvtChar = '\n';
  SetCommState(&dcb);
  ASSERT_NE(events, nullptr);
  // Reading the message queue is what makes the ports get looked at, so the loop drives the input
  // as well as waiting for the notice.
  auto next_notice = [&](MSG& msg) {
    for (int i = 0; i < 200; ++i) {
      if (PeekMessage(&msg, HWND{}, WM_COMMNOTIFY, WM_COMMNOTIFY, PM_REMOVE)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  };
  ASSERT_EQ(::write(pty.master(), "abc", 3), 3);
  MSG msg;
  ASSERT_TRUE(next_notice(msg));
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, id);
  EXPECT_EQ(LOWORD(msg.lParam), CN_EVENT);  // three bytes: below the receive threshold
  EXPECT_EQ(*events, EV_RXCHAR);
  // Brings the queue to six bytes, past the threshold of five, and the newline is the event
  // character.
  ASSERT_EQ(::write(pty.master(), "de\n", 3), 3);
  ASSERT_TRUE(next_notice(msg));
  EXPECT_EQ(LOWORD(msg.lParam), CN_RECEIVE | CN_EVENT);
  // The call answers the word as it was before clearing; the program's pointer then shows 0.
  EXPECT_EQ(GetCommEventMask(id, EV_RXCHAR | EV_RXFLAG), EV_RXCHAR | EV_RXFLAG);
  EXPECT_EQ(*events, 0u);
  EXPECT_FALSE(PeekMessage(&msg, HWND{}, WM_COMMNOTIFY, WM_COMMNOTIFY, PM_REMOVE));  // told once
  char got[8];
  EXPECT_EQ(ReadComm(id, got, sizeof got), 6);
  ASSERT_EQ(::write(pty.master(), "fghij", 5), 5);
  ASSERT_TRUE(next_notice(msg));
  EXPECT_TRUE(LOWORD(msg.lParam) & CN_RECEIVE);  // below the threshold again after the read, so told again
  CloseComm(id);
}

// Puts the simulated modem behind COM1 and opens the port at 2400 baud for each test.
class ModemTest : public CommTest {
 protected:
  ModemTest() {
    point("COM1", modem_.device());
    id_ = OpenComm("COM1", 4096, 2048);
    DCB dcb;
    BuildCommDCB("COM1:2400,n,8,1", &dcb);
    dcb.fBinary = 1;
    SetCommState(&dcb);
  }
  // Runs before modem_ and the desktop are taken down, so the port closes while both still exist.
  ~ModemTest() override { CloseComm(id_); }
  // Sends a command line and reads until the result has come.
  std::string command(const std::string& line, const std::string& result) {
    // A carriage return ends a Hayes command, and the modem echoes it along with the line until
    // ATE0.
    write_text(id_, line + "\r");
    return read_until(id_, result);
  }

  HayesModem modem_;
  int id_ = -1;
};

TEST_F(ModemTest, DialsAndReachesTheFarEndOrABusyLine) {
  // The far end's script: it greets with "ID=", answers the page command with \x06, and hangs up
  // after its answer to "bye".
  auto service = std::make_shared<ScriptedFarEnd>(std::vector<ScriptedFarEnd::Step>{
      {"", "ID="}, {"\x1bPG1", "\x06\r"}, {"bye\r", "\x1b\x04\r", true}});
  modem_.reach("5551234", DialResult::kConnect, service);
  modem_.reach("5550000", DialResult::kBusy);
  modem_.reach("5559999", DialResult::kNoDialtone);
  // The first "\r" is the echo of the command's own; the result follows between its own line ends.
  EXPECT_EQ(command("ATZ", "OK\r\n"), "ATZ\r\r\nOK\r\n");
  EXPECT_EQ(command("ATE0", "OK\r\n"), "ATE0\r\r\nOK\r\n");
  EXPECT_EQ(command("ATDT5550000", "\r\n"), "\r\nBUSY\r\n");
  EXPECT_EQ(command("ATDT 555-9999", "NO DIALTONE\r\n"), "\r\nNO DIALTONE\r\n");
  EXPECT_EQ(command("ATDP(555) 4444", "NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
  // ATV0 turns the results into digits without line feeds: 0 for OK, and below 7 for BUSY and 4
  // for ERROR.
  EXPECT_EQ(command("ATV0", "0\r"), "0\r");
  EXPECT_EQ(command("ATDT5550000", "\r"), "7\r");
  EXPECT_EQ(command("ATFOO", "\r"), "4\r");
  EXPECT_EQ(command("ATV1S7=30", "OK\r\n"), "\r\nOK\r\n");
  EXPECT_EQ(modem_.s_register(7), 30);
  EXPECT_EQ(command("ATS7?", "OK\r\n"), "\r\n30\r\n\r\nOK\r\n");
  EXPECT_EQ(command("ATE1DT5551234,", "ID="), "\r\nCONNECT\r\nID=");  // echo off while the line came
  EXPECT_TRUE(modem_.online());
  write_text(id_, "\x1bPG1secret\r");
  EXPECT_EQ(read_until(id_, "\x06\r"), "\x06\r");
  write_text(id_, "bye\r");
  EXPECT_EQ(read_until(id_, "NO CARRIER\r\n"), "\x1b\x04\r\r\nNO CARRIER\r\n");
  EXPECT_FALSE(modem_.in_call());
  EXPECT_EQ(service->heard(), "\x1bPG1secret\rbye\r");
  // Every number dialled is listed, whether it was reached or not, with blanks, dashes, brackets
  // and the comma taken out.
  EXPECT_EQ(modem_.dialled(), (std::vector<std::string>{"5550000", "5559999", "5554444", "5550000", "5551234"}));
}

// Three pluses leave data mode only with silence around them. The call itself lives on until ATH0,
// so ATO can return to it.
TEST_F(ModemTest, PlusesAfterTheGuardTimeAndHangUp) {
  auto far = std::make_shared<ScriptedFarEnd>(std::vector<ScriptedFarEnd::Step>{});
  modem_.reach("123", DialResult::kConnect, far);
  // S12 counts fiftieths of a second, so 5 gives 100 ms, and the sleeps of 150 ms below are long
  // enough.
  EXPECT_EQ(command("ATE0S12=5", "OK\r\n"), "ATE0S12=5\r\r\nOK\r\n");  // guard time 100 ms
  EXPECT_EQ(command("ATDT123", "CONNECT\r\n"), "\r\nCONNECT\r\n");
  write_text(id_, "a+++b");  // no guard time before: data
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(modem_.online());
  write_text(id_, "+++");
  EXPECT_EQ(read_until(id_, "OK\r\n"), "\r\nOK\r\n");
  EXPECT_FALSE(modem_.online());
  EXPECT_TRUE(modem_.in_call());
  EXPECT_EQ(command("ATO", "CONNECT\r\n"), "\r\nCONNECT\r\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  write_text(id_, "+++");
  EXPECT_EQ(read_until(id_, "OK\r\n"), "\r\nOK\r\n");
  EXPECT_EQ(command("ATH0", "OK\r\n"), "\r\nOK\r\n");
  EXPECT_FALSE(modem_.in_call());
  // The pluses that led to command mode went to the far end as well: "a+++b" and then two times
  // three.
  EXPECT_EQ(far->heard(), "a+++b++++++");
}

TEST_F(ModemTest, DroppingDtrHangsUp) {
  modem_.reach("77", DialResult::kConnect, std::make_shared<ScriptedFarEnd>(std::vector<ScriptedFarEnd::Step>{}));
  EXPECT_EQ(command("ATE0DT77", "CONNECT\r\n"), "ATE0DT77\r\r\nCONNECT\r\n");
  // The line's speed falls to 0, which the modem takes as DTR dropped, and it ends the call
  // without a command.
  EXPECT_EQ(EscapeCommFunction(id_, CLRDTR), 0);
  EXPECT_EQ(read_until(id_, "NO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(modem_.in_call());
  EscapeCommFunction(id_, SETDTR);
}

}  // namespace
}  // namespace mrv::win
