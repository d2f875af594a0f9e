#include "converter/ConverterForm.h"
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

  converter::TMainForm mainForm(QApplication::arguments().mid(1));
  QObject::connect(&mainForm, &converter::TMainForm::programEnded,
                   [](converter::RunOutcome outcome) { QApplication::exit(static_cast<int>(outcome)); });
  mainForm.show();
  return QApplication::exec();
}
