// What the player keeps between runs and how it finds the next video: positions, recent files, the
// folder's order, screenshot names.
#include "player/desktop/AfterStart.h"
#include "player/desktop/DesktopRecentList.h"
#include "player/desktop/PlayList.h"
#include "player/desktop/RecentFiles.h"
#include "player/desktop/ResumePositions.h"
#include "player/desktop/Screenshots.h"
#include "shared/ForeignFileNames.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Creates or truncates the file. A failed ASSERT here returns from this helper only, though the
// failure is still recorded.
void Touch(const QString& path, const QByteArray& content = "x")
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

TEST(ResumePositions, KeepsPartWayPositionsPerFileAndForgetsAReplacedOrFinishedOne)
{
  QTemporaryDir home;
  const QString state = home.path() + "/state/positions.json";
  const QString a = home.path() + "/a & 100%.mp4";
  const QString b = home.path() + "/b.flv";
  Touch(a);
  Touch(b);
  ResumePositions positions(state);

  const struct {
    double position;
    double length;
    std::optional<double> resumed;
  } cases[] = {
      {754, 7200, 754},               // part-way
      {9, 7200, std::nullopt},        // hardly begun
      {7195, 7200, std::nullopt},     // watched to its end
      {30.5, 60, 30.5},
      {std::nan(""), 60, std::nullopt},
  };
  for (const auto& c : cases) {
    // The cases all reuse file a, so each remember replaces the one before it.
    ASSERT_TRUE(positions.remember(QFileInfo(a), c.position, c.length));
    EXPECT_EQ(positions.resumeAt(QFileInfo(a)), c.resumed) << c.position;
  }
  ASSERT_TRUE(positions.remember(QFileInfo(b), 100, 200));
  ASSERT_TRUE(positions.remember(QFileInfo(a), 40, 60));
  // Another reader of the same file sees both.
  EXPECT_EQ(ResumePositions(state).resumeAt(QFileInfo(b)), 100);
  EXPECT_EQ(ResumePositions(state).resumeAt(QFileInfo(a)), 40);
  // A file replaced by another of a different size starts afresh.
  Touch(b, "a longer file in its place");
  EXPECT_EQ(positions.resumeAt(QFileInfo(b)), std::nullopt);
}

TEST(ResumePositions, KeepsOnlyTheNewestAndSetsAnUnreadableFileAside)
{
  QTemporaryDir home;
  const QString state = home.path() + "/positions.json";
  ResumePositions positions(state);
  QStringList files;
  // kPositionsKept + 5 files overflow the store. The oldest ones are dropped and the newest keep
  // their 50.
  for (int i = 0; i < ResumePositions::kPositionsKept + 5; ++i) {
    files << home.path() + QStringLiteral("/%1.mp4").arg(i);
    Touch(files.last());
    ASSERT_TRUE(positions.remember(QFileInfo(files.last()), 50, 100));
  }
  EXPECT_EQ(positions.resumeAt(QFileInfo(files.first())), std::nullopt);
  EXPECT_EQ(positions.resumeAt(QFileInfo(files.last())), 50);

  // The explicit length 5 keeps the embedded zero byte in the second value.
  for (const QByteArray& garbage : {QByteArray("{\"not\": \"a list\"}"), QByteArray("\x00\xff[[[", 5), QByteArray()}) {
    Touch(state, garbage);
    ResumePositions fresh(state);
    EXPECT_EQ(fresh.resumeAt(QFileInfo(files.last())), std::nullopt);
    // The unreadable file is moved to an existing set-aside path, and the fresh store still
    // accepts and keeps new positions.
    EXPECT_FALSE(fresh.setAside().isEmpty()) << garbage.toStdString();
    EXPECT_TRUE(QFile::exists(fresh.setAside()));
    EXPECT_TRUE(fresh.remember(QFileInfo(files.last()), 50, 100));
    EXPECT_EQ(fresh.resumeAt(QFileInfo(files.last())), 50);
  }
}

