// While FFmpeg converts, the progress bar shows the share done and, once the pace is known, the time left.
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/Media.h"

#include <QImage>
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
  int darkPixels = -1;
  QObject::connect(form.ProgressBar, &QProgressBar::valueChanged, [&] {
    if (form.ProgressBar->isTextVisible()) {
      shown << form.ProgressBar->text();
      if (darkPixels < 0) {
        // The text is drawn dark over the bar's light background and its blue fill alike.
        const QImage bar = form.ProgressBar->grab().toImage();
        darkPixels = 0;
        for (int y = 0; y < bar.height(); ++y) {
          for (int x = 0; x < bar.width(); ++x) {
            darkPixels += qGray(bar.pixel(x, y)) < 60 ? 1 : 0;
          }
        }
      }
    }
  });
  EXPECT_EQ(PressStart(form).outcome, converter::RunOutcome::Created);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_GT(darkPixels, 5) << "the progress text is not seen on the bar";
  static const QRegularExpression form_(QStringLiteral("^(\\d{1,3})%(   \\d+:\\d\\d left)?$"));
  for (const QString& text : shown) {
    EXPECT_TRUE(form_.match(text).hasMatch()) << text.toStdString();
  }
  EXPECT_FALSE(form.ProgressBar->isTextVisible());
  EXPECT_EQ(form.ProgressBar->value(), 0);
}

}  // namespace
