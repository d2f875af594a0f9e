// Which videos the paths a user gives stand for, and which MP3 names they get.
#include "converter/batch/OutputNames.h"
#include "shared/VideoGathering.h"
#include "tests/support/EventWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <linux/capability.h>

namespace {

using converter::OutputNames;

void Touch(const QString& path)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

QStringList Gather(const QStringList& paths, int pieceSize = 200)
{
  QStringList all;
  GatherVideos(paths, [&](const QStringList& piece) {
    EXPECT_LE(piece.size(), pieceSize);
    all << piece;
  }, {}, pieceSize);
  return all;
}

class BatchGatheringTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString root() const { return dir.path(); }
};

TEST_F(BatchGatheringTest, FoldersGiveTheirVideosBelowThemAndLeaveOtherFilesOut)
{
  for (const char* name : {"course/02 intro.flv", "course/10 end.MP4", "course/notes.txt", "course/cover.jpg",
                           "course/part 2/a & b.mkv", "course/part 2/readme", "course/.hidden.webm",
                           "course/clip 9.flv"}) {
    Touch(root() + "/" + name);
  }
  const QString c = root() + "/course";
  EXPECT_EQ(Gather({c}), QStringList({c + "/.hidden.webm", c + "/02 intro.flv", c + "/10 end.MP4", c + "/clip 9.flv",
                                      c + "/part 2/a & b.mkv"}));
}

TEST_F(BatchGatheringTest, FilesNamedOneByOneStayWhateverTheyAreAndComeBackAbsolute)
{
  Touch(root() + "/notes.txt");
  Touch(root() + "/clip.flv");
  const QString relative = QDir::current().relativeFilePath(root() + "/clip.flv");
  EXPECT_EQ(Gather({root() + "/notes.txt", relative, root() + "/gone.flv"}),
            QStringList({root() + "/notes.txt", root() + "/clip.flv", root() + "/gone.flv"}));
}

TEST_F(BatchGatheringTest, LinksThatLoopAreFollowedOnce)
{
  Touch(root() + "/top/a.flv");
  Touch(root() + "/top/sub/b.flv");
  ASSERT_TRUE(QFile::link(root() + "/top", root() + "/top/sub/back up"));
  ASSERT_TRUE(QFile::link(root() + "/top/sub", root() + "/top/sub/itself"));
  const QStringList found = Gather({root() + "/top", root() + "/top/sub"});
  EXPECT_EQ(found, QStringList({root() + "/top/a.flv", root() + "/top/sub/b.flv"}));
}

TEST_F(BatchGatheringTest, ManyVideosArriveInPieces)
{
  for (int i = 0; i < 45; ++i) {
    Touch(root() + QStringLiteral("/many/clip %1.flv").arg(i));
  }
  int pieces = 0;
  QStringList all;
  GatherVideos({root() + "/many"}, [&](const QStringList& piece) {
    ++pieces;
    all << piece;
  }, {}, 10);
  EXPECT_EQ(pieces, 5);
  ASSERT_EQ(all.size(), 45);
  EXPECT_EQ(all.first(), root() + "/many/clip 0.flv");
  EXPECT_EQ(all.last(), root() + "/many/clip 44.flv");
}

TEST_F(BatchGatheringTest, TheThreadedGathererKeepsTheOrderOfItsCalls)
{
  Touch(root() + "/one/a.flv");
  Touch(root() + "/two/b.flv");
  VideoGatherer gatherer;
  QStringList found;
  QEventLoop loop;
  bool done = false;
  QObject::connect(&gatherer, &VideoGatherer::found, [&](const QStringList& piece) { found << piece; });
  QObject::connect(&gatherer, &VideoGatherer::done, [&] {
    done = true;
    loop.quit();
  });
  gatherer.gather({root() + "/one"});
  gatherer.gather({root() + "/two"});
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return done; }));
  EXPECT_EQ(found, QStringList({root() + "/one/a.flv", root() + "/two/b.flv"}));
}

