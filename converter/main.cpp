/*
 * Starts the converter in one of two modes. With --files, the operands go to one BatchWindow.
 * Otherwise one video gets its own form, and the user is asked for a file when none is given.
 * Either window's programEnded ends the event loop with its outcome as the exit status.
 */
#include "converter/ConverterForm.h"
#include "converter/OneWindowPerVideo.h"
#include "converter/OpenVideoDialog.h"
#include "converter/StartArguments.h"
#include "converter/batch/BatchWindow.h"
#include "shared/InformationOptions.h"
#include "shared/Look.h"
#include "shared/ProgramArguments.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
  ProgramArguments programArguments(argc, argv, kConverterInformation);
  // When the arguments end the program early, their status is returned before QApplication exists.
  if (const auto status = programArguments.endsEarly()) {
    return *status;
  }
  QApplication application(programArguments.qtArgc(), programArguments.qtArgv());
  QApplication::setApplicationName(QStringLiteral("Morvex MP3 Converter"));
  QApplication::setDesktopFileName(QStringLiteral("example.kavolabs.KavoMp3Converter"));
  // Closing the last window does not quit; only programEnded ends the loop.
  QApplication::setQuitOnLastWindowClosed(false);
  ApplyMacMetalLook(application);
  QApplication::setWindowIcon(QIcon(PngResource(QStringLiteral(":/converter/icon.png"))));

  QStringList arguments = programArguments.operands();
  const converter::PlayerChoices choices = converter::ReadPlayerChoices();
  if (programArguments.hasFlag(QStringLiteral("--files"))) {
    converter::BatchWindow batch(choices);
    QObject::connect(&batch, &converter::BatchWindow::programEnded,
                     [](converter::RunOutcome outcome) { QApplication::exit(static_cast<int>(outcome)); });
    batch.addPaths(arguments);
    batch.show();
    return QApplication::exec();
  }
  if (arguments.isEmpty()) {
    const QString video = converter::AskForVideo(choices.lastOpenFolder);
    // A cancelled file dialog ends the program with ClosedWithoutRun.
    if (video.isEmpty()) {
      return static_cast<int>(converter::RunOutcome::ClosedWithoutRun);
    }
    arguments << video;
  }
  arguments = converter::CompleteArguments(arguments, choices);

  converter::OneWindowPerVideo oneWindow;
  // When claim refuses, the program exits at once with BroughtToFront and shows no form.
  if (!oneWindow.claim(arguments)) {
    return static_cast<int>(converter::RunOutcome::BroughtToFront);
  }
  converter::TMainForm mainForm(arguments);
  QObject::connect(&oneWindow, &converter::OneWindowPerVideo::calledToFront, &mainForm, [&mainForm] {
    mainForm.showNormal();
    mainForm.raise();
    mainForm.activateWindow();
  });
  QObject::connect(&mainForm, &converter::TMainForm::programEnded,
                   [](converter::RunOutcome outcome) { QApplication::exit(static_cast<int>(outcome)); });
  mainForm.show();
  return QApplication::exec();
}
