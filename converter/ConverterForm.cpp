/*
 * The converter's window. Its arguments give the input, the output folder, the quality code and
 * the folder flag. It first looks at the input, through the file's header or an ffprobe run, to
 * learn whether there is sound and whether that sound is MP3. On START it runs FFmpeg into a
 * partial file. ReportAndEnd then judges the run, may run FFmpeg again to see how far the picture
 * goes, moves the partial file into place and shows the result. runActive_, running_ and
 * cancelled_ are shared between the run and the CANCEL and close handlers, and EndProgram reports
 * the outcome only once.
 */
#include "converter/ConverterForm.h"

#include "converter/CopyCheck.h"
#include "converter/FFmpegProgress.h"
#include "converter/FFmpegReport.h"
#include "converter/FileManager.h"
#include "converter/HeaderFacts.h"
#include "converter/Mp3Tags.h"
#include "converter/OutputName.h"
#include "converter/OutputPlace.h"
#include "converter/PartialFiles.h"
#include "converter/ProgressText.h"
#include "shared/ErrorReport.h"
#include "shared/Look.h"
#include "shared/PanelStatusBar.h"
#include "shared/ProcessRun.h"
#include "shared/WindowCaption.h"
#include "shared/SpecialFolders.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <cstdio>

#include <sys/stat.h>

namespace converter {

namespace {

const QSize kClientSize(397, 158);
const QString kResultCaption = QStringLiteral("Kavo MP3 Converter");
const QString kCannotStart = QStringLiteral("Error: Cannot start selected application!");
// The quality list's entry that copies the input's MP3 track carries this instead of a quality code.
const QString kCopyEntry = QStringLiteral("copy");
// START waits this long at most for the look at the input's header, which takes well under a second.
constexpr int kProbeWaitMs = 5000;

// The texts pair with kBitRateCodes by position; BuildLayout adds them as an entry's text and
// data.
QStringList BitRateEntries()
{
  return {QStringLiteral("GOOD         128 Kbps"), QStringLiteral("EXCELLENT 192 Kbps"),
          QStringLiteral("BEST           256 Kbps")};
}

const QStringList kBitRateCodes{QStringLiteral("128k"), QStringLiteral("192k"), QStringLiteral("256k")};

QString LosslessEntryText(int bitsPerSecond)
{
  return QStringLiteral("ORIGINAL  %1 Kbps (no re-encoding)").arg(KbpsOf(bitsPerSecond));
}

// stat follows symbolic links, so a link to a regular file passes; pipes, devices, folders and
// missing paths do not.
bool IsPlainFile(const QString& path)
{
  struct stat facts {};
  return ::stat(QFile::encodeName(path).constData(), &facts) == 0 && S_ISREG(facts.st_mode);
}

// On POSIX, rename replaces an existing target in one step but fails across file systems; a false
// result makes ReportAndEnd treat the run as failed.
bool ReplaceFile(const QString& from, const QString& to)
{
  return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

}  // namespace

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent) : QWidget(parent), arguments_(arguments)
{
  setObjectName(QStringLiteral("ConverterClient"));
  // The flags give a title, a system menu, minimize and close, but no maximize button, which suits
  // the fixed size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientSize);
  setFont(UiFont(QStringLiteral("Tahoma"), 11));
  BuildLayout();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->availableGeometry();
    // Centres the window on the primary screen's available area; with no screen the default
    // position stays.
    move(desktop.center() - QPoint(kClientSize.width() / 2, kClientSize.height() / 2));
  }
  // FormCreate runs after BuildLayout because it fills the widgets built there.
  RunHandler([this] { FormCreate(); });
}

