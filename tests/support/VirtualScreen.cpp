/*
 * Starts Xvfb on a display it chooses itself and then openbox on that display, all in the
 * constructor, and records either readiness or why it failed. The display number read from Xvfb
 * feeds environment(), which openbox and each xdotool run use to reach this screen. The destructor
 * stops openbox before Xvfb.
 */
#include "tests/support/VirtualScreen.h"

VirtualScreen::VirtualScreen()
{
  // Xvfb picks a free display itself and tells its number on the given descriptor.
  server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  // With -displayfd 1 the number arrives on standard output, which is QProcess's default read
  // channel.
  if (!server_.waitForReadyRead(15000)) {
    error_ = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(server_.readAllStandardError());
    return;
  }
  // An output line of 99 gives the display ":99".
  display_ = QLatin1Char(':') + QString::fromLatin1(server_.readLine()).trimmed();
  windowManager_.setProcessEnvironment(environment());
  // openbox runs its start-up command once it manages the screen: the command's line is the sign.
  windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--startup"), QStringLiteral("echo openbox-ready")});
  if (!windowManager_.waitForStarted(15000)) {
    error_ = QStringLiteral("openbox did not start");
    return;
  }
  // ready_ stays false on every early return above.
  ready_ = waitForWindowManager();
}

VirtualScreen::~VirtualScreen()
{
  for (QProcess* process : {&windowManager_, &server_}) {
    if (process->state() != QProcess::NotRunning) {
      // Each process gets five seconds to end after terminate before it is killed.
      process->terminate();
      if (!process->waitForFinished(5000)) {
        process->kill();
        process->waitForFinished(5000);
      }
    }
  }
}

QProcessEnvironment VirtualScreen::environment() const
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), display_);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return environment;
}

bool VirtualScreen::waitForWindowManager()
{
  windowManager_.setReadChannel(QProcess::StandardOutput);
  bool managed = false;
  // Each wait allows 15 s of silence; complete lines are scanned until one starts with the marker
  // echoed by openbox's start-up command.
  while (!managed && windowManager_.waitForReadyRead(15000)) {
    while (windowManager_.canReadLine()) {
      managed = managed || windowManager_.readLine().startsWith("openbox-ready");
    }
  }
  if (!managed) {
    error_ = QStringLiteral("openbox did not take the screen: ") +
             QString::fromLocal8Bit(windowManager_.readAllStandardError());
  }
  return managed;
}

QString VirtualScreen::xdotool(const QStringList& arguments, int timeoutMs) const
{
  QProcess tool;
  tool.setProcessEnvironment(environment());
  tool.start(QStringLiteral("xdotool"), arguments);
  // On timeout the tool is killed and empty text is returned; a non-zero exit still returns
  // whatever was printed.
  if (!tool.waitForFinished(timeoutMs)) {
    tool.kill();
    tool.waitForFinished();
    return {};
  }
  return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}
