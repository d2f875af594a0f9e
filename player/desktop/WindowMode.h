#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class QWidget;

// The main window's one display state. In full screen the window itself fills the screen with the
// picture and hides the rest of what it holds (the button row, the status bar); on the way back it takes
// its place again, fitted to the video open by then. The picture never becomes a window of its own, so
// nothing of the player can outlive the main window.
class WindowMode : public QObject {
  Q_OBJECT
 public:
  WindowMode(QWidget& window, std::vector<QWidget*> hiddenInFullScreen);

  bool fullScreen() const { return fullScreen_; }
  // Goes into or out of full screen; true when the window is in the state asked for.
  bool set(bool fullScreen);
  // Fits the window to a new video: at once in the normal state; in full screen the latest fit waits for
  // the way back.
  void fitNormal(std::function<void()> fit);

 signals:
  void changed(bool fullScreen);

 private:
  void enter();
  void leave();

  QWidget& window_;
  std::vector<QPointer<QWidget>> hidden_;
  bool fullScreen_ = false;
  QRect normalGeometry_;
  std::function<void()> pendingFit_;
};
