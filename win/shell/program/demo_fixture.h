// The windowed client's tests on the demo data: `mrvtool demo` makes it afresh under the test's folder and tells
// its dates ("today", "holiday", "week", as YYYY-MM-DD), kept in made_; the client starts on it logged on as one
// of its people.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "tests/run_tool.h"
#include "win/shell/program/client_fixture.h"

namespace mrv::shell {

class DemoTest : public ClientTest {
 protected:
  DemoTest() {
    auto [out, status] = testing::run_tool(MRVTOOL_PROGRAM, "demo " + data_);
    EXPECT_EQ(status, 0) << out;
    made_ = nlohmann::json::parse(out);
  }

  static DosDate iso_date(const std::string& text) {
    DosDate d{};
    d.year = static_cast<std::uint16_t>(std::stoi(text.substr(0, 4)));
    d.month = static_cast<std::uint8_t>(std::stoi(text.substr(5, 2)));
    d.day = static_cast<std::uint8_t>(std::stoi(text.substr(8, 2)));
    return d;
  }

  void start_on_demo(const std::string& name) {
    line_ = "/DD" + data_ + " /U" + name;
    desk_.start([this] { return WinMain(instance_, win::HINSTANCE{}, line_, win::SW_SHOWNORMAL, surroundings_); });
  }

  std::string data_ = install_.temp.path() + "/demo";
  nlohmann::json made_;
};

}  // namespace mrv::shell
