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

// Builds the codec, bit-rate and sample-rate options for MakeVideoWithSound; the FLV cases pass
// 22050 where they need it.
QStringList Sound(const QString& codec, const QString& rate, const QString& sampleRate = "44100")
{
  return {"-c:a", codec, "-b:a", rate, "-ar", sampleRate};
}

// Names an MP4's AAC track MP3 (MPEG-1 audio, object type 0x6B) in its decoder configuration, as a
// careless muxer does: the frames stay AAC.
bool NameAacTrackMp3(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) {
    return false;
  }
  QByteArray bytes = file.readAll();
  // Takes the first place where the bytes spell esds and assumes no earlier bytes do.
  qsizetype at = bytes.indexOf("esds");
  if (at < 0) {
    return false;
  }
  at += 8;  // the box type, its version and flags
  // Descriptor lengths set the high bit on every byte except the last; this steps past the last
  // one.
  const auto skipDescriptorLength = [&] {
    while (at < bytes.size() && (static_cast<quint8>(bytes.at(at)) & 0x80) != 0) {
      ++at;
    }
    ++at;
  };
  // Any tag other than the one expected here means the layout differs, and the file is left
  // unchanged.
  if (bytes.at(at++) != 0x03) {
    return false;
  }
  skipDescriptorLength();
  at += 3;  // the stream's number and flags (none set by FFmpeg)
  if (bytes.at(at++) != 0x04) {
    return false;
  }
  skipDescriptorLength();
  // The bounds check comes before reading the object type, because the length skipping can run
  // past the end.
  if (at >= bytes.size() || bytes.at(at) != 0x40) {
    return false;
  }
  bytes[at] = 0x6b;
  // The whole buffer is written back from the start; its size is unchanged, so nothing needs
  // truncating.
  return file.seek(0) && file.write(bytes) == bytes.size();
}

class LosslessCopyTest : public ConverterFoldersTest {};

TEST_F(LosslessCopyTest, TheListOffersTheTrackAsItIsOnlyForMp3AndPicksItWhenEncodingCouldOnlyLose)
{
  const QString good = "GOOD         128 Kbps";
  const QString excellent = "EXCELLENT 192 Kbps";
  const QString best = "BEST           256 Kbps";
  // ORIGINAL is selected when the handed rate is not below the track's own rate (64k track with
  // 128k handed, 128k track with 192k handed). A 256k track with 192k handed selects EXCELLENT,
  // and the unknown code "192K" selects nothing.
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
    // The list is only complete once the input has been probed, so the checks wait for that first.
    ASSERT_TRUE(WaitUntilProbed(form));
    QStringList expected{good, excellent, best};
    if (!c.lossless.isEmpty()) {
      expected.prepend(c.lossless);
    }
    EXPECT_EQ(QualityEntries(form), expected);
    EXPECT_EQ(form.BitRate->currentText(), c.selected);
    // CopySound follows the selection: it is true exactly when the ORIGINAL entry is current.
    EXPECT_EQ(form.CopySound, c.selected.startsWith("ORIGINAL"));
    // The handed code is kept as given, even the unknown "192K", and even when ORIGINAL is picked
    // instead.
    EXPECT_EQ(form.BitRateCode, c.handed);
  }
}

