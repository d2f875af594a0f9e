#include "runtime/external/ExternalApiXml.h"

#include <QXmlStreamReader>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace flash::external::xml {

namespace {

// Replaces the four markup characters and carriage return with references, so the result can sit
// in element text or in a double-quoted attribute; single quotes are left as they are, and every
// attribute written in this file is double-quoted.
QString Escape(const QString& text)
{
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&':
        result += QLatin1String("&amp;");
        break;
      case '<':
        result += QLatin1String("&lt;");
        break;
      case '>':
        result += QLatin1String("&gt;");
        break;
      case '"':
        result += QLatin1String("&quot;");
        break;
      case '\r':
        // A raw carriage return would be read back as a line feed.
        result += QLatin1String("&#13;");
        break;
      default:
        result += c;
    }
  }
  return result;
}

// Attribute values lose raw tabs and line breaks to blanks when read back: those go as character references.
QString EscapeAttribute(const QString& text)
{
  QString result = Escape(text);
  result.replace(QLatin1Char('\t'), QLatin1String("&#9;")).replace(QLatin1Char('\n'), QLatin1String("&#10;"));
  return result;
}

// Deeper values than this are refused: every level costs stack in the reader and in whoever walks the value.
constexpr int kMaxValueDepth = 100;
// Array slots, holes included, that a document may make beyond one per character of its own text.
constexpr qsizetype kMinArraySlotBudget = 4096;

// Null travels as a QVariant holding std::nullptr_t, while an invalid QVariant stands for
// undefined, so the two stay apart in both directions.
bool IsNull(const QVariant& value)
{
  return value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

// Every built-in integer and floating type counts as a number; a char or QChar is not listed and
// falls through to the string form in encodeValue.
bool IsNumber(const QVariant& value)
{
  switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
      return true;
    default:
      return false;
  }
}

// Thrown from anywhere inside decoding to unwind straight to Decode, the only place that catches
// it.
struct DecodeError {
  QString message;
};

// Accepts the three spelled-out specials exactly, then a C-locale number with surrounding blanks
// trimmed; anything else throws, including text that QLocale reads as NaN or infinity. So " 12.5 "
// gives 12.5, while "1e999" fails.
double ParseNumber(const QString& text)
{
  const QString trimmed = text.trimmed();
  if (trimmed == QLatin1String("NaN")) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (trimmed == QLatin1String("Infinity")) {
    return std::numeric_limits<double>::infinity();
  }
  if (trimmed == QLatin1String("-Infinity")) {
    return -std::numeric_limits<double>::infinity();
  }
  bool ok = false;
  // The C locale keeps the decimal point a period whatever locale the user runs.
  const double number = QLocale::c().toDouble(trimmed, &ok);
  if (!ok || std::isnan(number) || std::isinf(number)) {
    throw DecodeError{QStringLiteral("\"%1\" is not a number").arg(text)};
  }
  return number;
}

// Reads the forms above with Qt's stream reader, which keeps text that is only blanks (a DOM parse
// drops it, and "<string> </string>" must stay one blank).
class Decoder {
 public:
  // The budget is the text's length in characters or 4096, whichever is larger, and is spent
  // across the whole document: a 100-character text may create up to 4096 array slots, a
  // 10000-character one up to 10000.
  explicit Decoder(const QString& text)
      : reader_(text), arraySlotBudget_(std::max(kMinArraySlotBudget, text.size()))
  {
  }

  // Moves to the document's root element.
  void enterRoot()
  {
    // nextElement passes over the prolog, comments and blank text first; a document with no
    // element at all fails here.
    if (!nextElement()) {
      fail(QStringLiteral("no element"));
    }
  }
  // After the root: nothing but the end of the document may follow.
  void finish()
  {
    // Reads every remaining token so that a second root element or non-blank text after the root
    // shows up as a reader error, which check then turns into a failure.
    while (!reader_.atEnd()) {
      reader_.readNext();
    }
    check();
  }
  QXmlStreamReader& reader() { return reader_; }

  // Moves to the next child element of the current one: true at its start, false at the parent's end.
  bool nextElement()
  {
    // Blank text between elements is skipped, and comments, processing instructions and other
    // tokens fall to the default case and are skipped too.
    for (;;) {
      switch (reader_.readNext()) {
        case QXmlStreamReader::StartElement:
          return true;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
          return false;
        case QXmlStreamReader::Characters:
          if (!reader_.isWhitespace()) {
            fail(QStringLiteral("text \"%1\" where an element belongs").arg(reader_.text()));
          }
          break;
        // An Invalid token means the reader stopped on an error, which check turns into a
        // DecodeError.
        case QXmlStreamReader::Invalid:
          check();
          return false;
        default:
          break;
      }
    }
  }

