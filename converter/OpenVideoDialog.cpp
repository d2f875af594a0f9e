/*
 * Shows Qt's own non-native open dialog for one existing file, starting in `folder`, and returns
 * the chosen path, or an empty string when the user cancels or no file comes back.
 */
#include "converter/OpenVideoDialog.h"

#include <QFileDialog>
#include <QStringList>

namespace converter {

QString AskForVideo(const QString& folder)
{
  QFileDialog dialog;
  dialog.setObjectName(QStringLiteral("OpenDialog"));
  dialog.setWindowTitle(QStringLiteral("Open"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  const QStringList filters{QStringLiteral("Flash Video (*.flv)"), QStringLiteral("MP4 (*.mp4)"),
                            QStringLiteral("All Supported Files (*.flv *.mp4)"), QStringLiteral("All Files (*)")};
  dialog.setNameFilters(filters);
  // Index 2 is the combined FLV and MP4 filter, so both kinds show at first; the user can still
  // switch to All Files.
  dialog.selectNameFilter(filters.at(2));
  dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return dialog.selectedFiles().first();
}

}  // namespace converter