void TMainForm::BuildLayout()
{
  const QFont tahoma11 = UiFont(QStringLiteral("Tahoma"), 11);
  const QFont tahoma13 = UiFont(QStringLiteral("Tahoma"), 13);

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setGeometry(8, 16, 378, 31);
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);

  Problem = new QLabel(this);
  Problem->setObjectName(QStringLiteral("Problem"));
  Problem->setGeometry(8, 16, 378, 31);
  Problem->setWordWrap(true);
  Problem->setFont(tahoma13);
  Problem->hide();

  sGroupBox1 = new QGroupBox(QStringLiteral("MP3 Quality"), this);
  sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
  sGroupBox1->setGeometry(8, 65, 161, 63);
  BitRate = new QComboBox(sGroupBox1);
  BitRate->setObjectName(QStringLiteral("BitRate"));
  BitRate->setGeometry(13, 22, 132, 21);
  BitRate->setFont(tahoma11);
  for (int entry = 0; entry < kBitRateCodes.size(); ++entry) {
    // Each entry's data is its code, which BitRateChange reads back.
    BitRate->addItem(BitRateEntries().at(entry), kBitRateCodes.at(entry));
  }
  // No entry is shown until FormCreate selects the argument's code; for an unknown code the box
  // stays empty while BitRateCode keeps the argument's text.
  BitRate->setCurrentIndex(-1);

  sLabel1 = new QLabel(QStringLiteral("Skip first "), this);
  sLabel1->setObjectName(QStringLiteral("sLabel1"));
  sLabel1->setFont(tahoma13);
  sLabel1->move(191, 65);
  sLabel1->adjustSize();

  SecondsSkipped = new QComboBox(this);
  SecondsSkipped->setObjectName(QStringLiteral("SecondsSkipped"));
  SecondsSkipped->setGeometry(251, 61, 41, 24);
  SecondsSkipped->setFont(tahoma13);
  for (int seconds = 0; seconds <= 90; ++seconds) {
    // The entry at index n reads n, so SecondsSkippedChange can take the index as the seconds.
    SecondsSkipped->addItem(QString::number(seconds));
  }
  SecondsSkipped->setCurrentIndex(0);

  sLabel2 = new QLabel(QStringLiteral("seconds"), this);
  sLabel2->setObjectName(QStringLiteral("sLabel2"));
  sLabel2->setFont(tahoma13);
  sLabel2->move(300, 65);
  sLabel2->adjustSize();

  Start = new QPushButton(QStringLiteral("START"), this);
  Start->setObjectName(QStringLiteral("Start"));
  Start->setGeometry(191, 95, 91, 33);
  // Return presses START while it has the focus, as Space does.
  Start->setAutoDefault(true);
  Cancel = new QPushButton(QStringLiteral("CANCEL"), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  Cancel->setGeometry(295, 95, 91, 33);
  Cancel->setEnabled(false);
  setTabOrder(Start, BitRate);
  setTabOrder(BitRate, SecondsSkipped);
  setTabOrder(SecondsSkipped, Cancel);
  Start->setFocus();

  sStatusBar = new PanelStatusBar(this);
  sStatusBar->setObjectName(QStringLiteral("sStatusBar"));
  sStatusBar->setGeometry(0, 139, 397, 19);
  sStatusBar->setFont(UiFont(QStringLiteral("Segoe UI"), 12));
  QPalette grey = sStatusBar->palette();
  grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  sStatusBar->setPalette(grey);
  sStatusBar->addPanel(QStringLiteral("kavolabs.example"), 120);
  sStatusBar->addPanel(QStringLiteral("Kavo MP3 Converter"), 50);

  connect(BitRate, &QComboBox::activated, this, [this](int index) {
    // This is set only when the user picks an entry, so TakeInputFacts never replaces their choice
    // with the copy entry.
    qualityPicked_ = true;
    RunHandler([=, this] { BitRateChange(index); });
  });
  connect(SecondsSkipped, &QComboBox::activated, this,
          [this](int index) { RunHandler([=, this] { SecondsSkippedChange(index); }); });
  connect(Start, &QPushButton::clicked, this, [this] { RunHandler([this] { StartClick(); }); });
  connect(Cancel, &QPushButton::clicked, this, [this] { RunHandler([this] { CancelClick(); }); });
}

