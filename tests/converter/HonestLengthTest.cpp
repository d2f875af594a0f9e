// A run is judged by what FFmpeg read and wrote, not by the length a file's header states.
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/Media.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using converter::RunOutcome;
using converter::TMainForm;

// Uses the media and music folders from ConverterFoldersTest and adds nothing of its own.
class HonestLengthTest : public ConverterFoldersTest {};

// Of these three option sets, only the FLV with MP3 is expected to be copied rather than encoded,
// as the copied column below shows.
const QStringList kFlvWithMp3{"-c:v", "flv1", "-c:a", "libmp3lame", "-b:a", "64k", "-ar", "22050"};
const QStringList kFlvWithAac{"-c:v", "flv1", "-c:a", "aac"};
const QStringList kMp4WithAac{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"};

TEST_F(HonestLengthTest, SoundThatEndsBeforeThePictureIsConvertedWhole)
{
  const struct {
    const char* name;
    const char* file;
    QStringList options;
    bool copied;
  } cases[] = {
      {"FLV with AAC, encoded", "clip.flv", kFlvWithAac, false},
      {"MP4 with AAC, encoded", "clip.mp4", kMp4WithAac, false},
      {"FLV with MP3, copied", "clip.flv", kFlvWithMp3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString video = media + "/" + c.file;
    // The file has eight seconds of picture over three seconds of sound; the MP3 must last about
    // three seconds and the run still count as Created, not Incomplete.
    ASSERT_TRUE(MakeVideoWithSound(video, 8, 3, c.options));
    TMainForm form({video, music, "192k", "false"});
    const ConverterRunRecord record = PressStart(form);
    EXPECT_EQ(record.outcome, RunOutcome::Created);
    EXPECT_EQ(record.message, "clip.mp3 Created");
    EXPECT_EQ(record.icon, QMessageBox::Information);
    EXPECT_EQ(form.CopySound, c.copied);
    EXPECT_NEAR(ProbeMedia(music + "/clip.mp3").duration, 3.0, 0.2);
    QFile::remove(music + "/clip.mp3");
    QFile::remove(video);
  }
}

TEST_F(HonestLengthTest, SkippedSecondsPastALengthTheHeaderUnderstatesKeepTheSoundThatFollows)
{
  const struct {
    const char* name;
    QStringList options;
  } cases[] = {
      {"encoded", kFlvWithAac},
      {"copied", kFlvWithMp3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString video = media + "/understated.flv";
    ASSERT_TRUE(MakeVideoWithSound(video, 6, 6, c.options));
    // The header claims two seconds for a six-second file; skipping four seconds must still
    // convert the two seconds that follow, not judge the run by the stated length.
    ASSERT_TRUE(StateFlvLength(video, 2.0));
    TMainForm form({video, music, "128k", "false"});
    // Index 4 is emitted as a user's pick would be; the expected 2-second result (6 - 4) follows
    // from index and seconds being equal.
    emit form.SecondsSkipped->activated(4);
    const ConverterRunRecord record = PressStart(form);
    EXPECT_EQ(record.outcome, RunOutcome::Created);
    EXPECT_EQ(record.message, "understated.mp3 Created");
    EXPECT_NEAR(ProbeMedia(music + "/understated.mp3").duration, 2.0, 0.2);
    QFile::remove(music + "/understated.mp3");
  }
}

TEST_F(HonestLengthTest, ATruncatedDownloadIsStillCalledIncompleteWhenItsSoundIsCopied)
{
  const QString whole = media + "/whole.flv";
  ASSERT_TRUE(MakeVideoWithSound(whole, 8, 8, kFlvWithMp3));
  QFile in(whole);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray bytes = in.readAll();
  const QString cut = media + "/cut.flv";
  QFile out(cut);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The first third of the bytes is kept while the header still states eight seconds, so the sound
  // ends early even when copied.
  out.write(bytes.left(bytes.size() / 3));
  out.close();
  TMainForm form({cut, music, "192k", "false"});
  const ConverterRunRecord record = PressStart(form);
  EXPECT_TRUE(form.CopySound);
  EXPECT_EQ(record.outcome, RunOutcome::Incomplete);
  EXPECT_EQ(record.icon, QMessageBox::Warning);
  // The converted time is under ten seconds, so it starts with 0:0, and the total is the header's
  // 0:08.
  EXPECT_TRUE(record.message.startsWith("cut.mp3 Created, but only 0:0")) << record.message.toStdString();
  EXPECT_TRUE(record.message.endsWith(" of 0:08 converted")) << record.message.toStdString();
}

}  // namespace
