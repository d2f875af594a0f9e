#include "player/AboutForm.h"
#include "player/MainForm.h"
#include "player/SettingsForm.h"
#include "player/desktop/PlayerCommands.h"
#include "runtime/FlashPlayerControl.h"
#include "runtime/engine/EnginePool.h"
#include "runtime/engine/MpvLibrary.h"
#include "shared/ErrorReport.h"
#include "shared/InformationOptions.h"
#include "shared/Look.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <future>
#include <memory>

namespace {

// The files named on the command line, in their order: the arguments that are not options, and all after
// "--"; a "file:" address stands for its local path.
QStringList FilesFromArguments(const QStringList& arguments)
{
  QStringList files;
  bool optionsEnded = false;
  for (const QString& argument : arguments.mid(1)) {
    if (!optionsEnded && argument == QStringLiteral("--")) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
      continue;
    }
    files << (argument.startsWith(QStringLiteral("file:")) ? QUrl(argument).toLocalFile() : argument);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv)
{
  const QByteArray gestures = ("Keys and mouse, with a video open:\n" + GesturesHelpText()).toUtf8();
  if (const auto answered = AnswerInformationOption(argc, argv, kPlayerInformation, gestures.constData())) {
    return *answered;
  }
  // Playing a file needs libmpv as soon as possible: it loads on the other processor from the start, and the
  // file begins opening there too while the application and the window are set up. Without a file the
  // window comes first (building it loads libraries too, such as the cursor library, which would wait for
  // libmpv's).
  std::future<void> mpvOpened;
  std::future<engine::EnginePool::EarlyLoad> earlyLoad;
  QStringList rawArguments;
  for (int i = 0; i < argc; ++i) {
    rawArguments << QString::fromLocal8Bit(argv[i]);
  }
  const QString rawFile = FilesFromArguments(rawArguments).value(0);
  const bool fileNamed = !rawFile.isEmpty();
  if (const QFileInfo named(rawFile); fileNamed && named.isFile()) {
    earlyLoad = engine::EnginePool::LoadAhead(named.absoluteFilePath());
  } else if (fileNamed) {
    mpvOpened = engine::OpenMpvAhead();
  }
  QApplication application(argc, argv);
  auto mediaEngines = std::make_shared<engine::EnginePool>();
  const QStringList files = FilesFromArguments(QApplication::arguments());
  const QString file = files.value(0);
  if (const QFileInfo named(file); !file.isEmpty() && named.isFile()) {
    mediaEngines->preload(named.absoluteFilePath(),
                          earlyLoad.valid() ? earlyLoad.get() : engine::EnginePool::EarlyLoad{});
  } else if (earlyLoad.valid()) {
    // Read without Qt's own options, the command line names no file to play: the load begun ahead is dropped.
    earlyLoad.get();
  }
  QApplication::setApplicationName(QStringLiteral("Kavo FLV Player"));
  QApplication::setDesktopFileName(QStringLiteral("example.kavolabs.KavoFlvPlayer"));
  ApplyMacMetalLook(application);
  TMainForm mainForm;
  if (!fileNamed) {
    mpvOpened = engine::OpenMpvAhead();
  }
  mainForm.FlashPlayer->setMediaEngines(mediaEngines);
  mainForm.show();
  // The dialogs are built while the desktop maps the window, before any click can reach it.
  std::unique_ptr<TSettingsForm> settingsForm;
  std::unique_ptr<TAboutForm> aboutForm;
  QTimer::singleShot(0, &mainForm, [&] {
    settingsForm = std::make_unique<TSettingsForm>(&mainForm);
    aboutForm = std::make_unique<TAboutForm>(settingsForm.get());
    mainForm.setDialogs(settingsForm.get(), aboutForm.get());
  });
  if (!files.isEmpty()) {
    QTimer::singleShot(0, &mainForm, [&mainForm, files] { RunHandler([&] { mainForm.OpenFiles(files); }); });
  }
  return QApplication::exec();
}
