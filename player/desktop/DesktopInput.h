#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

class PlaybackController;
class QKeyEvent;
class QMouseEvent;
class QTimer;
class QWidget;
class TFlashPlayerControl;

// The keyboard and the mouse as desktop players take them, for the main window and the movie's control
// in it (also while the window fills the screen): keys work whichever widget has the focus, the wheel
// over the picture changes the volume, a click on the picture pauses and resumes, a double-click toggles
// full screen without touching the play state, and in full screen the controls and the pointer show while
// the mouse moves. A panel button the user reached with Tab is pressed with Space or Return.
class DesktopInput : public QObject {
  Q_OBJECT
 public:
  DesktopInput(QWidget& window, TFlashPlayerControl& control, PlaybackController& controller);

  // How high the movie's control bar is at the bottom of its area while the controls show.
  static constexpr int kMovieControlBarHeight = 25;

 signals:
  // The user asked for the picture's menu at this point of the screen.
  void menuRequested(const QPoint& globalPosition);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ownsInputOf(QObject* watched) const;
  bool takeKey(QObject* watched, QEvent* event);
  static bool rightDoubleClickOnMenu(QObject* watched, const QEvent& event);
  bool takePictureClick(QEvent* event);
  bool onPicture(const QMouseEvent& event) const;
  void clickSettled();
  void followFullScreen(bool fullScreen);
  void mouseMovedInFullScreen();
  void mouseStillInFullScreen();

  QWidget& window_;
  TFlashPlayerControl& control_;
  PlaybackController& controller_;
  // A single click on the picture waits for the double-click time: the first click of a double-click
  // never reaches the play state.
  QTimer* clickWait_ = nullptr;
  bool pressTaken_ = false;
  // In full screen the controls and the pointer show while the mouse moves.
  QTimer* stillMouse_ = nullptr;
  bool fullScreenControlsShown_ = false;
};
