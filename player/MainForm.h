#pragma once

#include <QWidget>

#include <memory>
#include <optional>

class AfterStart;
class DesktopInput;
class FileDrops;
class PictureMessage;
class PlaybackController;
class ViewingSession;
class WindowMode;
class QFileDialog;
class QIODevice;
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
  // What the player knows of the running movie, and the user's commands to it.
  PlaybackController* Playback = nullptr;
  // The play list, the positions where videos were left and the recent files.
  ViewingSession* Viewing = nullptr;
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
  // False, with the reason shown, when the path names no file.
  bool OpenFile(const QString& path);
  // Several files named at once (the command line, a drop) make the play list; the first is opened.
  void OpenFiles(const QStringList& paths);
  void ReplayClick();
  void PlayFile(const QString& path);
  void FlashPlayerFlashCall(const QString& request);
  void FlashPlayerLoadExternalResourceAsync(const QString& path, QIODevice** stream);
  void BuildToolPaths();
  void ShowPlayer();

  // Reads the frame size from FFmpeg's report and fits the window to it.
  void ParseVideoSize(const QString& report, const QString& extension);
  // The control gets W x H; the window's outer size becomes W + 16 by H + 110. A picture that would make
  // the window larger than the screen's available area is scaled down, keeping its shape; a picture
  // narrower than the button row is shown centred in a window as wide as the start window. The window
  // keeps its centre where it was, as far as the screen allows.
  void ResizeToVideo(int width, int height);

  // The message of the status bar's second panel.
  void ShowStatus(const QString& text);
  // A problem the user must know of: in the status bar, and on standard error.
  void ShowProblem(const QString& text);
  // A problem with the video itself: over the picture as well, where the user looks.
  void ShowVideoProblem(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QString openFolder_;
  void BuildLayout();
  void LayoutParts();
  void LoadSettings();
  QPushButton* AddPanelButton(const QString& name, const QString& caption, const QString& glyph, int left, int width);
  void WireDesktopHabits();
  void ProbeAndFit(const QString& path);
  void ShowNotPlayable();
  void ShowSplashOverPicture(bool shown);
  // What the window shows below the movie: the button row and the status bar, none in full screen.
  int MovieBottomMargin() const;
  // The movie's picture area, above its control bar, in the window's coordinates.
  QRect PictureArea() const;
  void ShowNotice(const QString& text);
  void RunWindowCommand(int command);
  void ShowPlayerMenu(const QPoint& globalPosition);
  void StoreVolume(int level, bool muted);
  QString MissingToolText(const QString& name, const QString& path) const;

  TSettingsForm* settingsForm_ = nullptr;
  TAboutForm* aboutForm_ = nullptr;
  DesktopInput* input_ = nullptr;
  FileDrops* drops_ = nullptr;
  PictureMessage* pictureMessage_ = nullptr;
  // The open video's writes and window fit, after its first picture.
  AfterStart* afterStart_ = nullptr;
  // Normal or full screen: the one display state of the window.
  WindowMode* windowMode_ = nullptr;
  QString currentFile_;
  // The volume and mute texts as this player last read or stored them: only a change is stored.
  QString knownVolumeText_ = QStringLiteral("100");
  QString knownMuteText_ = QStringLiteral("false");
  bool playable_ = true;
  bool audioOnly_ = false;
  // The length the open file's header states, from the probe.
  std::optional<double> statedLength_;
  // Whether the open file's header was read (by the probe that fits the window).
  bool probed_ = false;
};

// The maker's web address shown in the status bars.
inline const QString kMakerWebAddress = QStringLiteral("kavolabs.example");
