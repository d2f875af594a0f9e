// An MP3 sound track is offered as it is, first in the quality list, and copied without re-encoding.
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/Media.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using converter::RunOutcome;
using converter::TMainForm;

const QStringList kFlvPicture{"-c:v", "flv1"};
const QStringList kMp4Picture{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};

QStringList Sound(const QString& codec, const QString& rate, const QString& sampleRate = "44100")
{
  return {"-c:a", codec, "-b:a", rate, "-ar", sampleRate};
}

class LosslessCopyTest : public ConverterFoldersTest {};

TEST_F(LosslessCopyTest, TheListOffersTheTrackAsItIsOnlyForMp3AndPicksItWhenEncodingCouldOnlyLose)
{
  const QString good = "GOOD         128 Kbps";
  const QString excellent = "EXCELLENT 192 Kbps";
  const QString best = "BEST           256 Kbps";
  const struct {
    const char* name;
    const char* file;
    QStringList options;
    QString handed;
    QString lossless;  // the first entry, when offered
    QString selected;
  } cases[] = {
      {"FLV with 64k MP3, GOOD handed", "a.flv", kFlvPicture + Sound("libmp3lame", "64k", "22050"), "128k",
       "ORIGINAL  64 Kbps (no re-encoding)", "ORIGINAL  64 Kbps (no re-encoding)"},
      {"FLV with 64k MP3, its own rate handed", "b.flv", kFlvPicture + Sound("libmp3lame", "64k", "22050"), "64k",
       "ORIGINAL  64 Kbps (no re-encoding)", "ORIGINAL  64 Kbps (no re-encoding)"},
      {"MP4 with 128k MP3, EXCELLENT handed", "c.mp4", kMp4Picture + Sound("libmp3lame", "128k"), "192k",
       "ORIGINAL  128 Kbps (no re-encoding)", "ORIGINAL  128 Kbps (no re-encoding)"},
      {"FLV with 256k MP3, EXCELLENT handed", "d.flv", kFlvPicture + Sound("libmp3lame", "256k"), "192k",
       "ORIGINAL  256 Kbps (no re-encoding)", excellent},
      {"FLV with 256k MP3, an unknown code handed", "e.flv", kFlvPicture + Sound("libmp3lame", "256k"), "192K",
       "ORIGINAL  256 Kbps (no re-encoding)", ""},
      {"FLV with AAC", "f.flv", kFlvPicture + Sound("aac", "96k"), "192k", "", excellent},
      {"FLV with Nellymoser", "g.flv", kFlvPicture + QStringList{"-c:a", "nellymoser", "-ar", "22050"}, "256k", "", best},
      {"MP4 with AAC", "h.mp4", kMp4Picture + Sound("aac", "96k"), "128k", "", good},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString video = media + "/" + c.file;
    ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, c.options));
    TMainForm form({video, music, c.handed, "false"});
    ASSERT_TRUE(WaitUntilProbed(form));
    QStringList expected{good, excellent, best};
    if (!c.lossless.isEmpty()) {
      expected.prepend(c.lossless);
    }
    EXPECT_EQ(QualityEntries(form), expected);
    EXPECT_EQ(form.BitRate->currentText(), c.selected);
    EXPECT_EQ(form.CopySound, c.selected.startsWith("ORIGINAL"));
    EXPECT_EQ(form.BitRateCode, c.handed);
  }
}

