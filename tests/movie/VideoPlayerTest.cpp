/*
 * Tests the movie-level video player through MovieHost, which loads the movie with start
 * variables, calls its host functions, and records the callbacks and NetConnection/NetStream
 * status codes the movie sends out. Pure helpers are checked by tables: ClockText and
 * LengthClockText for time labels, and getStream and getID for splitting a server address into a
 * connection and a stream name. The remaining tests play generated clips (a 4-second FLV made once
 * for the suite, plus per-test files) and streams from a local nginx RTMP server. They check
 * layout, child order, start parameters, volume, the order of status codes, and that nothing stays
 * scheduled on the movie's clock once playback stops.
 */
#include "movie/classes/ClockText.h"
#include "movie/classes/StreamAddress.h"
#include "movie/classes/TimeLine.h"
#include "movie/classes/VideoInfo.h"
#include "movie/classes/VideoPlayer.h"
#include "movie/classes/VolumeControl.h"
#include "runtime/display/Shape.h"
#include "runtime/events/ErrorEvent.h"
#include "runtime/display/Stage.h"
#include "runtime/engine/MpvStream.h"
#include "runtime/media/Video.h"
#include "runtime/net/NetConnection.h"
#include "runtime/net/NetStream.h"
#include "runtime/text/TextField.h"
#include "tests/support/SuiteSetUp.h"
#include "tests/movie/MovieHostFixture.h"
#include "tests/support/Media.h"
#include "tests/support/NginxServer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using classes::SkinKind;

// The suite makes its 4-second FLV with MP3 once. A failure is recorded in suiteSetUp rather than
// asserted, and each test's SetUp then fails with the recorded problems instead of running without
// the clip.
class VideoPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite()
  {
    folder = new QTemporaryDir;
    suiteSetUp.expect(MakeMedia(MediaKind::FlvWithMp3, clip(), 4), "making the clip");
  }
  void SetUp() override { ASSERT_TRUE(suiteSetUp.ok()) << suiteSetUp.problems(); }
  static inline SuiteSetUp suiteSetUp;
  static void TearDownTestSuite() { delete folder; }
  static QString clip() { return folder->path() + "/clip.flv"; }
  // Static and held by pointer so that the directory lives from SetUpTestSuite to
  // TearDownTestSuite; it holds clip.flv and any files the tests add.
  static QTemporaryDir* folder;
};
QTemporaryDir* VideoPlayerTest::folder = nullptr;

