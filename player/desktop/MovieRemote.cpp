/*
 * Turns each player action into an external-API invoke call on the control, encoded as XML from
 * the function name and its arguments. The two queries decode the XML answer back into a number.
 * No state is kept beyond the control reference, so each call goes straight to the movie.
 */
#include "player/desktop/MovieRemote.h"

#include "runtime/FlashPlayerControl.h"
#include "runtime/external/ExternalApiXml.h"

#include <cmath>

namespace xml = flash::external::xml;

void MovieRemote::pause()
{
  control_.CallFunction(xml::encodeInvoke(QStringLiteral("pauseVideo"), {}));
}

void MovieRemote::resume()
{
  control_.CallFunction(xml::encodeInvoke(QStringLiteral("resumeVideo"), {}));
}

void MovieRemote::seek(double seconds)
{
  control_.CallFunction(xml::encodeInvoke(QStringLiteral("seekVideo"), {seconds}));
}

void MovieRemote::setVolume(double level)
{
  control_.CallFunction(xml::encodeInvoke(QStringLiteral("setVolume"), {level}));
}

void MovieRemote::setMute(bool mute)
{
  control_.CallFunction(xml::encodeInvoke(QStringLiteral("setMute"), {mute}));
}

void MovieRemote::setFullScreen(bool fullScreen)
{
  // The movie takes the display state as the word full or normal, not as a boolean.
  control_.CallFunction(xml::encodeInvoke(QStringLiteral("setFullScreen"),
                                          {fullScreen ? QStringLiteral("full") : QStringLiteral("normal")}));
}

void MovieRemote::showControls()
{
  control_.CallFunction(xml::encodeInvoke(QStringLiteral("showAllControl"), {}));
}

void MovieRemote::hideControls()
{
  control_.CallFunction(xml::encodeInvoke(QStringLiteral("hideAllControl"), {}));
}

std::optional<double> MovieRemote::position()
{
  return number("getCurrPosition");
}

std::optional<double> MovieRemote::duration()
{
  return number("getDuration");
}

// Shared by position and duration. The result is empty when the answer does not decode, is not a
// valid value, does not convert to a double, or is negative, infinite or NaN.
std::optional<double> MovieRemote::number(const char* function)
{
  const auto answer = xml::decodeValue(control_.CallFunction(xml::encodeInvoke(QString::fromLatin1(function), {})));
  if (!answer || !answer->isValid()) {
    return std::nullopt;
  }
  bool ok = false;
  const double value = answer->toDouble(&ok);
  return ok && std::isfinite(value) && value >= 0 ? std::optional<double>(value) : std::nullopt;
}
