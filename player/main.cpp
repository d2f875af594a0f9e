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
#include "shared/ProgramArguments.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <future>
#include <memory>

namespace {

// The files named on the command line, in order; a "file:" address stands for its local path.
QStringList FilesFromOperands(const QStringList& operands)
{
  QStringList files;
  for (const QString& operand : operands) {
    files << (operand.startsWith(QStringLiteral("file:")) ? QUrl(operand).toLocalFile() : operand);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv)
{
  const QByteArray gestures = ("Keys and mouse, with a video open:\n" + GesturesHelpText()).toUtf8();
  ProgramArguments arguments(argc, argv, kPlayerInformation, gestures.constData());
  if (const auto status = arguments.endsEarly()) {
    return *status;
  }
  const QStringList files = FilesFromOperands(arguments.operands());
  // Playing a file needs libmpv as soon as possible: it loads on the other processor from the start, and the
  // file begins opening there too while the application and the window are set up. Without a file the
  // window comes first (building it loads libraries too, such as the cursor library, which would wait for
  // libmpv's).
  std::future<void> mpvOpened;
  std::future<engine::EnginePool::EarlyLoad> earlyLoad;
  const QString file = files.value(0);
  const bool fileNamed = !file.isEmpty();
  if (const QFileInfo named(file); fileNamed && named.isFile()) {
    earlyLoad = engine::EnginePool::LoadAhead(named.absoluteFilePath());
  } else if (fileNamed) {
    mpvOpened = engine::OpenMpvAhead();
  }
  QApplication application(arguments.qtArgc(), arguments.qtArgv());
  auto mediaEngines = std::make_shared<engine::EnginePool>();
  if (earlyLoad.valid()) {
    mediaEngines->preload(QFileInfo(file).absoluteFilePath(), earlyLoad.get());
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
