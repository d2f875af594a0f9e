#pragma once

#include "converter/ConversionOutcome.h"
#include "converter/StartArguments.h"
#include "converter/batch/BatchSummary.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class PanelStatusBar;
class VideoGatherer;

namespace converter {

class BatchListModel;
class BatchQueue;

// The converter's window for many videos: the list of videos with their states, the quality and the
// seconds to skip, START and CANCEL, one progress bar for the whole batch, and one summary at the end.
class BatchWindow : public QWidget {
  Q_OBJECT
 public:
  explicit BatchWindow(const PlayerChoices& choices, QWidget* parent = nullptr);
  ~BatchWindow() override;

  // Adds videos and folders (the videos in and below them) to the list, before or during the run.
  void addPaths(const QStringList& paths);

  void StartClick();
  void CancelClick();
  // Takes the selected videos out of the list (only before START).
  void RemoveSelected();

  const BatchQueue& queue() const { return *queue_; }
  // Whether videos of the folders given are still being looked for.
  bool gathering() const;

  QTableView* List = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QComboBox* BitRate = nullptr;
  QComboBox* SecondsSkipped = nullptr;
  QPushButton* Remove = nullptr;
  QPushButton* Start = nullptr;
  QPushButton* Cancel = nullptr;
  QLabel* Note = nullptr;
  PanelStatusBar* sStatusBar = nullptr;

 signals:
  // The window is done with: the program ends with this outcome.
  void programEnded(converter::RunOutcome outcome);
  // Every video has been gathered (the list holds all of them).
  void gatheringDone();
  // The run is over and its summary is about to be shown.
  void runOver(const converter::BatchSummary& summary);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildLayout();
  void FillQualityList();
  void ShowLosslessEntry();
  void PresetLosslessEntry();
  void ShowNote();
  void ShowProgress();
  void Summarize();
  void EndProgram(RunOutcome outcome);

  PlayerChoices choices_;
  QString ffmpegPath_;
  BatchQueue* queue_ = nullptr;
  BatchListModel* model_ = nullptr;
  VideoGatherer* gatherer_ = nullptr;
  // Folders given or met whose videos could not be listed: the summary names them.
  QStringList unreadableFolders_;
  QString bitRateCode_;
  bool copyMp3_ = false;
  bool qualityPicked_ = false;
  bool ended_ = false;
};

}  // namespace converter
