#include "converter/ConverterForm.h"
#include "converter/OneWindowPerVideo.h"
#include "converter/OpenVideoDialog.h"
#include "converter/StartArguments.h"
#include "shared/InformationOptions.h"
#include "shared/Look.h"

#include <QApplication>

int main(int argc, char** argv)
{
  if (const auto answered = AnswerInformationOption(argc, argv, kConverterInformation)) {
    return *answered;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvex MP3 Converter"));
  QApplication::setDesktopFileName(QStringLiteral("example.kavolabs.KavoMp3Converter"));
  QApplication::setQuitOnLastWindowClosed(false);
  ApplyMacMetalLook(application);

  QStringList arguments = QApplication::arguments().mid(1);
  const converter::PlayerChoices choices = converter::ReadPlayerChoices();
  if (arguments.isEmpty()) {
    const QString video = converter::AskForVideo(choices.lastOpenFolder);
    if (video.isEmpty()) {
      return static_cast<int>(converter::RunOutcome::ClosedWithoutRun);
    }
    arguments << video;
  }
  arguments = converter::CompleteArguments(arguments, choices);

  converter::OneWindowPerVideo oneWindow;
  if (!oneWindow.claim(arguments.first())) {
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
