#include "player/AboutForm.h"
#include "player/MainForm.h"
#include "player/SettingsForm.h"
#include "shared/ErrorReport.h"
#include "shared/InformationOptions.h"
#include "shared/Look.h"

#include <QApplication>
#include <QTimer>
#include <QUrl>

namespace {

// The file named on the command line: the first argument that is not an option, or the one after "--";
// a "file:" address stands for its local path.
QString FileFromArguments(const QStringList& arguments)
{
  bool optionsEnded = false;
  for (const QString& argument : arguments.mid(1)) {
    if (!optionsEnded && argument == QStringLiteral("--")) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
      continue;
    }
    return argument.startsWith(QStringLiteral("file:")) ? QUrl(argument).toLocalFile() : argument;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv)
{
  if (const auto answered = AnswerInformationOption(argc, argv, kPlayerInformation)) {
    return *answered;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kavo FLV Player"));
  QApplication::setDesktopFileName(QStringLiteral("example.kavolabs.KavoFlvPlayer"));
  ApplyMacMetalLook(application);

  TMainForm mainForm;
  TSettingsForm settingsForm(&mainForm);
  TAboutForm aboutForm(&settingsForm);
  mainForm.setDialogs(&settingsForm, &aboutForm);
  mainForm.show();
  const QString file = FileFromArguments(QApplication::arguments());
  if (!file.isEmpty()) {
    QTimer::singleShot(0, &mainForm, [&mainForm, file] { RunHandler([&] { mainForm.OpenFile(file); }); });
  }
  return QApplication::exec();
}
