/*
 * Tests how the player turns a file path into the movie's start parameters, how it reads the
 * movie's calls back, and how playing, opening, replaying and failing behave in a real main form.
 * The fixture swaps in PlayingMovie for the movie class. PlayingMovie plays the "url" start
 * parameter and forwards each stream status code to the host as an onVideoStatus call. The fixture
 * collects those codes, and WaitForCode spins an event loop until a wanted code has arrived. Most
 * form tests then call WaitForAfterStart, because the window fit, the lists and the last folder
 * are only written after the first picture or a failure.
 */
#include "player/MainForm.h"
#include "player/MovieHostBridge.h"
#include "player/SettingsStore.h"
#include "player/StartParameters.h"
#include "player/WindowFrame.h"
#include "player/desktop/RecentFiles.h"
#include "player/desktop/StateFolder.h"
#include "player/desktop/ViewingSession.h"
#include "shared/PanelStatusBar.h"
#include "runtime/FlashPlayerControl.h"
#include "runtime/FlashVars.h"
#include "runtime/engine/EnginePool.h"
#include "runtime/Player.h"
#include "runtime/display/Sprite.h"
#include "runtime/events/NetStatusEvent.h"
#include "runtime/net/NetConnection.h"
#include "runtime/net/NetStream.h"
#include "runtime/net/NetworkLimits.h"
#include "runtime/utils/Clock.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/Media.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDomDocument>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

TEST(StartParameters, EveryPathComesBackUnchangedFromTheMoviesReading)
{
  // The names hold the separators and escape signs a parameter string could misread: spaces,
  // commas, &, %, +, =, quotes, non-ASCII text, and a name that itself looks like a parameter
  // list.
  const QString paths[] = {"/v/my clip.flv",          "/v/a,b,c.mp4",         "/v/rock & roll.flv",
                           "/v/100% pure.flv",        "/v/%41%zz%.flv",       "/v/a+b=c.flv",
                           "/v/\"quoted\" 'x'.mp4",   QStringLiteral("/v/naïve 日本.flv"), "/v/type_video=rtmp&url=x.flv"};
  for (const QString& path : paths) {
    const QMap<QString, QString> read = flash::parseFlashVars(BuildStartParameters(path));
    EXPECT_EQ(read.value("url"), path) << path.toStdString();
    EXPECT_EQ(read.value("type_video"), "flv");
    EXPECT_EQ(read.value("auto_play"), "true");
    // Exactly three keys means no part of any path leaked out as a key of its own.
    EXPECT_EQ(read.size(), 3);
  }
  // Characters that need no escape pass as they are.
  EXPECT_EQ(BuildStartParameters("/v/my clip, 2.mp4"), "type_video=flv&url=/v/my clip, 2.mp4&auto_play=true");
}

TEST(StartParameters, CaptionAndFolder)
{
  // Only the last extension is dropped, so the inner dot of "my.clip" stays.
  EXPECT_EQ(CaptionFor("/videos/my.clip.flv"), "my.clip");
  EXPECT_EQ(CaptionFor("/videos/noextension"), "noextension");
  // A name made only of an extension leaves an empty caption, not ".flv".
  EXPECT_EQ(CaptionFor("/videos/.flv"), "");
  EXPECT_EQ(FolderWithSeparator("/videos/clip.flv"), "/videos/");
}

TEST(MovieHostBridge, ReadsCallsWithoutAnswering)
{
  QString asked;
  const auto askMovie = [&](const QString& request) {
    asked = request;
    return QString("<number>12.5</number>");
  };
  // Under a German default locale the decimal separator is a comma, so reading 12.5 correctly
  // shows the number is parsed independently of the default locale. The default is restored
  // straight after the call, before any assertion, so a failure cannot leave later checks in the
  // German locale.
  QLocale::setDefault(QLocale(QLocale::German));
  const MovieCallReading metadata = ReadMovieCall(
      R"(<invoke name="onMetaData" returntype="xml"><arguments><object><property id="duration"><number>12.5</number></property></object></arguments></invoke>)",
      askMovie);
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(metadata.name, "onMetaData");
  // Reading onMetaData makes ReadMovieCall ask the movie a getDuration invoke with empty
  // arguments.
  EXPECT_EQ(asked, R"(<invoke name="getDuration" returntype="xml"><arguments></arguments></invoke>)");
  ASSERT_TRUE(metadata.duration.has_value());
  EXPECT_DOUBLE_EQ(*metadata.duration, 12.5);

  const auto status = [&](const QString& code) {
    return ReadMovieCall(R"(<invoke name="onVideoStatus" returntype="xml"><arguments><string>)" + code +
                             "</string></arguments></invoke>",
                         askMovie);
  };
  // Only the Play.Start code sets playbackStarted; Play.Stop leaves it false.
  EXPECT_TRUE(status("NetStream.Play.Start").playbackStarted);
  EXPECT_FALSE(status("NetStream.Play.Stop").playbackStarted);

  // An onMetaData with no arguments, asked back an empty answer, gives no duration rather than
  // zero.
  EXPECT_FALSE(ReadMovieCall(R"(<invoke name="onMetaData"><arguments/></invoke>)", [](const QString&) {
                 return QString();
               }).duration.has_value());
  // Cut-off XML yields an empty name instead of failing.
  EXPECT_EQ(ReadMovieCall("<invoke name=", askMovie).name, "");
}

