/*
 * Writes the display list below an object as indented text, one line per object, walking
 * containers depth-first in child order. Every line has the same fields: ClassName turns the
 * object's runtime type into a short class name, and Number formats each coordinate the way the
 * movie reads it.
 */
#include "runtime/display/DisplayListDump.h"

#include "runtime/display/DisplayObjectContainer.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace flash::display {

namespace {

// The object's own class, without its namespace ("Sprite", "TimeLine").
QString ClassName(const DisplayObject& object)
{
  const char* mangled = typeid(object).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the unique_ptr releases it with free. When
  // demangling fails (status not 0, or a null result), the mangled name is used as it is.
  const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                              &std::free);
  const QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
  // Keeps only what follows the last "::". For example, "flash::display::Sprite" has its last "::"
  // at 14, so the text from 16 on, "Sprite", is kept.
  return name.mid(name.lastIndexOf(QLatin1String("::")) + (name.contains(QLatin1String("::")) ? 2 : 0));
}

QString Number(double value)
{
  if (!std::isfinite(value)) {
    return std::isnan(value) ? QStringLiteral("NaN") : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
  }
  // Writes two fixed decimals, then trims trailing zeros and a bare point. For example, 3.10 gives
  // "3.1" and 5.00 gives "5". A value such as -0.001 becomes "-0.00", then "-0", which the last
  // line turns into "0".
  QString text = QString::number(value, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) {
    text.chop(1);
  }
  if (text.endsWith(QLatin1Char('.'))) {
    text.chop(1);
  }
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void Dump(const DisplayObject& object, int depth, QStringList& lines)
{
  lines << QString(depth * 2, QLatin1Char(' ')) +
               QStringLiteral("name=%1 class=%2 x=%3 y=%4 width=%5 height=%6 visible=%7")
                   .arg(object.name(), ClassName(object), Number(object.x()), Number(object.y()),
                        Number(object.width()), Number(object.height()),
                        object.visible() ? QStringLiteral("true") : QStringLiteral("false"));
  // Only containers recurse, one level deeper, and null entries among their children are passed
  // over.
  if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
    for (const auto& child : container->children()) {
      if (child) {
        Dump(*child, depth + 1, lines);
      }
    }
  }
}

}  // namespace

QStringList DumpDisplayList(const DisplayObject& top)
{
  QStringList lines;
  Dump(top, 0, lines);
  return lines;
}

}  // namespace flash::display
