/*
 * Checks both ends of an interrupt call: a vector with no driver behind it, and handlers the test
 * puts on the vector itself.
 */
#include "dos/runtime/services/interrupt_calls.h"

#include <gtest/gtest.h>

#include "dos/runtime/base/runtime_test_support.h"

namespace mrv::rt {
namespace {

using InterruptCallsTest = testing::RuntimeTest;

TEST_F(InterruptCallsTest, WithoutAMouseDriverTheRegistersComeBackAsGiven) {
  Runtime& rt = runtime();
  MouseResult out;
  // The fields fill in the order AX, BX, CX, DX, ES, DI, SI, so DX is 3 and ES is 4.
  CALL_MOUSE_DRIVER(rt, MouseRegisters{0, 1, 2, 3, 4, 5, 6}, out);
  EXPECT_EQ(out.ax, 0) << "a reset answered 0: no mouse";
  EXPECT_EQ(out.dx, 3);
  EXPECT_EQ(out.es, 4);
}

TEST_F(InterruptCallsTest, ADriverOnTheVectorAnswersThroughTheChain) {
  Runtime& rt = runtime();
  FarPtr driver = kernel().add_interrupt_handler([](vpc::InterruptFrame& f) {
    if (f.registers.ax == 0x0003) {  // position and buttons
      f.registers.bx = 1;
      f.registers.cx = 320;
      f.registers.dx = 96;
    }
  });
  // Adding a handler only yields its address; it answers once the vector points to it.
  kernel().set_vector(0x33, driver);
  MouseResult out;
  CALL_MOUSE_DRIVER(rt, MouseRegisters{0x0003}, out);
  EXPECT_EQ(out.bx, 1);
  EXPECT_EQ(out.cx, 320);
  EXPECT_EQ(out.dx, 96);
  int idle_calls = 0;
  // A second interrupt number shows that the general call is not tied to the mouse.
  FarPtr idle = kernel().add_interrupt_handler([&](vpc::InterruptFrame&) { ++idle_calls; });
  kernel().set_vector(0x28, idle);
  vpc::Registers r{};
  RAISE_INTERRUPT(rt, 0x28, r);
  EXPECT_EQ(idle_calls, 1);
}

}  // namespace
}  // namespace mrv::rt