// Every row fits the rule that the label shows ceil(seconds) − 1 whole seconds, never below 0:
// 60.0 → 59 → 00:59, 60.2 → 60 → 01:00, 3725.4 → 3725 → 01:02:05; NaN and −3 read as zero. The
// built-in look uses minutes and seconds, the Xml look hours, minutes and seconds.
TEST(ClockText, LabelsOfTimes)
{
  const struct {
    double seconds;
    SkinKind skin;
    QString text;
  } cases[] = {
      {59.5, SkinKind::Default, "00:59"},   {60.0, SkinKind::Default, "00:59"},  {60.2, SkinKind::Default, "01:00"},
      {3600, SkinKind::Default, "59:59"},   {30.0, SkinKind::Default, "00:29"},  {30.2, SkinKind::Default, "00:30"},
      {0, SkinKind::Default, "00:00"},      {0, SkinKind::Xml, "00:00:00"},      {90.5, SkinKind::Xml, "00:01:30"},
      {3600, SkinKind::Xml, "00:59:59"},    {3725.4, SkinKind::Xml, "01:02:05"}, {4500.5, SkinKind::Default, "75:00"},
      {std::nan(""), SkinKind::Default, "00:00"}, {-3, SkinKind::Xml, "00:00:00"},
      // Long times in full: minutes go on past 99 in the built-in look, hours past 99 with a skin.
      {5999.5, SkinKind::Default, "99:59"},  {6000.5, SkinKind::Default, "100:00"},
      {7200, SkinKind::Default, "119:59"},   {7200, SkinKind::Xml, "01:59:59"},
      {360000.5, SkinKind::Xml, "100:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classes::ClockText(c.seconds, c.skin), c.text) << c.seconds;
  }
}

// getStream gives the connection address and getID the stream name. .flv is dropped, lower-case
// .mp4 and .mp3 become mp4: and mp3: prefixes that keep any folder path, and other extensions stay
// as they are. An address with no path below the application gives an empty connection and the
// whole address, less .flv, as the name.
TEST(StreamAddress, ConnectionAndStreamNameOfServerUrls)
{
  const struct {
    QString url;
    QString connection;
    QString name;
  } cases[] = {
      {"rtmp://server/app/clip.flv", "rtmp://server/app", "clip"},
      {"rtmp://server/app/folder/clip.mp4", "rtmp://server/app", "mp4:folder/clip"},
      {"rtmp://server/app/clip.mp3", "rtmp://server/app", "mp3:clip"},
      {"rtmp://server/app/clip.MP4", "rtmp://server/app", "clip.MP4"},
      {"rtmp://server/app", "", "rtmp://server/app"},
      {"rtmp://server/clip.flv", "", "rtmp://server/clip"},
      {"rtmp://server/app/live", "rtmp://server/app", "live"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classes::getStream(c.url), c.connection) << c.url.toStdString();
    EXPECT_EQ(classes::getID(c.url), c.name) << c.url.toStdString();
  }
}

TEST_F(VideoPlayerTest, StartsBeforeRegisteringCallbacksAndStandsPausedWithoutAutoPlay)
{
  MovieHost host;
  // The string starts out valid, so an invalid answer afterwards proves that getDuration was
  // called and returned nothing.
  QVariant answerInsideStart = QString("not asked");
  host.onCall = [&](const MovieHost::Call& call) {
    if (call.name == "onPlayerInitComplete") {
      // Asking inside the first callback shows that the host functions are not yet registered when
      // the movie announces its start.
      answerInsideStart = host.callMovie("getDuration");
    }
  };
  ASSERT_TRUE(host.load("type_video=flv&url=" + clip())) << host.control.MovieError().toStdString();
  EXPECT_FALSE(answerInsideStart.isValid());
  ASSERT_GE(host.calls.size(), 3u);
  // The first three callbacks come in a fixed order: start, the connection's status, then the
  // paused state that follows from the missing auto_play.
  EXPECT_EQ(host.names().mid(0, 3), QStringList({"onPlayerInitComplete", "onVideoStatus", "onPauseBtnClick"}));
  EXPECT_EQ(host.calls[1].arguments.value(0), "NetConnection.Connect.Success");
  classes::VideoPlayer& movie = host.movie();
  EXPECT_FALSE(movie.isVideoPlay);
  EXPECT_TRUE(movie.playBtn->visible());
  EXPECT_FALSE(movie.pauseBtn->visible());
  // Without auto_play the stream still buffers, but it stays paused at 0.
  ASSERT_TRUE(host.waitForStatus("NetStream.Buffer.Full"));
  EXPECT_TRUE(movie.stream->engine().isPaused());
  EXPECT_NEAR(host.callMovie("getCurrPosition").toDouble(), 0, 0.1);
}

// Each row loads a fresh host. hide_control hides for any value but "false"; only mute=false
// reports muted; volume reads as one less than the number given, with 150 and text keeping 99, an
// empty value giving −1, and 0x32 read as 50. A url without type_video, or the reverse, opens no
// connection.
TEST_F(VideoPlayerTest, StartParametersAreReadAsTheMovieReadsThem)
{
  const struct {
    QString vars;
    bool hidden;
    bool muted;
    int level;
    bool opened;
  } cases[] = {
      {"", false, false, 99, false},
      {"hide_control=false", false, false, 99, false},
      {"hide_control=0", true, false, 99, false},
      {"hide_control=", true, false, 99, false},
      {"mute=false", false, true, 99, false},
      {"mute=", false, false, 99, false},
      {"volume=150", false, false, 99, false},
      {"volume=50", false, false, 49, false},
      {"volume=", false, false, -1, false},
      {"volume=0x32", false, false, 49, false},
      {"volume= 25 ", false, false, 24, false},
      {"volume=half", false, false, 99, false},
      {"url=" + QString("/x/clip.flv"), false, false, 99, false},
      {"type_video=flv", false, false, 99, false},
  };
  for (const auto& c : cases) {
    MovieHost host;
    ASSERT_TRUE(host.load(c.vars)) << c.vars.toStdString();
    classes::VideoPlayer& movie = host.movie();
    // is_showControl only covers the controls; the movie itself stays visible in every case.
    EXPECT_EQ(!movie.is_showControl, c.hidden) << c.vars.toStdString();
    EXPECT_TRUE(movie.visible());
    EXPECT_EQ(movie.volume->isMute(), c.muted) << c.vars.toStdString();
    EXPECT_EQ(movie.volume->getVolume(), c.level) << c.vars.toStdString();
    EXPECT_EQ(movie.connection != nullptr, c.opened) << c.vars.toStdString();
    EXPECT_EQ(host.names().value(0), "onPlayerInitComplete");
  }
}

TEST_F(VideoPlayerTest, DefaultLayoutAtTheMoviesSizeAndAfterAResize)
{
  MovieHost host;
  ASSERT_TRUE(host.load(""));
  classes::VideoPlayer& movie = host.movie();
  // Expected positions at the movie's 408-pixel width; a width of −1 marks a part whose width is
  // not checked.
  const struct {
    const char* name;
    std::shared_ptr<flash::display::DisplayObject> part;
    double x;
    double y;
    double width;
  } parts[] = {
      {"back", movie.back, 0, 0, 408},
      {"backScreen", movie.backScreen, 2, 2, 404},
      {"panel", movie.panel, 0, 360, 408},
      {"playBtn", movie.playBtn, 0, 362.25, -1},
      {"timeCurr", movie.timeCurr, 20.3, 360.75, 40},
      {"timeline", movie.timeline, 56.3, 366.75, 245.1},
      {"timeFull", movie.timeFull, 301.4, 360.75, 40},
      {"fullscreenBtn", movie.fullscreenBtn, 339.7, 362.25, -1},
      {"volume", movie.volume, 361, 363.75, -1},
      {"preloader", movie.preloader, 204, 190, -1},
  };
  for (const auto& p : parts) {
    EXPECT_NEAR(p.part->x(), p.x, 1e-9) << p.name;
    EXPECT_NEAR(p.part->y(), p.y, 1e-9) << p.name;
    if (p.width >= 0) {
      EXPECT_NEAR(p.part->width(), p.width, 1e-9) << p.name;
    }
  }
  EXPECT_NEAR(movie.backScreen->height(), 306, 1e-9);
  EXPECT_NEAR(movie.volume->scaleX(), 0.6, 1e-9);

  // After a resize, parts on the right keep their distance from the right edge (408 − 339.7 =
  // 68.3, 408 − 361 = 47), the timeline keeps its margin of 408 − 245.1 = 162.9, the panel sits 20
  // pixels above the bottom, and the screen background stays 404 wide.
  host.control.resize(600, 450);
  EXPECT_NEAR(movie.back->width(), 600, 1e-9);
  EXPECT_NEAR(movie.panel->y(), 430, 1e-9);
  EXPECT_NEAR(movie.fullscreenBtn->x(), 600 - 68.3, 1e-9);
  EXPECT_NEAR(movie.timeline->width(), 600 - 162.9, 1e-9);
  EXPECT_NEAR(movie.volume->x(), 553, 1e-9);
  EXPECT_NEAR(movie.backScreen->width(), 404, 1e-9);
}

TEST_F(VideoPlayerTest, TheMoviesFrameHoldsAThinLineBelowEverythingTheMovieBuilds)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&url=" + clip()));
  classes::VideoPlayer& movie = host.movie();
  // The first child is a thin shape below everything the movie builds itself.
  const auto line = std::dynamic_pointer_cast<flash::display::Shape>(movie.getChildAt(0));
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->x(), 19.95, 1e-9);
  EXPECT_NEAR(line->y(), 162.85, 1e-9);
  EXPECT_NEAR(line->width(), 0.25, 1e-9);
  EXPECT_NEAR(line->height(), 17, 1e-9);
  const std::shared_ptr<flash::display::DisplayObject> bottomUp[] = {
      movie.back, movie.backScreen, movie.panel, movie.playBtn, movie.pauseBtn, movie.fullscreenBtn,
      movie.timeCurr, movie.timeFull, movie.mcScreen, movie.preloader, movie.timeline, movie.volume};
  // The parts follow it from the bottom up, so child index is the table index plus 1, for 13
  // children in all.
  for (int index = 0; index < static_cast<int>(std::size(bottomUp)); ++index) {
    EXPECT_EQ(movie.getChildAt(index + 1), bottomUp[index]) << "child " << index + 1;
  }
  EXPECT_EQ(movie.numChildren(), 13);
}