  // The value whose start element is the current token; ends on its end element.
  QVariant value()
  {
    // The test comes before the increment, so the root value is at depth 1 and a value at the
    // 101st level of nesting fails.
    if (depth_ >= kMaxValueDepth) {
      fail(QStringLiteral("values nested deeper than %1 levels").arg(kMaxValueDepth));
    }
    // The depth is not restored when a child throws; Decode drops the whole Decoder then, so it
    // never matters.
    ++depth_;
    QVariant result = valueAtThisDepth();
    --depth_;
    return result;
  }

  // Being noreturn lets valueAtThisDepth end in fail without a return statement.
  [[noreturn]] void fail(const QString& message) { throw DecodeError{message}; }

  void check()
  {
    if (reader_.hasError()) {
      fail(QStringLiteral("unreadable XML (%1 at %2:%3)")
               .arg(reader_.errorString())
               .arg(reader_.lineNumber())
               .arg(reader_.columnNumber()));
    }
  }

 private:
  // Chooses by the element's name alone; attributes on value elements are ignored.
  QVariant valueAtThisDepth()
  {
    const QString tag = reader_.name().toString();
    if (tag == QLatin1String("string")) {
      return readText();
    }
    if (tag == QLatin1String("number")) {
      return ParseNumber(readText());
    }
    if (tag == QLatin1String("true") || tag == QLatin1String("false") || tag == QLatin1String("null") ||
        tag == QLatin1String("undefined")) {
      // These tags may hold blank text but no child element; nextElement reads through their end
      // element, leaving the reader where value() promises.
      if (nextElement()) {
        fail(QStringLiteral("<%1> holds an element").arg(tag));
      }
      check();
      if (tag == QLatin1String("undefined")) {
        return QVariant();
      }
      // true and false become bool QVariants and null a std::nullptr_t one, exactly what
      // encodeValue tests for, so these values survive a round trip.
      return tag == QLatin1String("null") ? QVariant::fromValue(nullptr) : QVariant(tag == QLatin1String("true"));
    }
    if (tag == QLatin1String("object") || tag == QLatin1String("array")) {
      return properties(tag == QLatin1String("array"));
    }
    fail(QStringLiteral("<%1> is not a value").arg(tag));
  }

  // ErrorOnUnexpectedElement turns a child element inside <string> or <number> into a reader
  // error; references come back decoded, so "&#13;" yields a carriage return again.
  QString readText()
  {
    const QString text = reader_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    check();
    return text;
  }

  // Reads <property id> children up to the container's end. In an object a repeated id keeps its
  // last value; in an array each id is a decimal index, unset slots stay invalid QVariants
  // (undefined) and a repeated index overwrites.
  QVariant properties(bool asArray)
  {
    const QString tag = reader_.name().toString();
    QVariantMap object;
    QVariantList array;
    while (nextElement()) {
      // Read before the tag test so that the later messages can name the id.
      const QString id = reader_.attributes().value(QLatin1String("id")).toString();
      if (reader_.name() != QLatin1String("property") || !reader_.attributes().hasAttribute(QLatin1String("id"))) {
        fail(QStringLiteral("<%1> holds <%2> where a <property id=\"…\"> belongs").arg(tag, reader_.name().toString()));
      }
      if (!nextElement()) {
        fail(QStringLiteral("property \"%1\" holds no value").arg(id));
      }
      const QVariant item = value();
      if (nextElement()) {
        fail(QStringLiteral("property \"%1\" holds more than one value").arg(id));
      }
      if (asArray) {
        bool isIndex = false;
        const int index = id.toInt(&isIndex);
        // Index 1000000 is the largest accepted, so no single array passes 1000001 slots even
        // before the budget is asked.
        if (!isIndex || index < 0 || index > 1'000'000) {
          fail(QStringLiteral("array property id \"%1\" is not an index").arg(id));
        }
        if (array.size() <= index) {
          // Holes cost memory the text does not pay for: a few far indexes must not take it all.
          const qsizetype added = index + 1 - array.size();
          if (added > arraySlotBudget_) {
            fail(QStringLiteral("array index %1 is beyond what this document may hold").arg(index));
          }
          arraySlotBudget_ -= added;
          array.resize(index + 1);
        }
        array[index] = item;
      } else {
        object.insert(id, item);
      }
    }
    check();
    return asArray ? QVariant(array) : QVariant(object);
  }

