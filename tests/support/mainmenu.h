#pragma once
// The main menu as start-up shows it: the databases and the configuration rows
// exist, the paths are what start-up reads from them.
#include "shell/veltom.h"
#include "support/fixture.h"

namespace testing_support {

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m = forms::show<veltom>();
    ASSERT_NE(m, nullptr);
  }

  TestDrive drive{true, false};
  veltom* m = nullptr;
};

}  // namespace testing_support