TEST_F(LosslessCopyTest, TheChosenTrackIsCopiedPacketForPacketFromAFrameAfterTheSkippedSeconds)
{
  const struct {
    const char* name;
    const char* file;
    QStringList options;
    int skipped;
  } cases[] = {
      {"FLV", "clip.flv", kFlvPicture + Sound("libmp3lame", "64k", "22050"), 2},
      {"MP4", "clip.mp4", kMp4Picture + Sound("libmp3lame", "128k"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString video = media + "/" + c.file;
    ASSERT_TRUE(MakeVideoWithSound(video, 6, 6, c.options));
    TMainForm form({video, music, "192k", "false"});
    emit form.SecondsSkipped->activated(c.skipped);
    const ConverterRunRecord record = PressStart(form);
    EXPECT_EQ(record.outcome, RunOutcome::Created);
    EXPECT_EQ(record.message, "clip.mp3 Created");
    EXPECT_TRUE(form.FFmpegCommand.contains(" -acodec copy ")) << form.FFmpegCommand.toStdString();
    EXPECT_FALSE(form.FFmpegCommand.contains("libmp3lame")) << form.FFmpegCommand.toStdString();
    const QString mp3 = music + "/clip.mp3";
    const QString copied = SoundPacketsMd5(mp3);
    EXPECT_TRUE(copied.startsWith("MD5=")) << copied.toStdString();
    EXPECT_EQ(copied, SoundPacketsMd5(video, c.skipped));
    // The first frame is an Xing or Info header that tells players the length and how to seek.
    QFile file(mp3);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray start = file.read(64 * 1024);
    EXPECT_TRUE(start.contains("Xing") || start.contains("Info"));
    EXPECT_NEAR(ProbeMedia(mp3).duration, 6.0 - c.skipped, 0.15);
    QFile::remove(mp3);
  }
}

TEST_F(LosslessCopyTest, PickingAQualityEncodesAgain)
{
  const QString video = media + "/clip.flv";
  ASSERT_TRUE(MakeVideoWithSound(video, 3, 3, kFlvPicture + Sound("libmp3lame", "64k", "22050")));
  TMainForm form({video, music, "192k", "false"});
  ASSERT_TRUE(WaitUntilProbed(form));
  ASSERT_TRUE(form.CopySound);
  emit form.BitRate->activated(form.BitRate->findText("GOOD         128 Kbps"));
  EXPECT_FALSE(form.CopySound);
  EXPECT_EQ(form.BitRateCode, "128k");
  EXPECT_EQ(PressStart(form).outcome, RunOutcome::Created);
  EXPECT_TRUE(form.FFmpegCommand.contains("-acodec libmp3lame -ab 128k")) << form.FFmpegCommand.toStdString();
  EXPECT_EQ(ProbeMedia(music + "/clip.mp3").bitRate, 128000);
}

TEST_F(LosslessCopyTest, AQualityPickedBeforeTheLookAtTheHeaderStaysPicked)
{
  // A Matroska file's header is left to ffprobe, whose answer comes after the window has opened.
  const QString video = media + "/clip.mkv";
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kMp4Picture + Sound("libmp3lame", "64k", "22050")));
  TMainForm form({video, music, "192k", "false"});
  ASSERT_FALSE(form.InputProbed());
  form.BitRate->setCurrentIndex(2);
  emit form.BitRate->activated(2);
  ASSERT_TRUE(WaitUntilProbed(form));
  EXPECT_EQ(form.BitRate->currentText(), "BEST           256 Kbps");
  EXPECT_FALSE(form.CopySound);
  EXPECT_EQ(form.BitRateCode, "256k");
}

TEST_F(LosslessCopyTest, ACopyFFmpegCannotMakeIsAFailureInItsWordsNotAReEncode)
{
  const QString video = media + "/clip.flv";
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kFlvPicture + Sound("libmp3lame", "64k", "22050")));
  TMainForm form({video, music, "192k", "false"});
  ASSERT_TRUE(WaitUntilProbed(form));
  ASSERT_TRUE(form.CopySound);
  // The file changes under the open window: its sound is no MP3 any more, which cannot be copied into one.
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kFlvPicture + Sound("aac", "96k")));
  const ConverterRunRecord record = PressStart(form);
  EXPECT_EQ(record.outcome, RunOutcome::FFmpegFailed);
  EXPECT_EQ(record.icon, QMessageBox::Critical);
  EXPECT_TRUE(record.message.startsWith("clip.mp3 was not created: ")) << record.message.toStdString();
  EXPECT_TRUE(record.message.contains("MP3")) << record.message.toStdString();
  EXPECT_FALSE(record.message.contains(".partial-")) << record.message.toStdString();
  EXPECT_TRUE(form.FFmpegCommand.contains(" -acodec copy ")) << form.FFmpegCommand.toStdString();
  EXPECT_TRUE(QDir(music).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
