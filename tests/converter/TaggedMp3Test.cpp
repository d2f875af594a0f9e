// The MP3 carries the video's title (or its file name), artist, album, date and comment as ID3v2 tags,
// and nothing else of the video's metadata.
#include "tests/converter/ConverterTestSupport.h"
#include "tests/support/Media.h"

#include <gtest/gtest.h>

namespace {

using converter::RunOutcome;
using converter::TMainForm;

class TaggedMp3Test : public ConverterFoldersTest {
 protected:
  QMap<QString, QString> ConvertAndReadTags(const QString& video, const QString& mp3Name)
  {
    TMainForm form({video, music, "192k", "false"});
    EXPECT_EQ(PressStart(form).outcome, RunOutcome::Created);
    return ProbeTags(music + "/" + mp3Name);
  }

};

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
    ASSERT_TRUE(MakeVideoWithSound(
        video, 2, 2,
        c.options + QStringList{"-metadata", "title=Live at \"Kavo\" & friends, 100%", "-metadata", "artist=The Band",
                                "-metadata", "album=Tour", "-metadata", "date=2009", "-metadata", "comment=encore",
                                "-metadata", "copyright=Studio Nine", "-metadata:s:v", "handler_name=Studio Video Handler"}));
    const QMap<QString, QString> tags = ConvertAndReadTags(video, "concert.mp3");
    EXPECT_EQ(tags.value("title"), "Live at \"Kavo\" & friends, 100%");
    EXPECT_EQ(tags.value("artist"), "The Band");
    EXPECT_EQ(tags.value("album"), "Tour");
    EXPECT_EQ(tags.value("date"), "2009");
    EXPECT_EQ(tags.value("comment"), "encore");
    for (const QString& name : tags.keys()) {
      EXPECT_TRUE(QStringList({"title", "artist", "album", "date", "comment", "encoder"}).contains(name))
          << name.toStdString() << "=" << tags.value(name).toStdString();
    }
    EXPECT_FALSE(tags.values().contains("Studio Nine"));
    EXPECT_FALSE(tags.values().contains("Studio Video Handler"));
  }
}

TEST_F(TaggedMp3Test, WithoutATitleTheFileNameWithoutItsExtensionIsTheTitle)
{
  const QString video = media + "/-my \"clip\" & 100% ünïcode.final.flv";
  ASSERT_TRUE(MakeVideoWithSound(video, 2, 2, kFlvWithMp3));
  const QMap<QString, QString> tags = ConvertAndReadTags(video, "-my \"clip\" & 100% ünïcode.final.mp3");
  EXPECT_EQ(tags.value("title"), "-my \"clip\" & 100% ünïcode.final");
  EXPECT_FALSE(tags.contains("artist"));
}

}  // namespace
