/*
 * Converts window sizes between outer and client terms using the fixed design frame, and reports
 * the frame the desktop actually draws. Size limits given in outer terms are turned into client
 * limits the same way, so layouts keep their client area whatever frame is drawn.
 */
#include "player/WindowFrame.h"

QSize ClientSizeForOuter(QSize outer)
{
  return outer - kDesignFrame;
}

QSize OuterSizeForClient(QSize client)
{
  return client + kDesignFrame;
}

QMargins DrawnFrameMargins(const QWidget& window)
{
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  // A visible window whose frame differs from its client rectangle has a real frame; until then
  // the design frame stands in.
  if (window.isVisible() && frame.size() != client.size()) {
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
  }
  // Half the design width goes to the left, right and bottom (8 each), and the rest of the height
  // goes above (36 - 8 = 28), which is the caption.
  return {kDesignFrame.width() / 2, kDesignFrame.height() - kDesignFrame.width() / 2, kDesignFrame.width() / 2,
          kDesignFrame.width() / 2};
}

void SetOuterSizeConstraints(QWidget& window, int maxWidth, int minWidth, int maxHeight, int minHeight)
{
  // A limit of 0 or less means none: 0 for a minimum, QWIDGETSIZE_MAX for a maximum. An outer size
  // smaller than the frame clamps to a client size of 0.
  const auto clientMin = [](int outer, int frame) { return outer > 0 ? qMax(0, outer - frame) : 0; };
  const auto clientMax = [](int outer, int frame) { return outer > 0 ? qMax(0, outer - frame) : QWIDGETSIZE_MAX; };
  window.setMinimumSize(clientMin(minWidth, kDesignFrame.width()), clientMin(minHeight, kDesignFrame.height()));
  window.setMaximumSize(clientMax(maxWidth, kDesignFrame.width()), clientMax(maxHeight, kDesignFrame.height()));
}
