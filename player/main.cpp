#include "player/AboutForm.h"
#include "player/MainForm.h"
#include "player/SettingsForm.h"
#include "runtime/FlashPlayerControl.h"
#include "runtime/engine/EnginePool.h"
#include "shared/ErrorReport.h"
#include "shared/InformationOptions.h"
#include "shared/Look.h"

#include <QApplication>
#include <QFileInfo>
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

  const QString file = FileFromArguments(QApplication::arguments());
  // The media engine begins opening the file while the windows are built; it plays once the movie asks.
  auto mediaEngines = std::make_shared<engine::EnginePool>();
  if (const QFileInfo named(file); !file.isEmpty() && named.isFile()) {
    mediaEngines->preload(named.absoluteFilePath());
  }
  TMainForm mainForm;
  mainForm.FlashPlayer->setMediaEngines(mediaEngines);
  TSettingsForm settingsForm(&mainForm);
  TAboutForm aboutForm(&settingsForm);
  mainForm.setDialogs(&settingsForm, &aboutForm);
  mainForm.show();
  if (!file.isEmpty()) {
    QTimer::singleShot(0, &mainForm, [&mainForm, file] { RunHandler([&] { mainForm.OpenFile(file); }); });
  }
  return QApplication::exec();
}
