/*
 * Tests that showing a converted file goes to the desktop's file manager over D-Bus, and that the
 * folder is opened through QDesktopServices when no file manager answers. Each test starts its own
 * dbus-daemon in SetUp and points DBUS_SESSION_BUS_ADDRESS at it. OfferStandIn then registers a
 * FileManagerStandIn on that daemon, and file: URLs handed to QDesktopServices go to a
 * DesktopRecorder, so the tests can check both routes. Awaited runs a local event loop until a
 * callback or the converter's programEnded signal fires, or ten seconds pass.
 */
#include "converter/ConverterForm.h"
#include "converter/FileManager.h"

#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QDBusConnection>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

// Stands in for the desktop's file manager on a private session bus and records what it is asked.
class FileManagerStandIn : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
 public:
  // Every URI list that ShowItems receives, appended in order of arrival; a test that shows a file
  // twice expects two equal entries.
  QStringList shown;
 public slots:
  // The slot's name and first argument match the FileManager1 ShowItems call, so ExportAllSlots
  // publishes it under that name; the second argument is ignored.
  void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

// Receives what would be opened through the desktop.
class DesktopRecorder : public QObject {
  Q_OBJECT
 public:
  // Every URL that QDesktopServices hands over, in order; it stays empty when the file manager
  // answered.
  QList<QUrl> opened;
 public slots:
  // The slot is named open because SetUp registers it by that name with setUrlHandler, which calls
  // it by name with the QUrl.
  void open(const QUrl& url) { opened << url; }
};

namespace {

class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // A private session bus for this test process only.
    bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    // dbus-daemon prints its address once it listens, so the first output line is awaited before
    // anything connects; the test stops if none comes within ten seconds.
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    address = QString::fromUtf8(bus.readLine()).trimmed();
    // The address is set before any connection in this test, so the session bus this process
    // reaches is the private daemon and not the desktop's.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    // Every file: URL passed to QDesktopServices::openUrl reaches desktop.open instead of the real
    // desktop.
    QDesktopServices::setUrlHandler("file", &desktop, "open");
  }

  void TearDown() override
  {
    // The handler is removed before the fixture's desktop member is destroyed, so no handler is
    // left pointing at a dead object.
    QDesktopServices::unsetUrlHandler("file");
    // The daemon is killed and reaped, so no bus outlives its test.
    bus.kill();
    bus.waitForFinished();
  }

  void OfferStandIn()
  {
    // The connection name includes the address, so each test's new daemon gets a new connection
    // rather than Qt's earlier one of the same name.
    QDBusConnection connection = QDBusConnection::connectToBus(address, "standin " + address);
    ASSERT_TRUE(connection.registerObject("/org/freedesktop/FileManager1", &standIn, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService("org.freedesktop.FileManager1"));
  }

  // Runs the event loop until `done` says the awaited moment came (or ten seconds have passed).
  struct Awaited {
    QEventLoop loop;
    bool happened = false;
    // happened is set before quitting, so a callback that runs before wait starts makes wait
    // return at once.
    void done()
    {
      happened = true;
      loop.quit();
    }
    void wait()
    {
      // The callback may already have run synchronously, and then exec would sit out the full ten
      // seconds.
      if (!happened) {
        // The timer only bounds the wait; callers check happened afterwards to tell a callback
        // from a timeout.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
      }
    }
  };

  ScopedTestHome home;
  QProcess bus;
  QString address;
  FileManagerStandIn standIn;
  DesktopRecorder desktop;
};

TEST_F(FileManagerTest, AskTheFileManagerToSelectTheFile)
{
  OfferStandIn();
  Awaited shown;
  converter::ShowInFileManager("/music//my clip.mp3", [&] { shown.done(); });
  shown.wait();
  ASSERT_TRUE(shown.happened);
  EXPECT_EQ(standIn.shown, QStringList({"file:///music/my clip.mp3"}));
  EXPECT_TRUE(desktop.opened.isEmpty());
}

// There is no OfferStandIn here, so the bus has no FileManager1 service and the parent folder,
// /music, must be opened through the desktop instead.
TEST_F(FileManagerTest, WithoutAFileManagerTheFolderOpensThroughTheDesktop)
{
  Awaited handedOver;
  converter::ShowInFileManager("/music/my clip.mp3", [&] { handedOver.done(); });
  handedOver.wait();
  ASSERT_TRUE(handedOver.happened);
  EXPECT_EQ(desktop.opened, QList<QUrl>({QUrl::fromLocalFile("/music")}));
}

TEST_F(FileManagerTest, ConverterShowsTheNewFileOnlyForExactlyTrue)
{
  OfferStandIn();
  const QString video = home.path() + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 1));
  // Both spellings run a full conversion, but the final check expects one entry in standIn.shown;
  // the next test shows that "true" is the spelling that shows the file.
  for (const QString flag : {"True", "true"}) {
    // The previous pass's output is removed, so each pass creates the file anew and ends as
    // Created.
    QFile::remove(home.path() + "/clip.mp3");
    converter::TMainForm form({video, home.path(), "128k", flag});
    Awaited ended;
    QObject::connect(&form, &converter::TMainForm::programEnded, [&](converter::RunOutcome outcome) {
      EXPECT_EQ(outcome, converter::RunOutcome::Created);
      ended.done();
    });
    WhenModalOpens([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->accept(); });
    form.Start->click();
    ended.wait();
    EXPECT_TRUE(ended.happened);
  }
  EXPECT_EQ(standIn.shown, QStringList({QUrl::fromLocalFile(home.path() + "/clip.mp3").toString()}));
  EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(FileManagerTest, TheResultSaysWhereTheFileIsAndOffersToShowItWhenItWillNotBeShownAnyway)
{
  OfferStandIn();
  const QString video = home.path() + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 1));
  const QString music = home.path() + "/Music & more";
  for (const QString flag : {"true", "false"}) {
    SCOPED_TRACE(flag.toStdString());
    // The folder has a trailing slash and an ampersand in its name; the box text is expected
    // without that slash, and the shown URL with a single slash before clip.mp3.
    converter::TMainForm form({video, music + "/", "128k", flag});
    Awaited ended;
    QObject::connect(&form, &converter::TMainForm::programEnded, [&](converter::RunOutcome outcome) {
      EXPECT_EQ(outcome, converter::RunOutcome::Created);
      ended.done();
    });
    QString text;
    QString details;
    // This starts true, so only a box that was seen without the button makes it false.
    bool offered = true;
    WhenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      text = box->text();
      details = box->informativeText();
      // The button is found by its object name, and its label is checked separately.
      auto* show = box->findChild<QPushButton*>("ShowInFileManager");
      offered = show != nullptr;
      if (show != nullptr) {
        EXPECT_EQ(show->text(), "Show in File Manager");
        show->click();
      } else {
        box->accept();
      }
    });
    form.Start->click();
    ended.wait();
    EXPECT_TRUE(ended.happened);
    EXPECT_EQ(text, "clip.mp3 Created");
    EXPECT_EQ(details, "Folder: " + music);
    // The button is offered only when the flag will not show the file anyway.
    EXPECT_EQ(offered, flag == "false");
  }
  // Shown once because of the flag and once because the button was pressed.
  const QString shown = QUrl::fromLocalFile(music + "/clip.mp3").toString();
  EXPECT_EQ(standIn.shown, QStringList({shown, shown}));
}

}  // namespace

#include "FileManagerTest.moc"