  QXmlStreamReader reader_;
  int depth_ = 0;
  qsizetype arraySlotBudget_;
};

// Runs one read between enterRoot and finish; any DecodeError on the way becomes nullopt, with its
// message stored when error is non-null. Errors that show only after the root, such as trailing
// content, fail the whole decode too.
template <class Result, class Read>
std::optional<Result> Decode(const QString& text, QString* error, const Read& read)
{
  Decoder decoder(text);
  try {
    decoder.enterRoot();
    Result result = read(decoder);
    decoder.finish();
    return result;
  } catch (const DecodeError& failure) {
    if (error != nullptr) {
      *error = failure.message;
    }
    return std::nullopt;
  }
}

}  // namespace

// std::to_chars without a format writes the shortest text that reads back to the same double,
// independent of locale: 0.1 gives "0.1", 100 gives "100" and 1e21 gives "1e+21". The specials use
// the spellings ParseNumber accepts.
QString formatNumber(double number)
{
  if (std::isnan(number)) {
    return QStringLiteral("NaN");
  }
  if (std::isinf(number)) {
    return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The type tests run in order (invalid, null, bool, number, map, list) and anything left goes out
// as a string through QVariant's own string conversion.
QString encodeValue(const QVariant& value)
{
  if (!value.isValid()) {
    return QStringLiteral("<undefined/>");
  }
  if (IsNull(value)) {
    return QStringLiteral("<null/>");
  }
  if (value.metaType().id() == QMetaType::Bool) {
    return value.toBool() ? QStringLiteral("<true/>") : QStringLiteral("<false/>");
  }
  if (IsNumber(value)) {
    return QStringLiteral("<number>%1</number>").arg(formatNumber(value.toDouble()));
  }
  if (value.metaType().id() == QMetaType::QVariantMap) {
    QString result = QStringLiteral("<object>");
    const QVariantMap map = value.toMap();
    // QVariantMap iterates in key order, so properties come out sorted by id.
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
      result += QStringLiteral("<property id=\"%1\">%2</property>")
                    .arg(EscapeAttribute(entry.key()), encodeValue(entry.value()));
    }
    return result + QStringLiteral("</object>");
  }
  // A QStringList is written as an array; toList turns its entries into string QVariants.
  if (value.metaType().id() == QMetaType::QVariantList || value.metaType().id() == QMetaType::QStringList) {
    QString result = QStringLiteral("<array>");
    const QVariantList list = value.toList();
    for (qsizetype i = 0; i < list.size(); ++i) {
      // The index is substituted first and the encoded child last, so the child's own text is not
      // scanned again for % markers.
      result += QStringLiteral("<property id=\"%1\">%2</property>").arg(i).arg(encodeValue(list[i]));
    }
    return result + QStringLiteral("</array>");
  }
  return QStringLiteral("<string>%1</string>").arg(Escape(value.toString()));
}

QString encodeInvoke(const QString& name, const QVariantList& arguments)
{
  QString result = QStringLiteral("<invoke name=\"%1\" returntype=\"xml\"><arguments>").arg(EscapeAttribute(name));
  for (const QVariant& argument : arguments) {
    result += encodeValue(argument);
  }
  return result + QStringLiteral("</arguments></invoke>");
}

std::optional<QVariant> decodeValue(const QString& text, QString* error)
{
  return Decode<QVariant>(text, error, [](Decoder& decoder) { return decoder.value(); });
}

std::optional<Invoke> decodeInvoke(const QString& text, QString* error)
{
  return Decode<Invoke>(text, error, [](Decoder& decoder) {
    QXmlStreamReader& reader = decoder.reader();
    // Only the root's name and its name attribute are required; other children are skipped whole,
    // and a second <arguments> element appends to the same list.
    if (reader.name() != QLatin1String("invoke") || !reader.attributes().hasAttribute(QLatin1String("name"))) {
      decoder.fail(QStringLiteral("not an <invoke name=\"…\"> element"));
    }
    Invoke invoke{reader.attributes().value(QLatin1String("name")).toString(), {}};
    while (decoder.nextElement()) {
      if (reader.name() != QLatin1String("arguments")) {
        reader.skipCurrentElement();
        continue;
      }
      // Each child of <arguments> is one value, read in document order.
      while (decoder.nextElement()) {
        invoke.arguments.append(decoder.value());
      }
    }
    decoder.check();
    return invoke;
  });
}

}  // namespace flash::external::xml