TEST_F(VideoPlayerTest, PictureFitsTheScreenAreaWithControlsShownAndHidden)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + clip()));
  ASSERT_TRUE(host.waitFor([&] { return host.names().contains("onMetaData"); }));
  classes::VideoPlayer& movie = host.movie();
  // With the controls shown the picture gets 400 × 300 at (4, 30).
  EXPECT_NEAR(movie.video->width(), 400, 1e-9);
  EXPECT_NEAR(movie.video->height(), 300, 1e-9);
  EXPECT_NEAR(movie.mcScreen->x(), 4, 1e-9);
  EXPECT_NEAR(movie.mcScreen->y(), 30, 1e-9);
  EXPECT_EQ(movie.timeFull->text(), "00:04");  // the clip runs a little over 4 s

  // Hiding the controls widens the picture to the full 408 × 306 and moves it to (0, 37).
  host.callMovie("hideAllControl");
  EXPECT_NEAR(movie.video->width(), 408, 1e-9);
  EXPECT_NEAR(movie.video->height(), 306, 1e-9);
  EXPECT_NEAR(movie.mcScreen->x(), 0, 1e-9);
  EXPECT_NEAR(movie.mcScreen->y(), 37, 1e-9);
  EXPECT_FALSE(movie.panel->visible());
  // A second hide followed by one show brings everything back, so hides are not counted.
  host.callMovie("hideAllControl");
  host.callMovie("showAllControl");
  EXPECT_TRUE(movie.panel->visible());
  EXPECT_TRUE(movie.pauseBtn->visible());
  EXPECT_NEAR(movie.backScreen->x(), 2, 1e-9);
  EXPECT_NEAR(movie.mcScreen->y(), 30, 1e-9);
}