void TMainForm::FormCreate()
{
  const ToolLocation ffmpeg = LocateFFmpeg();
  FFmpegPath = ffmpeg.path;
  if (!ffmpeg.notice.isEmpty()) {
    sStatusBar->setPanelText(1, QLatin1Char(' ') + ffmpeg.notice);
    sStatusBar->setToolTip(ffmpeg.notice);
    std::fprintf(stderr, "%s\n", qPrintable(ffmpeg.notice));
  }
  // Argument 1 is the input, 2 the output folder, 3 the quality code and 4 the flag that opens the
  // folder afterwards.
  OutputFile = OutputFileFor(Argument(1), Argument(2));
  BitRateCode = Argument(3);
  const qsizetype entry = kBitRateCodes.indexOf(BitRateCode);
  if (entry >= 0) {
    BitRate->setCurrentIndex(static_cast<int>(entry));
  }
  OpenFolderFlag = Argument(4);
  SetCaption(*this, FileNamePart(Argument(1)));
  StartProbe();
}

void TMainForm::StartProbe()
{
  if (!IsPlainFile(Argument(1))) {
    // Setting probed_ here means WaitForProbe returns at once, TakeInputFacts ignores any answer,
    // and input_ keeps its defaults.
    probed_ = true;
    // Reading a named pipe or a device could wait for ever; a missing file is FFmpeg's to name.
    if (QFileInfo::exists(Argument(1)) && !QFileInfo(Argument(1)).isDir()) {
      ShowProblem(QStringLiteral("%1 is not a regular file and cannot be converted").arg(FileNamePart(Argument(1))));
    }
    return;
  }
  // The file's own header answers at once for most videos; ffprobe, which takes longer than the window
  // takes to open, for the others.
  if (const auto facts = ReadHeaderFacts(Argument(1))) {
    TakeInputFacts(*facts);
    return;
  }
  // The ffprobe answer arrives later through finished, on the event loop.
  probe_ = new ProcessRun(this);
  connect(probe_, &ProcessRun::finished, this,
          [this] { RunHandler([this] { TakeInputFacts(ReadProbeAnswer(probe_->standardOutput())); }); });
  probe_->start(ProbeCommandLine(ToolPathInBin(QStringLiteral("ffprobe")), Argument(1)));
}

void TMainForm::TakeInputFacts(const InputFacts& facts)
{
  // Only the first answer counts. One arriving after WaitForProbe gave up is dropped, so input_
  // does not change under a running conversion.
  if (probed_) {
    return;
  }
  probed_ = true;
  input_ = facts;
  // After START, the run's own verdict reports missing sound instead of this label, which would
  // disable the widgets.
  if (input_.read && input_.soundCodec.isEmpty() && !startPressed_) {
    ShowProblem(QStringLiteral("%1 has no sound track").arg(FileNamePart(Argument(1))));
  }
  // A disabled box means a problem was shown or START was pressed, so no copy entry is added then.
  if (SoundIsMp3(input_) && BitRate->isEnabled()) {
    // Inserted in front, the entry the list shows stays the one it showed.
    BitRate->insertItem(0, LosslessEntryText(input_.soundBitRate), kCopyEntry);
    // The list opens wide enough for the entry's whole text; the closed box shows it in its tip.
    QAbstractItemView* list = BitRate->view();
    list->setTextElideMode(Qt::ElideNone);
    if (QWidget* popup = list->parentWidget()) {
      // Room for the text and the margins the list's entries are drawn with.
      constexpr int kEntryMargins = 48;
      popup->setMinimumWidth(list->fontMetrics().horizontalAdvance(BitRate->itemText(0)) + kEntryMargins);
    }
    BitRate->setItemData(0, BitRate->itemText(0), Qt::ToolTipRole);
    // Example: with "128k" handed in and MP3 sound at 128000 bps, both rates give the same Kbps,
    // so the copy entry is chosen; with sound at 192000 bps the handed code stays.
    const int handed = BitRateOfCode(Argument(3));
    // Encoding again at the same rate or above could only lose quality.
    if (!qualityPicked_ && handed > 0 && KbpsOf(handed) >= KbpsOf(input_.soundBitRate)) {
      BitRate->setCurrentIndex(0);
      BitRateChange(0);
    }
  }
  // Wakes WaitForProbe's loop.
  emit inputProbed();
}

