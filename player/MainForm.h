#pragma once

#include "player/MovieRemote.h"

#include <QWidget>

#include <memory>

class QFileDialog;
class QDragEnterEvent;
class QDropEvent;
class QIODevice;
class QKeyEvent;
class QLabel;
class QPushButton;
class PanelStatusBar;
class TFlashPlayerControl;
class TSettingsForm;
class TAboutForm;

// The player's main window: splash picture, the movie's host control, the row of four buttons and
// the status bar.
class TMainForm : public QWidget {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);

  QLabel* Splash = nullptr;
  TFlashPlayerControl* FlashPlayer = nullptr;
  QWidget* Panel = nullptr;
  QPushButton* Open = nullptr;
  QPushButton* Replay = nullptr;
  QPushButton* Convert = nullptr;
  QPushButton* Settings = nullptr;
  PanelStatusBar* sStatusBar = nullptr;
  // The file-open dialog, made afresh in the folder last used.
  std::unique_ptr<QFileDialog> OpenDialog();

  void setDialogs(TSettingsForm* settings, TAboutForm* about);

  // The file picked last in the open dialog; empty until the first pick.
  QString CurrentFile() const { return currentFile_; }
  void setCurrentFile(const QString& path) { currentFile_ = path; }

  void FormCreate();
  void SettingsClick();
  void ConvertClick();
  void OpenClick();
  // Opens and plays a file named from outside the dialog (command line, drop) as the Open button does.
  void OpenFile(const QString& path);
  void ReplayClick();
  void PlayFile(const QString& path);
  void FlashPlayerFlashCall(const QString& request);
  void FlashPlayerLoadExternalResourceAsync(const QString& path, QIODevice** stream);
  void BuildToolPaths();
  void ShowPlayer();

  // Reads the frame size from FFmpeg's report and fits the window to it.
  void ParseVideoSize(const QString& report, const QString& extension);
  // The control gets W x H; the window's outer size becomes W + 16 by H + 110. A picture that would make
  // the window larger than the screen's available area is scaled down, keeping its shape, and the window
  // is kept on the screen.
  void ResizeToVideo(int width, int height);

  // The message of the status bar's second panel.
  void ShowStatus(const QString& text);
  // A problem the user must know of: in the status bar, and on standard error.
  void ShowProblem(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QString openFolder_;
  void BuildLayout();
  void LayoutParts();
  void LoadSettings();
  QPushButton* AddPanelButton(const QString& name, const QString& caption, const QString& glyph, int left, int width);
  MovieRemote Movie() const { return MovieRemote(*FlashPlayer); }
  void ProbeAndFit(const QString& path);
  void ShowNotPlayable();
  void ShowSplashOverPicture(bool shown);
  bool HandlePlayerKey(const QKeyEvent& key);
  void SeekBy(double seconds);
  void ChangeVolumeBy(int bars);
  void StoreVolume();
  void FullScreenChanged(bool fullScreen);
  void FullScreenMouseMoved();
  void FullScreenMouseStill();
  bool OwnsInputOf(QObject* watched) const;
  QString MissingToolText(const QString& name, const QString& path) const;

  TSettingsForm* settingsForm_ = nullptr;
  QString currentFile_;
  bool playing_ = false;
  bool fullScreen_ = false;
  int volumeLevel_ = 100;
  bool muted_ = false;
  // The volume and mute texts as this player last read or stored them: only a change is stored.
  QString knownVolumeText_ = QStringLiteral("100");
  QString knownMuteText_ = QStringLiteral("false");
  bool playable_ = true;
  // In full screen: the controls and the pointer show while the mouse moves.
  class QTimer* stillMouse_ = nullptr;
  bool fullScreenControlsShown_ = false;
  bool audioOnly_ = false;
};

// The maker's web address shown in the status bars.
inline const QString kMakerWebAddress = QStringLiteral("kavolabs.example");
