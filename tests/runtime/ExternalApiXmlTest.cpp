/*
 * Tests the XML text used to pass values and calls between the runtime and its host, and the
 * ExternalInterface built on it. encodeValue and decodeValue map QVariant kinds to string, number,
 * true, false, null, undefined, object and array elements, and the table checks that decoding and
 * re-encoding gives the same text. encodeInvoke and decodeInvoke wrap a name and an argument list.
 * Decoders return an empty optional plus an error text for malformed, deeply nested or far-indexed
 * input. ExternalInterface runs registered callbacks for host calls, and sends its own calls
 * through the function given to its constructor. It traces failures to a logging category that
 * TraceCapture collects.
 */
#include "runtime/external/ExternalApiXml.h"
#include "runtime/external/ExternalInterface.h"
#include "tests/support/QtPrinters.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace xml = flash::external::xml;

namespace {

// A QVariant holding nullptr encodes as null, unlike an empty QVariant, which encodes as
// undefined.
QVariant Null()
{
  return QVariant::fromValue(nullptr);
}

struct ValueCase {
  const char* label;
  QVariant value;
  QString text;
};

// Lets GoogleTest name each parameter by its label instead of dumping its bytes.
void PrintTo(const ValueCase& c, std::ostream* out)
{
  *out << c.label;
}

class RuntimeExternalApiValues : public ::testing::TestWithParam<ValueCase> {};

}  // namespace

// Decoding must succeed and re-encoding must give the same text. Doubles must also come back
// bit-for-bit, since values like 0.1 and 6.268000000000001 are written in their shortest exact
// form.
TEST_P(RuntimeExternalApiValues, EncodeAndDecodeBothWays)
{
  EXPECT_EQ(xml::encodeValue(GetParam().value), GetParam().text);
  const auto decoded = xml::decodeValue(GetParam().text);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(xml::encodeValue(*decoded), GetParam().text);
  if (GetParam().value.metaType().id() == QMetaType::Double) {
    EXPECT_EQ(decoded->toDouble(), GetParam().value.toDouble());  // exactly the same double
  }
}

// The table shows CR written as &#13; while LF stays raw, and 1e21 written as "1e+21". Object
// properties come out in QVariantMap's sorted key order ("name" before "width"). Lists become
// array elements whose properties are numbered from 0.
INSTANTIATE_TEST_SUITE_P(
    Table, RuntimeExternalApiValues,
    ::testing::Values(
        ValueCase{"string", QStringLiteral("NetStream.Play.Start"), "<string>NetStream.Play.Start</string>"},
        ValueCase{"escaped string", QStringLiteral("a<b & \"c\" > d"), "<string>a&lt;b &amp; &quot;c&quot; &gt; d</string>"},
        ValueCase{"empty string", QString(""), "<string></string>"},
        ValueCase{"blanks only", QStringLiteral("  "), "<string>  </string>"},
        ValueCase{"line breaks", QStringLiteral("a\r\nb\n"), "<string>a&#13;\nb\n</string>"},
        ValueCase{"unicode path", QStringLiteral("/home/zoë/видео 100%.flv"), "<string>/home/zoë/видео 100%.flv</string>"},
        ValueCase{"integer", 42, "<number>42</number>"},
        ValueCase{"negative", -7.5, "<number>-7.5</number>"},
        ValueCase{"decimal that round-trips", 0.1, "<number>0.1</number>"},
        ValueCase{"many digits", 6.268000000000001, "<number>6.268000000000001</number>"},
        ValueCase{"large", 1e21, "<number>1e+21</number>"},
        ValueCase{"true", true, "<true/>"},
        ValueCase{"false", false, "<false/>"},
        ValueCase{"null", Null(), "<null/>"},
        ValueCase{"undefined", QVariant(), "<undefined/>"},
        ValueCase{"object", QVariantMap{{"width", 320}, {"name", "clip"}},
                  "<object><property id=\"name\"><string>clip</string></property>"
                  "<property id=\"width\"><number>320</number></property></object>"},
        ValueCase{"nested", QVariantMap{{"a&b", QVariantList{1, QVariantMap{{"x", Null()}}, QVariantList{}}}},
                  "<object><property id=\"a&amp;b\"><array><property id=\"0\"><number>1</number></property>"
                  "<property id=\"1\"><object><property id=\"x\"><null/></property></object></property>"
                  "<property id=\"2\"><array></array></property></array></property></object>"}));

