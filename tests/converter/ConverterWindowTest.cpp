/*
 * Checks the converter window as its arguments build it, before any run: starting control states,
 * fixed size and widget places, texts and fonts. It also covers how the quality and seconds lists
 * set BitRateCode and SecondsToSkip, and how a video that cannot be converted disables START. Most
 * tests build a TMainForm directly with no files. The last needs a test home and media, and waits
 * for the form's probe of its input before checking.
 */
#include "converter/ConverterForm.h"

#include "shared/PanelStatusBar.h"
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using converter::TMainForm;

TEST(ConverterWindow, StartStateFromTheArguments)
{
  // Arguments in order: video, output folder, quality code, open-folder flag.
  TMainForm form({"/d/Videos/clip.flv", "/c/Music", "192k", "true"});
  EXPECT_EQ(form.windowTitle(), "clip.flv");
  // The output name is the folder joined with the video's base name and ".mp3".
  EXPECT_EQ(form.OutputFile, "/c/Music/clip.mp3");
  EXPECT_EQ(form.BitRateCode, "192k");
  // "192k" matches the second quality entry, so it is selected.
  EXPECT_EQ(form.BitRate->currentIndex(), 1);
  EXPECT_EQ(form.BitRate->currentText(), "EXCELLENT 192 Kbps");
  EXPECT_EQ(form.OpenFolderFlag, "true");
  EXPECT_EQ(form.SecondsSkipped->currentText(), "0");
  EXPECT_EQ(form.SecondsToSkip, 0);
  EXPECT_TRUE(form.Start->isEnabled());
  EXPECT_FALSE(form.Cancel->isEnabled());
  EXPECT_EQ(form.ProgressBar->value(), 0);
  // FFmpeg is looked for below the program root given by KAVO_BUILD_PROGRAM_ROOT.
  EXPECT_EQ(form.FFmpegPath, QStringLiteral(KAVO_BUILD_PROGRAM_ROOT) + "/Kavo FLV Player/Bin/ffmpeg");
}

TEST(ConverterWindow, LayoutTextsAndFonts)
{
  TMainForm form({});
  EXPECT_EQ(form.size(), QSize(397, 158));
  // Equal minimum and maximum sizes keep the window from being resized.
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
  const struct {
    QWidget* widget;
    QRect geometry;
  } places[] = {
      {form.ProgressBar, {8, 16, 378, 31}}, {form.sGroupBox1, {8, 65, 161, 63}}, {form.BitRate, {13, 22, 132, 21}},
      {form.SecondsSkipped, {251, 61, 41, 24}}, {form.Start, {191, 95, 91, 33}},   {form.Cancel, {295, 95, 91, 33}},
      {form.sStatusBar, {0, 139, 397, 19}},
  };
  for (const auto& p : places) {
    EXPECT_EQ(p.widget->geometry(), p.geometry) << p.widget->objectName().toStdString();
  }
  // Labels size themselves to their text, as the layout's 54 x 16 and 46 x 16 did in their face.
  EXPECT_EQ(form.sLabel1->pos(), QPoint(191, 65));
  EXPECT_EQ(form.sLabel2->pos(), QPoint(300, 65));
  EXPECT_GE(form.sLabel2->width(), QFontMetrics(form.sLabel2->font()).horizontalAdvance("seconds"));
  EXPECT_LE(form.sLabel2->geometry().right(), form.width());
  EXPECT_EQ(form.sGroupBox1->title(), "MP3 Quality");
  EXPECT_EQ(form.sLabel1->text(), "Skip first ");
  EXPECT_EQ(form.sLabel2->text(), "seconds");
  EXPECT_EQ(form.sLabel1->font().pixelSize(), 13);
  EXPECT_EQ(form.font().family(), "Tahoma");
  EXPECT_EQ(form.font().pixelSize(), 11);
  EXPECT_EQ(form.Start->text(), "START");
  EXPECT_EQ(form.Cancel->text(), "CANCEL");
  EXPECT_EQ(form.Start->nextInFocusChain(), form.BitRate);
  ASSERT_EQ(form.BitRate->count(), 3);
  EXPECT_EQ(form.BitRate->itemText(0), "GOOD         128 Kbps");
  EXPECT_EQ(form.BitRate->itemText(2), "BEST           256 Kbps");
  // 91 entries run from "0" through "90".
  ASSERT_EQ(form.SecondsSkipped->count(), 91);
  EXPECT_EQ(form.SecondsSkipped->itemText(90), "90");
  EXPECT_EQ(form.sStatusBar->panelText(1), "Kavo MP3 Converter");
  EXPECT_EQ(form.sStatusBar->font().pixelSize(), 12);
}

