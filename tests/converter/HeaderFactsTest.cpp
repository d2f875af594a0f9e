// The converter reads FLV and MP4 headers itself, at once, and finds what ffprobe finds.
#include "converter/HeaderFacts.h"
#include "converter/InputProbe.h"
#include "shared/Quoting.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>

#include <limits>

#include <gtest/gtest.h>

namespace {

using converter::InputFacts;

// Runs ffprobe and parses its JSON answer with the converter's own ReadProbeAnswer, giving the
// reference facts: each stream's codec type, name and bit rate, the attached-picture disposition
// and the container tags.
InputFacts FfprobeFacts(const QString& path)
{
  QProcess ffprobe;
  ffprobe.start("ffprobe", {"-v", "error", "-show_entries",
                            "stream=codec_type,codec_name,bit_rate:stream_disposition=attached_pic:format_tags", "-of",
                            "json", "-i", path});
  // Waits up to sixty seconds; if ffprobe fails or hangs, ReadProbeAnswer gets whatever output
  // there is, possibly none.
  ffprobe.waitForFinished(60000);
  return converter::ReadProbeAnswer(ffprobe.readAllStandardOutput());
}

TEST(HeaderFacts, FlvAndMp4HeadersSayWhatFfprobeSays)
{
  ScopedTestHome home;
  // One set of awkward tags (quotes, an ampersand, a slash and a newline) is written into three
  // files, so tag reading is compared in both containers.
  const QStringList tagged{"-metadata", "title=Live & \"loud\"", "-metadata", "artist=Band", "-metadata", "album=Tour",
                           "-metadata", "date=2009", "-metadata", "comment=encore", "-metadata",
                           "album_artist=Various", "-metadata", "composer=Ann", "-metadata", "track=3/12",
                           "-metadata", "disc=2", "-metadata", "genre=Jazz", "-metadata", "copyright=Studio Nine",
                           "-metadata", "lyrics=la la\nla", "-metadata", "description=A night"};
  const QStringList flv{"-c:v", "flv1"};
  const QStringList mp4{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
  // The cases cover MP3, AAC, Nellymoser and no sound in FLV, and in MP4 they cover MP3 with and
  // without +faststart, AAC and no sound.
  const struct {
    const char* file;
    QStringList options;
  } cases[] = {
      {"mp3.flv", flv + QStringList{"-c:a", "libmp3lame", "-b:a", "64k", "-ar", "22050"} + tagged},
      {"aac.flv", flv + QStringList{"-c:a", "aac"}},
      {"nellymoser.flv", flv + QStringList{"-c:a", "nellymoser", "-ar", "22050"}},
      {"mp3.mp4", mp4 + QStringList{"-c:a", "libmp3lame", "-b:a", "128k"} + tagged},
      {"mp3-faststart.mp4", mp4 + QStringList{"-c:a", "libmp3lame", "-b:a", "192k", "-movflags", "+faststart"}},
      {"aac.mp4", mp4 + QStringList{"-c:a", "aac"} + tagged},
      {"silent.mp4", mp4 + QStringList{"-an"}},
      {"silent.flv", flv + QStringList{"-an"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString video = home.path() + "/" + c.file;
    ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, c.options));
    // Each of these files must yield a value, because the header alone has to settle it.
    const std::optional<InputFacts> read = converter::ReadHeaderFacts(video);
    ASSERT_TRUE(read.has_value());
    const InputFacts probed = FfprobeFacts(video);
    EXPECT_TRUE(read->read);
    EXPECT_EQ(read->soundCodec, probed.soundCodec);
    EXPECT_EQ(converter::SoundIsMp3(*read), converter::SoundIsMp3(probed));
    // Bit rates are compared only for MP3 tracks, and in kbps through KbpsOf, so differences below
    // that unit do not count.
    if (converter::SoundIsMp3(probed)) {
      EXPECT_EQ(converter::KbpsOf(read->soundBitRate), converter::KbpsOf(probed.soundBitRate));
    }
    EXPECT_EQ(read->hasMovingPicture, probed.hasMovingPicture);
    EXPECT_EQ(read->tags, probed.tags);
    // The length the header states: what the list of many videos shows.
    ASSERT_TRUE(read->length.has_value());
    // The stated length must lie within a tenth of a second of the duration ProbeMedia reports.
    EXPECT_NEAR(*read->length, ProbeMedia(video).duration, 0.1);
  }
}

TEST(HeaderFacts, OtherFilesAndCutHeadersAreLeftToFfprobe)
{
  ScopedTestHome home;
  const QString mkv = home.path() + "/clip.mkv";
  ASSERT_TRUE(MakeVideoWithSound(mkv, 1, 1, {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "libmp3lame"}));
  // Matroska is not read from the header, and a missing file gives no value either; both are left
  // to ffprobe.
  EXPECT_FALSE(converter::ReadHeaderFacts(mkv).has_value());
  EXPECT_FALSE(converter::ReadHeaderFacts(home.path() + "/missing.flv").has_value());
  // An MP4 whose movie box comes after its media, cut before it: a download that stopped.
  const QString whole = home.path() + "/whole.mp4";
  ASSERT_TRUE(MakeVideoWithSound(whole, 2, 2, {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "libmp3lame"}));
  QFile file(whole);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Only the first half is kept; without +faststart the movie box is written after the media, so
  // this half holds none.
  QByteArray cut = file.readAll().left(file.size() / 2);
  QBuffer device(&cut);
  device.open(QIODevice::ReadOnly);
  EXPECT_FALSE(converter::ReadMp4HeaderFacts(device).has_value());
  // The explicit length 16 keeps the bytes after the embedded zeros, which a C-string constructor
  // would drop; a valid-looking start followed by bytes that form no tag must give no value.
  QByteArray garbage("FLV\x01\x05\x00\x00\x00\x09garbage", 16);
  QBuffer flv(&garbage);
  flv.open(QIODevice::ReadOnly);
  EXPECT_FALSE(converter::ReadFlvHeaderFacts(flv).has_value());
}

// The audiocodecid number in a copied FLV is overwritten, then the codec name is checked: 14 gives
// mp3, 10 gives aac, and any other finite number, including negatives, huge values, 16 and 2.5,
// gives other.
TEST(HeaderFacts, ASoundCodecNumberNoFlvTagCanHoldNamesNoCodec)
{
  ScopedTestHome home;
  const QString made = home.path() + "/mp3.flv";
  ASSERT_TRUE(MakeVideoWithSound(made, 1, 1, {"-c:v", "flv1", "-c:a", "libmp3lame", "-ar", "22050"}));
  const struct {
    double id;
    const char* codec;
  } cases[] = {
      {14, "mp3"}, {10, "aac"}, {-1.03846e34, "other"}, {1e300, "other"}, {-1, "other"}, {16, "other"},
      {2.5, "other"},
      // No number at all: with sound present, the header says too little and ffprobe is asked.
      {std::numeric_limits<double>::quiet_NaN(), nullptr}, {std::numeric_limits<double>::infinity(), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const QString video = home.path() + "/stated.flv";
    // The old copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(video);
    ASSERT_TRUE(QFile::copy(made, video));
    ASSERT_TRUE(StateFlvNumber(video, "audiocodecid", c.id));
    const std::optional<InputFacts> read = converter::ReadHeaderFacts(video);
    // A value is expected exactly when the case names a codec; NaN and infinity give none.
    ASSERT_EQ(read.has_value(), c.codec != nullptr);
    if (read) {
      EXPECT_EQ(read->soundCodec, c.codec);
    }
  }
}

}  // namespace
