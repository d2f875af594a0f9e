#include "player/AboutForm.h"
#include "player/MainForm.h"
#include "player/SettingsForm.h"
#include "player/desktop/PlayerCommands.h"
#include "runtime/FlashPlayerControl.h"
#include "runtime/engine/EnginePool.h"
#include "runtime/engine/MpvLibrary.h"
#include "shared/ErrorReport.h"
#include "shared/ForeignFileNames.h"
#include "shared/InformationOptions.h"
#include "shared/Look.h"
#include "shared/ProgramArguments.h"

#include <QAccessible>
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
    files << (operand.startsWith(QStringLiteral("file:")) ? UsableLocalFile(QUrl(operand)) : operand);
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
  const QString file = files.value(0);
  const bool fileNamed = !file.isEmpty();
  // Playing a file needs libmpv as soon as possible: it loads on the other processor from the start, while
  // the application and its window are set up, and the file begins opening there too once the application
  // is made. Its libraries come one at a time, so Qt's plugins and the libraries they need get in between.
  std::future<void> mpvOpened;
  if (fileNamed) {
    mpvOpened = engine::OpenMpvAhead();
  }
  QApplication application(arguments.qtArgc(), arguments.qtArgv());
  std::future<engine::EnginePool::EarlyLoad> earlyLoad;
  if (fileNamed) {
    // A thread cannot start while a library loads (its thread-local storage is set up under the loader's
    // lock): the accessibility bridge's D-Bus thread, which the window's first widget would start, starts
    // now.
    QAccessible::isActive();
  }
  if (const QFileInfo named(file); fileNamed && named.isFile()) {
    earlyLoad = engine::EnginePool::LoadAhead(named.absoluteFilePath());
  }
  auto mediaEngines = std::make_shared<engine::EnginePool>();
  QApplication::setApplicationName(QStringLiteral("Kavo FLV Player"));
  QApplication::setDesktopFileName(QStringLiteral("example.kavolabs.KavoFlvPlayer"));
  ApplyMacMetalLook(application);
  TMainForm mainForm;
  // Without a file the window is all there is to see: libmpv loads once it is built.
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
    QTimer::singleShot(0, &mainForm, [&] {
      RunHandler([&] {
        // The file's early start is taken over once libmpv has loaded; the window is up meanwhile.
        if (earlyLoad.valid()) {
          mediaEngines->preload(QFileInfo(file).absoluteFilePath(), earlyLoad.get());
        }
        mainForm.OpenFiles(files);
      });
    });
  }
  return QApplication::exec();
}
