#include "player/MovieHostBridge.h"
#include "player/PlayerKeys.h"

#include <QKeyEvent>

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(PlayerKeys, EachKeyHasItsActionAndStep)
{
  using Kind = PlayerKeyAction::Kind;
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<Kind> kind;
    double amount;
  } cases[] = {
      {Qt::Key_Space, Qt::NoModifier, Kind::TogglePause, 0},
      {Qt::Key_Left, Qt::NoModifier, Kind::SeekBy, -5},
      {Qt::Key_Right, Qt::NoModifier, Kind::SeekBy, 5},
      {Qt::Key_Left, Qt::ShiftModifier, Kind::SeekBy, -1},
      {Qt::Key_Right, Qt::ShiftModifier, Kind::SeekBy, 1},
      {Qt::Key_Up, Qt::NoModifier, Kind::SeekBy, 60},
      {Qt::Key_Down, Qt::NoModifier, Kind::SeekBy, -60},
      {Qt::Key_Home, Qt::NoModifier, Kind::GoToStart, 0},
      {Qt::Key_9, Qt::NoModifier, Kind::VolumeBy, -1},
      {Qt::Key_0, Qt::KeypadModifier, Kind::VolumeBy, 1},
      {Qt::Key_M, Qt::NoModifier, Kind::ToggleMute, 0},
      {Qt::Key_F, Qt::NoModifier, Kind::ToggleFullScreen, 0},
      {Qt::Key_Escape, Qt::NoModifier, Kind::LeaveFullScreen, 0},
      {Qt::Key_O, Qt::ControlModifier, Kind::OpenFile, 0},
      // Keys with other modifiers belong to the desktop and the widgets.
      {Qt::Key_O, Qt::NoModifier, std::nullopt, 0},
      {Qt::Key_Left, Qt::ControlModifier, std::nullopt, 0},
      {Qt::Key_Space, Qt::AltModifier, std::nullopt, 0},
      {Qt::Key_Tab, Qt::NoModifier, std::nullopt, 0},
      {Qt::Key_Return, Qt::NoModifier, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
    const auto action = PlayerKeyActionFor(key);
    ASSERT_EQ(action.has_value(), c.kind.has_value()) << c.key;
    if (action) {
      EXPECT_EQ(action->kind, *c.kind) << c.key;
      EXPECT_EQ(action->amount, c.amount) << c.key;
    }
  }
}

TEST(PlayerKeys, VolumeLevelsLightWholeBarsAndReadBackAsTheSameBars)
{
  for (int bars = 0; bars <= kVolumeBars; ++bars) {
    const int level = VolumeLevelOfBars(bars);
    // The movie's control lights ceil(level / 100 * 12) bars and reports its level as ceil(level) - 1.
    EXPECT_EQ(static_cast<int>(std::ceil(level / 100.0 * kVolumeBars)), bars) << bars;
    EXPECT_EQ(VolumeBarsOfLevel(level), bars) << bars;
    const double clicked = (bars / static_cast<double>(kVolumeBars)) * 100;
    EXPECT_EQ(VolumeBarsOfLevel(bars == 0 ? 0 : std::ceil(clicked) - 1), bars) << bars;
  }
}

TEST(MovieHostBridge, FollowsThePlayStateVolumeMuteAndFullScreenTheMovieReports)
{
  const auto read = [](const QString& name, const QString& argument) {
    return ReadMovieCall("<invoke name=\"" + name + "\" returntype=\"xml\"><arguments>" + argument +
                             "</arguments></invoke>",
                         [](const QString&) { return QString(); });
  };
  EXPECT_EQ(read("onPauseBtnClick", "").playing, false);
  EXPECT_EQ(read("onPlayBtnClick", "").playing, true);
  EXPECT_EQ(read("onVideoStatus", "<string>NetStream.Play.Stop</string>").playing, false);
  EXPECT_EQ(read("onVideoStatus", "<string>NetStream.Play.StreamNotFound</string>").statusCode,
            "NetStream.Play.StreamNotFound");
  // A start does not say the movie plays: it may have been paused before its first picture.
  EXPECT_EQ(read("onVideoStatus", "<string>NetStream.Play.Start</string>").playing, std::nullopt);
  EXPECT_EQ(read("onVolumeChange", "<number>91</number>").volume, 91);
  EXPECT_EQ(read("onVolumeMute", "<true/>").muted, true);
  EXPECT_EQ(read("onFullScreen", "<false/>").fullScreen, false);
  EXPECT_EQ(read("onVolumeMute", "<string>yes</string>").muted, std::nullopt);
  EXPECT_EQ(read("onVolumeChange", "").volume, std::nullopt);
}

}  // namespace