TEST_F(VideoPlayerTest, PauseResumeSeekAndCloseAsTheHostSeesThem)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + clip()));
  ASSERT_TRUE(host.waitForStatus("NetStream.Buffer.Full"));
  classes::VideoPlayer& movie = host.movie();
  host.callMovie("pauseVideo");
  EXPECT_EQ(host.names().last(), "onPauseBtnClick");
  EXPECT_TRUE(movie.stream->engine().isPaused());
  // A seek while paused reports Seek.Notify, stays paused, and gives the host no onSeekPosition
  // callback.
  host.callMovie("seekVideo", {2.5});
  ASSERT_TRUE(host.waitForStatus("NetStream.Seek.Notify"));
  EXPECT_TRUE(movie.stream->engine().isPaused());
  EXPECT_NEAR(host.callMovie("getCurrPosition").toDouble(), 2.5, 0.1);
  EXPECT_FALSE(host.names().contains("onSeekPosition"));
  host.callMovie("resumeVideo");
  EXPECT_EQ(host.names().last(), "onPlayBtnClick");
  ASSERT_TRUE(host.waitForStatus("NetStream.Play.Stop"));
  EXPECT_TRUE(movie.playBtn->visible());
  EXPECT_FALSE(movie.isVideoPlay);

  // After the end, the elapsed label shows the whole 4 seconds once the clock has run.
  host.advanceClock(500);
  EXPECT_EQ(movie.timeCurr->text(), "00:04");
  const double duration = host.callMovie("getDuration").toDouble();
  EXPECT_NEAR(duration, 4, 0.1);
  // Closing twice is allowed; afterwards the position reads −1, the duration stays as it was, and
  // the screen is taken off the movie.
  host.callMovie("closeVideo");
  host.callMovie("closeVideo");
  EXPECT_EQ(host.callMovie("getCurrPosition").toDouble(), -1);
  EXPECT_EQ(host.callMovie("getDuration").toDouble(), duration);
  EXPECT_EQ(movie.mcScreen->parent(), nullptr);
}

