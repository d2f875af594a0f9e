/*
 * Builds the Open button's file dialog: Qt's own widget dialog rather than the desktop's, limited
 * to one existing file, opened in the given folder with the combined filter chosen.
 */
#include "player/OpenDialog.h"

#include <QFileDialog>

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& folder)
{
  auto dialog = std::make_unique<QFileDialog>(parent);
  dialog->setObjectName(QStringLiteral("OpenDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  const QStringList filters{QStringLiteral("Flash Video (*.flv)"), QStringLiteral("MP4 (*.mp4)"),
                            QStringLiteral("All Supported Files (*.flv *.mp4)"), QStringLiteral("All Files (*)")};
  dialog->setNameFilters(filters);
  // Index 2 is the combined "*.flv *.mp4" entry, so both playable kinds are listed from the start.
  dialog->selectNameFilter(filters.at(2));
  dialog->setDirectory(folder);
  return dialog;
}
