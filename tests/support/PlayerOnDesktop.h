#pragma once

#include "tests/support/DesktopSession.h"
#include "tests/support/Media.h"

#include <gtest/gtest.h>

// A test of the real player on a desktop of its own: clips made in the fresh home, the player's window,
// and the parts of it that tests look at.
class PlayerOnDesktop : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()) << session.error().toStdString(); }

  // A clip of the kind in the home folder, by its name there.
  QString make(MediaKind kind, const QString& name, int seconds)
  {
    const QString video = session.home() + "/" + name;
    EXPECT_TRUE(MakeMedia(kind, video, seconds)) << name.toStdString();
    return video;
  }
  // Starts the player with these files and waits until the window has the caption, is fitted and shows
  // a picture.
  void play(const QStringList& files, const QString& caption)
  {
    session.startPlayer(files);
    window = session.waitForWindow("^" + caption + "$");
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(DesktopSession::LookUntil([&] { return session.geometry(window).height() > 289; }));
    ASSERT_TRUE(DesktopSession::LookUntil(
        [&] { return DesktopSession::ColourfulShare(session.screenshot(window), pictureArea()) > 0.5; }));
  }
  // The inner part of the picture, clear of its edges.
  QRect pictureArea()
  {
    const QSize client = session.geometry(window).size();
    return QRect(20, 20, client.width() - 40, client.height() - 74 - 40);
  }
  // The whole picture of a clip, with the square that moves along a clock clip's bottom edge.
  QRect wholePicture()
  {
    const QSize client = session.geometry(window).size();
    return QRect(4, 4, client.width() - 8, client.height() - 74 - 25 - 8);
  }
  bool stands(const QString& shown, const QRect& area)
  {
    return DesktopSession::LookUntil([&] { return session.pictureStandsStill(shown, area); });
  }
  bool moves(const QString& shown, const QRect& area)
  {
    return DesktopSession::LookUntil([&] { return !session.pictureStandsStill(shown, area); });
  }
  bool playerEnds()
  {
    return DesktopSession::LookUntil([&] { return session.player().state() == QProcess::NotRunning; });
  }

  DesktopSession session;
  QString window;
};
