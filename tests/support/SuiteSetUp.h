#pragma once

#include <gtest/gtest.h>

#include <string>

// What went wrong while a suite made its shared fixture. GoogleTest marks every test of a suite skipped
// as soon as its SetUpTestSuite records any failure, and CTest then counts them as skipped, not failed.
// So SetUpTestSuite records its problems here instead of asserting, and SetUp fails each test with them:
//   static void SetUpTestSuite() { suiteSetUp.expect(MakeMedia(...), "making the clip"); }
//   void SetUp() override { ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems(); }
class SuiteSetUp {
 public:
  void expect(bool ok, const std::string& what)
  {
    if (!ok) {
      problems_ += "the suite's set-up failed: " + what + "\n";
    }
  }
  bool ok() const { return problems_.empty(); }
  const std::string& problems() const { return problems_; }

 private:
  std::string problems_;
};
