// While FFmpeg converts, the progress bar shows the share done and, once the pace is known, the time left.
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/Media.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(ConverterProgressBar, ShowsThePercentageAndTheTimeLeftDuringTheRunAndNothingAfterIt)
{
  ScopedTestHome home;
  const QString video = home.path() + "/long.mp4";
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, video, 120));
  converter::TMainForm form({video, home.path(), "256k", "false"});
  QStringList shown;
  QObject::connect(form.ProgressBar, &QProgressBar::valueChanged, [&] {
    if (form.ProgressBar->isTextVisible()) {
      shown << form.ProgressBar->text();
    }
  });
  EXPECT_EQ(PressStart(form).outcome, converter::RunOutcome::Created);
  ASSERT_FALSE(shown.isEmpty());
  static const QRegularExpression form_(QStringLiteral("^(\\d{1,3})%(   \\d+:\\d\\d left)?$"));
  for (const QString& text : shown) {
    EXPECT_TRUE(form_.match(text).hasMatch()) << text.toStdString();
  }
  EXPECT_FALSE(form.ProgressBar->isTextVisible());
  EXPECT_EQ(form.ProgressBar->value(), 0);
}

}  // namespace