TEST_F(VideoPlayerTest, VolumeAndMuteReachTheStream)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + clip()));
  classes::VideoPlayer& movie = host.movie();
  ASSERT_TRUE(movie.stream);
  engine::MpvStream& engine = movie.stream->engine();
  // setVolume v sets the engine's volume to v / 100; −1, 101 and NaN leave it unchanged.
  host.callMovie("setVolume", {100});
  EXPECT_DOUBLE_EQ(engine.volume(), 1.0);
  for (const double ignored : {-1.0, 101.0, std::nan("")}) {
    host.callMovie("setVolume", {ignored});
    EXPECT_DOUBLE_EQ(engine.volume(), 1.0);
  }
  host.callMovie("setMute", {true});
  EXPECT_DOUBLE_EQ(engine.volume(), 0.0);
  // While muted, setVolume still sends 50 / 100 to the engine and the control stays muted;
  // unmuting then sends the reported level 49, so 0.49.
  host.callMovie("setVolume", {50});
  EXPECT_DOUBLE_EQ(engine.volume(), 0.5);
  EXPECT_TRUE(movie.volume->isMute());
  host.callMovie("setMute", {false});
  EXPECT_DOUBLE_EQ(engine.volume(), 0.49);
}

TEST_F(VideoPlayerTest, NewStreamsKeepTheVolumeTheUserSet)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + clip()));
  classes::VideoPlayer& movie = host.movie();
  host.callMovie("setVolume", {50});
  // Every stream plays at the level the control reports (one less than it holds), and stays there.
  for (int replay = 1; replay <= 3; ++replay) {
    host.callMovie("playVideo", {"flv", clip()});
    ASSERT_TRUE(movie.stream);
    EXPECT_DOUBLE_EQ(movie.stream->engine().volume(), 0.49) << "replay " << replay;
    EXPECT_DOUBLE_EQ(movie.volume->curr_vol, 50) << "replay " << replay;
  }
  host.callMovie("setMute", {true});
  // A stream opened while muted starts silent, and unmuting gives it the reported level again.
  host.callMovie("playVideo", {"flv", clip()});
  EXPECT_DOUBLE_EQ(movie.stream->engine().volume(), 0.0);
  host.callMovie("setMute", {false});
  EXPECT_DOUBLE_EQ(movie.stream->engine().volume(), 0.49);
  EXPECT_EQ(movie.volume->getVolume(), 49);
}

TEST_F(VideoPlayerTest, APausedOrFinishedVideoLeavesNothingScheduledAndShowsWhereItStands)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + clip()));
  ASSERT_TRUE(host.waitForStatus("NetStream.Buffer.Full"));
  classes::VideoPlayer& movie = host.movie();
  const flash::utils::Clock& clock = *host.control.movie()->clock();
  EXPECT_TRUE(clock.hasPendingTasks()) << "the position is followed while the video plays";

  // A frame already due (the preloader may have shown for a moment) runs out; after it nothing wakes. On a
  // busy machine mpv's reports from before the pause may still come in meanwhile: the movie settles once
  // they are in.
  const auto settled = [&host, &clock] {
    return host.waitFor([&host, &clock] {
      host.advanceClock(100);
      return !clock.hasPendingTasks();
    });
  };
  host.callMovie("pauseVideo");
  EXPECT_TRUE(settled()) << "paused: no timer and no frame wakes the movie";
  host.callMovie("seekVideo", {2.5});
  ASSERT_TRUE(host.waitForStatus("NetStream.Seek.Notify"));
  // The elapsed label updates at the seek itself, without waiting for a clock tick.
  EXPECT_EQ(movie.timeCurr->text(), "00:02") << "a paused seek shows its new position at once";
  EXPECT_TRUE(settled());

  host.callMovie("resumeVideo");
  // Playing again schedules work on the clock once more.
  EXPECT_TRUE(clock.hasPendingTasks());
  ASSERT_TRUE(host.waitForStatus("NetStream.Play.Stop"));
  EXPECT_EQ(movie.timeCurr->text(), "00:04") << "the end shows at once";
  EXPECT_TRUE(settled());
}

