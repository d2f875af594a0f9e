// Test programs of this tree as they end when a suite's shared set-up fails or a test skips itself:
// run by the suite's own rules test.
#include "tests/support/SuiteSetUp.h"

#include <gtest/gtest.h>

namespace {

class BrokenSetUp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { suiteSetUp.expect(false, "the shared fixture could not be made"); }
  void SetUp() override { ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems(); }
  static inline SuiteSetUp suiteSetUp;
};

TEST_F(BrokenSetUp, NeedsTheFixture) {}

TEST(Skipping, SkipsItself)
{
  GTEST_SKIP() << "no peer";
}

}  // namespace
