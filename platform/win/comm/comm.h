// The communications functions of Windows 3.1 for the serial ports COM1 to COM4.
//
// Each port is a host serial line (a serial device or a pseudo-terminal, platform/serial) named in the
// section [Ports] of "Marovane.ini": "COM1=/dev/ttyUSB0". The same key serves the DOS programs, whose
// sessions get the device as their COM1. A port opened here is held exclusively: a second OpenComm, here or
// in another program, is refused with IE_OPEN. A port without a device, or whose device is missing or
// refused, is IE_HARDWARE, with a journal line naming the device and the reason.
//
// The port's id is its number (COM1 is 0), as BuildCommDCB puts it into the DCB's Id, so that SetCommState
// finds the port from the block alone. The line starts as WIN.INI [ports] "COM1:" gives it ("9600,n,8,1"
// when absent). The input queue holds what arrived, up to its size (more waits in the device); the output
// queue keeps what the device could not take yet and hands it on at each later call. DTR and RTS rise at
// SetCommState unless its block disables them; a pseudo-terminal's DTR dropped is its speed 0.
//
// EnableCommNotification: WM_COMMNOTIFY (wParam the id) with CN_RECEIVE once the input queue holds the
// receive threshold, CN_TRANSMIT once the output queue has fallen below the transmit threshold, CN_EVENT when
// an event of SetCommEventMask's mask happened. The ports are looked at whenever the program reads its queue,
// and a live host wakes for them.
#pragma once

#include "platform/win/core/types.h"