TEST_F(VideoPlayerTest, TheElapsedTimeNeverShowsMoreThanTheTotal)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + clip()));
  ASSERT_TRUE(host.waitForStatus("NetStream.Play.Stop"));
  classes::VideoPlayer& movie = host.movie();
  ASSERT_GT(movie.stream->time(), 4);
  // Metadata that gives a little less than the stream really runs, as MP4 files often do.
  movie.videoinfo->onMetaData({{"duration", 3.5}});
  host.advanceClock(500);
  // The 3.5-second length reads as 00:03 and caps the elapsed label, although the stream has
  // already run past 4 seconds.
  EXPECT_EQ(movie.timeFull->text(), "00:03");
  EXPECT_EQ(movie.timeCurr->text(), "00:03");
  // Metadata without a duration clears the length, so the elapsed label falls back to the stream's
  // own time.
  movie.videoinfo->onMetaData({{"width", 320}});
  host.advanceClock(500);
  EXPECT_EQ(movie.timeCurr->text(), "00:04") << "without a length the stream's own time is shown";
  movie.videoinfo->onMetaData({{"duration", 7200.0}});
  // 7200 seconds in the built-in look shows minutes past 99, as the length rule keeps whole
  // seconds: 120 minutes.
  EXPECT_EQ(movie.timeFull->text(), "120:00");
}

// Length labels drop fractions: 20.05 and 20.0 both read 00:20 and 19.96 reads 00:19, where
// ClockText's ceil − 1 rule would show 20.0 as 00:19.
TEST(ClockText, LengthsOfWholeSecondsReadAsThemselves)
{
  const struct {
    double seconds;
    SkinKind skin;
    QString text;
  } cases[] = {
      {20.0, SkinKind::Default, "00:20"},   {180.0, SkinKind::Default, "03:00"},  {20.05, SkinKind::Default, "00:20"},
      {19.96, SkinKind::Default, "00:19"},  {59.5, SkinKind::Default, "00:59"},   {60.2, SkinKind::Default, "01:00"},
      {7200, SkinKind::Xml, "02:00:00"},    {0, SkinKind::Default, "00:00"},      {std::nan(""), SkinKind::Xml, "00:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classes::LengthClockText(c.seconds, c.skin), c.text) << c.seconds;
  }
}

TEST_F(VideoPlayerTest, TheSameTwentySecondsShowTheSameTotalInAnMp4AsInAnFlv)
{
  // The two MP4 kinds share one file name, so each run writes over the file the previous run made.
  for (const MediaKind kind : {MediaKind::Mp4WithAac, MediaKind::Mp4VideoOnly, MediaKind::FlvWithMp3}) {
    const QString video = folder->path() + (kind == MediaKind::FlvWithMp3 ? "/twenty.flv" : "/twenty.mp4");
    ASSERT_TRUE(MakeMedia(kind, video, 20));
    MovieHost host;
    ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + video));
    classes::VideoPlayer& movie = host.movie();
    // Waits until a length has arrived before comparing, since the total reads 00:00 until then.
    EXPECT_TRUE(host.waitFor([&] { return movie.timeFull->text() != "00:00"; }));
    EXPECT_EQ(movie.timeFull->text(), "00:20") << video.toStdString();
  }
}

TEST_F(VideoPlayerTest, WhatCannotBePlayedEndsInStreamNotFoundWithThePlayButtonShown)
{
  // A path that does not exist and a file that holds no media must both end the same way.
  for (const QString& url : {folder->path() + "/missing.flv", QString("/dev/null")}) {
    MovieHost host;
    ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + url));
    EXPECT_TRUE(host.waitForStatus("NetStream.Play.StreamNotFound")) << url.toStdString();
    EXPECT_TRUE(host.movie().playBtn->visible());
    EXPECT_FALSE(host.movie().isVideoPlay);
  }
}

