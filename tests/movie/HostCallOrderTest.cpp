// The host may call the movie in any order: before the skin has arrived, after it failed, and from
// inside its own handlers of the movie's reports.
#include "movie/classes/TimeLine.h"
#include "movie/classes/VideoPlayer.h"
#include "movie/classes/VolumeControl.h"
#include "runtime/display/DisplayListDump.h"
#include "runtime/display/Stage.h"
#include "runtime/net/NetStream.h"
#include "runtime/text/TextField.h"
#include "tests/movie/MovieHostFixture.h"
#include "tests/movie/SkinFolder.h"
#include "tests/support/Media.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder holding a two-second FLV clip with MP3 sound, made in
// SetUp; if making it fails, the test stops before its body.
class HostCallOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MakeMedia(MediaKind::FlvWithMp3, clip(), 2)); }
  QString clip() const { return media.path() + "/clip.flv"; }

  // Points the host control's base at the skin folder, then loads the movie with a query naming
  // the skin document and the preloader image by full path. It returns once loading has begun, so
  // the skin may still be on its way.
  static bool StartWithSkin(MovieHost& host, const SkinFolder& skin)
  {
    host.control.setBase(skin.path());
    return host.load("xml_path=" + skin.path("skin.xml") + "&pl_path=" + skin.path("preloader.gif"));
  }
  // Video pictures on the stage: each open stream shows one.
  static int VideosOnStage(MovieHost& host)
  {
    // Counts display-list dump lines with " class=Video ". The surrounding spaces keep it from
    // matching longer class names that start with Video.
    return static_cast<int>(
        flash::display::DumpDisplayList(host.control.movie()->stage()).filter(QRegularExpression(" class=Video ")).size());
  }

  QTemporaryDir media;
};

TEST_F(HostCallOrderTest, PlayVideoBeforeTheSkinArrivedOrAfterItFailedNeverCrashes)
{
  // "keep" leaves the folder's own skin document in place, an empty document removes it, and any
  // other text replaces it.
  const struct {
    const char* name;
    QByteArray document;  // empty: no skin document at all
    // When the skin has not arrived yet, the first playVideo is refused and is asked again after
    // onPlayerInitComplete.
    bool refused;         // the skin is still on its way: nothing opens
  } cases[] = {
      {"skin still loading", "keep", true},
      {"document that does not parse", "<skin><playBtn over=", false},
      {"missing document", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkinFolder skin;
    if (c.document.isEmpty()) {
      skin.remove("skin.xml");
    } else if (c.document != "keep") {
      skin.write("skin.xml", c.document);
    }
    MovieHost host;
    ASSERT_TRUE(StartWithSkin(host, skin));
    classes::VideoPlayer& movie = host.movie();
    if (!c.refused) {
      // A broken or missing skin is reported as onErorPalyer. Waiting for it puts playVideo after
      // the failure.
      ASSERT_TRUE(host.waitFor([&] { return host.names().contains("onErorPalyer"); }));
    } else {
      ASSERT_EQ(movie.playBtn, nullptr) << "the skin must still be loading";
    }
    host.callMovie("playVideo", {"flv", clip()});
    if (c.refused) {
      // The refused call opened no connection at all, not even a half-made one.
      EXPECT_EQ(movie.connection, nullptr);
      ASSERT_TRUE(host.waitFor([&] { return host.names().contains("onPlayerInitComplete"); }));
      host.callMovie("playVideo", {"flv", clip()});
    }
    ASSERT_NE(movie.stream, nullptr);
    // The metadata and the 500 ms tick find whatever labels there are.
    ASSERT_TRUE(host.waitFor([&] { return host.names().contains("onMetaData"); }));
    // A full second covers two 500 ms ticks, so the tick handler runs against whatever labels
    // exist.
    host.advanceClock(1000);
    EXPECT_GE(host.callMovie("getCurrPosition").toDouble(), 0);
    EXPECT_GT(host.callMovie("getDuration").toDouble(), 1.5);
    host.callMovie("closeVideo");
    // After closeVideo the position reads -1.
    EXPECT_EQ(host.callMovie("getCurrPosition").toDouble(), -1);
  }
}

TEST_F(HostCallOrderTest, HidingTheControlsWhileTheSkinLoadsIsUndoneByShowing)
{
  const struct {
    const char* name;
    QStringList callsWhileLoading;
    // Full screen asked for while loading does not hide the controls, and a show after a hide
    // undoes the hide.
    bool hiddenAtStart;
  } cases[] = {
      {"hide", {"hideAllControl"}, true},
      {"full screen", {"setFullScreen"}, false},
      {"hide, then show", {"hideAllControl", "showAllControl"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SkinFolder skin;
    MovieHost host;
    // Full screen is allowed, so setFullScreen is not refused by the host.
    host.control.setAllowFullscreen(true);
    ASSERT_TRUE(StartWithSkin(host, skin));
    classes::VideoPlayer& movie = host.movie();
    ASSERT_EQ(movie.playBtn, nullptr) << "the skin must still be loading";
    for (const QString& call : c.callsWhileLoading) {
      // Only setFullScreen takes an argument, "full"; the other calls take none.
      host.callMovie(call, call == "setFullScreen" ? QVariantList{"full"} : QVariantList{});
    }
    ASSERT_TRUE(host.waitFor([&] { return host.names().contains("onPlayerInitComplete"); }));
    EXPECT_EQ(movie.timeline->visible(), !c.hiddenAtStart);
    EXPECT_EQ(movie.playBtn->visible(), !c.hiddenAtStart);
    EXPECT_TRUE(movie.visible());

    // showAllControl makes all five controls visible whatever was asked while loading.
    host.callMovie("showAllControl");
    EXPECT_TRUE(movie.timeline->visible());
    EXPECT_TRUE(movie.timeCurr->visible());
    EXPECT_TRUE(movie.volume->visible());
    EXPECT_TRUE(movie.panel->visible());
    EXPECT_TRUE(movie.playBtn->visible());
  }
}

TEST_F(HostCallOrderTest, CallsFromInsideTheConnectReportLeaveOneStreamOrNone)
{
  const struct {
    const char* name;
    QString call;
    int streams;
  } cases[] = {
      {"playVideo", "playVideo", 1},
      {"closeVideo", "closeVideo", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MovieHost host;
    ASSERT_TRUE(host.load({}));
    classes::VideoPlayer& movie = host.movie();
    bool called = false;
    // Runs on each call the movie makes to the host. The flag makes the nested call happen only
    // once, even if it leads to another Connect.Success report.
    host.onCall = [&](const MovieHost::Call& call) {
      if (!called && call.name == "onVideoStatus" && call.arguments.value(0) == "NetConnection.Connect.Success") {
        called = true;
        host.callMovie(c.call, c.call == "playVideo" ? QVariantList{"flv", clip()} : QVariantList{});
      }
    };
    host.callMovie("playVideo", {"flv", clip()});
    // The hook is cleared before the checks, so the closeVideo below does not run it.
    host.onCall = {};
    ASSERT_TRUE(called);
    // A nested playVideo leaves exactly one Video on stage. A nested closeVideo leaves none, even
    // though the outer playVideo goes on after the handler returns.
    EXPECT_EQ(VideosOnStage(host), c.streams);
    EXPECT_EQ(movie.stream != nullptr, c.streams == 1);
    host.callMovie("closeVideo");
    EXPECT_EQ(VideosOnStage(host), 0);
    EXPECT_EQ(movie.stream, nullptr);
    EXPECT_EQ(movie.connection, nullptr);
  }
}

}  // namespace