void TMainForm::ShowProblem(const QString& problem)
{
  ProgressBar->hide();
  Problem->setText(problem);
  Problem->show();
  Start->setEnabled(false);
  BitRate->setEnabled(false);
  SecondsSkipped->setEnabled(false);
}

void TMainForm::WaitForProbe()
{
  // With nothing to wait for (the answer came, or no ffprobe run was started), START goes ahead at
  // once.
  if (probed_ || probe_ == nullptr) {
    return;
  }
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(this, &TMainForm::inputProbed, &loop, &QEventLoop::quit);
  limit.start(kProbeWaitMs);
  // exec returns on the answer or at the time limit; the loop checks again so that only these two
  // end the wait.
  while (!probed_ && limit.isActive()) {
    loop.exec();
  }
  if (!probed_) {
    // No answer in time: the video is converted as it would be without the look at its header.
    probed_ = true;
    probe_->stop();
  }
}

void TMainForm::BitRateChange(int index)
{
  // Rejects the index of an empty selection, -1, and any index outside the list.
  if (index < 0 || index >= BitRate->count()) {
    return;
  }
  const QString code = BitRate->itemData(index).toString();
  // Choosing copy leaves BitRateCode as it was; BuildFFmpegCommand ignores the code while
  // copySound is set.
  CopySound = code == kCopyEntry;
  if (!CopySound) {
    BitRateCode = code;
  }
}

ConversionRequest TMainForm::Request() const
{
  // The aggregate fills ffmpegPath, inputFile, bitRateCode and secondsToSkip in their declared
  // order.
  ConversionRequest request{FFmpegPath, Argument(1), BitRateCode, SecondsToSkip};
  request.copySound = CopySound;
  request.soundBitRate = input_.soundBitRate;
  request.tags = Mp3TagsFor(input_, Argument(1));
  request.followPicture = input_.hasMovingPicture;
  return request;
}

void TMainForm::SecondsSkippedChange(int index)
{
  SecondsToSkip = index;
}

void TMainForm::StartClick()
{
  // WaitForProbe runs a nested event loop, so other handlers can run before it returns.
  // startPressed_ is set before the wait so a second START is ignored, and ended_ is checked after
  // it.
  if (startPressed_) {
    return;
  }
  startPressed_ = true;
  WaitForProbe();
  if (ended_) {
    return;
  }
  request_ = Request();
  // This command names the user's output; the command actually run writes to partialFile_.
  FFmpegCommand = BuildFFmpegCommand(request_, OutputFile);
  setWindowTitle(QStringLiteral("Processing ") + FileNamePart(Argument(1)));
  Cancel->setEnabled(true);
  Start->setEnabled(false);
  SecondsSkipped->setEnabled(false);
  BitRate->setEnabled(false);

  // A refusal ends the program before any FFmpeg run, so nothing is written.
  if (const auto refusal = RefusalBeforeRun()) {
    setWindowTitle(QStringLiteral("Done!"));
    ShowResult(true, QStringLiteral("%1 was not created: %2").arg(FileNamePart(OutputFile), *refusal));
    EndProgram(RunOutcome::Refused);
    return;
  }
  const QString target = WriteTargetFor(OutputFile);
  RemoveStalePartialFiles(QFileInfo(target).path());
  partialFile_ = PartialOutputPathFor(target);
  // FFmpeg writes to a partial file that is renamed only after a good verdict, so a failed or
  // cancelled run never leaves a cut file under the user's name, and an existing output is
  // replaced only on success.
  RunConversion(BuildFFmpegCommand(request_, partialFile_));
}