TEST(StartParameters, CarryTheKeptVolumeAndMuteToTheMovie)
{
  // The path holds "&" so the volume and mute keys are also shown to survive a separator in the
  // url.
  const QMap<QString, QString> muted = flash::parseFlashVars(BuildStartParameters("/v/a&b.mp4", 75, true));
  EXPECT_EQ(muted.value("url"), "/v/a&b.mp4");
  EXPECT_EQ(muted.value("volume"), "75");
  EXPECT_EQ(muted.value("mute"), "true");
  // The movie takes any text under "mute" for muted: an unmuted start leaves it out.
  const QMap<QString, QString> loud = flash::parseFlashVars(BuildStartParameters("/v/a.mp4", 100, false));
  EXPECT_EQ(loud.value("volume"), "100");
  EXPECT_FALSE(loud.contains("mute"));
}

TEST(MovieHostBridge, ServesTheEmbeddedClipUnderExactlyItsName)
{
  // Each open returns its own device, so two readers both start at the clip's beginning.
  std::unique_ptr<QIODevice> first(OpenEmbeddedResource("FlashVideo.flv"));
  std::unique_ptr<QIODevice> second(OpenEmbeddedResource("FlashVideo.flv"));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  // An FLV file begins with the bytes "FLV", so both reads show the actual clip from offset zero.
  EXPECT_EQ(first->read(3), "FLV");
  EXPECT_EQ(second->read(3), "FLV");
  // The name lookup is exact: a change of case or a trailing space finds nothing.
  EXPECT_EQ(OpenEmbeddedResource("flashvideo.flv"), nullptr);
  EXPECT_EQ(OpenEmbeddedResource("FlashVideo.flv "), nullptr);
}

// Stands in for the player movie: plays its "url" parameter and reports the stream's status codes to
// the host, as the real movie does.
class PlayingMovie : public flash::display::Sprite {
 public:
  explicit PlayingMovie(flash::Player& player)
  {
    // The connection is connected with an empty argument before the stream is built on it.
    connection_->connect(QVariant());
    stream_ = std::make_shared<flash::net::NetStream>(player, connection_);
    // The lambda holds the player by reference, so the player must outlive this stream.
    stream_->addTypedListener<flash::events::NetStatusEvent>(
        flash::events::NetStatusEvent::NET_STATUS, [&player](flash::events::NetStatusEvent& event) {
          // The status code is the call's only argument; the fixture reads it back from the first
          // element of the arguments.
          player.externalInterface().call("onVideoStatus", {event.code()});
        });
    // The url comes from the start parameters, so whatever path PlayFile was given arrives here
    // only through BuildStartParameters and its parsing.
    stream_->play(player.parameters().value("url"));
  }

 private:
  std::shared_ptr<flash::net::NetConnection> connection_ = std::make_shared<flash::net::NetConnection>();
  std::shared_ptr<flash::net::NetStream> stream_;
};

class PlayFileTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    // Program-wide settings texts are cleared first so values set by an earlier test cannot change
    // this form.
    ResetProgramState();
    form = std::make_unique<TMainForm>();
    // Any load of the movie class "classes.VideoPlayer" now builds a PlayingMovie.
    form->FlashPlayer->classes().registerClass(
        "classes.VideoPlayer", [](flash::Player& player) { return std::make_shared<PlayingMovie>(player); });
    // The loop is the context, so the handler is disconnected when the loop is destroyed.
    QObject::connect(form->FlashPlayer, &TFlashPlayerControl::OnFlashCall, &loop, [this](const QString& request) {
      QDomDocument call;
      call.setContent(request);
      if (call.documentElement().attribute("name") == "onVideoStatus") {
        // The invoke's first child is <arguments>, whose first child is the <string> holding the
        // code. Quitting the loop lets WaitForCode check again.
        codes << call.documentElement().firstChildElement().firstChildElement().text();
        loop.quit();
      }
    });
  }

  // Codes are kept until cleared, so a code that came before the call also counts. Tests clear
  // codes before a replay for that reason.
  bool WaitForCode(const QString& code)
  {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // After 15 seconds the single-shot guard quits the same loop. The while condition then sees
    // the guard inactive and gives up, returning false.
    guard.start(15000);
    while (!codes.contains(code) && guard.isActive()) {
      loop.exec();
    }
    return codes.contains(code);
  }

  // Declared before form, so the test home outlives the form and any writes the form makes on
  // destruction.
  ScopedTestHome home;
  std::unique_ptr<TMainForm> form;
  QEventLoop loop;
  QStringList codes;
};

TEST_F(PlayFileTest, PlaysExactlyThePathItWasGiven)
{
  const QString video = home.path() + "/rock & roll 100% + more.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 1));
  form->PlayFile(video);
  // Buffer.Full means data for the odd path actually played; StreamNotFound would mean the path
  // was changed on the way.
  EXPECT_TRUE(WaitForCode("NetStream.Buffer.Full"));
  EXPECT_FALSE(codes.contains("NetStream.Play.StreamNotFound"));
  EXPECT_EQ(form->windowTitle(), "rock & roll 100% + more");
  EXPECT_TRUE(form->Splash->isHidden());
  EXPECT_FALSE(form->FlashPlayer->isHidden());
  // The window is left unconstrained and no busy cursor is left behind.
  EXPECT_EQ(form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_TRUE(WaitForAfterStart(*form));
  // The last open directory is the folder with its trailing separator, written only after the
  // after-start work.
  EXPECT_EQ(ReadSetting(SettingsKeyPath, LastOpenDirectoryValue), home.path() + "/");
}

TEST_F(PlayFileTest, LastOpenDirectoryIsWrittenOnlyWhileTheKeyExists)
{
  // With the settings file gone, the last folder must not be written at all: it is only updated
  // while its key already exists.
  ASSERT_TRUE(QFile::remove(SettingsFilePath()));
  form->PlayFile(home.path() + "/missing.flv");
  EXPECT_TRUE(WaitForCode("NetStream.Play.StreamNotFound"));
  ASSERT_TRUE(WaitForAfterStart(*form));
  EXPECT_FALSE(QFile::exists(SettingsFilePath()));
}

TEST_F(PlayFileTest, TheFirstPictureComesBeforeTheListsAndTheWindowFitAndClosingWritesWhatWaits)
{
  const QString video = home.path() + "/first \"take\" & 100%.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 1));
  const QString recentList = PlayerStateFolder() + "/recent.json";
  std::optional<bool> listedAtPicture;
  QSize sizeAtPicture;
  // This runs alongside the fixture's handler. It records the state at the first Buffer.Full only,
  // because listedAtPicture is set once.
  QObject::connect(form->FlashPlayer, &TFlashPlayerControl::OnFlashCall, form.get(), [&](const QString& request) {
    if (request.contains("NetStream.Buffer.Full") && !listedAtPicture) {
      listedAtPicture = QFile::exists(recentList);
      sizeAtPicture = form->size();
    }
  });
  form->OpenFile(video);
  ASSERT_TRUE(WaitForCode("NetStream.Buffer.Full"));
  // At the first picture the recent list has not been written yet and the window has not been
  // fitted yet.
  EXPECT_EQ(listedAtPicture, false);
  EXPECT_NE(OuterSizeForClient(sizeAtPicture), QSize(320 + 16, 240 + 110));
  ASSERT_TRUE(WaitForAfterStart(*form));
  EXPECT_EQ(RecentFiles(recentList).files(), QStringList{video});
  EXPECT_EQ(OuterSizeForClient(form->size()), QSize(320 + 16, 240 + 110));

  // Closed before its first picture, a video still joins the list.
  const QString second = home.path() + "/second.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, second, 1));
  form->OpenFile(second);
  // Closing right after opening, before any picture, still writes the waiting entry, placed newest
  // first.
  form->close();
  EXPECT_EQ(RecentFiles(recentList).files(), (QStringList{second, video}));
}

TEST_F(PlayFileTest, APlayListsNextVideoOpensAheadOnceTheOneBeforeStartsAndTheLastOpensNothing)
{
  const QString first = home.path() + "/first.flv";
  const QString second = home.path() + "/second \"take\" & 100%.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, first, 2));
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, second, 2));
  const engine::EnginePool& engines = form->FlashPlayer->mediaEngines();
  form->OpenFiles({first, second});
  ASSERT_TRUE(WaitForCode("NetStream.Buffer.Full"));
  // The next video is not opened ahead until the current one's after-start work has run.
  EXPECT_FALSE(engines.opensAhead(second));
  ASSERT_TRUE(WaitForAfterStart(*form));
  EXPECT_TRUE(engines.opensAhead(second));

  codes.clear();
  form->Viewing->playNeighbour(1);
  ASSERT_TRUE(WaitForCode("NetStream.Buffer.Full"));
  EXPECT_EQ(form->windowTitle(), "second \"take\" & 100%");
  ASSERT_TRUE(WaitForAfterStart(*form));
  // Once on the last video nothing is opened ahead: there is no next, and the one before is not
  // preloaded.
  EXPECT_FALSE(engines.opensAhead(second));
  EXPECT_FALSE(engines.opensAhead(first));
}