// Each invoke carries returntype="xml", and no arguments still gives an empty arguments element.
TEST(RuntimeExternalApiXml, InvokeIsWrittenAndReadBack)
{
  const QString text = xml::encodeInvoke("onVideoStatus", {QStringLiteral("NetStream.Play.Start"), 3.5});
  EXPECT_EQ(text, "<invoke name=\"onVideoStatus\" returntype=\"xml\"><arguments><string>NetStream.Play.Start</string>"
                  "<number>3.5</number></arguments></invoke>");
  const auto invoke = xml::decodeInvoke(text);
  ASSERT_TRUE(invoke.has_value());
  EXPECT_EQ(invoke->name, "onVideoStatus");
  EXPECT_EQ(invoke->arguments, (QVariantList{QStringLiteral("NetStream.Play.Start"), 3.5}));
  EXPECT_EQ(xml::encodeInvoke("getDuration", {}),
            "<invoke name=\"getDuration\" returntype=\"xml\"><arguments></arguments></invoke>");
}

// NaN and the infinities are written by name, and those names read back as the same special
// values.
TEST(RuntimeExternalApiXml, SpecialNumbersHaveTheirNames)
{
  EXPECT_EQ(xml::formatNumber(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(xml::formatNumber(-std::numeric_limits<double>::infinity()), "-Infinity");
  EXPECT_TRUE(std::isnan(xml::decodeValue("<number>NaN</number>")->toDouble()));
  EXPECT_EQ(xml::decodeValue("<number>Infinity</number>")->toDouble(), std::numeric_limits<double>::infinity());
}

// Refused here are: empty text, an unclosed or mismatched element, a non-numeric number, an
// unknown element, an object child other than property, a non-numeric array id, and two values in
// one property. Each must also give an error text.
TEST(RuntimeExternalApiXml, MalformedInputIsRefusedWithAReason)
{
  for (const char* text : {"", "<string>open", "<invoke name=\"f\"><arguments><string>x</arguments></invoke>",
                           "<number>twelve</number>", "<date>today</date>", "<object><item id=\"a\"><true/></item></object>",
                           "<array><property id=\"x\"><true/></property></array>",
                           "<object><property id=\"a\"><true/><false/></property></object>"}) {
    QString error;
    EXPECT_FALSE(xml::decodeValue(text, &error).has_value()) << text;
    EXPECT_FALSE(error.isEmpty()) << text;
  }
  QString error;
  EXPECT_FALSE(xml::decodeInvoke("<call name=\"f\"/>", &error).has_value());
  EXPECT_FALSE(xml::decodeInvoke("<invoke><arguments/></invoke>", &error).has_value());
  // An invoke needs that root element, a name attribute and only known value elements among its
  // arguments.
  EXPECT_FALSE(xml::decodeInvoke("<invoke name=\"f\"><arguments><bogus/></arguments></invoke>", &error).has_value());
}

namespace {

QString Nested(const QString& open, const QString& inner, const QString& close, int levels)
{
  // E.g. levels = 2 gives open open inner close close.
  return open.repeated(levels) + inner + close.repeated(levels);
}

}  // namespace

// Each case must be refused with an error, both alone and inside an invoke. A property id of
// 1000000 in an array would need a list of a million entries at every level.
TEST(RuntimeExternalApiXml, HostileDocumentsAreRefusedQuickly)
{
  const struct {
    const char* label;
    QString text;
  } cases[] = {
      {"arrays nested 100000 deep",
       Nested("<array><property id=\"0\">", "<true/>", "</property></array>", 100'000)},
      {"objects nested 100000 deep",
       Nested("<object><property id=\"a\">", "<null/>", "</property></object>", 100'000)},
      {"far array indexes nested six deep",
       Nested("<array><property id=\"1000000\">", "<true/>", "</property></array>", 6)},
      {"many far indexes side by side",
       "<object><property id=\"a\"><array><property id=\"1000000\"><true/></property></array></property>"
       "<property id=\"b\"><array><property id=\"999999\"><true/></property></array></property></object>"},
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(xml::decodeValue(c.text, &error).has_value()) << c.label;
    EXPECT_FALSE(error.isEmpty()) << c.label;
    EXPECT_FALSE(xml::decodeInvoke("<invoke name=\"f\"><arguments>" + c.text + "</arguments></invoke>").has_value())
        << c.label;
  }
  // What real callers send stays readable: a sparse array and values nested a few dozen levels.
  const auto sparse = xml::decodeValue("<array><property id=\"3\"><true/></property></array>");
  ASSERT_TRUE(sparse.has_value());
  EXPECT_EQ(sparse->toList().size(), 4);
  EXPECT_TRUE(xml::decodeValue(Nested("<object><property id=\"a\">", "<null/>", "</property></object>", 64)).has_value());
}

// XML attribute value normalisation turns raw tabs and line breaks into spaces, so this round trip
// needs them escaped in names and ids.
TEST(RuntimeExternalApiXml, TabsAndLineBreaksInNamesAndIdsSurviveTheRoundTrip)
{
  const QString awkward = QStringLiteral("a\tb\nc\rd \"e\" &<f>");
  const auto invoke = xml::decodeInvoke(xml::encodeInvoke(awkward, {QVariantMap{{awkward, awkward}}}));
  ASSERT_TRUE(invoke.has_value());
  EXPECT_EQ(invoke->name, awkward);
  EXPECT_EQ(invoke->arguments, (QVariantList{QVariantMap{{awkward, awkward}}}));
}

namespace {

// Collects the movie's trace lines while it lives.
class TraceCapture {
 public:
  // The handler is a plain function pointer and cannot capture this, so it finds the live object
  // through the static pointer; only one capture may exist at a time.
  TraceCapture()
  {
    current() = this;
    previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
      // Only messages of the movie's trace category are kept.
      if (QLatin1String(context.category) == QLatin1String("kavo.movie.trace")) {
        current()->lines << text;
      }
    });
  }
  ~TraceCapture()
  {
    // Restores whatever handler was installed before, and clears the pointer so no stale object is
    // used.
    qInstallMessageHandler(previous_);
    current() = nullptr;
  }
  QStringList lines;

 private:
  static TraceCapture*& current()
  {
    static TraceCapture* capture = nullptr;
    return capture;
  }
  QtMessageHandler previous_;
};

}  // namespace

// A callback's return value comes back encoded. An unknown name or unreadable invoke gets "" and
// one trace line naming the problem, and the capture starts after setup, so only these two lines
// appear.
TEST(RuntimeExternalInterface, HostCallsReachCallbacksAndBadCallsGetAnEmptyAnswer)
{
  flash::external::ExternalInterface external([](const QString&) { return QString(); });
  external.addCallback("add", [](const QVariantList& args) { return args.value(0).toDouble() + args.value(1).toDouble(); });
  TraceCapture trace;

  EXPECT_EQ(external.handleInvoke(xml::encodeInvoke("add", {2, 0.5})), "<number>2.5</number>");
  EXPECT_EQ(external.handleInvoke(xml::encodeInvoke("missing", {})), "");
  EXPECT_EQ(external.handleInvoke("<invoke name=\"add\"><arguments><number>"), "");
  ASSERT_EQ(trace.lines.size(), 2);
  EXPECT_TRUE(trace.lines[0].contains("missing"));
  EXPECT_TRUE(trace.lines[1].contains("unreadable"));
}

TEST(RuntimeExternalInterface, CallsSendInvokeXmlAndReadTheAnswer)
{
  QString request;
  QString answer = "<object><property id=\"ok\"><true/></property></object>";
  // The send function receives the encoded invoke, and its return text is decoded as the call's
  // result.
  flash::external::ExternalInterface external([&](const QString& sent) {
    request = sent;
    return answer;
  });
  EXPECT_TRUE(external.available());
  EXPECT_EQ(external.call("onPlayerInitComplete", {QStringLiteral("<&>")}), QVariant(QVariantMap{{"ok", true}}));
  EXPECT_EQ(request, "<invoke name=\"onPlayerInitComplete\" returntype=\"xml\"><arguments><string>&lt;&amp;&gt;</string>"
                     "</arguments></invoke>");
  // An empty answer gives an invalid QVariant. The capture is made after this call, so the single
  // trace line counted comes from the malformed answer that follows.
  answer = "";
  EXPECT_FALSE(external.call("f").isValid());
  TraceCapture trace;
  answer = "<number>";
  EXPECT_FALSE(external.call("f").isValid());
  EXPECT_EQ(trace.lines.size(), 1);
  // After close the interface reports itself unavailable.
  external.close();
  EXPECT_FALSE(external.available());
}