std::optional<QString> TMainForm::RefusalBeforeRun() const
{
  if (const auto problem = PrepareOutputFolder(Argument(2))) {
    return problem;
  }
  if (IsSameFile(Argument(1), OutputFile)) {
    return QStringLiteral("the output %1 is the input %2 itself, which converting would destroy")
        .arg(OutputFile, Argument(1));
  }
  return std::nullopt;
}

void TMainForm::RunConversion(const QString& commandLine)
{
  FFmpegProgress progress(SecondsToSkip);
  RunHooks hooks;
  hooks.started = [this](QProcess& process) {
    // running_ lets CancelClick kill the process. A CANCEL that came before the process existed
    // kills it as soon as it starts.
    running_ = &process;
    if (cancelled_) {
      process.kill();
      return;
    }
    // A 0..0 range shows a busy bar until FFmpeg reports a first position.
    ProgressBar->setRange(0, 0);
    emit runStarted(process.processId());
  };
  QElapsedTimer clock;
  clock.start();
  hooks.output = [this, &progress, &clock](const QString& piece) {
    progress.take(piece);
    if (const auto fraction = progress.fraction()) {
      ProgressBar->setRange(0, 100);
      // A fraction of 0.42 shows 42 on the 0..100 bar.
      ProgressBar->setValue(static_cast<int>(*fraction * 100));
      ProgressBar->setFormat(ProgressText(*fraction, clock.elapsed() / 1000.0));
      ProgressBar->setTextVisible(true);
    }
  };
  // While runActive_ is set, CANCEL and closing kill the run instead of ending the program, and
  // ReportAndEnd then ends it.
  runActive_ = true;
  const RunResult result = RunAndCapture(commandLine, hooks);
  runActive_ = false;
  running_ = nullptr;
  ReportAndEnd(result);
}

std::optional<double> TMainForm::ReachOfPicture()
{
  RunHooks hooks;
  hooks.started = [this](QProcess& process) {
    running_ = &process;
    if (cancelled_) {
      process.kill();
    }
  };
  runActive_ = true;
  const RunResult reachRun = RunAndCapture(BuildReachCommand(request_), hooks);
  runActive_ = false;
  running_ = nullptr;
  // Any failure of the picture run gives no reach, so JudgeRun keeps the Incomplete verdict that
  // rests on the sound alone.
  if (!reachRun.started || reachRun.crashed || reachRun.exitCode != 0) {
    return std::nullopt;
  }
  // CapturedOutput now holds this run's output, so ReportAndEnd reads the conversion's report
  // before calling this method.
  return ReadFFmpegReport(CapturedOutput).lastPosition;
}

