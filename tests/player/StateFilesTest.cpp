// The files the player keeps between runs and the desktop's list of recent files, met as a user's machine
// has them: a full disk, FIFOs and devices in their place, huge or deeply nested files, old encodings.
#include "player/desktop/DesktopRecentList.h"
#include "player/desktop/DesktopRecentListKeeper.h"
#include "player/desktop/RecentFiles.h"
#include "player/desktop/ResumePositions.h"
#include "player/desktop/StateFolder.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// An unreadable file gives a fixed marker instead of empty content, so it does not compare equal
// to an empty file.
QByteArray Contents(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Makes the parent folders and succeeds only if every byte was written.
bool Write(const QString& path, const QByteArray& bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Makes a FIFO only its owner can read and write; true on success.
bool MakeFifo(const QString& path)
{
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// lstat judges a link itself, not its target.
bool IsFifo(const QString& path)
{
  struct stat facts {};
  return ::lstat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISFIFO(facts.st_mode);
}

// A file of `size` bytes that takes no room on the disk.
bool MakeSparse(const QString& path, qint64 size)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.resize(size);
}

// Another program's list with one bookmark; it must come through every offer.
const QByteArray kOthersList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
    "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">"
    "<bookmark href=\"file:///home/u/letter.odt\" added=\"2026-01-01T00:00:00Z\"/></xbel>\n";

// Parsed without namespace processing, so prefixed names need no declarations; input that is not
// XML gives a one-item marker list.
QStringList Hrefs(const QByteArray& list)
{
  QDomDocument document;
  if (!document.setContent(list, false)) {
    return {QStringLiteral("(not XML)")};
  }
  QStringList hrefs;
  for (QDomElement b = document.documentElement().firstChildElement("bookmark"); !b.isNull();
       b = b.nextSiblingElement("bookmark")) {
    hrefs << b.attribute("href");
  }
  return hrefs;
}

// Each minute moves the visit one minute later, so a larger number is a newer visit.
DesktopVisit VisitOf(const QString& file, int minute = 0)
{
  return {file, QStringLiteral("video/mp4"), QDateTime(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC).addSecs(60 * minute)};
}

TEST(StateFiles, AFullDiskKeepsEveryOldFileAndSaysWhy)
{
  FullFileSystem disk;
  ASSERT_TRUE(disk.ok()) << disk.error().toStdString();
  const QString positionsFile = disk.path() + "/state/positions.json";
  const QString recentFile = disk.path() + "/state/recent.json";
  const QString desktopList = disk.path() + "/data/recently-used.xbel";
  QTemporaryDir videos;
  const QString kept = videos.path() + "/kept.mp4";
  ASSERT_TRUE(Write(kept, "x"));
  ResumePositions positions(positionsFile);
  RecentFiles recent(recentFile);
  // These first saves succeed while there is room, and their bytes are kept for comparison.
  ASSERT_TRUE(positions.remember(QFileInfo(kept), 50, 100));
  ASSERT_TRUE(recent.add(kept));
  ASSERT_TRUE(Write(desktopList, kOthersList));
  const QByteArray positionsBefore = Contents(positionsFile);
  const QByteArray recentBefore = Contents(recentFile);
  // Filling the disk after the first saves makes every later write fail for lack of space.
  ASSERT_TRUE(disk.fill());

  const QString other = videos.path() + "/a longer name than the kept one, so the lists grow.mp4";
  ASSERT_TRUE(Write(other, "y"));
  // Each writer reports failure together with the system's error text.
  EXPECT_FALSE(positions.remember(QFileInfo(other), 60, 100));
  EXPECT_TRUE(positions.writeProblem().contains("No space left on device")) << positions.writeProblem().toStdString();
  EXPECT_FALSE(recent.add(other));
  EXPECT_TRUE(recent.writeProblem().contains("No space left on device")) << recent.writeProblem().toStdString();
  QString error;
  EXPECT_EQ(OfferToDesktopRecentList(desktopList, VisitOf(other), error), DesktopOffer::WriteFailed);
  EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();

  // A failed save leaves each old file byte for byte as it was, and the kept position still reads
  // 50.
  EXPECT_EQ(Contents(positionsFile), positionsBefore);
  EXPECT_EQ(Contents(recentFile), recentBefore);
  EXPECT_EQ(Contents(desktopList), kOthersList);
  EXPECT_EQ(ResumePositions(positionsFile).resumeAt(QFileInfo(kept)), 50);
  // No half-written file is left beside them.
  EXPECT_EQ(QDir(disk.path() + "/state").entryList({"*.json*"}, QDir::Files),
            QStringList({"positions.json", "recent.json"}));
}

// What stands in a state file's place is read without waiting and without taking more than a limit of
// memory: a FIFO and a device are left as they are, an oversized or unreadable file of the player's own
// is set aside, and the desktop's list is left alone.
TEST(StateFiles, FifosDevicesAndHugeOrDeepFilesAreNeitherWaitedForNorReadWhole)
{
  // What is expected of the player's own state file at that path; the desktop list is left alone
  // in every case.
  enum class Expect { LeftInPlace, SetAside };
  const struct {
    const char* name;
    std::function<bool(const QString&)> make;
    Expect own;
  } cases[] = {
      {"a FIFO", MakeFifo, Expect::LeftInPlace},
      {"a link to /dev/zero", [](const QString& p) { return QFile::link("/dev/zero", p); }, Expect::LeftInPlace},
      {"a folder", [](const QString& p) { return QDir().mkpath(p); }, Expect::LeftInPlace},
      {"a huge file", [](const QString& p) { return MakeSparse(p, kDesktopListLimit + 1); }, Expect::SetAside},
      {"a deeply nested list",
       [](const QString& p) { return Write(p, QByteArray(200000, '[') + QByteArray(200000, ']')); }, Expect::SetAside},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    QTemporaryDir videos;
    const QString video = videos.path() + "/clip.mp4";
    ASSERT_TRUE(Write(video, "x"));
    for (const char* name : {"positions.json", "recent.json"}) {
      SCOPED_TRACE(name);
      const QString path = home.path() + "/" + name;
      ASSERT_TRUE(c.make(path));
      QString setAside;
      // Every case reads as an empty list; only the oversized and the deeply nested files are
      // moved, and setAside then names the moved copy.
      EXPECT_TRUE(ReadStateList(path, setAside).isEmpty());
      if (c.own == Expect::SetAside) {
        EXPECT_FALSE(setAside.isEmpty());
        EXPECT_TRUE(QFileInfo(setAside).isFile());
      } else {
        EXPECT_TRUE(setAside.isEmpty());
        EXPECT_TRUE(QFileInfo::exists(path));
      }
    }
    // The player goes on without them; what is not a regular file is not replaced either.
    ResumePositions positions(home.path() + "/positions.json");
    EXPECT_EQ(positions.resumeAt(QFileInfo(video)), std::nullopt);
    // A save succeeds only where the bad file was moved away; a FIFO, a link to a device or a
    // folder stays, and the save fails.
    EXPECT_EQ(positions.remember(QFileInfo(video), 50, 100), c.own == Expect::SetAside);
    RecentFiles recent(home.path() + "/recent.json");
    EXPECT_EQ(recent.add(video), c.own == Expect::SetAside);
    // The FIFO is still a FIFO after the add.
    if (QString(c.name) == "a FIFO") {
      EXPECT_TRUE(IsFifo(home.path() + "/recent.json"));
    }

    const QString list = home.path() + "/recently-used.xbel";
    // The desktop list is given the same kinds of file and is left alone with an error every time,
    // its type and size unchanged.
    ASSERT_TRUE(c.make(list));
    const QFileInfo before(list);
    QString error;
    EXPECT_EQ(OfferToDesktopRecentList(list, VisitOf(video), error), DesktopOffer::LeftAlone);
    EXPECT_FALSE(error.isEmpty());
    const QFileInfo after(list);
    EXPECT_EQ(after.isSymLink(), before.isSymLink());
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.isDir(), before.isDir());
  }
}

// 200000 nested elements that are never closed; the offer must give up and leave the file as it
// was.
TEST(StateFiles, AListNestedThousandsDeepIsLeftAloneAtOnce)
{
  QTemporaryDir home;
  const QString list = home.path() + "/recently-used.xbel";
  QByteArray deep = "<?xml version=\"1.0\"?><xbel version=\"1.0\">";
  for (int i = 0; i < 200000; ++i) {
    deep += "<a>";
  }
  ASSERT_TRUE(Write(list, deep));
  QString error;
  EXPECT_EQ(OfferToDesktopRecentList(list, VisitOf("/videos/clip.mp4"), error), DesktopOffer::LeftAlone);
  EXPECT_EQ(Contents(list), deep);
}

TEST(StateFiles, TheDesktopsListKeepsThePlayersNewestBookmarksAndEveryOtherEntry)
{
  // A bookmark the player shares with another program, older than all the player's own.
  const QByteArray shared =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
      "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">"
      "<bookmark href=\"file:///home/u/letter.odt\" added=\"2026-01-01T00:00:00Z\"/>"
      "<bookmark href=\"file:///home/u/shared.mp4\"><info><metadata owner=\"http://freedesktop.org\">"
      "<bookmark:applications>"
      "<bookmark:application name=\"Other Player\" exec=\"'other %u'\" modified=\"2026-01-01T00:00:00Z\" count=\"1\"/>"
      "<bookmark:application name=\"Kavo FLV Player\" exec=\"'kavoflvplayer -- %u'\" "
      "modified=\"2026-01-01T00:00:00Z\" count=\"1\"/>"
      "</bookmark:applications></metadata></info></bookmark></xbel>\n";
  // Visits are offered one at a time, each a minute newer, starting from the shared list.
  std::optional<QByteArray> list = shared;
  // With N = kOwnBookmarksKept, the player holds N + 6 parts: N + 5 videos and its part of the
  // shared bookmark. The 6 oldest go, which are the shared part and then videos 0 to 4, leaving
  // videos 5 to N + 4.
  const int offered = kOwnBookmarksKept + 5;
  for (int i = 0; i < offered; ++i) {
    list = UpdatedDesktopList(*list, VisitOf(QStringLiteral("/videos/%1.mp4").arg(i), i));
    ASSERT_TRUE(list);
  }
  const QStringList hrefs = Hrefs(*list);
  EXPECT_TRUE(hrefs.contains("file:///home/u/letter.odt"));
  EXPECT_TRUE(hrefs.contains("file:///home/u/shared.mp4"));
  EXPECT_FALSE(hrefs.contains("file:///videos/0.mp4"));
  // The shared bookmark's part was the oldest of the player's: it went first.
  EXPECT_FALSE(hrefs.contains("file:///videos/4.mp4"));
  EXPECT_TRUE(hrefs.contains("file:///videos/5.mp4"));
  EXPECT_TRUE(hrefs.contains(QStringLiteral("file:///videos/%1.mp4").arg(offered - 1)));
  // N of the player's own bookmarks, plus the letter and the shared bookmark, which stays for the
  // other program.
  EXPECT_EQ(hrefs.size(), kOwnBookmarksKept + 2);
  // The shared bookmark keeps the other program's part only.
  const QString text = QString::fromUtf8(*list);
  EXPECT_TRUE(text.contains("name=\"Other Player\""));
  // Only the N kept bookmarks still carry the player's application entry.
  EXPECT_EQ(text.count("name=\"Kavo FLV Player\""), kOwnBookmarksKept);
}

TEST(StateFiles, ADesktopListInAnotherEncodingIsWrittenBackAsUtf8AndSaysSo)
{
  // The title holds single-byte characters that are not valid UTF-8.
  const QByteArray latin1 = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                       "<xbel version=\"1.0\"><bookmark href=\"file:///home/u/caf%C3%A9.odt\">"
                                       "<title>Caf") +
                            char(0xe9) + " cr" + char(0xe8) + "me</title></bookmark></xbel>\n";
  const std::optional<QByteArray> written = UpdatedDesktopList(latin1, VisitOf("/videos/clip.mp4"));
  ASSERT_TRUE(written);
  // The declaration is rewritten to match the UTF-8 bytes.
  EXPECT_TRUE(written->startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << written->left(60).toStdString();
  QDomDocument reread;
  // Read as other programs read it: with its prefixes declared.
  ASSERT_TRUE(reread.setContent(*written, true));
  // The title keeps its characters through the change of encoding.
  EXPECT_EQ(reread.documentElement().firstChildElement("bookmark").firstChildElement("title").text(),
            QString::fromUtf8("Caf\xc3\xa9 cr\xc3\xa8me"));
}

TEST(StateFiles, TheKeeperOffersEachFileInTurn)
{
  ScopedTestHome home;
  DesktopRecentListKeeper keeper;
  // Two offers in order, and waitForOffers is called before reading so that both have been
  // handled.
  keeper.offer("/videos/a.mp4", "video/mp4");
  keeper.offer("/videos/b.mp4", "video/mp4");
  keeper.waitForOffers();
  // The fresh home has no list to begin with, so the list holds just these two, in the order they
  // were offered.
  EXPECT_EQ(Hrefs(Contents(DesktopRecentListPath())),
            QStringList({"file:///videos/a.mp4", "file:///videos/b.mp4"}));
}

}  // namespace