TEST(AfterStart, RunsOnTheStartOrASecondLaterAndALeaveWritesAtOnceAndDropsTheLookUps)
{
  QStringList done;
  AfterStart after;
  int runs = 0;
  QEventLoop loop;
  QObject::connect(&after, &AfterStart::ran, &loop, [&] {
    ++runs;
    loop.quit();
  });
  const auto waitForRun = [&] {
    const int before = runs;
    return RunLoopUntil(loop, [&] { return runs > before; }, 5000);
  };
  after.write([&] { done << "write 1"; });
  after.lookUp([&] { done << "look-up 1"; });
  // leave runs the pending write at once, drops the pending look-up, and leaves nothing waiting.
  after.leave();
  EXPECT_EQ(done, QStringList{"write 1"});
  EXPECT_FALSE(after.waiting());

  after.write([&] { done << "write 2"; });
  // Another video opens while the first look-up runs: the second belongs to the video left.
  after.lookUp([&] {
    done << "look-up 2";
    after.leave();
  });
  after.lookUp([&] { done << "look-up 3"; });
  after.started();
  // started only schedules the work; nothing runs inside the call itself.
  EXPECT_EQ(done.size(), 1) << "nothing runs inside the status call";
  ASSERT_TRUE(waitForRun());
  // The pending write runs before the look-up, and look-up 3 never runs.
  EXPECT_EQ(done, (QStringList{"write 1", "write 2", "look-up 2"}));

  // A start that never comes.
  QElapsedTimer clock;
  clock.start();
  after.lookUp([&] { done << "look-up 4"; });
  ASSERT_TRUE(waitForRun());
  // Without a start the look-ups run after kLatestMs; 90% of it is accepted to allow for timer
  // slack.
  EXPECT_GE(clock.elapsed(), AfterStart::kLatestMs * 9 / 10);
  EXPECT_EQ(done.last(), "look-up 4");
  EXPECT_FALSE(after.waiting());
}

TEST(RecentFiles, NewestFirstTenAtMostNoTwins)
{
  QTemporaryDir home;
  RecentFiles recent(home.path() + "/state/recent.json");
  EXPECT_TRUE(recent.files().isEmpty());
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(recent.add(QStringLiteral("/videos/%1 \"quoted\".mp4").arg(i)));
  }
  // Adding an entry already in the list moves it to the front instead of adding a twin.
  ASSERT_TRUE(recent.add("/videos/5 \"quoted\".mp4"));
  const QStringList files = RecentFiles(home.path() + "/state/recent.json").files();
  // Twelve adds are cut to kKept, read back from a fresh instance on the same file.
  ASSERT_EQ(files.size(), RecentFiles::kKept);
  EXPECT_EQ(files.at(0), "/videos/5 \"quoted\".mp4");
  EXPECT_EQ(files.at(1), "/videos/11 \"quoted\".mp4");
  EXPECT_EQ(files.count("/videos/5 \"quoted\".mp4"), 1);
}

TEST(PlayList, StepsThroughTheFilesInTheirOrderAndStopsAtTheEnds)
{
  PlayList list;
  list.setFiles({"/a.mp4", "/b.flv", "/c.mp4"});
  EXPECT_EQ(list.current(), "/a.mp4");
  EXPECT_EQ(list.upNext(), "/b.flv");
  // Stepping past either end returns nothing and leaves the current file where it is.
  EXPECT_EQ(list.step(-1), std::nullopt);
  EXPECT_EQ(list.step(1), "/b.flv");
  EXPECT_EQ(list.step(1), "/c.mp4");
  EXPECT_EQ(list.upNext(), std::nullopt);
  EXPECT_EQ(list.step(1), std::nullopt);
  EXPECT_EQ(list.current(), "/c.mp4");
  EXPECT_EQ(list.step(-1), "/b.flv");
}

TEST(PlayList, TheFolderGoesInTheOrderAFileManagerShows)
{
  QTemporaryDir folder;
  for (const char* name : {"clip 10.mp4", "clip 2.flv", "Clip 3.MP4", "clip 1.mp4", "notes.txt", "clip 2.srt"}) {
    Touch(folder.path() + "/" + name);
  }
  QDir().mkpath(folder.path() + "/clip 5.mp4");  // a folder, not a video
  const QString at = folder.path() + "/clip 2.flv";
  // The order is natural and case-insensitive: clip 1, clip 2, Clip 3, clip 10. The text and
  // subtitle files and the folder named like a video are skipped.
  EXPECT_EQ(NeighbourInFolder(at, 1), folder.path() + "/Clip 3.MP4");
  EXPECT_EQ(NeighbourInFolder(at, -1), folder.path() + "/clip 1.mp4");
  EXPECT_EQ(NeighbourInFolder(folder.path() + "/Clip 3.MP4", 1), folder.path() + "/clip 10.mp4");
  EXPECT_EQ(NeighbourInFolder(folder.path() + "/clip 10.mp4", 1), std::nullopt);
  EXPECT_EQ(NeighbourInFolder(folder.path() + "/clip 1.mp4", -1), std::nullopt);
}