namespace mrv::win {

// OpenComm and the other calls that answer an id: errors.
inline constexpr int IE_BADID = -1;     // not a port this layer has (COM1 to COM4), or an unknown id
inline constexpr int IE_OPEN = -2;      // already open, here or in another program
inline constexpr int IE_NOPEN = -3;     // not open
inline constexpr int IE_MEMORY = -4;    // the queues cannot be had
inline constexpr int IE_DEFAULT = -5;   // the default line settings are wrong
inline constexpr int IE_HARDWARE = -10; // no device behind the port
inline constexpr int IE_BYTESIZE = -11; // a word length outside 5-8
inline constexpr int IE_BAUDRATE = -12; // a speed the line does not have

// GetCommError's error word.
inline constexpr UINT CE_RXOVER = 0x0001;
inline constexpr UINT CE_OVERRUN = 0x0002;
inline constexpr UINT CE_RXPARITY = 0x0004;
inline constexpr UINT CE_FRAME = 0x0008;
inline constexpr UINT CE_BREAK = 0x0010;
inline constexpr UINT CE_CTSTO = 0x0020;
inline constexpr UINT CE_DSRTO = 0x0040;
inline constexpr UINT CE_RLSDTO = 0x0080;
inline constexpr UINT CE_TXFULL = 0x0100;
inline constexpr UINT CE_PTO = 0x0200;
inline constexpr UINT CE_IOE = 0x0400;
inline constexpr UINT CE_DNS = 0x0800;
inline constexpr UINT CE_OOP = 0x1000;
inline constexpr UINT CE_MODE = 0x8000;

// COMSTAT's status bits.
inline constexpr BYTE CSTF_CTSHOLD = 0x01;
inline constexpr BYTE CSTF_DSRHOLD = 0x02;
inline constexpr BYTE CSTF_RLSDHOLD = 0x04;
inline constexpr BYTE CSTF_XOFFHOLD = 0x08;
inline constexpr BYTE CSTF_XOFFSENT = 0x10;
inline constexpr BYTE CSTF_EOF = 0x20;
inline constexpr BYTE CSTF_TXIM = 0x40;

struct COMSTAT {
  BYTE status = 0;
  UINT cbInQue = 0;
  UINT cbOutQue = 0;
};

// The line's speed: a rate below 0xFF00 as it is, or one of these indexes.
inline constexpr UINT CBR_110 = 0xFF10;
inline constexpr UINT CBR_300 = 0xFF11;
inline constexpr UINT CBR_600 = 0xFF12;
inline constexpr UINT CBR_1200 = 0xFF13;
inline constexpr UINT CBR_2400 = 0xFF14;
inline constexpr UINT CBR_4800 = 0xFF15;
inline constexpr UINT CBR_9600 = 0xFF16;
inline constexpr UINT CBR_14400 = 0xFF17;
inline constexpr UINT CBR_19200 = 0xFF18;
inline constexpr UINT CBR_38400 = 0xFF1B;
inline constexpr UINT CBR_56000 = 0xFF1F;
inline constexpr UINT CBR_128000 = 0xFF23;
inline constexpr UINT CBR_256000 = 0xFF27;

inline constexpr BYTE NOPARITY = 0;
inline constexpr BYTE ODDPARITY = 1;
inline constexpr BYTE EVENPARITY = 2;
inline constexpr BYTE MARKPARITY = 3;
inline constexpr BYTE SPACEPARITY = 4;
inline constexpr BYTE ONESTOPBIT = 0;
inline constexpr BYTE ONE5STOPBITS = 1;
inline constexpr BYTE TWOSTOPBITS = 2;

// The device control block. The time-outs, the parity replacement and the null stripping are kept but not
// acted on: a host line reports neither parity errors nor modem-line time-outs one by one.
struct DCB {
  BYTE Id = 0;
  UINT BaudRate = 0;
  BYTE ByteSize = 0;
  BYTE Parity = NOPARITY;
  BYTE StopBits = ONESTOPBIT;
  UINT RlsTimeout = 0;
  UINT CtsTimeout = 0;
  UINT DsrTimeout = 0;
  UINT fBinary : 1 = 0;
  UINT fRtsDisable : 1 = 0;
  UINT fParity : 1 = 0;
  UINT fOutxCtsFlow : 1 = 0;
  UINT fOutxDsrFlow : 1 = 0;
  UINT fDtrDisable : 1 = 0;
  UINT fOutX : 1 = 0;
  UINT fInX : 1 = 0;
  UINT fPeChar : 1 = 0;
  UINT fNull : 1 = 0;
  UINT fChEvt : 1 = 0;
  UINT fDtrflow : 1 = 0;
  UINT fRtsflow : 1 = 0;
  char XonChar = 0;
  char XoffChar = 0;
  UINT XonLim = 0;
  UINT XoffLim = 0;
  char PeChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  UINT TxDelay = 0;
};

// EscapeCommFunction.
inline constexpr int SETXOFF = 1;  // as if XOFF had come: the output is held
inline constexpr int SETXON = 2;
inline constexpr int SETRTS = 3;
inline constexpr int CLRRTS = 4;
inline constexpr int SETDTR = 5;
inline constexpr int CLRDTR = 6;
inline constexpr int RESETDEV = 7;  // printers only: nothing to do on a serial line
inline constexpr int GETMAXLPT = 8;
inline constexpr int GETMAXCOM = 9;
inline constexpr int GETBASEIRQ = 10;

// FlushComm's queue.
inline constexpr int COMM_OUTPUT_QUEUE = 0;
inline constexpr int COMM_INPUT_QUEUE = 1;

// SetCommEventMask's events.
inline constexpr UINT EV_RXCHAR = 0x0001;
inline constexpr UINT EV_RXFLAG = 0x0002;
inline constexpr UINT EV_TXEMPTY = 0x0004;
inline constexpr UINT EV_CTS = 0x0008;
inline constexpr UINT EV_DSR = 0x0010;
inline constexpr UINT EV_RLSD = 0x0020;
inline constexpr UINT EV_BREAK = 0x0040;
inline constexpr UINT EV_ERR = 0x0080;
inline constexpr UINT EV_RING = 0x0100;
inline constexpr UINT EV_PERR = 0x0200;

inline constexpr UINT WM_COMMNOTIFY = 0x0044;
inline constexpr UINT CN_RECEIVE = 0x0001;
inline constexpr UINT CN_TRANSMIT = 0x0002;
inline constexpr UINT CN_EVENT = 0x0004;

// "COM1" (a colon and settings after it are allowed) → the id, or an IE_ code.
int OpenComm(LPCSTR device, UINT input_queue, UINT output_queue);
int CloseComm(int id);  // 0, or IE_NOPEN
// "COM1:1200,n,8,1" (also without the port, "COM1 96,e,7,1", ",x" or ",p" for flow control) → 0, or -1.
int BuildCommDCB(LPCSTR definition, DCB* dcb);
int SetCommState(const DCB* dcb);  // 0, or an IE_ code
int GetCommState(int id, DCB* dcb);
// The bytes read; when an error is waiting, the negative of that count.
int ReadComm(int id, void* buffer, int size);
// The bytes taken into the output queue; the negative of that count when some did not fit (CE_TXFULL).
int WriteComm(int id, const void* buffer, int size);
int TransmitCommChar(int id, char c);  // ahead of the queue; 0, or -1 while one still waits
int UngetCommChar(int id, char c);     // read again first; 0, or -1 while one still waits
// The error word, cleared; the queues' state in *status when it is given.
int GetCommError(int id, COMSTAT* status);
int FlushComm(int id, int queue);
LONG EscapeCommFunction(int id, int function);
int SetCommBreak(int id);
int ClearCommBreak(int id);
BOOL EnableCommNotification(int id, HWND hwnd, int receive_threshold, int transmit_threshold);
UINT* SetCommEventMask(int id, UINT mask);  // the event word, which the port keeps up to date
UINT GetCommEventMask(int id, int clear);   // the event word; the bits of `clear` are cleared

}  // namespace mrv::win
