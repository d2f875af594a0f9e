/*
 * A status bar drawn by hand: panels sit side by side from the left, each as wide as its design
 * width except the last, which takes whatever is left. paintEvent lets the style paint the
 * background, then draws a two-tone divider before every panel but the first, and each panel's
 * text inset by 2 pixels.
 */
#include "shared/PanelStatusBar.h"

#include <QPainter>
#include <QStyleOption>

PanelStatusBar::PanelStatusBar(QWidget* parent) : QWidget(parent)
{
  // Lets the style sheet paint this widget's background through PE_Widget.
  setAttribute(Qt::WA_StyledBackground, true);
}

void PanelStatusBar::addPanel(const QString& text, int width)
{
  panels_.append({text, width});
  update();
}

void PanelStatusBar::setPanelText(int index, const QString& text)
{
  panels_[index].text = text;
  update();
}

QRect PanelStatusBar::panelRect(int index) const
{
  int left = 0;
  for (int i = 0; i < index; ++i) {
    left += panels_.at(i).width;
  }
  const bool last = index == panelCount() - 1;
  // With design widths 100, 80 and 60 on a 300-pixel bar, the last panel starts at 180 and takes
  // 120; a narrower bar never gives it less than zero.
  const int width = last ? qMax(0, this->width() - left) : panels_.at(index).width;
  return QRect(left, 0, width, height());
}

void PanelStatusBar::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

  painter.setFont(font());
  for (int i = 0; i < panelCount(); ++i) {
    const QRect rect = panelRect(i);
    if (i > 0) {
      painter.setPen(QColor(0xa8, 0xa8, 0xa8));
      painter.drawLine(rect.left(), 3, rect.left(), height() - 4);
      painter.setPen(QColor(0xfa, 0xfa, 0xfa));
      painter.drawLine(rect.left() + 1, 3, rect.left() + 1, height() - 4);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     panels_.at(i).text);
  }
}