TEST(ConverterWindow, NoArgumentsReadAsEmptyTexts)
{
  // With no arguments, every argument reads as an empty text and no quality entry is selected.
  TMainForm form({});
  EXPECT_EQ(form.windowTitle(), "");
  EXPECT_EQ(form.BitRateCode, "");
  EXPECT_EQ(form.BitRate->currentIndex(), -1);
  EXPECT_EQ(form.OpenFolderFlag, "");
}

TEST(ConverterWindow, QualityArgumentsAndLaterPicks)
{
  // Matching the quality code is case-sensitive: "192K" selects nothing but is kept as given until
  // a pick replaces it.
  TMainForm capital({"/v/clip.flv", "/m", "192K", "true"});
  EXPECT_EQ(capital.BitRate->currentIndex(), -1);
  EXPECT_EQ(capital.BitRateCode, "192K");
  emit capital.BitRate->activated(2);
  EXPECT_EQ(capital.BitRateCode, "256k");

  // A code that matches no entry is kept unchanged until an entry is picked.
  TMainForm unusual({"/v/clip.flv", "/m", "64k", "false"});
  EXPECT_EQ(unusual.BitRateCode, "64k");
  emit unusual.BitRate->activated(0);
  EXPECT_EQ(unusual.BitRateCode, "128k");
}

TEST(ConverterWindow, SecondsListSetsTheSecondsToSkip)
{
  TMainForm form({"/v/clip.flv", "/m", "192k", "true"});
  // The index picked is the number of seconds, since entry i reads "i".
  emit form.SecondsSkipped->activated(45);
  EXPECT_EQ(form.SecondsToSkip, 45);
  emit form.SecondsSkipped->activated(0);
  EXPECT_EQ(form.SecondsToSkip, 0);
}

// A video that cannot be converted says why as the window opens, with START disabled; closing the window
// then ends the program as a window closed before START does.
TEST(ConverterWindow, AVideoThatCannotBeConvertedSaysWhyFromTheStart)
{
  ScopedTestHome home;
  const QString media = home.path();
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4VideoOnly, media + "/silent.mp4", 1));
  ASSERT_TRUE(MakeVideoWithSound(media + "/silent.flv", 1, 1, {"-c:v", "flv1", "-an"}));
  ASSERT_TRUE(MakeVideoWithSound(media + "/silent.mkv", 1, 1, {"-c:v", "libx264", "-preset", "ultrafast", "-an"}));
  // A named pipe is not a regular file, which is the problem the fourth case expects.
  ASSERT_EQ(mkfifo(QFile::encodeName(media + "/pipe.flv").constData(), 0600), 0);
  const struct {
    const char* file;
    const char* problem;
  } cases[] = {
      {"silent.mp4", "silent.mp4 has no sound track"},
      {"silent.flv", "silent.flv has no sound track"},
      {"silent.mkv", "silent.mkv has no sound track"},  // read by ffprobe, after the window has opened
      {"pipe.flv", "pipe.flv is not a regular file and cannot be converted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TMainForm form({media + "/" + c.file, media, "192k", "false"});
    std::optional<converter::RunOutcome> outcome;
    QObject::connect(&form, &TMainForm::programEnded, [&](converter::RunOutcome ended) { outcome = ended; });
    form.show();
    // The verdict is reached only after the input has been probed, so the checks wait for it.
    ASSERT_TRUE(WaitUntilProbed(form));
    EXPECT_FALSE(form.Start->isEnabled());
    EXPECT_TRUE(form.Problem->isVisible());
    EXPECT_EQ(form.Problem->text(), c.problem);
    EXPECT_FALSE(form.ProgressBar->isVisible());
    form.close();
    // Closing a window whose START was never usable ends the program as a close before START does.
    EXPECT_EQ(outcome, converter::RunOutcome::ClosedWithoutRun);
  }
}

}  // namespace
