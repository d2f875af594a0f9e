#include "player/MainForm.h"

#include "player/AboutForm.h"
#include "player/ConversionHandoff.h"
#include "player/MovieHostBridge.h"
#include "player/OpenDialog.h"
#include "player/StartParameters.h"
#include "player/ProgramState.h"
#include "player/SettingsForm.h"
#include "player/SettingsStore.h"
#include "player/VideoProbe.h"
#include "player/WindowFrame.h"
#include "player/desktop/AfterStart.h"
#include "player/desktop/DesktopInput.h"
#include "shared/FileDrops.h"
#include "player/desktop/MovieRemote.h"
#include "player/desktop/PictureMessage.h"
#include "player/desktop/PlaybackController.h"
#include "player/desktop/PlayerMenu.h"
#include "player/desktop/ViewingSession.h"
#include "player/desktop/WindowMode.h"
#include "player/desktop/WindowPlacement.h"
#include "runtime/FlashPlayerControl.h"
#include "runtime/engine/EnginePool.h"
#include "shared/ErrorReport.h"
#include "shared/Look.h"
#include "shared/PanelStatusBar.h"
#include "shared/WindowCaption.h"
#include "shared/SpecialFolders.h"
#include "shared/ToolRunner.h"
#include "movie/MovieClasses.h"
#include "movie/MovieResource.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFile>
#include <QMenu>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr int kPanelHeight = 30;
constexpr int kStatusBarHeight = 19;
// The movie draws its control bar below the picture.
constexpr int kMovieControlBarHeight = DesktopInput::kMovieControlBarHeight;
const QSize kStartClientSize(320, 289);
const QSize kStartOuterSize(336, 325);

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("MainClient"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Kavo FLV Player"));
  setWindowIcon(QIcon(PngResource(QStringLiteral(":/player/icon.png"))));
  setFont(UiFont(QStringLiteral("MS Sans Serif"), PointsToPixels(8)));
  BuildLayout();
  resize(kStartClientSize);
  LayoutParts();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    move(desktop.x() + (desktop.width() - kStartOuterSize.width()) / 2,
         desktop.y() + (desktop.height() - kStartOuterSize.height()) / 2);
  }
  RunHandler([this] { FormCreate(); });
}