void TMainForm::ReportAndEnd(const RunResult& result)
{
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);

  if (cancelled_) {
    // A cancelled run ends silently, and its partial file is removed.
    QFile::remove(partialFile_);
    EndProgram(RunOutcome::Cancelled);
    return;
  }
  setWindowTitle(QStringLiteral("Done!"));
  const QString name = FileNamePart(OutputFile);
  const FFmpegReport report = ReadFFmpegReport(CapturedOutput);
  // The first judgement uses only the conversion's report; the report is kept, so the second
  // judgement differs only by the picture's reach.
  RunVerdict verdict = JudgeRun(request_, result, report, partialFile_, OutputFile);
  if (NeedsPictureReach(request_, verdict)) {
    // The sound ended early: reading the picture to its end tells a complete file from a cut one.
    const std::optional<double> reach = ReachOfPicture();
    if (cancelled_) {
      QFile::remove(partialFile_);
      EndProgram(RunOutcome::Cancelled);
      return;
    }
    verdict = JudgeRun(request_, result, report, partialFile_, OutputFile, reach);
  }
  // CheckCopiedSound has the last word on the verdict, given the partial file.
  verdict = CheckCopiedSound(request_, verdict, partialFile_);
  if (verdict.outcome == RunOutcome::CannotStart) {
    QFile::remove(partialFile_);
    ShowResult(true, kCannotStart);
    EndProgram(RunOutcome::CannotStart);
    return;
  }
  const bool failed = verdict.outcome == RunOutcome::FFmpegFailed;
  // The rename is tried only when the verdict is not FFmpegFailed; if either fails, the partial
  // file is removed and the program ends as FFmpegFailed.
  if (failed || !ReplaceFile(partialFile_, WriteTargetFor(OutputFile))) {
    QFile::remove(partialFile_);
    const QString reason = failed ? verdict.detail : QStringLiteral("the finished file could not be moved into place");
    ShowResult(true, QStringLiteral("%1 was not created: %2").arg(name, reason));
    EndProgram(RunOutcome::FFmpegFailed);
    return;
  }
  const bool incomplete = verdict.outcome == RunOutcome::Incomplete;
  // With the flag "true" the file manager opens without asking; otherwise the message offers a
  // button for it.
  const bool showAfterwards = OpenFolderFlag == QStringLiteral("true");
  const bool showAsked =
      ShowCreated(incomplete ? QStringLiteral("%1 Created, but %2").arg(name, verdict.detail) : name + QStringLiteral(" Created"),
                  incomplete ? QMessageBox::Warning : QMessageBox::Information, !showAfterwards);
  const RunOutcome outcome = verdict.outcome;
  if (showAfterwards || showAsked) {
    hide();
    // The window hides while the file manager is opened, and the program ends only when
    // ShowInFileManager calls back, with the verdict's outcome.
    ShowInFileManager(OutputFile, [this, outcome] { EndProgram(outcome); });
    return;
  }
  EndProgram(outcome);
}

bool TMainForm::ShowCreated(const QString& text, QMessageBox::Icon icon, bool offerToShow)
{
  QMessageBox box(icon, kResultCaption, text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("ResultMessage"));
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.setInformativeText(QStringLiteral("Folder: %1").arg(QDir::cleanPath(QFileInfo(OutputFile).absolutePath())));
  QPushButton* show = nullptr;
  if (offerToShow) {
    show = box.addButton(QStringLiteral("Show in File Manager"), QMessageBox::ActionRole);
    show->setObjectName(QStringLiteral("ShowInFileManager"));
  }
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  // True only when the offered button was the one clicked.
  return show != nullptr && box.clickedButton() == show;
}

void TMainForm::ShowResult(bool failed, const QString& text, QMessageBox::Icon failureIcon)
{
  QMessageBox box(failed ? failureIcon : QMessageBox::Information, kResultCaption, text, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("ResultMessage"));
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  box.exec();
}

void TMainForm::CancelClick()
{
  // During a run, CANCEL only sets the flag and kills the process; ReportAndEnd then sees
  // cancelled_ and ends the program. Outside a run, the program ends at once.
  if (runActive_) {
    cancelled_ = true;
    if (running_ != nullptr) {
      running_->kill();
    }
    return;
  }
  EndProgram(RunOutcome::Cancelled);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
  // Before START, closing ends the program as ClosedWithoutRun. After a finished run nothing more
  // is reported here, because ReportAndEnd does that.
  if (runActive_) {
    CancelClick();
  } else if (!ended_ && !startPressed_) {
    EndProgram(RunOutcome::ClosedWithoutRun);
  }
  event->accept();
}

void TMainForm::EndProgram(RunOutcome outcome)
{
  // ended_ makes programEnded fire at most once, whichever path calls this first.
  if (!ended_) {
    ended_ = true;
    emit programEnded(outcome);
  }
}

}  // namespace converter
