/*
 * Shows the end-of-batch message modally, with a warning icon when a video failed or the run
 * stopped. The stop reason and at most twelve problems go in the informative text. The full list
 * goes in the details only when some problems were cut.
 */
#include "converter/batch/SummaryMessage.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace converter {

namespace {

// Problems listed in the message itself; all of them are in its details.
constexpr int kProblemsShown = 12;

}  // namespace

bool ShowSummaryMessage(QWidget* parent, const BatchSummary& summary, const QString& stopReason, bool offerFolder)
{
  const bool troubled = summary.failed > 0 || !stopReason.isEmpty();
  QMessageBox box(troubled ? QMessageBox::Warning : QMessageBox::Information, QStringLiteral("Kavo MP3 Converter"),
                  summary.headline, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("SummaryMessage"));
  box.setTextFormat(Qt::PlainText);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  QStringList shown;
  if (!stopReason.isEmpty()) {
    shown << QStringLiteral("The run stopped: %1").arg(stopReason);
  }
  // With 15 problems, 12 are shown and the added line says "3 more"; a shorter list is shown whole
  // with no details.
  shown << summary.problems.mid(0, kProblemsShown);
  if (summary.problems.size() > kProblemsShown) {
    shown << QStringLiteral("... and %1 more (see the details)").arg(summary.problems.size() - kProblemsShown);
    box.setDetailedText(summary.problems.join(QLatin1Char('\n')));
  }
  box.setInformativeText(shown.join(QLatin1Char('\n')));
  QPushButton* show = nullptr;
  if (offerFolder) {
    show = box.addButton(QStringLiteral("Show Folder"), QMessageBox::ActionRole);
    show->setObjectName(QStringLiteral("ShowFolder"));
  }
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  // Only the added Show Folder button gives true; Ok, or a box without that button, gives false.
  return show != nullptr && box.clickedButton() == show;
}

}  // namespace converter
