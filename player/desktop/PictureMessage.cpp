/*
 * A mouse-transparent label, styled as a dark band, that starts hidden and centres over a picture
 * rectangle. showText sets the lasting text. flash shows text briefly, and its single-shot timer
 * then brings back the lasting text or hides the label. placeOver remembers the rectangle so the
 * restored text lands where the picture now is.
 */
#include "player/desktop/PictureMessage.h"

#include <QFontMetrics>
#include <QTimer>

namespace {

constexpr int kMargin = 8;

}  // namespace

PictureMessage::PictureMessage(QWidget* parent) : QLabel(parent)
{
  setObjectName(QStringLiteral("PictureMessage"));
  setWordWrap(true);
  setAlignment(Qt::AlignCenter);
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setStyleSheet(QStringLiteral("QLabel#PictureMessage { background: rgba(0, 0, 0, 200); color: white; padding: %1px; }")
                    .arg(kMargin));
  hide();
  flashEnd_ = new QTimer(this);
  flashEnd_->setSingleShot(true);
  connect(flashEnd_, &QTimer::timeout, this, [this] {
    if (lasting_.isEmpty()) {
      hide();
    } else {
      setText(lasting_);
      placeOver(picture_);
    }
  });
}

void PictureMessage::showText(const QString& text, const QRect& picture)
{
  flashEnd_->stop();
  lasting_ = text;
  setText(text);
  placeOver(picture);
  show();
  raise();
}

void PictureMessage::placeOver(const QRect& picture)
{
  picture_ = picture;
  if (picture.isEmpty()) {
    return;
  }
  const int width = picture.width();
  // The band is as tall as the wrapped text needs at the picture's width, but never taller than
  // the picture.
  const int height = qMin(picture.height(), heightForWidth(width));
  setGeometry(picture.left(), picture.top() + (picture.height() - height) / 2, width, height);
}

void PictureMessage::flash(const QString& text, const QRect& picture, int ms)
{
  setText(text);
  placeOver(picture);
  show();
  raise();
  flashEnd_->start(ms);
}

void PictureMessage::clear()
{
  flashEnd_->stop();
  lasting_.clear();
  hide();
  setText(QString());
}