void TMainForm::BuildLayout()
{
  Splash = new QLabel(this);
  Splash->setObjectName(QStringLiteral("Splash"));
  Splash->setGeometry(0, 0, 320, 240);
  Splash->setPixmap(PngResource(QStringLiteral(":/player/splash.png")));

  FlashPlayer = new TFlashPlayerControl(this);
  FlashPlayer->setVisible(false);
  // A click on the picture takes the focus from a button the user moved to with Tab.
  FlashPlayer->setFocusPolicy(Qt::ClickFocus);
  RegisterPlayerMovieClasses(FlashPlayer->classes());
  connect(FlashPlayer, &TFlashPlayerControl::OnFlashCall, this,
          [this](const QString& request) { RunHandler([&] { FlashPlayerFlashCall(request); }); });
  // Raised from inside the movie's file access: the handler only makes the stream.
  connect(FlashPlayer, &TFlashPlayerControl::OnLoadExternalResourceAsync, this,
          &TMainForm::FlashPlayerLoadExternalResourceAsync, Qt::DirectConnection);

  Panel = new QWidget(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  Panel->setAttribute(Qt::WA_StyledBackground, true);
  Open = AddPanelButton(QStringLiteral("Open"), QStringLiteral("Open"), QStringLiteral("open"), 0, 49);
  Replay = AddPanelButton(QStringLiteral("Replay"), QStringLiteral("Replay"), QStringLiteral("replay"), 52, 60);
  Convert = AddPanelButton(QStringLiteral("Convert"), QStringLiteral("Convert to MP3"), QStringLiteral("convert"), 115, 100);
  Settings = AddPanelButton(QStringLiteral("Settings"), QStringLiteral("Settings"), QStringLiteral("settings"), 218, 66);
  Replay->setEnabled(false);
  Convert->setEnabled(false);
  Replay->setToolTip(QStringLiteral("Replay video"));
  Replay->setCursor(Qt::PointingHandCursor);
  setTabOrder(Open, Convert);
  setTabOrder(Convert, Replay);
  setTabOrder(Replay, Settings);
  connect(Settings, &QPushButton::clicked, this, [this] { RunHandler([this] { SettingsClick(); }); });
  connect(Convert, &QPushButton::clicked, this, [this] { RunHandler([this] { ConvertClick(); }); });
  connect(Open, &QPushButton::clicked, this, [this] { RunHandler([this] { OpenClick(); }); });
  connect(Replay, &QPushButton::clicked, this, [this] { RunHandler([this] { ReplayClick(); }); });

  sStatusBar = new PanelStatusBar(this);
  sStatusBar->setObjectName(QStringLiteral("sStatusBar"));
  sStatusBar->setFont(UiFont(QStringLiteral("Segoe UI"), PointsToPixels(9)));
  QPalette grey = sStatusBar->palette();
  grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  sStatusBar->setPalette(grey);
  sStatusBar->addPanel(QLatin1Char(' ') + kMakerWebAddress, 120);
  sStatusBar->addPanel(QStringLiteral(" Welcome to Kavo FLV Player 1.0"), 50);


  pictureMessage_ = new PictureMessage(this);
  WireDesktopHabits();
}

void TMainForm::WireDesktopHabits()
{
  Playback = new PlaybackController(*FlashPlayer, this);
  windowMode_ = new WindowMode(*this, {Panel, sStatusBar});
  FlashPlayer->setFullScreenHost([this](bool fullScreen) { return windowMode_->set(fullScreen); });
  connect(windowMode_, &WindowMode::changed, this, [this] { LayoutParts(); });
  afterStart_ = new AfterStart(this);
  input_ = new DesktopInput(*this, *FlashPlayer, *Playback);
  drops_ = new FileDrops(this);
  drops_->watch(*this);
  drops_->watch(*FlashPlayer);
  connect(Playback, &PlaybackController::openRequested, this, [this] { RunHandler([this] { OpenClick(); }); });
  connect(Playback, &PlaybackController::quitRequested, this, &QWidget::close);
  connect(Playback, &PlaybackController::volumeChanged, this,
          [this](int level, bool muted) { RunHandler([&] { StoreVolume(level, muted); }); });
  connect(drops_, &FileDrops::filesDropped, this, [this](const QStringList& paths) {
    activateWindow();
    RunHandler([&] { OpenFiles(paths); });
  });
  Viewing = new ViewingSession(*FlashPlayer,
                               {[this](const QString& path) { return OpenFile(path); }, [this] { return CurrentFile(); },
                                [this] { return playable_; }, [this] { return statedLength_; }, [this] { return probed_; },
                                [this](const QString& text) { ShowNotice(text); },
                                [this](const QString& text) { ShowVideoProblem(text); },
                                [this](const QString& text) { ShowProblem(text); }},
                               this);
  connect(Playback, &PlaybackController::neighbourRequested, this,
          [this](int direction) { RunHandler([&] { Viewing->playNeighbour(direction); }); });
  connect(Playback, &PlaybackController::windowCommandRequested, this,
          [this](PlayerCommand command) { RunHandler([&] { RunWindowCommand(static_cast<int>(command)); }); });
  connect(Playback, &PlaybackController::notice, this, &TMainForm::ShowNotice);
  connect(input_, &DesktopInput::menuRequested, this,
          [this](const QPoint& at) { RunHandler([&] { ShowPlayerMenu(at); }); });
  // Keys go to the window, not to the first button, until the user moves with Tab.
  setFocusPolicy(Qt::ClickFocus);
  setFocus();
}

QPushButton* TMainForm::AddPanelButton(const QString& name, const QString& caption, const QString& glyph, int left,
                                       int width)
{
  auto* button = new QPushButton(QIcon(PngResource(QStringLiteral(":/player/glyphs/%1.png").arg(glyph))), caption, Panel);
  button->setObjectName(name);
  button->setGeometry(left, 5, width, 20);
  button->setIconSize(QSize(16, 16));
  // Reached with Tab, never by a click: the keys stay the player's after a button was clicked.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  LayoutParts();
}

void TMainForm::LayoutParts()
{
  const int w = width();
  const int h = height();
  sStatusBar->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
  Panel->setGeometry(0, h - kStatusBarHeight - kPanelHeight, w, kPanelHeight);
  FlashPlayer->setGeometry(0, 0, w, qMax(0, h - MovieBottomMargin()));
  pictureMessage_->placeOver(PictureArea());
}

int TMainForm::MovieBottomMargin() const
{
  return windowMode_ != nullptr && windowMode_->fullScreen() ? 0 : kStatusBarHeight + kPanelHeight;
}

QRect TMainForm::PictureArea() const
{
  const int movieHeight = qMax(0, height() - MovieBottomMargin());
  return QRect(0, 0, width(), FlashPlayer->isVisible() ? qMax(0, movieHeight - kMovieControlBarHeight) : movieHeight);
}

void TMainForm::FormCreate()
{
  BuildToolPaths();
  if (const auto notice = SetAsideUnreadableSettingsFile()) {
    ShowErrorReport(*notice);
  }
  LoadSettings();
  FlashPlayer->setAllowFullscreen(true);
  FlashPlayer->setBGColor(QStringLiteral("#000000"));
  SetOuterSizeConstraints(*this, kStartOuterSize.width(), kStartOuterSize.width(), kStartOuterSize.height(),
                          kStartOuterSize.height());
}

void TMainForm::BuildToolPaths()
{
  const ToolLocation ffmpeg = LocateFFmpeg();
  FFmpegPath = ffmpeg.path;
  ConverterPath = ToolPathInBin(QStringLiteral("kavomp3converter"));
  QStringList missing;
  if (!ffmpeg.notice.isEmpty()) {
    missing << ffmpeg.notice;
  }
  for (const auto& [name, path] : {std::pair{QStringLiteral("ffmpeg"), FFmpegPath},
                                   std::pair{QStringLiteral("kavomp3converter"), ConverterPath}}) {
    const QString text = MissingToolText(name, path);
    if (!text.isEmpty()) {
      missing << text;
    }
  }
  if (!missing.isEmpty()) {
    ShowProblem(missing.join(QStringLiteral("; ")));
  }
}

QString TMainForm::MissingToolText(const QString& name, const QString& path) const
{
  const QFileInfo tool(path);
  if (tool.isFile() && tool.isExecutable()) {
    return {};
  }
  return QStringLiteral("Bin/%1 is missing (looked for %2)").arg(name, path);
}

void TMainForm::ShowStatus(const QString& text)
{
  sStatusBar->setPanelText(1, QLatin1Char(' ') + text);
}

void TMainForm::ShowProblem(const QString& text)
{
  ShowStatus(text);
  // The whole text, where a narrow window cuts the panel short.
  sStatusBar->setToolTip(text);
  // Seen by whoever started the program from a terminal too.
  std::fprintf(stderr, "%s\n", qPrintable(text));
}

void TMainForm::ShowVideoProblem(const QString& text)
{
  ShowProblem(text);
  pictureMessage_->showText(text, PictureArea());
}

void TMainForm::LoadSettings()
{
  const QString documents = GetSpecialFolderPath(kFolderMyDocuments);
  WriteMissingSettings(SettingsKeyPath, {{LastOpenDirectoryValue, documents},
                                         {DefaultOutputDirectoryValue, documents},
                                         {Mp3QualityValue, QStringLiteral("192k")},
                                         {OpenMp3FolderValue, QStringLiteral("true")}});
  openFolder_ = ReadSetting(SettingsKeyPath, LastOpenDirectoryValue);
  OutputDirectorySetting = ReadSetting(SettingsKeyPath, DefaultOutputDirectoryValue);
  Mp3QualitySetting = ReadSetting(SettingsKeyPath, Mp3QualityValue);
  OpenMp3FolderSetting = ReadSetting(SettingsKeyPath, OpenMp3FolderValue);
  // A missing or unreadable volume means full volume, not muted.
  try {
    bool ok = false;
    const int level = ReadSetting(SettingsKeyPath, VolumeValue).toInt(&ok);
    Playback->setStartVolume(ok && level >= 0 && level <= 100 ? level : 100,
                             ReadSetting(SettingsKeyPath, MuteValue) == QStringLiteral("true"));
  } catch (const ApplicationError&) {
    Playback->setStartVolume(100, false);
  }
  knownVolumeText_ = QString::number(Playback->volumeLevel());
  knownMuteText_ = Playback->muted() ? QStringLiteral("true") : QStringLiteral("false");
}

void TMainForm::setDialogs(TSettingsForm* settings, TAboutForm* about)
{
  settingsForm_ = settings;
  aboutForm_ = about;
  settingsForm_->setAboutForm(about);
}

void TMainForm::SettingsClick()
{
  if (settingsForm_ != nullptr) {
    settingsForm_->update();
    settingsForm_->exec();
  }
}

void TMainForm::ConvertClick()
{
  const QString missing = MissingToolText(QStringLiteral("kavomp3converter"), ConverterPath);
  if (!missing.isEmpty()) {
    ShowProblem(missing);
    throw ApplicationError(QStringLiteral("Cannot convert: ") + missing);
  }
  LaunchProgram(BuildConverterCommandLine(CurrentFile()));
}

void TMainForm::ShowPlayer()
{
  ShowSplashOverPicture(false);
  FlashPlayer->setVisible(true);
}

void TMainForm::ShowSplashOverPicture(bool shown)
{
  const QPixmap art = PngResource(QStringLiteral(":/player/splash.png"));
  if (!shown) {
    Splash->setVisible(false);
    Splash->setGeometry(0, 0, 320, 240);
    Splash->setStyleSheet(QString());
    Splash->setPixmap(art);
    return;
  }
  // Above the movie's picture, leaving its control bar free while the movie shows.
  const QRect picture = PictureArea();
  Splash->setGeometry(picture);
  Splash->setAlignment(Qt::AlignCenter);
  Splash->setStyleSheet(QStringLiteral("background: black"));
  Splash->setPixmap(art.scaled(picture.size().boundedTo(art.size() * 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  Splash->setVisible(true);
  Splash->raise();
  if (pictureMessage_->isVisible()) {
    pictureMessage_->raise();
  }
}

void TMainForm::ParseVideoSize(const QString& report, const QString& extension)
{
  if (const auto size = FindVideoFrameSize(report, extension)) {
    const QSize shown = ShownFrameSize(report, *size);
    ResizeToVideo(shown.width(), shown.height());
  }
}

void TMainForm::ResizeToVideo(int width, int height)
{
  if (windowMode_->fullScreen()) {
    // The window keeps the screen; it fits the video on the way back.
    windowMode_->fitNormal([this, width, height] { ResizeToVideo(width, height); });
    return;
  }
  const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect frame = frameGeometry();
  const QMargins margins = DrawnFrameMargins(*this);
  // Below the picture: the movie's control bar, the button row and the status bar. The button row and the
  // movie's control bar need the start window's width; the movie centres a narrower picture in its area.
  const QSize picture = PictureSizeInRoom(QSize(width, height), margins, 110 - kDesignFrame.height(), available,
                                          kStartClientSize.width());
  FlashPlayer->resize(picture);
  const QSize clientSize = ClientSizeForOuter(picture + QSize(16, 110));
  resize(clientSize);
  // The same size again brings no resize event: the parts are laid out anyway.
  LayoutParts();
  const QRect placed = PlaceKeepingCentre(frame, clientSize.grownBy(margins), available);
  if (placed.topLeft() != frame.topLeft()) {
    move(placed.topLeft());
  }
}

std::unique_ptr<QFileDialog> TMainForm::OpenDialog()
{
  // Made when it is shown: a dialog kept hidden would go on following its folder and wake the player
  // whenever a file there changes, as in a downloads folder while a download runs.
  return MakeOpenDialog(this, openFolder_);
}

void TMainForm::OpenClick()
{
  const std::unique_ptr<QFileDialog> dialog = OpenDialog();
  const int answer = dialog->exec();
  openFolder_ = dialog->directory().absolutePath();
  if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
    return;
  }
  // A file picked over the full-screen picture plays on the full screen.
  OpenFiles({dialog->selectedFiles().constFirst()});
}

void TMainForm::OpenFiles(const QStringList& paths)
{
  Viewing->openFiles(paths);
}

bool TMainForm::OpenFile(const QString& path)
{
  const QFileInfo file(path);
  if (!file.isFile()) {
    const QString reason = file.exists() ? QStringLiteral("it is not a file") : QStringLiteral("the file does not exist");
    // Over the picture only when no video plays there: a video that plays goes on being seen.
    if (CurrentFile().isEmpty() || !playable_) {
      ShowVideoProblem(QStringLiteral("Cannot play %1: %2").arg(path, reason));
    } else {
      ShowProblem(QStringLiteral("Cannot play %1: %2").arg(path, reason));
    }
    return false;
  }
  Viewing->leaveCurrent();
  afterStart_->leave();
  setCurrentFile(file.absoluteFilePath());
  const QString chosen = CurrentFile();
  openFolder_ = file.absolutePath();
  playable_ = true;
  audioOnly_ = false;
  statedLength_.reset();
  probed_ = false;
  pictureMessage_->clear();
  Viewing->opened(file);
  afterStart_->write([this, chosen] { Viewing->addToRecentLists(chosen); });
  PlayFile(chosen);
  Replay->setEnabled(true);
  Convert->setEnabled(true);
  Playback->setHasSound(true);
  afterStart_->lookUp([this, chosen] { ProbeAndFit(chosen); });
  // A play list's next video opens ahead, paused: the next key, or the end of this one, shows it at once.
  afterStart_->lookUp([this] {
    if (const auto next = Viewing->upNext(); next && QFileInfo(*next).isFile()) {
      FlashPlayer->mediaEngines().preload(QFileInfo(*next).absoluteFilePath());
    }
  });
  return true;
}

void TMainForm::ProbeAndFit(const QString& path)
{
  const QString missing = MissingToolText(QStringLiteral("ffmpeg"), FFmpegPath);
  if (!missing.isEmpty()) {
    ShowProblem(QStringLiteral("Cannot fit the window to the video: ") + missing);
    probed_ = true;
    Viewing->headerRead();
    return;
  }
  // The probe yields the processor to the playback that has just begun.
  RunHooks probeHooks;
  probeHooks.background = true;
  RunAndCapture(BuildProbeCommand(FFmpegPath, path), probeHooks);
  // Another open during the probe may have changed the file: only the file still open counts.
  if (path != CurrentFile()) {
    return;
  }
  const ProbeFacts facts = ReadProbeFacts(CapturedOutput, path);
  statedLength_ = facts.statedLength;
  probed_ = true;
  // From the event loop, once the window is fitted: an end reached meanwhile is judged with the length.
  QTimer::singleShot(0, Viewing, [this] { RunHandler([this] { Viewing->headerRead(); }); });
  Convert->setEnabled(facts.hasAudio);
  Playback->setHasSound(facts.hasAudio);
  if (!facts.failure.isEmpty()) {
    playable_ = false;
    Playback->setPlayable(false);
    const QString problem = QStringLiteral("Cannot play %1: %2").arg(QFileInfo(path).fileName(), facts.failure);
    // A play list goes on past it, on the full screen while the window fills it.
    if (Viewing->cannotPlay(problem)) {
      ShowProblem(problem);
      return;
    }
    ShowNotPlayable();
    ShowVideoProblem(problem);
    return;
  }
  if (sStatusBar->panelText(1).startsWith(QStringLiteral(" Cannot play"))) {
    ShowStatus(QStringLiteral("Welcome to Kavo FLV Player 1.0"));
  }
  // A sound file without a cover picture has nothing to show: the start picture stands in for one.
  audioOnly_ = !facts.hasVideo && !facts.cover;
  if (!facts.hasVideo && facts.cover) {
    // A sound file shows its cover picture where a video shows its picture.
    ResizeToVideo(facts.cover->width(), facts.cover->height());
    ShowSplashOverPicture(false);
    return;
  }
  ParseVideoSize(CapturedOutput, FileExtension(path));
  ShowSplashOverPicture(audioOnly_);
}

void TMainForm::ShowNotPlayable()
{
  // Nothing to see on the whole screen: the window comes back with its buttons.
  if (windowMode_->fullScreen()) {
    MovieRemote(*FlashPlayer).setFullScreen(false);
    windowMode_->set(false);
  }
  FlashPlayer->setVisible(false);
  ShowSplashOverPicture(true);
}

void TMainForm::ReplayClick()
{
  PlayFile(CurrentFile());
  if (!playable_) {
    ShowNotPlayable();
  } else if (audioOnly_) {
    ShowSplashOverPicture(true);
  }
}

void TMainForm::StoreVolume(int level, bool muted)
{
  if (SettingsKeyExists(SettingsKeyPath)) {
    const QString volume = QString::number(level);
    const QString mute = muted ? QStringLiteral("true") : QStringLiteral("false");
    // Another player may have stored the value this one did not change.
    SaveEditedSettings(SettingsKeyPath, {{VolumeValue, knownVolumeText_, volume}, {MuteValue, knownMuteText_, mute}});
    knownVolumeText_ = volume;
    knownMuteText_ = mute;
  }
}

void TMainForm::PlayFile(const QString& path)
{
  ShowPlayer();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetOuterSizeConstraints(*this, 0, 0, 0, 0);
  const bool fullScreen = windowMode_->fullScreen();
  {
    QFile movie(kPlayerMovieResource);
    movie.open(QIODevice::ReadOnly);
    FlashPlayer->setFlashVars(BuildStartParameters(path, Playback->volumeLevel(), Playback->muted()));
    FlashPlayer->LoadMovieFromStream(&movie);
  }
  SetCaption(*this, CaptionFor(path));
  // The movie starts playing by itself, in the normal display state.
  Playback->movieStarted();
  // A window on the whole screen stays there: the new movie is told so.
  if (fullScreen) {
    MovieRemote(*FlashPlayer).setFullScreen(true);
  }
  Playback->setVideoFile(path);
  Playback->setPlayable(playable_);
  QApplication::restoreOverrideCursor();
  afterStart_->write([path] {
    if (SettingsKeyExists(SettingsKeyPath)) {
      WriteSetting(SettingsKeyPath, LastOpenDirectoryValue, FolderWithSeparator(path));
    }
  });
}

void TMainForm::FlashPlayerFlashCall(const QString& request)
{
  // The player answers none of the movie's calls; it follows the state they report.
  const MovieCallReading reading =
      ReadMovieCall(request, [this](const QString& call) { return FlashPlayer->CallFunction(call); });
  if (reading.playing) {
    Playback->moviePlays(*reading.playing);
  }
  if (reading.fullScreen) {
    Playback->movieFullScreen(*reading.fullScreen);
  }
  Playback->movieVolume(reading.volume, reading.muted);
  const bool playFailed = reading.statusCode == QStringLiteral("NetStream.Play.StreamNotFound") ||
                          reading.statusCode == QStringLiteral("NetStream.Play.Failed");
  if (playFailed && playable_ && !CurrentFile().isEmpty()) {
    ShowVideoProblem(
        QStringLiteral("Cannot play %1: the file cannot be read as a video").arg(QFileInfo(CurrentFile()).fileName()));
  }
  if (reading.statusCode == QStringLiteral("NetStream.Play.Start")) {
    Playback->streamStarted();
  }
  if (playFailed || reading.statusCode == QStringLiteral("NetStream.Buffer.Full")) {
    afterStart_->started();
  }
  Viewing->followStatus(reading.statusCode);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
  RunHandler([this] {
    Viewing->leaveCurrent();
    afterStart_->leave();
  });
  QWidget::closeEvent(event);
}

void TMainForm::ShowNotice(const QString& text)
{
  pictureMessage_->flash(text, PictureArea());
  pictureMessage_->raise();
}

void TMainForm::RunWindowCommand(int command)
{
  switch (static_cast<PlayerCommand>(command)) {
  case PlayerCommand::ConvertToMp3:
    if (Convert->isEnabled()) {
      ConvertClick();
    }
    break;
  case PlayerCommand::ShowSettings:
    SettingsClick();
    break;
  case PlayerCommand::ShowAbout:
    if (aboutForm_ != nullptr) {
      aboutForm_->exec();
    }
    break;
  default:
    break;
  }
}

void TMainForm::ShowPlayerMenu(const QPoint& globalPosition)
{
  std::unique_ptr<QMenu> menu = BuildPlayerMenu(
      *Playback, Viewing->recentFiles(),
      [this](const QString& file) {
        QTimer::singleShot(0, this, [this, file] { RunHandler([&] { OpenFiles({file}); }); });
      },
      this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu.release()->popup(globalPosition);
}

void TMainForm::FlashPlayerLoadExternalResourceAsync(const QString& path, QIODevice** stream)
{
  if (QIODevice* clip = OpenEmbeddedResource(path)) {
    *stream = clip;
  }
}