// A video whose name is not UTF-8 is one of its folder's videos like any other, in both directions; a hidden
// one is not among them.
TEST(PlayList, TheFoldersOrderTakesInAVideoWhoseNameIsNotUtf8)
{
  QTemporaryDir folder;
  const QByteArray root = QFile::encodeName(folder.path());
  for (const QByteArray& name :
       {QByteArray("a.flv"), QByteArray("bad\xff\xfe.flv"), QByteArray(".hidden.flv"), QByteArray("c.flv")}) {
    // The files are created through raw byte names, because the odd name cannot be written as a
    // QString.
    const int descriptor = ::open((root + "/" + name).constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(descriptor, 0);
    ::close(descriptor);
  }
  const std::optional<QString> bad = NeighbourInFolder(folder.path() + "/a.flv", 1);
  ASSERT_TRUE(bad);
  // The undecodable bytes show as two replacement characters in the displayed name.
  EXPECT_EQ(QFileInfo(*bad).fileName(), "bad" + QString(2, QChar(0xfffd)) + ".flv");
  // NamedPath gives back the name's original bytes, so the file can still be opened.
  EXPECT_EQ(NamedPath(*bad), root + "/bad\xff\xfe.flv");
  // The hidden file is skipped, so c.flv follows the odd name directly.
  EXPECT_EQ(NeighbourInFolder(*bad, 1), folder.path() + "/c.flv");
  EXPECT_EQ(NeighbourInFolder(*bad, -1), folder.path() + "/a.flv");
  EXPECT_EQ(NeighbourInFolder(folder.path() + "/a.flv", -1), std::nullopt);
}

TEST(Screenshots, NamedAfterTheVideoAndThePositionNeverOverwritten)
{
  QTemporaryDir folder;
  // 83.7 s truncates to 00-01-23. 3725 s is 1 h, 2 min and 5 s.
  EXPECT_EQ(ScreenshotPath(folder.path(), "/videos/my.clip.flv", 83.7), folder.path() + "/my.clip 00-01-23.png");
  EXPECT_EQ(ScreenshotPath(folder.path(), "/videos/long.mp4", 3725), folder.path() + "/long 01-02-05.png");
  Touch(folder.path() + "/long 01-02-05.png");
  // An existing screenshot is never overwritten; the next name gets " (2)".
  EXPECT_EQ(ScreenshotPath(folder.path(), "/videos/long.mp4", 3725), folder.path() + "/long 01-02-05 (2).png");
  // An empty base name falls back to "screenshot", and a negative position to 00-00-00.
  EXPECT_EQ(ScreenshotPath(folder.path(), "/videos/.mp4", -1), folder.path() + "/screenshot 00-00-00.png");
}

TEST(DesktopRecentList, OpenedFilesJoinTheDesktopsListAndOthersEntriesStay)
{
  ScopedTestHome home;
  const QString list = home.path() + "/data/recently-used.xbel";
  QDir().mkpath(home.path() + "/data");
  Touch(list, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
              "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">"
              "<bookmark href=\"file:///home/u/letter.odt\" added=\"2026-01-01T00:00:00Z\"/></xbel>\n");
  // The desktop list path resolves inside the scoped test home.
  ASSERT_EQ(DesktopRecentListPath(), list);
  const QString video = home.path() + "/a & b 100%.mp4";
  QString error;
  const DesktopVisit visit{video, "video/mp4", QDateTime::currentDateTimeUtc()};
  ASSERT_EQ(OfferToDesktopRecentList(list, visit, error), DesktopOffer::Offered) << error.toStdString();
  // Offering the same visit twice keeps one bookmark and raises its count to 2.
  ASSERT_EQ(OfferToDesktopRecentList(list, visit, error), DesktopOffer::Offered) << error.toStdString();

  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QDomDocument document;
  ASSERT_TRUE(document.setContent(&file, true));
  QStringList hrefs;
  for (QDomElement b = document.documentElement().firstChildElement("bookmark"); !b.isNull();
       b = b.nextSiblingElement("bookmark")) {
    hrefs << b.attribute("href");
  }
  // The existing entry stays first, and the video's href is its fully encoded file URL.
  EXPECT_EQ(hrefs, QStringList({"file:///home/u/letter.odt", QUrl::fromLocalFile(video).toString(QUrl::FullyEncoded)}));
  const QString text = QString::fromUtf8(document.toByteArray());
  EXPECT_TRUE(text.contains("count=\"2\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("type=\"video/mp4\""));

  // A list that is not XBEL is left alone.
  Touch(list, "garbage");
  // A file that does not parse as the list format is neither rewritten nor replaced.
  EXPECT_EQ(OfferToDesktopRecentList(list, visit, error), DesktopOffer::LeftAlone);
  QFile kept(list);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "garbage");
}

}  // namespace
