// The MP3 carries the video's tags that ID3v2 has a place for (its title, or else its file name), and
// nothing else of the video's metadata.
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/Media.h"

#include <gtest/gtest.h>

namespace {

using converter::RunOutcome;
using converter::TMainForm;

// The base fixture supplies the `media` folder, where videos are made, and the `music` folder,
// where MP3s are written.
class TaggedMp3Test : public ConverterFoldersTest {
 protected:
  // Runs the converter with `music` as the output folder, "192k" and "false", then reads the tags
  // of `mp3Name` in that folder. EXPECT rather than ASSERT means the tags are still probed after a
  // failed run.
  QMap<QString, QString> ConvertAndReadTags(const QString& video, const QString& mp3Name)
  {
    TMainForm form({video, music, "192k", "false"});
    EXPECT_EQ(PressStart(form).outcome, RunOutcome::Created);
    return ProbeTags(music + "/" + mp3Name);
  }

};

// Encoder options: the MP4 gets H.264 video and AAC sound. The FLV gets MP3 sound at 64k and 22050
// Hz, which the case below calls "copied".
const QStringList kMp4WithAac{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"};
const QStringList kFlvWithMp3{"-c:v", "flv1", "-c:a", "libmp3lame", "-b:a", "64k", "-ar", "22050"};

TEST_F(TaggedMp3Test, TheVideosOwnTagsAreCarriedOverAndNothingElse)
{
  const struct {
    const char* name;
    const char* file;
    QStringList options;
  } cases[] = {
      {"MP4, encoded", "concert.mp4", kMp4WithAac},
      {"FLV, copied", "concert.flv", kFlvWithMp3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString video = media + "/" + c.file;
    const QList<QPair<QString, QString>> carried{{"title", "Live at \"Kavo\" & friends, 100%"},
                                                 {"artist", "The Band"},
                                                 {"album", "Tour"},
                                                 {"album_artist", "Various Bands"},
                                                 {"composer", "Ann Writer"},
                                                 {"track", "3/12"},
                                                 {"disc", "1/2"},
                                                 {"genre", "Jazz"},
                                                 {"date", "2009"},
                                                 {"comment", "encore"},
                                                 {"copyright", "Studio Nine"},
                                                 {"lyrics", "la la\nla \"ünïcode\""},
                                                 {"description", "A night in the park"},
                                                 {"grouping", "Live sets"}};
    // Sets a handler name on the video stream. This is a track's own entry, which must not reach
    // the MP3.
    QStringList options = c.options + QStringList{"-metadata:s:v", "handler_name=Studio Video Handler"};
    // Apart from the carried names, "encoder" is the only key the MP3 may hold.
    QStringList names{"encoder"};
    for (const auto& [name, value] : carried) {
      options << "-metadata" << name + "=" + value;
      names << name;
    }
    ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, options));
    const QMap<QString, QString> tags = ConvertAndReadTags(video, "concert.mp3");
    // Each carried tag must arrive with its exact value, including the quoted, multi-line,
    // non-ASCII lyrics.
    for (const auto& [name, value] : carried) {
      EXPECT_EQ(tags.value(name), value) << name.toStdString();
    }
    // Neither the container's own entries (its brands) nor a track's.
    for (const QString& name : tags.keys()) {
      EXPECT_TRUE(names.contains(name)) << name.toStdString() << "=" << tags.value(name).toStdString();
    }
    // Checked by value as well as by key, so the handler text can't arrive under a carried tag's
    // name either.
    EXPECT_FALSE(tags.values().contains("Studio Video Handler"));
  }
}

TEST_F(TaggedMp3Test, WithoutATitleTheFileNameWithoutItsExtensionIsTheTitle)
{
  // The name starts with "-" and holds quotes, "&", "%", non-ASCII letters and a second dot. Only
  // the last extension goes, so the expected title still ends in ".final".
  const QString video = media + "/-my \"clip\" & 100% ünïcode.final.flv";
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kFlvWithMp3));
  const QMap<QString, QString> tags = ConvertAndReadTags(video, "-my \"clip\" & 100% ünïcode.final.mp3");
  EXPECT_EQ(tags.value("title"), "-my \"clip\" & 100% ünïcode.final");
  // The video was given no tags, so no artist is made up.
  EXPECT_FALSE(tags.contains("artist"));
}

}  // namespace
