#include "player/MainForm.h"

#include "player/AboutForm.h"
#include "player/ConversionHandoff.h"
#include "player/MovieHostBridge.h"
#include "player/PlayerKeys.h"
#include "player/StartParameters.h"
#include "player/ProgramState.h"
#include "player/SettingsForm.h"
#include "player/SettingsStore.h"
#include "player/VideoProbe.h"
#include "player/WindowFrame.h"
#include "runtime/FlashPlayerControl.h"
#include "shared/ErrorReport.h"
#include "shared/Look.h"
#include "shared/PanelStatusBar.h"
#include "shared/WindowCaption.h"
#include "shared/SpecialFolders.h"
#include "shared/ToolRunner.h"
#include "movie/MovieClasses.h"
#include "movie/MovieResource.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWheelEvent>
#include <QFile>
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
constexpr int kMovieControlBarHeight = 25;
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
  setAcceptDrops(true);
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
  FlashPlayer->installEventFilter(this);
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


  // Keys work whichever widget of the window has the focus.
  qApp->installEventFilter(this);

  stillMouse_ = new QTimer(this);
  stillMouse_->setSingleShot(true);
  stillMouse_->setInterval(2000);
  connect(stillMouse_, &QTimer::timeout, this, [this] { RunHandler([this] { FullScreenMouseStill(); }); });
}

QPushButton* TMainForm::AddPanelButton(const QString& name, const QString& caption, const QString& glyph, int left,
                                       int width)
{
  auto* button = new QPushButton(QIcon(PngResource(QStringLiteral(":/player/glyphs/%1.png").arg(glyph))), caption, Panel);
  button->setObjectName(name);
  button->setGeometry(left, 5, width, 20);
  button->setIconSize(QSize(16, 16));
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
  FlashPlayer->setGeometry(0, 0, w, qMax(0, h - kStatusBarHeight - kPanelHeight));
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
  FFmpegPath = ToolPathInBin(QStringLiteral("ffmpeg"));
  ConverterPath = ToolPathInBin(QStringLiteral("kavomp3converter"));
  QStringList missing;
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
    volumeLevel_ = ok && level >= 0 && level <= 100 ? level : 100;
    muted_ = ReadSetting(SettingsKeyPath, MuteValue) == QStringLiteral("true");
  } catch (const ApplicationError&) {
    volumeLevel_ = 100;
    muted_ = false;
  }
  knownVolumeText_ = QString::number(volumeLevel_);
  knownMuteText_ = muted_ ? QStringLiteral("true") : QStringLiteral("false");
}

