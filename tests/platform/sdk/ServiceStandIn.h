#pragma once
// What the service stand-in tests share: the program's open-address entry, recorded, and the
// main loop run until the services' answers are delivered.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "sdk/ReturnAddress.h"

namespace test {

class ServiceStandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::RunLoop::main().runUntilIdle();
    sdk::ReturnAddress::setOpener([this](const std::string& address) { opened.push_back(address); });
  }
  void TearDown() override {
    sdk::ReturnAddress::setOpener({});
    base::RunLoop::main().runUntilIdle();
  }
  // The addresses the services opened in the program since the last call.
  std::vector<std::string> answers() {
    base::RunLoop::main().runUntilIdle();
    auto result = std::move(opened);
    opened.clear();
    return result;
  }

  std::vector<std::string> opened;
};

}  // namespace test
