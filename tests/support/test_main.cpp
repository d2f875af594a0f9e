// One main for every test program: a QApplication on the offscreen platform (unless the run names
// another one, e.g. xcb under Xvfb) with the programs' fonts and look.
#include "shared/Look.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  ::testing::InitGoogleTest(&argc, argv);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kavo Tests"));
  ApplyMacMetalLook(application);
  std::setlocale(LC_NUMERIC, "C");
  const int result = RUN_ALL_TESTS();
  // A test here never skips: a peer that cannot start, or a suite whose set-up failed, is a failure.
  if (result == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
    std::fprintf(stderr, "%d test(s) skipped: a test of this suite must pass or fail\n",
                 ::testing::UnitTest::GetInstance()->skipped_test_count());
    return 1;
  }
  return result;
}
