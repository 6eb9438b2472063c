// The virtual PC's shared memory, as every DOS program of a session maps it: the first MiB is laid out like the
// real-mode address space (vector table, BIOS data area, DOS area, the memory arena up to 640 KiB, text video
// memory, BIOS segment); behind it lies the control area for what a PC keeps in hardware or in the kernel
// (CRT controller and port latches, clock, speaker, console transcript, hooked vectors, drives, processes).
// Every record has alignment 1; words that processes race on sit at 4-aligned offsets and are only touched
// through atomic access, and the shared locks (robust process-shared mutexes) sit at 8-aligned offsets
// (machine.h).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "platform/common/le.h"

namespace mrv::vpc {

static_assert(std::endian::native == std::endian::little, "shared records are used in place");

using le64 = LittleEndian<std::uint64_t>;

constexpr std::uint32_t kAddressSpaceBytes = 0x100000;
constexpr std::uint16_t kBiosDataSegment = 0x0040;
constexpr std::uint16_t kDosAreaSegment = 0x0060;
constexpr std::uint16_t kFirstMcbSegment = 0x0200;
constexpr std::uint16_t kArenaEndSegment = 0xA000;  // 640 KiB
constexpr std::uint16_t kMonoVideoSegment = 0xB000;
constexpr std::uint16_t kColourVideoSegment = 0xB800;
constexpr std::uint16_t kBiosSegment = 0xF000;  // the built-in handlers: F000:vector
constexpr std::uint32_t kPageBytes = 0x1000;    // one 80x25 text page, rounded as the BIOS does

constexpr std::uint32_t linear_address(std::uint16_t segment, std::uint16_t offset) {
  return (static_cast<std::uint32_t>(segment) << 4) + offset;
}

struct FarPtr {
  le16 offset;
  le16 segment;
};
static_assert(sizeof(FarPtr) == 4);
inline bool operator==(const FarPtr& a, const FarPtr& b) {
  return a.offset.get() == b.offset.get() && a.segment.get() == b.segment.get();
}
constexpr FarPtr bios_handler(std::uint8_t vector) { return FarPtr{vector, kBiosSegment}; }

// Segment 0x40.
struct BiosDataArea {
  le16 com_base[4];
  le16 lpt_base[3];
  le16 ebda_segment;
  le16 equipment;
  std::uint8_t post_flag;
  le16 memory_kb;
  std::uint8_t reserved_15[2];
  std::uint8_t kbd_flags;  // 1 right Shift, 2 left Shift, 4 Ctrl, 8 Alt, 0x10 Scroll, 0x20 Num, 0x40 Caps, 0x80 Ins
  std::uint8_t kbd_flags2;
  std::uint8_t alt_keypad;
  le16 kbd_head;  // offsets in segment 0x40 of the keyboard ring
  le16 kbd_tail;
  le16 kbd_buffer[16];
  std::uint8_t floppy[11];
  std::uint8_t video_mode;
  le16 columns;
  le16 page_bytes;
  le16 page_offset;
  le16 cursor_position[8];  // column in the low byte, row in the high byte
  le16 cursor_shape;        // start line in the high byte, end line in the low byte
  std::uint8_t active_page;
  le16 crtc_base;
  std::uint8_t mode_control;   // the BIOS copy of port 3x8
  std::uint8_t colour_select;  // the BIOS copy of port 3D9
  le32 reset_pointer;
  std::uint8_t last_interrupt;
  le32 tick_count;  // ticks since midnight, 1573040 a day
  std::uint8_t midnight_flag;
  std::uint8_t break_flag;
  le16 reset_flag;
  std::uint8_t disk[4];
  std::uint8_t lpt_timeout[4];
  std::uint8_t com_timeout[4];
  le16 kbd_buffer_start;
  le16 kbd_buffer_end;
  std::uint8_t rows_minus_one;
  le16 char_height;
  std::uint8_t ega_info;
  std::uint8_t ega_switches;
  std::uint8_t vga_flags;
  std::uint8_t vga_dcc_index;
  std::uint8_t reserved_8b[11];
  std::uint8_t kbd_flags3;
  std::uint8_t kbd_leds;
  std::uint8_t reserved_98[16];
  FarPtr video_save_table;
  std::uint8_t reserved_ac[84];
};
static_assert(sizeof(BiosDataArea) == 256);
static_assert(offsetof(BiosDataArea, kbd_flags) == 0x17);
static_assert(offsetof(BiosDataArea, kbd_head) == 0x1A && offsetof(BiosDataArea, kbd_buffer) == 0x1E);
static_assert(offsetof(BiosDataArea, video_mode) == 0x49 && offsetof(BiosDataArea, cursor_position) == 0x50);
static_assert(offsetof(BiosDataArea, cursor_shape) == 0x60 && offsetof(BiosDataArea, crtc_base) == 0x63);
static_assert(offsetof(BiosDataArea, tick_count) == 0x6C && offsetof(BiosDataArea, midnight_flag) == 0x70);
static_assert(offsetof(BiosDataArea, kbd_buffer_start) == 0x80 && offsetof(BiosDataArea, rows_minus_one) == 0x84);
static_assert(offsetof(BiosDataArea, kbd_flags3) == 0x96 && offsetof(BiosDataArea, video_save_table) == 0xA8);

constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// Segment 0x60: the kernel's own data. Function 52h answers 0060:0002, so the first MCB is the word before it.
constexpr std::size_t kPathBytes = 80;
// What the session's NetWare shell answers: connection 0 is no shell at all (the default), so that nobody is
// identified by the network unless the session was started so.
struct NetworkShell {
  std::uint8_t connection;
  std::uint8_t local_drives;  // the drives before the first network drive
  std::uint8_t login_name[17];  // the connection's object name, upper case
};
static_assert(sizeof(NetworkShell) == 19);

struct DosArea {
  le16 first_mcb_segment;
  std::uint8_t list_of_lists[30];
  std::uint8_t version_major;
  std::uint8_t version_minor;
  std::uint8_t current_drive;  // 0 = A
  std::uint8_t break_check;
  le16 day_number;      // the date: days since 1 January 1980
  le16 foreground_psp;  // the program that holds the console
  NetworkShell network;  // the NetWare shell that a session may ask for
  std::uint8_t reserved_3b[5];
  std::uint8_t current_directory[26][kPathBytes];  // "\" or "\DIR\SUB", per drive, as DOS keeps it system-wide
};
static_assert(offsetof(DosArea, version_major) == 0x20 && offsetof(DosArea, current_directory) == 0x40);
static_assert(offsetof(DosArea, network) == 0x28);
static_assert(linear_address(kDosAreaSegment, 0) + sizeof(DosArea) <= linear_address(kFirstMcbSegment, 0));

// 16 bytes in front of every block of the arena.
struct MemoryControlBlock {
  std::uint8_t type;  // 'M', or 'Z' for the last block
  le16 owner;         // PSP segment, 0 = free, 8 = the kernel
  le16 size;          // paragraphs, not counting this one
  std::uint8_t reserved[3];
  std::uint8_t name[8];
};
static_assert(sizeof(MemoryControlBlock) == 16);
constexpr std::uint16_t kOwnerFree = 0;
constexpr std::uint16_t kOwnerKernel = 8;

// The program segment prefix, 256 bytes; the program image follows at offset 0x100.
struct ProgramSegmentPrefix {
  std::uint8_t int20[2];  // CD 20
  le16 memory_top;        // the first segment beyond the block the program was loaded into
  std::uint8_t reserved_04;
  std::uint8_t far_call[5];
  FarPtr terminate_vector;  // int 22h, 23h and 24h as they were when the program started
  FarPtr break_vector;
  FarPtr critical_error_vector;
  le16 parent_psp;
  std::uint8_t handle_table[20];
  le16 environment_segment;
  FarPtr saved_stack;
  le16 handle_count;
  FarPtr handle_table_pointer;
  FarPtr previous_psp;
  std::uint8_t reserved_3c[20];
  std::uint8_t dos_call[3];  // CD 21 CB
  std::uint8_t reserved_53[9];
  std::uint8_t fcb1[16];
  std::uint8_t fcb2[20];
  std::uint8_t tail_length;
  std::uint8_t tail[127];  // ends with CR
};
static_assert(sizeof(ProgramSegmentPrefix) == 256);
static_assert(offsetof(ProgramSegmentPrefix, parent_psp) == 0x16 &&
              offsetof(ProgramSegmentPrefix, handle_table) == 0x18);
static_assert(offsetof(ProgramSegmentPrefix, environment_segment) == 0x2C);
static_assert(offsetof(ProgramSegmentPrefix, fcb1) == 0x5C && offsetof(ProgramSegmentPrefix, tail_length) == 0x80);

// ---- the control area, behind the first MiB ----

struct Registers {
  le16 ax, bx, cx, dx, si, di, bp, ds, es, flags;
};
static_assert(sizeof(Registers) == 20);
constexpr std::uint16_t kCarryFlag = 0x0001;

enum class SlotState : std::uint32_t { kFree = 0, kStarting = 1, kRunning = 2, kResident = 3, kEnded = 4 };
// A resident's slot is freed by the last of two: its parent that took the result (kSlotCollected) and the
// host that saw it die (kSlotGone). A resident that frees its own PSP's block leaves then, with all it has
// (kSlotLeft): the next program loaded may get that PSP before its process ends.
enum SlotFlags : std::uint16_t { kSlotHeld = 1, kSlotRoot = 2, kSlotCollected = 4, kSlotGone = 8, kSlotLeft = 16 };

// One DOS program of the session (a Linux process).
struct ProcessSlot {
  le32 state;  // SlotState; futex: a parent waits on it
  le32 pid;
  le16 psp;
  le16 parent_psp;
  le16 return_word;  // for 4Dh: termination type in the high byte (0 normal, 1 abnormal, 3 resident), code low
  le16 flags;
  le32 irq_request;  // futex: bumped by a raiser
  le32 irq_reply;    // futex: set to irq_request when the handler has answered
  le16 held_by;      // the PSP of the program whose pop-up holds this one (with kSlotHeld)
  le16 reserved_1a;
  le16 irq_handler;
  std::uint8_t irq_vector;
  std::uint8_t irq_chain;  // 1 when the handler passed the interrupt on to irq_next
  FarPtr irq_next;
  Registers irq_registers;
  le32 spawn_error;  // a DOS error code when the host could not start the program
  le32 in_dos;       // nonzero while the program is inside a DOS file service (the InDOS flag of a real DOS)
  std::uint8_t dos_name[16];
  std::uint8_t host_path[432];
};
static_assert(sizeof(ProcessSlot) == 512);
static_assert(offsetof(ProcessSlot, irq_request) % 4 == 0 && offsetof(ProcessSlot, irq_reply) % 4 == 0);
static_assert(offsetof(ProcessSlot, in_dos) % 4 == 0);

// A vector that a program pointed at a handler of its own. `replaced` is what the vector held then (what the
// program's own copy, which its handler chains to, says); `previous` is the live link behind the handler,
// which the host mends when a program further down the chain goes.
struct HookRecord {
  std::uint8_t in_use;
  std::uint8_t vector;
  le16 owner_psp;
  FarPtr handler;
  FarPtr previous;
  FarPtr replaced;
};
static_assert(sizeof(HookRecord) == 16);

// A key for the host to deliver (from vpcctl): scan code with the shift mask, or a whole BIOS word.
struct InjectedKey {
  std::uint8_t scan;
  std::uint8_t shift_mask;
  std::uint8_t extended;
  std::uint8_t has_word;
  le16 key_word;
  std::uint8_t edge;  // KeyEdge: the whole stroke, or the press or the release alone
  std::uint8_t reserved;
};
static_assert(sizeof(InjectedKey) == 8);

struct SpeakerEvent {
  le32 tick;
  le32 hertz;  // 0 = off
};

// A robust process-shared mutex (pthread_mutex_t in place, machine.h); 8-aligned in the control area.
struct SharedMutex {
  std::uint8_t storage[64];
};

// Before-images of the memory control blocks that the chain change in hand has written, so that a change cut
// short by its process's death is undone before the chain is trusted again.
struct ChainUndoEntry {
  le16 segment;
  std::uint8_t reserved[2];
  std::uint8_t before[16];
};
constexpr std::size_t kChainUndoEntries = 8;
struct ChainUndoLog {
  le32 count;
  ChainUndoEntry entries[kChainUndoEntries];
};

// The calls into one process's interrupt thread: one raiser at a time; the request's registers and the
// answer change hands under the data lock.
struct SlotLocks {
  SharedMutex call;
  SharedMutex data;
};

// The serial and printer ports' registers as programs set them (the 8250's line and modem control, the divisor
// latch; the printer port's data latch and control), and the host device each port is mapped to ("" = none).
struct SerialPortState {
  std::uint8_t line_control;
  std::uint8_t modem_control;
  std::uint8_t interrupt_enable;
  std::uint8_t scratch;
  le16 divisor;
  std::uint8_t reserved[2];
};
struct PrinterPortState {
  std::uint8_t data;
  std::uint8_t control;
};
constexpr std::size_t kSerialPorts = 4;
constexpr std::size_t kPrinterPorts = 3;
struct PortSettings {
  std::uint8_t serial_device[kSerialPorts][256];
  std::uint8_t printer_device[kPrinterPorts][256];
  SerialPortState serial[kSerialPorts];
  PrinterPortState printer[kPrinterPorts];
};

// The machine's make-up as the host was told: which adapter the video BIOS answers as (AdapterProfile), and
// whether the speaker is heard on the host (SoundSetting).
enum class AdapterProfile : std::uint8_t { kVga = 0, kMda = 1, kHercules = 2, kCga = 3, kEga = 4, kMcga = 5 };
enum class SoundSetting : std::uint8_t { kBell = 0, kOff = 1 };

// The EGA/VGA registers a program reaches through ports and the video BIOS: the attribute controller (its
// index/data flip-flop, which a status-port read resets), the sequencer, the graphics controller and the
// colour registers of the DAC (6 bits a component).
struct VideoRegisters {
  std::uint8_t attribute[32];  // 0-15 palette, 10h mode control, 11h overscan, 12h colour-plane enable
  std::uint8_t attribute_data_next;
  std::uint8_t sequencer_index;
  std::uint8_t sequencer[8];
  std::uint8_t graphics_index;
  std::uint8_t graphics[16];
  std::uint8_t dac_read_index;
  std::uint8_t dac_write_index;
  std::uint8_t dac_component;
  std::uint8_t dac[256][3];
};

// Extended memory, behind the control area, as the XMS driver hands it out in blocks of whole KB.
constexpr std::uint32_t kExtendedMemoryKb = 4096;
constexpr std::size_t kXmsBlocks = 32;
struct XmsBlock {
  le16 start_kb;
  le16 size_kb;  // 0 = a free handle
  le16 owner_psp;
  std::uint8_t locks;
  std::uint8_t reserved;
};

// Expanded memory, behind extended memory: 16 KB logical pages that the manager maps into the four physical
// pages of its page frame. A mapping copies: the frame holds the pages mapped into it, and a page mapped
// out is written back to its own place first.
constexpr std::uint16_t kEmsPageFrameSegment = 0xD000;
constexpr std::uint32_t kEmsPages = 128;
constexpr std::uint32_t kEmsPageBytes = 0x4000;
constexpr std::size_t kEmsHandles = 16;
constexpr std::uint16_t kEmsUnmapped = 0xFFFF;
struct EmsHandle {
  le16 first_page;  // in the pool
  le16 pages;
  std::uint8_t in_use;
  std::uint8_t map_saved;
  le16 saved_map[4];  // pool pages of the physical pages, as function 47h saved them
};
struct EmsState {
  EmsHandle handles[kEmsHandles];
  le16 mapped[4];  // the pool page in each physical page, kEmsUnmapped when none
};

enum class ClockRequest : std::uint32_t { kNone = 0, kSetTime = 1, kSpeed = 2, kSetDate = 3 };

constexpr std::size_t kProcessSlots = 32;
constexpr std::size_t kHookRecords = 64;
constexpr std::size_t kInjectedKeys = 32;
constexpr std::size_t kSpeakerEvents = 64;
constexpr std::size_t kTranscriptBytes = 16384;
constexpr std::size_t kJournalBytes = 4096;
constexpr std::size_t kHostPathBytes = 256;

struct ControlArea {
  std::uint8_t magic[8];  // "MRVVPC2"
  le32 layout_bytes;
  le32 host_pid;  // for a person looking; requests reach the host through the doorbell
  std::uint8_t session[32];
  le32 doorbell;            // futex: bumped when a request waits for the host (process slots, keys, the clock)
  le32 key_sequence;        // futex: bumped whenever a key enters the ring
  SharedMutex kernel_lock;  // memory chain, process table, hooks, drives
  SharedMutex ring_lock;    // changes to the keyboard ring, one at a time
  SharedMutex inject_lock;
  SlotLocks slot_locks[kProcessSlots];
  ChainUndoLog chain_undo;
  le16 console_holder;  // the program whose pop-up holds the console, 0 when none: only it reads the keyboard
  le16 reserved_console;
  le32 journal_written;
  std::uint8_t journal[kJournalBytes];  // lines of events the session met (a loop in a chain, a repair)
  le32 inject_count;
  InjectedKey injected[kInjectedKeys];
  // ports of the video adapter, the keyboard controller and the timer
  std::uint8_t crtc_index;
  std::uint8_t crtc[32];
  std::uint8_t mode_control_port;
  std::uint8_t colour_select_port;
  std::uint8_t status_reads;
  std::uint8_t keyboard_data;  // port 60h as the keyboard handlers read it
  std::uint8_t port61;
  std::uint8_t pit_write_high;   // the next byte to port 42h is the divisor's high byte
  std::uint8_t attribute_index;  // the attribute controller's register index (port 3C0h)
  le16 pit2_divisor;
  le16 keyboard_word;  // the BIOS word of the key being delivered
  // the clock, applied by the host
  le32 clock_request_sequence;
  le32 clock_request;
  le32 clock_request_value;
  le32 clock_speed_milli;   // 1000 = real time
  le32 clock_request_done;  // the sequence number the host has applied
  // speaker log and console transcript
  le32 speaker_count;
  SpeakerEvent speaker[kSpeakerEvents];
  le32 transcript_written;
  std::uint8_t transcript[kTranscriptBytes];
  HookRecord hooks[kHookRecords];
  std::uint8_t drives[26][kHostPathBytes];  // host directory of each drive letter, "" = none
  ProcessSlot slots[kProcessSlots];
  PortSettings ports;
  std::uint8_t adapter_profile;  // AdapterProfile
  std::uint8_t sound_setting;    // SoundSetting
  VideoRegisters video;
  XmsBlock xms[kXmsBlocks];  // handle n is entry n - 1
  EmsState ems;
};
static_assert(offsetof(ControlArea, doorbell) % 4 == 0 && offsetof(ControlArea, key_sequence) % 4 == 0);
static_assert(offsetof(ControlArea, kernel_lock) % 8 == 0 && offsetof(ControlArea, ring_lock) % 8 == 0);
static_assert(offsetof(ControlArea, inject_lock) % 8 == 0 && offsetof(ControlArea, slot_locks) % 8 == 0);
static_assert(sizeof(SlotLocks) % 8 == 0 && offsetof(ControlArea, journal_written) % 4 == 0);
static_assert(offsetof(ControlArea, inject_count) % 4 == 0);
static_assert(offsetof(ControlArea, clock_request_sequence) % 4 == 0 &&
              offsetof(ControlArea, clock_request_done) % 4 == 0);
static_assert(offsetof(ControlArea, speaker_count) % 4 == 0 && offsetof(ControlArea, transcript_written) % 4 == 0);
static_assert(offsetof(ControlArea, slots) % 4 == 0);

constexpr std::size_t kExtendedMemoryOffset = (kAddressSpaceBytes + sizeof(ControlArea) + 0xFFF) & ~std::size_t{0xFFF};
constexpr std::size_t kExpandedMemoryOffset = kExtendedMemoryOffset + kExtendedMemoryKb * 1024;
constexpr std::size_t kMachineBytes = kExpandedMemoryOffset + kEmsPages * kEmsPageBytes;

}  // namespace mrv::vpc
