/*
 * Lays out and paints a text field that holds one run of text in a single format. Setters that
 * change the space the text takes (text, format, size, wrapping, multiline, auto-size) go through
 * relayout(). relayout() may resize the box and shift x to keep the anchored edge still. Setters
 * that change only colours or the frame just invalidate(). Measuring and painting share font() and
 * textFlags(), so the box relayout computes matches what paintContent draws inside a kGutter
 * margin.
 */
#include "runtime/text/TextField.h"

#include <QFontMetricsF>
#include <QPainter>

namespace flash::text {

namespace {

// Margin in pixels between the box edge and the text on every side; an auto-sized box is text size
// + 2 × kGutter.
constexpr double kGutter = 2;

const TextFormat& Defaults()
{
  // Every field is set here, and mergedWith never empties a set field, so format_ stays fully set.
  static const TextFormat defaults{QStringLiteral("Times New Roman"), 12, 0x000000, false, false, false,
                                   TextFormatAlign::LEFT, 0};
  return defaults;
}

// Maps `_sans`, `_serif` and `_typewriter` to Liberation families; any other name passes through
// unchanged.
QString FamilyOf(const QString& font)
{
  if (font == QLatin1String("_sans")) {
    return QStringLiteral("Liberation Sans");
  }
  if (font == QLatin1String("_serif")) {
    return QStringLiteral("Liberation Serif");
  }
  if (font == QLatin1String("_typewriter")) {
    return QStringLiteral("Liberation Mono");
  }
  return font;
}

}  // namespace

TextFormat TextFormat::mergedWith(const TextFormat& over) const
{
  TextFormat result = *this;
  // Copies a field only when `over` has it set, so an unset field in `over` never clears anything.
  auto take = [](auto& field, const auto& value) {
    if (value) {
      field = value;
    }
  };
  take(result.font, over.font);
  take(result.size, over.size);
  take(result.color, over.color);
  take(result.bold, over.bold);
  take(result.italic, over.italic);
  take(result.underline, over.underline);
  take(result.align, over.align);
  take(result.leading, over.leading);
  return result;
}

TextField::TextField() : format_(Defaults()) {}

void TextField::setText(const QString& text)
{
  // Setting the same text again skips the relayout and the repaint.
  if (text == text_) {
    return;
  }
  text_ = text;
  relayout();
}

void TextField::setDefaultTextFormat(const TextFormat& format)
{
  const TextFormat merged = format_.mergedWith(format);
  // A format that changes nothing, such as one with every field unset, leaves the field untouched.
  if (merged == format_) {
    return;
  }
  format_ = merged;
  relayout();
}

void TextField::setTextFormat(const TextFormat& format)
{
  // Applies to the whole field, since it keeps one format for all its text.
  setDefaultTextFormat(format);
}

void TextField::setTextColor(quint32 color)
{
  // A colour change does not move any text, so no relayout is needed.
  format_.color = color;
  invalidate();
}

void TextField::setWidth(double width)
{
  invalidate();
  // Negative sizes clamp to 0. With auto-size on, relayout then recomputes the height, and the
  // width too unless word wrap is on, overriding this value.
  boxWidth_ = qMax(width, 0.0);
  relayout();
}

void TextField::setHeight(double height)
{
  invalidate();
  boxHeight_ = qMax(height, 0.0);
  relayout();
}

void TextField::setMultiline(bool on)
{
  multiline_ = on;
  relayout();
}

void TextField::setWordWrap(bool on)
{
  wordWrap_ = on;
  relayout();
}

void TextField::setBorder(bool on)
{
  border_ = on;
  invalidate();
}

void TextField::setBorderColor(quint32 color)
{
  borderColor_ = color;
  invalidate();
}

void TextField::setBackground(bool on)
{
  background_ = on;
  invalidate();
}

void TextField::setBackgroundColor(quint32 color)
{
  backgroundColor_ = color;
  invalidate();
}

void TextField::setAutoSize(const QString& mode)
{
  autoSize_ = mode;
  relayout();
}

QFont TextField::font() const
{
  QFont font(FamilyOf(format_.font.value_or(QStringLiteral("Times New Roman"))));
  font.setPixelSize(qMax(1, qRound(format_.size.value_or(12))));
  font.setBold(format_.bold.value_or(false));
  font.setItalic(format_.italic.value_or(false));
  font.setUnderline(format_.underline.value_or(false));
  return font;
}

int TextField::textFlags() const
{
  const QString align = format_.align.value_or(TextFormatAlign::LEFT);
  int flags = Qt::AlignTop;
  // Any value other than center or right aligns left.
  flags |= align == TextFormatAlign::CENTER ? Qt::AlignHCenter : align == TextFormatAlign::RIGHT ? Qt::AlignRight : Qt::AlignLeft;
  if (wordWrap_) {
    flags |= Qt::TextWordWrap;
  }
  return flags;
}

QRectF TextField::layoutBox(double width) const
{
  // Measures inside a box `width` wide and practically unbounded in height. The width is kept at
  // least 1, so a field narrower than its gutters can still be measured.
  return QFontMetricsF(font()).boundingRect(QRectF(0, 0, qMax(width, 1.0), 1e6), textFlags(), text_);
}

double TextField::textWidth() const
{
  // Wrapped text is measured within the box minus both gutters; unwrapped text against a 1e6-pixel
  // width, which gives its natural line length.
  return text_.isEmpty() ? 0 : layoutBox(wordWrap_ ? boxWidth_ - 2 * kGutter : 1e6).width();
}

double TextField::textHeight() const
{
  return text_.isEmpty() ? 0 : layoutBox(wordWrap_ ? boxWidth_ - 2 * kGutter : 1e6).height();
}

void TextField::relayout()
{
  invalidate();
  // Auto-size refits the box: the width only for unwrapped text, the height always. CENTER and
  // RIGHT then move x by the width change times scaleX(). E.g. growing from 100 to 140 px at scale
  // 1 moves x 20 px left for CENTER and 40 px for RIGHT.
  if (autoSize_ != TextFieldAutoSize::NONE) {
    const double oldWidth = boxWidth_;
    if (!wordWrap_) {
      boxWidth_ = textWidth() + 2 * kGutter;
    }
    boxHeight_ = textHeight() + 2 * kGutter;
    if (autoSize_ == TextFieldAutoSize::CENTER) {
      setX(x() + (oldWidth - boxWidth_) * scaleX() / 2);
    } else if (autoSize_ == TextFieldAutoSize::RIGHT) {
      setX(x() + (oldWidth - boxWidth_) * scaleX());
    }
  }
  invalidate();
}

void TextField::paintContent(QPainter& painter) const
{
  const QRectF box = contentBounds();
  if (background_) {
    painter.fillRect(box, QColor(QRgb(backgroundColor_)));
  }
  if (border_) {
    painter.setPen(QPen(QColor(QRgb(borderColor_)), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
  }
  if (text_.isEmpty()) {
    return;
  }
  painter.save();
  painter.setClipRect(box);
  painter.setFont(font());
  // Only the RGB bits are used, and QColor built from a QRgb is opaque.
  painter.setPen(QColor(QRgb(format_.color.value_or(0) & 0xFFFFFF)));
  const QRectF inner = box.adjusted(kGutter, kGutter, -kGutter, -kGutter);
  const double leading = format_.leading.value_or(0);
  // Without leading, a single drawText handles both line breaks and wrapping. With leading, the
  // text is split only at '\n', and each piece is drawn into a box one line high.
  if (leading == 0) {
    painter.drawText(inner, textFlags(), text_);
  } else {
    // Lines one by one, each `leading` pixels below the last.
    const QFontMetricsF metrics(font());
    double top = inner.top();
    for (const QString& line : text_.split(QLatin1Char('\n'))) {
      painter.drawText(QRectF(inner.left(), top, inner.width(), metrics.height()), textFlags(), line);
      top += metrics.height() + leading;
    }
  }
  painter.restore();
}

}  // namespace flash::text
