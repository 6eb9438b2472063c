// Int 21h functions 29h, 44h and 47h, unknown functions, long command tails and the critical-error
// interrupt, through the register gate of a program in a session.
#include <signal.h>
#include <sys/resource.h>

#include "platform/dos/console/kernel_session_fixture.h"

namespace mrv::vpc::testing {
namespace {

// Gives each test a data segment of 0x100 paragraphs (4 KB) in the shared memory; the offsets
// passed to put, text_at and call count from its start.
class KernelServicesTest : public KernelSessionTest {
 protected:
  void SetUp() override {
    // The base class goes first: it starts the host and creates kernel_, which the allocation
    // needs, and shrinks the test program's own block.
    KernelSessionTest::SetUp();
    ChainResult block = kernel_->allocate_memory(0x100);
    ASSERT_TRUE(block.ok());
    ds_ = static_cast<std::uint16_t>(block.value);
  }
  void put(std::uint16_t off, const std::string& text) {
    // The extra byte is the terminating zero that DOS expects after a path.
    std::memcpy(machine().at(ds_, off), text.c_str(), text.size() + 1);
  }
  std::string text_at(std::uint16_t off) { return reinterpret_cast<const char*>(machine().at(ds_, off)); }
  // Starts from zeroed registers with DS and ES on the data segment, so whatever a test leaves
  // out, CX included, reaches the service as 0. The answers are read from the returned copy.
  Registers call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t dx = 0, std::uint16_t si = 0) {
    Registers r{};
    r.ax = ax;
    r.bx = bx;
    r.dx = dx;
    r.si = si;
    r.ds = r.es = ds_;
    kernel_->dos_call(r);
    return r;
  }
  static bool carry(const Registers& r) { return r.flags & kCarryFlag; }
  std::uint16_t ds_ = 0;
};

TEST_F(KernelServicesTest, UnknownFunctionsAnswerInvalidFunctionButNetworkShellsReadAbsent) {
  Registers r = call(0x6100);
  EXPECT_TRUE(carry(r));
  EXPECT_EQ(r.ax.get(), 1);
  Registers net = call(0xDC00);
  EXPECT_FALSE(carry(net));
  EXPECT_EQ(net.ax & 0xFF, 0) << "no network shell: connection 0";
}

TEST_F(KernelServicesTest, ParseFileNameFillsTheBlockAndMovesOn) {
  // The name ends after 1 blank, 2 characters of drive and 10 of file name, hence SI = 13. Bit 0
  // of AL in 2901h has the leading blank skipped.
  put(0, " c:mrvtsr.exe /u");
  Registers r{};
  r.ax = 0x2901;
  r.ds = r.es = ds_;
  r.si = 0;
  r.di = 0x80;
  kernel_->dos_call(r);
  EXPECT_EQ(r.ax & 0xFF, 0);
  EXPECT_EQ(r.si.get(), 13) << "DS:SI behind the name";
  // The block holds the drive (3 for C), the name padded to 8 and the extension: 12 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(machine().at(ds_, 0x80)), 12), std::string("\x03MRVTSR  EXE"));
  put(0, "q:x");
  // The first call moved SI, so it is set back; DI and the segments still stand.
  r.si = 0;
  r.ax = 0x2900;
  kernel_->dos_call(r);
  EXPECT_EQ(r.ax & 0xFF, 0xFF) << "an unmapped drive";
}

TEST_F(KernelServicesTest, IoctlTellsDevicesFromFilesAndFixedDrives) {
  Registers console = call(0x4400, 1);
  EXPECT_FALSE(carry(console));
  EXPECT_TRUE(console.dx & 0x80) << "a device";
  put(0, "C:\\IOCTL.DAT");
  Registers created = call(0x3C00, 0, 0);
  ASSERT_FALSE(carry(created));
  Registers file = call(0x4400, created.ax);
  EXPECT_FALSE(carry(file));
  // Bit 7 is clear for a file, and the low bits give the drive counted from A as 0. Function 4408h
  // below counts from A as 1, so there C is 3 and 17 is Q.
  EXPECT_EQ(file.dx.get(), 2) << "a file on drive C";
  EXPECT_EQ(call(0x4406, created.ax).ax & 0xFF, 0) << "at the end of an empty file";
  EXPECT_EQ(call(0x4408, 3).ax.get(), 1) << "C: is fixed";
  Registers unmapped = call(0x4408, 17);
  EXPECT_TRUE(carry(unmapped));
  EXPECT_EQ(unmapped.ax.get(), 15);
  Registers closed = call(0x4400, 19);
  EXPECT_TRUE(carry(closed));
  EXPECT_EQ(closed.ax.get(), 6);
  EXPECT_TRUE(carry(call(0x4450, 1))) << "an IOCTL call DOS does not know";
}

// Seven names of 8 characters, each behind a backslash, make 7 * 9 = 63 characters.
TEST_F(KernelServicesTest, CurrentDirectoryOfSixtyThreeCharactersComesBackTerminated) {
  std::string dos;
  std::filesystem::path host = dir_;
  for (int i = 0; i < 7; ++i) {
    std::string name(8, static_cast<char>('A' + i));
    host /= name;
    dos += "\\" + name;
  }
  std::filesystem::create_directories(host);
  std::filesystem::create_directories(host / "NINE");
  ASSERT_EQ(dos.size(), 63u);
  EXPECT_TRUE(kernel_->change_directory("C:" + dos).ok());
  // Filling the buffer first makes a result without its terminating zero show up as trailing x
  // characters.
  std::memset(machine().at(ds_, 0x100), 'x', 80);
  Registers r = call(0x4700, 0, 3, 0x100);
  ASSERT_FALSE(carry(r));
  // Function 47h leaves out the leading backslash, so 62 characters come back.
  EXPECT_EQ(text_at(0x100), dos.substr(1));
  // The directory exists on the host, so the refusal comes from the length: 63 + 5 = 68
  // characters.
  EXPECT_EQ(kernel_->change_directory("NINE").error, 3) << "a path the 64-byte buffer cannot hold";
}

// A PSP has 128 bytes for the tail, with its length byte and closing CR, which leaves 126 for
// text. Both ways in are tried with 127: exec directly, then 4B00h through its parameter block.
TEST_F(KernelServicesTest, CommandTailLongerThanAPspHoldsIsRefused) {
  EXPECT_EQ(kernel_->exec("T:\\VPCPROBE.EXE", std::string(127, 'x')).error, 11);
  machine().at(ds_, 0x40)[0] = 127;
  std::memset(machine().at(ds_, 0x41), 'x', 127);
  put(0, "T:\\VPCPROBE.EXE");
  std::uint8_t* block = machine().at(ds_, 0x20);
  std::memset(block, 0, 14);
  // The far pointer to the tail is at offset 2 of the block: offset 0x40, then the segment, low
  // byte first. The zero word before it stands for the parent's environment.
  block[2] = 0x40;
  block[4] = static_cast<std::uint8_t>(ds_);
  block[5] = static_cast<std::uint8_t>(ds_ >> 8);
  Registers r{};
  r.ax = 0x4B00;
  r.ds = r.es = ds_;
  r.dx = 0;
  r.bx = 0x20;
  kernel_->dos_call(r);
  EXPECT_TRUE(carry(r));
  EXPECT_EQ(r.ax.get(), 11);
}

// A write the file-size limit cuts short is a write fault, and so a critical error.
class FileSizeLimit {
 public:
  // Ignoring SIGXFSZ comes before the lower limit, because its default action would end the test
  // process instead of letting the write fail. Lowering the soft limit alone lets the destructor
  // raise it again.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, SIG_IGN);
    rlimit now = old_;
    now.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &now);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit old_{};
};