TEST_F(VideoPlayerTest, ServerStreamsByTheirNamesAndTheServersFailures)
{
  ASSERT_TRUE(MakeMedia(MediaKind::Mp4WithAac, folder->path() + "/clip.mp4", 2));
  NginxServer server(folder->path(), folder->path());
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  const QString vod = server.rtmpBase() + "/vod/";
  // The server serves the suite's folder, so the names reach the MP4, the FLV and the
  // extensionless clip made there.
  for (const QString name : {"clip.mp4", "clip.flv", "clip"}) {
    MovieHost host;
    ASSERT_TRUE(host.load(""));
    host.callMovie("playVideo", {"rtmp", vod + name});
    // The connection opens asynchronously: no status code is sent while playVideo is still
    // running.
    EXPECT_TRUE(host.statusCodes().isEmpty()) << "the server answers later";
    EXPECT_TRUE(host.waitForStatus("NetStream.Buffer.Full")) << name.toStdString();
    EXPECT_EQ(host.statusCodes().first(), "NetConnection.Connect.Success");
    EXPECT_TRUE(host.movie().isVideoPlay);
  }
  MovieHost missing;
  ASSERT_TRUE(missing.load(""));
  missing.callMovie("playVideo", {"rtmp", vod + "not-there.flv"});
  EXPECT_TRUE(missing.waitForStatus("NetStream.Play.StreamNotFound"));
  EXPECT_FALSE(missing.movie().isVideoPlay);

  MovieHost down;
  ASSERT_TRUE(down.load(""));
  // Nothing listens on an unused port, so the connection fails and no stream is created.
  down.callMovie("playVideo", {"rtmp", QString("rtmp://127.0.0.1:%1/vod/clip.flv").arg(NginxServer::UnusedPort())});
  EXPECT_TRUE(down.waitForStatus("NetConnection.Connect.Failed"));
  EXPECT_EQ(down.movie().stream, nullptr);
}

TEST_F(VideoPlayerTest, EveryConnectionAnswersAMediaServersBandwidthCheck)
{
  // nginx's RTMP module never makes these calls (a librtmp trace of its connect shows none), so the
  // server's calls are made here where they arrive: the connection's entry point for a server's calls.
  NginxServer server(folder->path(), folder->path());
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&url=" + clip()));
  classes::VideoPlayer& movie = host.movie();
  // The counter lives in a shared_ptr because the listener keeps its copy after this lambda
  // returns; a check passes only when onBWCheck answers 0, onBWDone answers nothing, and no async
  // error was sent.
  const auto answersBandwidthCheck = [](flash::net::NetConnection& connection) {
    auto unanswered = std::make_shared<int>(0);
    connection.addEventListener(flash::events::AsyncErrorEvent::ASYNC_ERROR,
                                [unanswered](flash::events::Event&) { ++*unanswered; });
    const QVariant check = connection.callClient("onBWCheck", {QVariant(), 16384.0});
    const QVariant done = connection.callClient("onBWDone", {});
    return check == QVariant(0.0) && !done.isValid() && *unanswered == 0;
  };
  ASSERT_TRUE(movie.connection);
  EXPECT_TRUE(answersBandwidthCheck(*movie.connection)) << "local connection";
  host.callMovie("playVideo", {"rtmp", server.rtmpBase() + "/vod/clip.flv"});
  ASSERT_TRUE(host.waitForStatus("NetConnection.Connect.Success"));
  EXPECT_TRUE(answersBandwidthCheck(*movie.connection)) << "connection to the server";
  EXPECT_TRUE(host.waitForStatus("NetStream.Buffer.Full"));
}

TEST_F(VideoPlayerTest, AnAddressThatIsNoMediaServerIsASecurityError)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + clip()));
  // The rtmp type with an http address gives the security-error callback and leaves the play
  // button showing.
  host.callMovie("playVideo", {"rtmp", "http://127.0.0.1/app/inst/clip.flv"});
  EXPECT_EQ(host.names().last(), "onSecuretyError");
  EXPECT_FALSE(host.movie().isVideoPlay);
  EXPECT_TRUE(host.movie().playBtn->visible());
}

TEST_F(VideoPlayerTest, OtherTypesOpenNothing)
{
  MovieHost host;
  ASSERT_TRUE(host.load("type_video=flv&auto_play=true&url=" + clip()));
  auto stream = host.movie().stream;
  // An unsupported type is still recorded in typeVideo, but the current stream stays as it was.
  host.callMovie("playVideo", {"mp4", clip()});
  EXPECT_EQ(host.movie().stream, stream);
  EXPECT_EQ(host.movie().typeVideo, "mp4");
}

}  // namespace
