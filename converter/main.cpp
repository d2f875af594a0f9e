#include "converter/ConverterForm.h"
#include "shared/InformationOptions.h"
#include "shared/Look.h"
#include "shared/ProgramArguments.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
  ProgramArguments arguments(argc, argv, kConverterInformation);
  if (const auto status = arguments.endsEarly()) {
    return *status;
  }
  QApplication application(arguments.qtArgc(), arguments.qtArgv());
  QApplication::setApplicationName(QStringLiteral("Morvex MP3 Converter"));
  QApplication::setDesktopFileName(QStringLiteral("example.kavolabs.KavoMp3Converter"));
  QApplication::setQuitOnLastWindowClosed(false);
  ApplyMacMetalLook(application);
  QApplication::setWindowIcon(QIcon(PngResource(QStringLiteral(":/converter/icon.png"))));

  converter::TMainForm mainForm(arguments.operands());
  QObject::connect(&mainForm, &converter::TMainForm::programEnded,
                   [](converter::RunOutcome outcome) { QApplication::exit(static_cast<int>(outcome)); });
  mainForm.show();
  return QApplication::exec();
}
