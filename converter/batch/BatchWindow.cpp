/*
 * Window for converting many videos to MP3. The constructor builds a BatchQueue limited to the
 * machine's thread count, a BatchListModel over it, and a VideoGatherer whose found videos go
 * straight into the queue. Paths are gathered while the queue is held open, so a run started early
 * waits for the rest. The queue's signals drive the note, the quality list and the progress bar.
 * When the queue finishes, Summarize shows the summary, may open the file manager on the first
 * MP3, and EndProgram reports the outcome once through programEnded.
 */
#include "converter/batch/BatchWindow.h"

#include "converter/ConversionCommand.h"
#include "converter/FileManager.h"
#include "converter/InputProbe.h"
#include "converter/OutputPlace.h"
#include "converter/PartialFiles.h"
#include "converter/ProgressText.h"
#include "converter/batch/BatchListModel.h"
#include "converter/batch/BatchQueue.h"
#include "converter/batch/SummaryMessage.h"
#include "shared/VideoGathering.h"
#include "shared/ErrorReport.h"
#include "shared/FileDrops.h"
#include "shared/Look.h"
#include "shared/PanelStatusBar.h"
#include "shared/SpecialFolders.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

namespace converter {

namespace {

const QString kCaption = QStringLiteral("Kavo MP3 Converter");
const QString kCopyEntry = QStringLiteral("copy");
// Codes and entries pair up by index, and FillQualityList stores each code as its entry's data.
const QStringList kBitRateCodes{QStringLiteral("128k"), QStringLiteral("192k"), QStringLiteral("256k")};
const QStringList kBitRateEntries{QStringLiteral("GOOD         128 Kbps"), QStringLiteral("EXCELLENT 192 Kbps"),
                                  QStringLiteral("BEST           256 Kbps")};

// Gives "1 video" or, for example, "3 videos".
QString VideosText(int count)
{
  return count == 1 ? QStringLiteral("1 video") : QStringLiteral("%1 videos").arg(count);
}

}  // namespace

BatchWindow::BatchWindow(const PlayerChoices& choices, QWidget* parent) : QWidget(parent), choices_(choices)
{
  setObjectName(QStringLiteral("BatchWindow"));
  setWindowFlags(Qt::Window);
  setFont(UiFont(QStringLiteral("Tahoma"), 11));
  const ToolLocation ffmpeg = LocateFFmpeg();
  ffmpegPath_ = ffmpeg.path;
  // The queue raises the thread count to at least 1 if it is lower.
  queue_ = new BatchQueue(choices.outputFolder, QThread::idealThreadCount(), this);
  queue_->setTools(ffmpeg.path, ToolPathInBin(QStringLiteral("ffprobe")));
  model_ = new BatchListModel(*queue_, this);
  gatherer_ = new VideoGatherer(this);
  BuildLayout();
  // A notice from locating FFmpeg goes to the second status panel, the tooltip and stderr.
  if (!ffmpeg.notice.isEmpty()) {
    sStatusBar->setPanelText(1, QLatin1Char(' ') + ffmpeg.notice);
    sStatusBar->setToolTip(ffmpeg.notice);
    std::fprintf(stderr, "%s\n", qPrintable(ffmpeg.notice));
  }
  // An unknown saved quality falls back to 192k, so FillQualityList always finds the code among
  // the entries.
  bitRateCode_ = kBitRateCodes.contains(choices.quality) ? choices.quality : QStringLiteral("192k");
  FillQualityList();

  connect(gatherer_, &VideoGatherer::found, queue_, &BatchQueue::add);
  connect(gatherer_, &VideoGatherer::unreadableFolder, this,
          [this](const QString& folder) { unreadableFolders_ << folder; });
  // The end of gathering releases the hold, so a started run that has drained can end now.
  connect(gatherer_, &VideoGatherer::done, this, [this] {
    queue_->holdOpen(false);
    ShowNote();
    emit gatheringDone();
  });
  connect(queue_, &BatchQueue::rowsAdded, this, [this] { ShowNote(); });
  connect(queue_, &BatchQueue::rowRemoved, this, [this] { ShowNote(); });
  connect(queue_, &BatchQueue::rowChanged, this, [this] { ShowLosslessEntry(); });
  connect(queue_, &BatchQueue::progressed, this, [this] { ShowProgress(); });
  connect(queue_, &BatchQueue::finished, this, [this] { RunHandler([this] { Summarize(); }); });

  auto* drops = new FileDrops(this);
  drops->watch(*this);
  drops->watch(*List->viewport());
  // Drops are ignored once the queue is over, since it takes in nothing more.
  connect(drops, &FileDrops::filesDropped, this, [this](const QStringList& paths) {
    if (!queue_->over()) {
      addPaths(paths);
    }
  });
  ShowNote();
}

BatchWindow::~BatchWindow()
{
  // The view lets go of the model before the queue goes, because the model holds a reference to
  // the queue. The gatherer is deleted first, so no found signal reaches a deleted queue.
  List->setModel(nullptr);
  delete gatherer_;
  delete queue_;
}

void BatchWindow::BuildLayout()
{
  resize(720, 460);
  List = new QTableView(this);
  List->setObjectName(QStringLiteral("List"));
  List->setModel(model_);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setWordWrap(false);
  List->verticalHeader()->hide();
  List->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Each row is the font's height plus 6 pixels.
  List->verticalHeader()->setDefaultSectionSize(List->fontMetrics().height() + 6);
  QHeaderView* columns = List->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  List->setColumnWidth(BatchListModel::Name, 170);
  List->setColumnWidth(BatchListModel::Folder, 200);
  List->setColumnWidth(BatchListModel::Length, 60);
  List->setColumnWidth(BatchListModel::SoundTrack, 100);

  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
  ProgressBar->setMinimumHeight(31);

  auto* quality = new QGroupBox(QStringLiteral("MP3 Quality"), this);
  BitRate = new QComboBox(quality);
  BitRate->setObjectName(QStringLiteral("BitRate"));
  BitRate->setMinimumWidth(240);
  BitRate->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* qualityLayout = new QHBoxLayout(quality);
  qualityLayout->addWidget(BitRate);

  const QFont tahoma13 = UiFont(QStringLiteral("Tahoma"), 13);
  auto* skipFirst = new QLabel(QStringLiteral("Skip first "), this);
  skipFirst->setFont(tahoma13);
  SecondsSkipped = new QComboBox(this);
  SecondsSkipped->setObjectName(QStringLiteral("SecondsSkipped"));
  SecondsSkipped->setFont(tahoma13);
  // An entry's index equals its seconds, and StartClick reads currentIndex as the seconds to skip.
  for (int seconds = 0; seconds <= 90; ++seconds) {
    SecondsSkipped->addItem(QString::number(seconds));
  }
  auto* secondsWord = new QLabel(QStringLiteral("seconds"), this);
  secondsWord->setFont(tahoma13);

  Remove = new QPushButton(QStringLiteral("REMOVE"), this);
  Remove->setObjectName(QStringLiteral("Remove"));
  Remove->setToolTip(QStringLiteral("Take the selected videos out of the list (Delete)"));
  Start = new QPushButton(QStringLiteral("START"), this);
  Start->setObjectName(QStringLiteral("Start"));
  Start->setAutoDefault(true);
  Cancel = new QPushButton(QStringLiteral("CANCEL"), this);
  Cancel->setObjectName(QStringLiteral("Cancel"));
  Cancel->setEnabled(false);
  for (QPushButton* button : {Remove, Start, Cancel}) {
    button->setFixedSize(91, 33);
  }

  Note = new QLabel(this);
  Note->setObjectName(QStringLiteral("Note"));
  Note->setWordWrap(true);

  sStatusBar = new PanelStatusBar(this);
  sStatusBar->setObjectName(QStringLiteral("sStatusBar"));
  sStatusBar->setFixedHeight(19);
  sStatusBar->setFont(UiFont(QStringLiteral("Segoe UI"), 12));
  QPalette grey = sStatusBar->palette();
  grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  sStatusBar->setPalette(grey);
  sStatusBar->addPanel(QStringLiteral("kavolabs.example"), 120);
  sStatusBar->addPanel(QStringLiteral("Kavo MP3 Converter"), 50);

  auto* controls = new QHBoxLayout;
  controls->addWidget(quality);
  controls->addSpacing(12);
  controls->addWidget(skipFirst);
  controls->addWidget(SecondsSkipped);
  controls->addWidget(secondsWord);
  controls->addSpacing(12);
  controls->addStretch(1);
  controls->addWidget(Remove);
  controls->addWidget(Start);
  controls->addWidget(Cancel);

  auto* page = new QVBoxLayout;
  page->setContentsMargins(8, 8, 8, 4);
  page->addWidget(List, 1);
  page->addWidget(ProgressBar);
  page->addLayout(controls);
  page->addWidget(Note);
  auto* whole = new QVBoxLayout(this);
  whole->setContentsMargins(0, 0, 0, 0);
  whole->setSpacing(0);
  whole->addLayout(page, 1);
  whole->addWidget(sStatusBar);

  // Tab goes Start, quality, seconds, Cancel, list, Remove.
  setTabOrder(Start, BitRate);
  setTabOrder(BitRate, SecondsSkipped);
  setTabOrder(SecondsSkipped, Cancel);
  setTabOrder(Cancel, List);
  setTabOrder(List, Remove);
  Start->setFocus();

  // activated fires only for the user's own picks, and `qualityPicked_` stops any later preset.
  // Picking the copy entry leaves `bitRateCode_` as the rate for tracks that are not MP3.
  connect(BitRate, &QComboBox::activated, this, [this](int index) {
    qualityPicked_ = true;
    const QString code = BitRate->itemData(index).toString();
    copyMp3_ = code == kCopyEntry;
    if (!copyMp3_) {
      bitRateCode_ = code;
      ShowLosslessEntry();
    }
  });
  connect(Start, &QPushButton::clicked, this, [this] { RunHandler([this] { StartClick(); }); });
  connect(Cancel, &QPushButton::clicked, this, [this] { RunHandler([this] { CancelClick(); }); });
  connect(Remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  auto* removeKey = new QShortcut(QKeySequence::Delete, this);
  // Delete works wherever the focus is inside the window.
  removeKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(removeKey, &QShortcut::activated, this, [this] { RemoveSelected(); });
}

void BatchWindow::FillQualityList()
{
  for (int entry = 0; entry < kBitRateCodes.size(); ++entry) {
    BitRate->addItem(kBitRateEntries.at(entry), kBitRateCodes.at(entry));
  }
  // The fallback above ensures this index is never -1.
  BitRate->setCurrentIndex(static_cast<int>(kBitRateCodes.indexOf(bitRateCode_)));
}

void BatchWindow::ShowLosslessEntry()
{
  // -1 while the list has no copy entry.
  const int at = BitRate->findData(kCopyEntry);
  if (!queue_->anyMp3Track()) {
    // Once no looked row has an MP3 track (say, after its row was removed), the entry goes away
    // unless it is the current choice.
    if (at >= 0 && !copyMp3_) {
      BitRate->removeItem(at);
    }
    return;
  }
  // chopped(1) drops the trailing "k": "192k" becomes "192".
  const QString text = QStringLiteral("ORIGINAL for MP3 tracks, others %1 Kbps").arg(bitRateCode_.chopped(1));
  if (at >= 0) {
    BitRate->setItemText(at, text);
    PresetLosslessEntry();
    return;
  }
  // Inserted in front, the entry the list shows stays the one it showed.
  BitRate->insertItem(0, text, kCopyEntry);
  // The list opens wide enough for the entry's whole text.
  QAbstractItemView* list = BitRate->view();
  list->setTextElideMode(Qt::ElideNone);
  if (QWidget* popup = list->parentWidget()) {
    // Room for the text and the margins the list's entries are drawn with.
    constexpr int kEntryMargins = 48;
    popup->setMinimumWidth(list->fontMetrics().horizontalAdvance(text) + kEntryMargins);
  }
  BitRate->setItemData(0, QStringLiteral("Videos whose sound track is MP3 keep it as it is (no re-encoding)"),
                       Qt::ToolTipRole);
  PresetLosslessEntry();
}

void BatchWindow::PresetLosslessEntry()
{
  // A preset happens only before the start, only if the user picked nothing, and only if the copy
  // entry is not already chosen.
  if (qualityPicked_ || copyMp3_ || queue_->started()) {
    return;
  }
  // As for one video: an MP3 track at or below the saved quality's rate encoded again could only lose.
  const int handed = BitRateOfCode(bitRateCode_);
  for (const BatchRow& row : queue_->rows()) {
    // The first row whose MP3 track rate is at or below the saved rate selects the copy entry;
    // with 192k saved, a 128 kbps track qualifies and a 256 kbps one does not.
    if (row.look && SoundIsMp3(row.look->facts) && KbpsOf(handed) >= KbpsOf(row.look->facts.soundBitRate)) {
      BitRate->setCurrentIndex(BitRate->findData(kCopyEntry));
      copyMp3_ = true;
      return;
    }
  }
}

bool BatchWindow::gathering() const
{
  return gatherer_->busy();
}

void BatchWindow::addPaths(const QStringList& paths)
{
  if (!paths.isEmpty()) {
    // The queue is held open before gathering begins, so a run that drains while videos are still
    // being found is not declared over.
    queue_->holdOpen(true);
    gatherer_->gather(paths);
    ShowNote();
  }
}

void BatchWindow::ShowNote()
{
  const int count = queue_->size();
  if (!queue_->started()) {
    setWindowTitle(QStringLiteral("%1 to MP3").arg(VideosText(count)));
    // START may come before the last videos are found: they join the run as they come.
    const bool couldStart = Start->isEnabled();
    // START stays usable with no rows while gathering goes on.
    Start->setEnabled(count > 0 || gathering());
    if (Start->isEnabled() && !couldStart) {
      // A disabled START gave the focus away; Return and Space press it again once there is something to do.
      Start->setFocus();
    }
    Remove->setEnabled(count > 0);
    const int replacing = queue_->replacing();
    const QString folder = QDir::cleanPath(queue_->outputFolder());
    if (replacing == 1) {
      Note->setText(QStringLiteral("1 file will replace an MP3 already in %1").arg(folder));
    } else if (replacing > 1) {
      Note->setText(QStringLiteral("%1 files will replace MP3s already in %2").arg(replacing).arg(folder));
    } else {
      Note->setText(QStringLiteral("The MP3 files go to %1").arg(folder));
    }
    return;
  }
  // Once the queue is over, the title Summarize set is kept.
  if (!queue_->over()) {
    setWindowTitle(QStringLiteral("Processing %1").arg(VideosText(count)));
  }
  ShowProgress();
}

void BatchWindow::ShowProgress()
{
  if (!queue_->started()) {
    return;
  }
  const double fraction = queue_->fraction();
  // For example, 0.375 gives 37.
  ProgressBar->setValue(static_cast<int>(fraction * 100));
  ProgressBar->setFormat(QStringLiteral("%1 of %2 done   %3")
                             .arg(queue_->done())
                             .arg(queue_->size())
                             .arg(ProgressText(fraction, queue_->elapsedSeconds())));
  ProgressBar->setTextVisible(true);
}

void BatchWindow::keyPressEvent(QKeyEvent* event)
{
  // Delete removes rows only before the start; otherwise the key goes the usual way.
  if (event->key() == Qt::Key_Delete && !queue_->started()) {
    RemoveSelected();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BatchWindow::RemoveSelected()
{
  if (queue_->started()) {
    return;
  }
  // Rows are removed from the highest index down, so a removal never shifts rows still to be
  // removed: for {1, 3}, row 3 goes first, then row 1.
  std::set<int, std::greater<>> rows;
  for (const QModelIndex& index : List->selectionModel()->selectedRows()) {
    rows.insert(index.row());
  }
  for (const int row : rows) {
    queue_->remove(row);
  }
}

void BatchWindow::StartClick()
{
  // Starting with no rows is allowed while gathering, since later videos join the run.
  if (queue_->started() || (queue_->size() == 0 && !gathering())) {
    return;
  }
  // If the output folder cannot be prepared, the program ends as Refused after the message, and no
  // conversion starts.
  if (const auto problem = PrepareOutputFolder(queue_->outputFolder())) {
    Start->setEnabled(false);
    Note->setText(QStringLiteral("The MP3 files cannot be written: %1").arg(*problem));
    QMessageBox box(QMessageBox::Critical, kCaption, QStringLiteral("The MP3 files cannot be written: %1").arg(*problem),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ResultMessage"));
    box.exec();
    EndProgram(RunOutcome::Refused);
    return;
  }
  // Leftover partial files are cleared before any conversion writes new ones.
  RemoveStalePartialFiles(queue_->outputFolder());
  Start->setEnabled(false);
  Remove->setEnabled(false);
  BitRate->setEnabled(false);
  SecondsSkipped->setEnabled(false);
  Cancel->setEnabled(true);
  Cancel->setFocus();
  Note->setText(QStringLiteral("Up to %1 conversions at once into %2")
                    .arg(queue_->limit())
                    .arg(QDir::cleanPath(queue_->outputFolder())));
  BatchChoices choices;
  choices.bitRateCode = bitRateCode_;
  choices.copyMp3 = copyMp3_;
  // The index is the number of seconds, as filled in BuildLayout.
  choices.secondsToSkip = SecondsSkipped->currentIndex();
  setWindowTitle(QStringLiteral("Processing %1").arg(VideosText(queue_->size())));
  queue_->start(choices);
  ShowProgress();
}

void BatchWindow::CancelClick()
{
  if (queue_->started() && !queue_->over()) {
    queue_->cancel();
  }
}

void BatchWindow::closeEvent(QCloseEvent* event)
{
  // After EndProgram, the window closes without further questions.
  if (ended_) {
    event->accept();
    return;
  }
  // Closing before the start ends the program as ClosedWithoutRun.
  if (!queue_->started()) {
    EndProgram(RunOutcome::ClosedWithoutRun);
    event->accept();
    return;
  }
  // Closing during the run cancels it; the summary says what was made, then the program ends.
  event->ignore();
  CancelClick();
}

void BatchWindow::Summarize()
{
  const BatchSummary summary = SummarizeBatch(queue_->rows(), queue_->outputFolder(), unreadableFolders_);
  Cancel->setEnabled(false);
  setWindowTitle(QStringLiteral("Done!"));
  // The max(1, ...) keeps an empty batch from dividing by zero; integer division turns 3 done of 8
  // into 37.
  ProgressBar->setValue(100 * queue_->done() / std::max(1, queue_->size()));
  ProgressBar->setFormat(QStringLiteral("%1 of %2 done").arg(queue_->done()).arg(queue_->size()));
  Note->setText(summary.headline);
  emit runOver(summary);

  // The first row with an MP3 on disk, if any, is the file shown in the file manager.
  QString firstCreated;
  for (const BatchRow& row : queue_->rows()) {
    if (row.state == RowState::Created || row.state == RowState::Incomplete) {
      firstCreated = row.output;
      break;
    }
  }
  const bool showAsked = ShowSummaryMessage(this, summary, queue_->stopReason(), !firstCreated.isEmpty());
  // The setting is stored as the string "true".
  const bool showAfterwards = choices_.showAfterwards == QStringLiteral("true") && !firstCreated.isEmpty();
  const RunOutcome outcome = summary.exitOutcome;
  if (showAsked || showAfterwards) {
    hide();
    // The window hides, and the program ends only once the file manager has been shown, through
    // the callback.
    ShowInFileManager(firstCreated, [this, outcome] { EndProgram(outcome); });
    return;
  }
  EndProgram(outcome);
}

void BatchWindow::EndProgram(RunOutcome outcome)
{
  // Guards programEnded against a second emit from a later close or callback.
  if (!ended_) {
    ended_ = true;
    emit programEnded(outcome);
  }
}

}  // namespace converter
