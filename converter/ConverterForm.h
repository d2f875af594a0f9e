#pragma once

#include "converter/ConversionCommand.h"
#include "converter/ConversionOutcome.h"
#include "converter/FFmpegReport.h"
#include "converter/InputProbe.h"
#include "shared/ToolRunner.h"

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QProcess;
class QProgressBar;
class QPushButton;
class PanelStatusBar;
class ProcessRun;

namespace converter {

// The converter's window: quality and seconds to skip, START and CANCEL, the progress of the run.
class TMainForm : public QWidget {
  Q_OBJECT
 public:
  // `arguments` are the command line's items after the program itself.
  explicit TMainForm(const QStringList& arguments, QWidget* parent = nullptr);

  QProgressBar* ProgressBar = nullptr;
  QGroupBox* sGroupBox1 = nullptr;
  QComboBox* BitRate = nullptr;
  QLabel* sLabel1 = nullptr;
  QComboBox* SecondsSkipped = nullptr;
  QLabel* sLabel2 = nullptr;
  QPushButton* Start = nullptr;
  QPushButton* Cancel = nullptr;
  PanelStatusBar* sStatusBar = nullptr;
  // In place of the progress bar: why the video cannot be converted, where that is known before START.
  QLabel* Problem = nullptr;

  // The program-wide values of one converter.
  QString FFmpegPath;
  QString OutputFile;
  QString BitRateCode;
  // The lossless entry is chosen: the input's MP3 track is copied as it is.
  bool CopySound = false;
  QString OpenFolderFlag;
  int SecondsToSkip = 0;
  QString FFmpegCommand;

  void FormCreate();
  void BitRateChange(int index);
  void SecondsSkippedChange(int index);
  void StartClick();
  void RunConversion(const QString& commandLine);
  void CancelClick();

  // The argument at a 1-based position; missing ones read as empty text.
  QString Argument(int position) const { return arguments_.value(position - 1); }

  // What the look at the input's header found; `read` stays false until it has answered.
  const InputFacts& Input() const { return input_; }
  bool InputProbed() const { return probed_; }

 signals:
  // The run is over and its result has been reported: the program ends with this outcome.
  void programEnded(converter::RunOutcome outcome);
  // FFmpeg has started for the conversion.
  void runStarted(qint64 processId);
  // The look at the input's header has answered (or could not be made) and the quality list shows it.
  void inputProbed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  void StartProbe();
  void TakeInputFacts(const InputFacts& facts);
  void ShowProblem(const QString& problem);
  void WaitForProbe();
  ConversionRequest Request() const;
  void ReportAndEnd(const RunResult& result);
  std::optional<double> ReachOfPicture();
  std::optional<QString> RefusalBeforeRun() const;
  void ShowResult(bool failed, const QString& text, QMessageBox::Icon failureIcon = QMessageBox::Critical);
  // The message for a created file, with its folder below; true when the user asked to see the file in the
  // file manager (a button offered only when `offerToShow`).
  bool ShowCreated(const QString& text, QMessageBox::Icon icon, bool offerToShow);
  void EndProgram(RunOutcome outcome);

  QStringList arguments_;
  ProcessRun* probe_ = nullptr;
  InputFacts input_;
  bool probed_ = false;
  bool qualityPicked_ = false;
  bool startPressed_ = false;
  ConversionRequest request_;
  QString partialFile_;
  QPointer<QProcess> running_;
  bool runActive_ = false;
  bool cancelled_ = false;
  bool ended_ = false;
};

}  // namespace converter