TEST_F(KernelServicesTest, WriteFaultAsksTheCriticalErrorHandler) {
  DosResult h = kernel_->create_file("C:\\FULL.DAT", 0);
  ASSERT_TRUE(h.ok());
  std::vector<std::uint8_t> data(64, 'd');
  std::vector<std::uint8_t> answers;
  std::vector<Registers> asked;
  // Takes the next answer from the list and puts it in AL, keeping AH. With the list used up it
  // answers fail, so an unexpected further question cannot retry for ever.
  FarPtr handler = kernel_->add_interrupt_handler([&](InterruptFrame& f) {
    asked.push_back(f.registers);
    std::uint8_t answer = answers.empty() ? std::uint8_t{kCriticalFail} : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    f.registers.ax = static_cast<std::uint16_t>((f.registers.ax & 0xFF00) | answer);
  });
  FileSizeLimit limit(16);
  // Retry then fail asks twice and ends in error 29; ignore asks once and reports no error, though
  // 0 bytes were written.
  struct Case {
    std::vector<std::uint8_t> answers;
    bool own_handler;
    std::uint16_t error;
    std::size_t asked;
  } cases[] = {
      {{kCriticalRetry, kCriticalFail}, true, 29, 2},
      {{kCriticalIgnore}, true, 0, 1},
      {{}, false, 29, 0},  // no handler of its own: fail
  };
  for (const Case& c : cases) {
    answers = c.answers;
    asked.clear();
    // The last case puts the default handler back, so the vector no longer leads to a handler that
    // uses this test's locals.
    kernel_->set_vector(0x24, c.own_handler ? handler : bios_handler(0x24));
    // Position 32 lies beyond the 16-byte limit, so not even part of the data can be written.
    kernel_->seek_file(static_cast<std::uint16_t>(h.value), 32, 0);
    DosResult w = kernel_->write_file(static_cast<std::uint16_t>(h.value), data);
    EXPECT_EQ(w.error, c.error);
    EXPECT_EQ(w.value, 0u);
    ASSERT_EQ(asked.size(), c.asked);
    if (!asked.empty()) {
      // 0x3F is 0x01 for a write, 0x06 for the data area and 0x38 for the three allowed answers.
      EXPECT_EQ(asked[0].ax >> 8, 0x3F) << "a write to the data area; ignore, retry and fail allowed";
      EXPECT_EQ(asked[0].ax & 0xFF, 2) << "drive C";
      EXPECT_EQ(asked[0].di.get(), 0x0A) << "write fault";
    }
  }
}

