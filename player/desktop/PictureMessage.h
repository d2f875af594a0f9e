#pragma once

#include <QLabel>

// A message over the picture, where the user looks: the whole text, wrapped to the picture's width, on a
// dark band across the middle. It stays until it is cleared or another message takes its place.
class PictureMessage : public QLabel {
  Q_OBJECT
 public:
  explicit PictureMessage(QWidget* parent);

  // Shows the text over `picture` (in the parent's coordinates) until it is cleared.
  void showText(const QString& text, const QRect& picture);
  // Shows the text for a moment only; a lasting message it covers comes back afterwards.
  void flash(const QString& text, const QRect& picture, int ms = 2500);
  // Follows the picture when the window changes size.
  void placeOver(const QRect& picture);
  void clear();

 private:
  QRect picture_;
  class QTimer* flashEnd_ = nullptr;
  QString lasting_;
};