void TMainForm::setDialogs(TSettingsForm* settings, TAboutForm* about)
{
  settingsForm_ = settings;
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
  const int movieHeight = qMax(0, height() - kStatusBarHeight - kPanelHeight);
  const QRect picture(0, 0, width(), FlashPlayer->isVisible() ? qMax(0, movieHeight - kMovieControlBarHeight) : movieHeight);
  Splash->setGeometry(picture);
  Splash->setAlignment(Qt::AlignCenter);
  Splash->setStyleSheet(QStringLiteral("background: black"));
  Splash->setPixmap(art.scaled(picture.size().boundedTo(art.size() * 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  Splash->setVisible(true);
  Splash->raise();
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
  const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  // The frame the desktop draws, once the window has one; the design frame before.
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  const bool framed = isVisible() && frame.size() != client.size();
  const QMargins margins = framed ? QMargins(client.left() - frame.left(), client.top() - frame.top(),
                                             frame.right() - client.right(), frame.bottom() - client.bottom())
                                  : QMargins(kDesignFrame.width() / 2, kDesignFrame.height() - kDesignFrame.width() / 2,
                                             kDesignFrame.width() / 2, kDesignFrame.width() / 2);
  // The movie's control bar, the button row and the status bar.
  const int controlsHeight = 110 - kDesignFrame.height();
  if (!available.isEmpty() && width > 0 && height > 0) {
    const int roomWidth = available.width() - margins.left() - margins.right();
    const int roomHeight = available.height() - margins.top() - margins.bottom() - controlsHeight;
    const double scale = std::min({1.0, static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height});
    if (scale < 1.0) {
      width = qMax(1, static_cast<int>(width * scale));
      height = qMax(1, static_cast<int>(height * scale));
    }
  }
  FlashPlayer->resize(width, height);
  const QSize clientSize = ClientSizeForOuter(QSize(width + 16, height + 110));
  resize(clientSize);
  // The same size again brings no resize event: the parts are laid out anyway.
  LayoutParts();
  if (available.isEmpty()) {
    return;
  }
  const QRect outer(frame.topLeft(), clientSize.grownBy(margins));
  if (!available.contains(outer)) {
    move(available.left() + (available.width() - outer.width()) / 2,
         available.top() + (available.height() - outer.height()) / 2);
  }
}

std::unique_ptr<QFileDialog> TMainForm::OpenDialog()
{
  // Made when it is shown: a dialog kept hidden would go on following its folder and wake the player
  // whenever a file there changes, as in a downloads folder while a download runs.
  auto dialog = std::make_unique<QFileDialog>(this);
  dialog->setObjectName(QStringLiteral("OpenDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  const QStringList filters{QStringLiteral("Flash Video (*.flv)"), QStringLiteral("MP4 (*.mp4)"),
                            QStringLiteral("All Supported Files (*.flv *.mp4)"), QStringLiteral("All Files (*)")};
  dialog->setNameFilters(filters);
  dialog->selectNameFilter(filters.at(2));
  dialog->setDirectory(openFolder_);
  return dialog;
}

void TMainForm::OpenClick()
{
  const std::unique_ptr<QFileDialog> dialog = OpenDialog();
  const int answer = dialog->exec();
  openFolder_ = dialog->directory().absolutePath();
  if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
    return;
  }
  OpenFile(dialog->selectedFiles().constFirst());
}

void TMainForm::OpenFile(const QString& path)
{
  const QFileInfo file(path);
  if (!file.isFile()) {
    ShowProblem(QStringLiteral("Cannot play %1: %2").arg(path, file.exists() ? QStringLiteral("it is not a file")
                                                                             : QStringLiteral("the file does not exist")));
    return;
  }
  setCurrentFile(file.absoluteFilePath());
  const QString chosen = CurrentFile();
  openFolder_ = file.absolutePath();
  playable_ = true;
  audioOnly_ = false;
  PlayFile(chosen);
  Replay->setEnabled(true);
  Convert->setEnabled(true);
  ProbeAndFit(chosen);
}

void TMainForm::ProbeAndFit(const QString& path)
{
  const QString missing = MissingToolText(QStringLiteral("ffmpeg"), FFmpegPath);
  if (!missing.isEmpty()) {
    ShowProblem(QStringLiteral("Cannot fit the window to the video: ") + missing);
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
  Convert->setEnabled(facts.hasAudio);
  if (!facts.failure.isEmpty()) {
    playable_ = false;
    ShowProblem(QStringLiteral("Cannot play %1: %2").arg(QFileInfo(path).fileName(), facts.failure));
    ShowNotPlayable();
    return;
  }
  if (sStatusBar->panelText(1).startsWith(QStringLiteral(" Cannot play"))) {
    ShowStatus(QStringLiteral("Welcome to Kavo FLV Player 1.0"));
  }
  audioOnly_ = !facts.hasVideo;
  ParseVideoSize(CapturedOutput, FileExtension(path));
  ShowSplashOverPicture(audioOnly_);
}

void TMainForm::ShowNotPlayable()
{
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

bool TMainForm::OwnsInputOf(QObject* watched) const
{
  const auto* widget = qobject_cast<const QWidget*>(watched);
  if (widget == nullptr || QApplication::activeModalWidget() != nullptr) {
    return false;
  }
  // The movie's control is a window of its own while it fills the screen.
  return widget->window() == this || widget->window() == FlashPlayer;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
  switch (event->type()) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride: {
    if (!OwnsInputOf(watched)) {
      break;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const auto action = PlayerKeyActionFor(key);
    if (!action || (action->kind != PlayerKeyAction::OpenFile && CurrentFile().isEmpty())) {
      break;
    }
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();
      return true;
    }
    // The release is kept from the widget too: a button with the focus would take it for a click.
    if (event->type() == QEvent::KeyPress) {
      RunHandler([&] { HandlePlayerKey(key); });
    }
    return true;
  }
  case QEvent::Wheel:
    if (watched == FlashPlayer && !CurrentFile().isEmpty() && playable_) {
      const int steps = static_cast<const QWheelEvent*>(event)->angleDelta().y() / 120;
      if (steps != 0) {
        RunHandler([&] { ChangeVolumeBy(steps); });
      }
      return true;
    }
    break;
  case QEvent::MouseMove:
    if (watched == FlashPlayer && fullScreen_) {
      RunHandler([this] { FullScreenMouseMoved(); });
    }
    break;
  case QEvent::MouseButtonDblClick:
    if (watched == FlashPlayer && static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton) {
      RunHandler([this] { Movie().setFullScreen(!fullScreen_); });
      return true;
    }
    break;
  default:
    break;
  }
  return QWidget::eventFilter(watched, event);
}

bool TMainForm::HandlePlayerKey(const QKeyEvent& key)
{
  const auto action = PlayerKeyActionFor(key);
  if (!action) {
    return false;
  }
  switch (action->kind) {
  case PlayerKeyAction::OpenFile:
    // Opened from the event loop: the key's own handling ends first.
    QTimer::singleShot(0, this, [this] { RunHandler([this] { OpenClick(); }); });
    break;
  case PlayerKeyAction::TogglePause:
    playing_ ? Movie().pause() : Movie().resume();
    break;
  case PlayerKeyAction::SeekBy:
    SeekBy(action->amount);
    break;
  case PlayerKeyAction::GoToStart:
    Movie().seek(0);
    break;
  case PlayerKeyAction::VolumeBy:
    ChangeVolumeBy(static_cast<int>(action->amount));
    break;
  case PlayerKeyAction::ToggleMute:
    muted_ = !muted_;
    Movie().setMute(muted_);
    StoreVolume();
    break;
  case PlayerKeyAction::ToggleFullScreen:
    Movie().setFullScreen(!fullScreen_);
    break;
  case PlayerKeyAction::LeaveFullScreen:
    if (fullScreen_) {
      Movie().setFullScreen(false);
    }
    break;
  }
  return true;
}

void TMainForm::SeekBy(double seconds)
{
  const auto position = Movie().position();
  if (!position) {
    return;
  }
  double target = qMax(0.0, *position + seconds);
  if (const auto duration = Movie().duration()) {
    target = qMin(target, *duration);
  }
  Movie().seek(target);
}

void TMainForm::ChangeVolumeBy(int bars)
{
  const int level = VolumeLevelOfBars(qBound(0, VolumeBarsOfLevel(volumeLevel_) + bars, kVolumeBars));
  if (muted_) {
    muted_ = false;
    Movie().setMute(false);
  }
  volumeLevel_ = level;
  Movie().setVolume(level);
  StoreVolume();
}

void TMainForm::FullScreenChanged(bool fullScreen)
{
  fullScreen_ = fullScreen;
  // The movie hides its controls on the way in and shows them on the way out by itself.
  fullScreenControlsShown_ = false;
  if (fullScreen) {
    stillMouse_->start();
  } else {
    stillMouse_->stop();
    FlashPlayer->unsetCursor();
  }
}

void TMainForm::FullScreenMouseMoved()
{
  if (!fullScreenControlsShown_) {
    fullScreenControlsShown_ = true;
    Movie().showControls();
  }
  stillMouse_->start();
}

void TMainForm::FullScreenMouseStill()
{
  if (!fullScreen_) {
    return;
  }
  if (fullScreenControlsShown_) {
    fullScreenControlsShown_ = false;
    Movie().hideControls();
  }
  FlashPlayer->setCursor(Qt::BlankCursor);
}

void TMainForm::StoreVolume()
{
  if (SettingsKeyExists(SettingsKeyPath)) {
    const QString volume = QString::number(volumeLevel_);
    const QString mute = muted_ ? QStringLiteral("true") : QStringLiteral("false");
    // Another player may have stored the value this one did not change.
    SaveEditedSettings(SettingsKeyPath, {{VolumeValue, knownVolumeText_, volume}, {MuteValue, knownMuteText_, mute}});
    knownVolumeText_ = volume;
    knownMuteText_ = mute;
  }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.constFirst().isLocalFile()) {
    event->acceptProposedAction();
  }
}

void TMainForm::dropEvent(QDropEvent* event)
{
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.constFirst().isLocalFile()) {
    return;
  }
  event->acceptProposedAction();
  const QString path = urls.constFirst().toLocalFile();
  // Played from the event loop, so that the file manager's drag ends at once.
  QTimer::singleShot(0, this, [this, path] {
    activateWindow();
    RunHandler([this, path] { OpenFile(path); });
  });
}

void TMainForm::PlayFile(const QString& path)
{
  ShowPlayer();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetOuterSizeConstraints(*this, 0, 0, 0, 0);
  {
    QFile movie(kPlayerMovieResource);
    movie.open(QIODevice::ReadOnly);
    FlashPlayer->setFlashVars(BuildStartParameters(path, volumeLevel_, muted_));
    FlashPlayer->LoadMovieFromStream(&movie);
  }
  SetCaption(*this, CaptionFor(path));
  // The movie starts playing by itself.
  playing_ = true;
  QApplication::restoreOverrideCursor();
  if (SettingsKeyExists(SettingsKeyPath)) {
    WriteSetting(SettingsKeyPath, LastOpenDirectoryValue, FolderWithSeparator(path));
  }
}

void TMainForm::FlashPlayerFlashCall(const QString& request)
{
  // The player answers none of the movie's calls; it follows the state they report.
  const MovieCallReading reading =
      ReadMovieCall(request, [this](const QString& call) { return FlashPlayer->CallFunction(call); });
  if (reading.playing) {
    playing_ = *reading.playing;
  }
  if (reading.fullScreen) {
    FullScreenChanged(*reading.fullScreen);
  }
  if (reading.volume || reading.muted) {
    if (reading.volume) {
      volumeLevel_ = VolumeLevelOfBars(VolumeBarsOfLevel(*reading.volume));
    }
    if (reading.muted) {
      muted_ = *reading.muted;
    }
    StoreVolume();
  }
  const bool playFailed = reading.statusCode == QStringLiteral("NetStream.Play.StreamNotFound") ||
                          reading.statusCode == QStringLiteral("NetStream.Play.Failed");
  if (playFailed && playable_ && !CurrentFile().isEmpty()) {
    ShowProblem(QStringLiteral("Cannot play %1: the file cannot be read as a video").arg(QFileInfo(CurrentFile()).fileName()));
  }
}

void TMainForm::FlashPlayerLoadExternalResourceAsync(const QString& path, QIODevice** stream)
{
  if (QIODevice* clip = OpenEmbeddedResource(path)) {
    *stream = clip;
  }
}