TEST(OutputNamesTest, VideosOfOneNameGetNumberedMp3Names)
{
  OutputNames names("/music");
  const struct {
    const char* video;
    const char* mp3;
  } cases[] = {
      {"/a/clip.flv", "/music/clip.mp3"},
      {"/b/clip.flv", "/music/clip (2).mp3"},
      {"/a/clip.mp4", "/music/clip (3).mp3"},
      {"/a/Clip.flv", "/music/Clip.mp3"},
      {"/a/clip (2).flv", "/music/clip (2) (2).mp3"},
      {"/a/-x & y%.flv", "/music/-x & y%.mp3"},
      {"/a/noext", "/music/noext.mp3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names.take(c.video), c.mp3) << c.video;
  }
  names.release("/music/clip (2).mp3");
  EXPECT_EQ(names.take("/c/clip.webm"), "/music/clip (2).mp3");
  EXPECT_EQ(names.take("/c/clip.webm"), "/music/clip (4).mp3");
}

// A numbered name is free in the folder too: an MP3 of another video that happens to be called
// "clip (2).mp3" is not replaced. The MP3 of the video's own name is (as one conversion replaces it).
TEST_F(BatchGatheringTest, NumberedMp3NamesAreFreeInTheFolderToo)
{
  Touch(root() + "/clip.mp3");
  Touch(root() + "/clip (2).mp3");
  Touch(root() + "/clip (4).mp3");
  OutputNames names(root());
  EXPECT_EQ(names.take("/a/clip.flv"), root() + "/clip.mp3");
  EXPECT_EQ(names.take("/b/clip.flv"), root() + "/clip (3).mp3");
  EXPECT_EQ(names.take("/c/clip.flv"), root() + "/clip (5).mp3");
}

// A second video of a name near the longest a folder takes (255 bytes) keeps its number: the name is cut
// short before it, by whole characters.
TEST(OutputNamesTest, ANumberedNameStaysWithinTheLongestFileName)
{
  const QString stem = QString("ü").repeated(100) + QString("x").repeated(51);  // 251 bytes, with ".mp3" 255
  OutputNames names("/music");
  ASSERT_EQ(names.take("/a/" + stem + ".flv"), "/music/" + stem + ".mp3");
  const QString second = names.take("/b/" + stem + ".flv");
  EXPECT_EQ(second, "/music/" + stem.chopped(4) + " (2).mp3");
  EXPECT_EQ(QFile::encodeName(QFileInfo(second).fileName()).size(), 255);
  const QString wide = QString("ü").repeated(125);  // 250 bytes: cut by whole characters, to 246
  ASSERT_EQ(names.take("/a/" + wide + ".flv"), "/music/" + wide + ".mp3");
  EXPECT_EQ(names.take("/b/" + wide + ".flv"), "/music/" + wide.chopped(2) + " (2).mp3");
}

}  // namespace

namespace {

// Inside folders only plain files are videos: a named pipe or a device called "x.flv" would hold a
// conversion up for ever. Named on its own, a file is taken as it is.
TEST_F(BatchGatheringTest, InsideFoldersOnlyPlainFilesCount)
{
  Touch(root() + "/box/a.flv");
  ASSERT_EQ(mkfifo(QFile::encodeName(root() + "/box/pipe.flv").constData(), 0600), 0);
  EXPECT_EQ(Gather({root() + "/box"}), QStringList({root() + "/box/a.flv"}));
  EXPECT_EQ(Gather({root() + "/box/pipe.flv"}), QStringList({root() + "/box/pipe.flv"}));
}

// Takes away, for this thread, the right to read any folder whatever its permissions, that a test run as
// root has: a folder without read permission then cannot be read, as for every other user.
class NoReadingOverride {
 public:
  NoReadingOverride()
  {
    if (capget(&header_, before_) == 0) {
      __user_cap_data_struct reduced[2] = {before_[0], before_[1]};
      reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
      changed_ = capset(&header_, reduced) == 0;
    }
  }
  ~NoReadingOverride()
  {
    if (changed_) {
      capset(&header_, before_);
    }
  }
  NoReadingOverride(const NoReadingOverride&) = delete;
  NoReadingOverride& operator=(const NoReadingOverride&) = delete;

 private:
  static int capget(__user_cap_header_struct* header, __user_cap_data_struct* data)
  {
    return static_cast<int>(::syscall(SYS_capget, header, data));
  }
  static int capset(__user_cap_header_struct* header, const __user_cap_data_struct* data)
  {
    return static_cast<int>(::syscall(SYS_capset, header, data));
  }

  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct before_[2]{};
  bool changed_ = false;
};

TEST_F(BatchGatheringTest, AFolderThatCannotBeReadIsNamedAndTheOthersAreGathered)
{
  Touch(root() + "/shelf/a.flv");
  Touch(root() + "/shelf/locked/b.flv");
  Touch(root() + "/shelf/open/c.flv");
  const QString locked = root() + "/shelf/locked";
  ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
  QStringList found;
  QStringList unreadable;
  {
    NoReadingOverride asAnyUser;
    GatherVideos(
        {root() + "/shelf"}, [&](const QStringList& piece) { found << piece; }, {}, kVideoPieceSize,
        [&](const QString& folder) { unreadable << folder; });
  }
  ::chmod(QFile::encodeName(locked).constData(), 0700);
  EXPECT_EQ(found, QStringList({root() + "/shelf/a.flv", root() + "/shelf/open/c.flv"}));
  EXPECT_EQ(unreadable, QStringList({locked}));
}

}  // namespace