TEST_F(PlayFileTest, OpenFitsTheWindowAndReplayAfterACancelledOpenPlaysTheSameFile)
{
  const QString video = home.path() + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 1));
  // The handler picks the file in the modal file dialog and accepts it, so clicking Open returns
  // with the file chosen.
  WhenModalOpens([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(video);
    static_cast<QDialog*>(dialog)->accept();
  });
  form->Open->click();
  EXPECT_EQ(form->CurrentFile(), video);
  EXPECT_TRUE(form->Replay->isEnabled());
  ASSERT_TRUE(WaitForAfterStart(*form));
  // Convert only becomes available after the after-start work.
  EXPECT_TRUE(form->Convert->isEnabled());
  EXPECT_EQ(OuterSizeForClient(form->size()), QSize(320 + 16, 240 + 110));

  // Cancelling the dialog must leave the current file untouched.
  WhenModalOpens([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
  form->Open->click();
  EXPECT_EQ(form->CurrentFile(), video);
  form->resize(500, 500);
  codes.clear();
  form->Replay->click();
  EXPECT_EQ(flash::parseFlashVars(form->FlashPlayer->FlashVars()).value("url"), video);
  EXPECT_TRUE(WaitForCode("NetStream.Buffer.Full"));
  // Replay plays the same file again but keeps the size the user set, so only an open fits the
  // window.
  EXPECT_EQ(form->size(), QSize(500, 500));
}

TEST_F(PlayFileTest, AFifoPutInPlaceOfTheOpenFileEndsInCannotPlayWithinTheLimit)
{
  const QString video = home.path() + "/clip.flv";
  ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, video, 1));
  // With a manual clock, time moves only through advance, so the idle limit can be hit to the
  // millisecond.
  form->FlashPlayer->setClockMode(flash::utils::Clock::Mode::Manual);
  form->OpenFile(video);
  ASSERT_TRUE(WaitForCode("NetStream.Buffer.Full"));
  // The window fit's look at the file is done before the file is swapped.
  ASSERT_TRUE(WaitForAfterStart(*form));
  ASSERT_TRUE(QFile::remove(video));
  // A FIFO with no writer takes the video's name, so replaying it never delivers data.
  ASSERT_EQ(::mkfifo(QFile::encodeName(video).constData(), 0600), 0);
  codes.clear();
  form->Replay->click();
  const auto advance = [this](qint64 ms) { form->FlashPlayer->movie()->clock()->advance(ms); };
  // One millisecond short of the limit must not fail yet; processEvents lets any pending status be
  // delivered before the check.
  advance(flash::net::kNetworkIdleLimitMs - 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(codes.contains("NetStream.Play.Failed")) << codes.join(", ").toStdString();
  EXPECT_FALSE(form->sStatusBar->panelText(1).contains("Cannot play"));
  // The last millisecond reaches kNetworkIdleLimitMs exactly and must end in Play.Failed with the
  // status bar message.
  advance(1);
  ASSERT_TRUE(WaitForCode("NetStream.Play.Failed")) << codes.join(", ").toStdString();
  EXPECT_EQ(form->sStatusBar->panelText(1), " Cannot play clip.flv: the file cannot be read as a video");
}

TEST_F(PlayFileTest, TheControlIsServedTheEmbeddedClip)
{
  // A bare resource name is served from the embedded clip rather than the disk.
  form->PlayFile("FlashVideo.flv");
  EXPECT_TRUE(WaitForCode("NetStream.Buffer.Full"));
}

}  // namespace