TEST_F(KernelServicesTest, SlowTimerHandlerHoldsUpNeitherKeysNorItself) {
  // The handler may still be called once the test has put the vector back: its state outlives the test.
  static std::atomic<int> running{0}, most{0}, calls{0};
  static std::atomic<bool> slow{true};
  FarPtr previous = kernel_->get_vector(0x1C);
  FarPtr hook = kernel_->add_interrupt_handler([](InterruptFrame&) {
    // The count is raised before the sleep and lowered after it, so a second call entering
    // meanwhile would push most to 2.
    int now = ++running;
    most = std::max(most.load(), now);
    ++calls;
    if (slow) std::this_thread::sleep_for(1500ms);
    --running;
  });
  kernel_->set_vector(0x1C, hook);
  // calls goes up before the sleep, so once this wait ends the handler has just begun its 1500 ms.
  ASSERT_TRUE(eventually([&] { return calls.load() > 0; })) << "the host runs the timer hook";
  ControlArea& c = machine().control();
  auto sent = std::chrono::steady_clock::now();
  {
    // The entry and its count are written under the lock, and the doorbell is rung after the lock
    // is released.
    SharedLock lock = lock_injected_keys(machine());
    c.injected[0] = InjectedKey{0x1E, 0, 0, 1, 0x1E61, 0, 0};
    c.inject_count = 1;
  }
  ring_host_doorbell(machine());
  std::optional<std::uint16_t> key;
  ASSERT_TRUE(eventually([&] { return (key = take_key(machine())).has_value(); }));
  // The wait above allows 5 seconds, so a key held up by the handler still arrives and fails here,
  // at the 700 ms bound.
  EXPECT_LT(std::chrono::steady_clock::now() - sent, 700ms) << "the key came while the handler slept";
  EXPECT_EQ(*key, 0x1E61);
  EXPECT_TRUE(eventually([&] { return calls.load() >= 2; })) << "the ticks go on once it has finished";
  // Later ticks then return at once instead of sleeping on while the session is taken down.
  slow = false;
  EXPECT_EQ(most.load(), 1) << "ticks that came meanwhile wait for the handler to finish";
  kernel_->set_vector(0x1C, previous);
}

}  // namespace
}  // namespace mrv::vpc::testing