TEST_F(LosslessCopyTest, TheChosenTrackIsCopiedPacketForPacketFromAFrameAfterTheSkippedSeconds)
{
  const struct {
    const char* name;
    const char* file;
    QStringList options;
    // skipped serves as both the combo-box index and the number of seconds, so the expected length
    // is 6.0 - skipped: 4 s for the FLV and 6 s for the MP4.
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
    // The spaces on both sides make only the standalone option match.
    EXPECT_TRUE(form.FFmpegCommand.contains(" -acodec copy ")) << form.FFmpegCommand.toStdString();
    EXPECT_FALSE(form.FFmpegCommand.contains("libmp3lame")) << form.FFmpegCommand.toStdString();
    const QString mp3 = music + "/clip.mp3";
    const QString copied = SoundPacketsMd5(mp3);
    EXPECT_TRUE(copied.startsWith("MD5=")) << copied.toStdString();
    // The result's sound-packet checksum must equal the source's from the skipped point on, which
    // shows the copy is packet for packet.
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
  // Emitting activated, as a user's pick does, turns copying off and sets the code to the picked
  // entry's 128k.
  emit form.BitRate->activated(form.BitRate->findText("GOOD         128 Kbps"));
  EXPECT_FALSE(form.CopySound);
  EXPECT_EQ(form.BitRateCode, "128k");
  EXPECT_EQ(PressStart(form).outcome, RunOutcome::Created);
  EXPECT_TRUE(form.FFmpegCommand.contains("-acodec libmp3lame -ab 128k")) << form.FFmpegCommand.toStdString();
  // 128000 is 128 kbps in bits per second.
  EXPECT_EQ(ProbeMedia(music + "/clip.mp3").bitRate, 128000);
}

TEST_F(LosslessCopyTest, AQualityPickedBeforeTheLookAtTheHeaderStaysPicked)
{
  // A Matroska file's header is left to ffprobe, whose answer comes after the window has opened.
  const QString video = media + "/clip.mkv";
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kMp4Picture + Sound("libmp3lame", "64k", "22050")));
  TMainForm form({video, music, "192k", "false"});
  // The probe must not have finished yet, so the pick below really comes before its answer.
  ASSERT_FALSE(form.InputProbed());
  // The index is set and activated is emitted by hand, because setCurrentIndex alone does not emit
  // activated.
  form.BitRate->setCurrentIndex(2);
  emit form.BitRate->activated(2);
  ASSERT_TRUE(WaitUntilProbed(form));
  EXPECT_EQ(form.BitRate->currentText(), "BEST           256 Kbps");
  // Copying stays off although the track is a 64k MP3 that would otherwise be copied.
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
  // The copy chosen at probe time is kept, so FFmpeg is asked to copy AAC into an MP3 and fails.
  // The message must carry its cause without the temporary .partial- name, and the music folder
  // must hold no file, not even a hidden one.
  EXPECT_EQ(record.outcome, RunOutcome::FFmpegFailed);
  EXPECT_EQ(record.icon, QMessageBox::Critical);
  EXPECT_TRUE(record.message.startsWith("clip.mp3 was not created: ")) << record.message.toStdString();
  EXPECT_TRUE(record.message.contains("MP3")) << record.message.toStdString();
  EXPECT_FALSE(record.message.contains(".partial-")) << record.message.toStdString();
  EXPECT_TRUE(form.FFmpegCommand.contains(" -acodec copy ")) << form.FFmpegCommand.toStdString();
  EXPECT_TRUE(QDir(music).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(LosslessCopyTest, AContainersMp3NameIsCheckedAgainstTheFramesBeforeTheCopyIsOffered)
{
  const struct {
    const char* name;
    QStringList sound;
    bool namedMp3Afterwards;
    RunOutcome outcome;
  } cases[] = {
      // Object type 0x6B as FFmpeg writes it for MP2: re-encoded into a true MP3.
      {"MP2 in MP4", {"-c:a", "mp2", "-b:a", "128k"}, false, RunOutcome::Created},
      // AAC frames under the MP3 name: no MP3 decoder reads them, so nothing is made, and it says so.
      {"AAC named MP3 in MP4", Sound("aac", "69k"), true, RunOutcome::FFmpegFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString video = media + "/clip.mp4";
    ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kMp4Picture + c.sound));
    // The AAC track is renamed only after the file is made, since FFmpeg writes the AAC object
    // type itself.
    if (c.namedMp3Afterwards) {
      ASSERT_TRUE(NameAacTrackMp3(video));
    }
    TMainForm form({video, music, "192k", "false"});
    ASSERT_TRUE(WaitUntilProbed(form));
    // Neither track is offered as ORIGINAL; the list holds only the three encoding entries.
    EXPECT_EQ(QualityEntries(form),
              QStringList({"GOOD         128 Kbps", "EXCELLENT 192 Kbps", "BEST           256 Kbps"}));
    EXPECT_FALSE(form.CopySound);
    const ConverterRunRecord record = PressStart(form);
    EXPECT_EQ(record.outcome, c.outcome) << record.message.toStdString();
    // Both cases encode at the handed 192k instead of copying.
    EXPECT_TRUE(form.FFmpegCommand.contains("-acodec libmp3lame -ab 192k")) << form.FFmpegCommand.toStdString();
    const QString mp3 = music + "/clip.mp3";
    if (c.outcome == RunOutcome::Created) {
      EXPECT_EQ(ProbeMedia(mp3).audioCodec, "mp3");
    } else {
      EXPECT_TRUE(record.message.startsWith("clip.mp3 was not created: ")) << record.message.toStdString();
      // A failed run leaves no target file behind.
      EXPECT_FALSE(QFile::exists(mp3));
    }
    QFile::remove(mp3);
  }
}

TEST_F(LosslessCopyTest, ACopyIsJudgedByTheFramesItHoldsNotByFFmpegsReport)
{
  const QString video = media + "/clip.mp4";
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kMp4Picture + Sound("libmp3lame", "128k")));
  TMainForm form({video, music, "192k", "false"});
  ASSERT_TRUE(WaitUntilProbed(form));
  ASSERT_TRUE(form.CopySound);
  // The file changes under the open window: AAC frames under the MP3 name, which FFmpeg copies without
  // a complaint into a file no player can play.
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kMp4Picture + Sound("aac", "69k")));
  ASSERT_TRUE(NameAacTrackMp3(video));
  const ConverterRunRecord record = PressStart(form);
  EXPECT_TRUE(form.FFmpegCommand.contains(" -acodec copy ")) << form.FFmpegCommand.toStdString();
  EXPECT_EQ(record.outcome, RunOutcome::FFmpegFailed);
  EXPECT_EQ(record.icon, QMessageBox::Critical);
  // The message names the target and the source, and gives the cause found by checking the frames.
  EXPECT_EQ(record.message,
            "clip.mp3 was not created: the sound track of clip.mp4 is named MP3 but holds no MP3 frames, so it "
            "cannot be copied");
  EXPECT_TRUE(QDir(music).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
