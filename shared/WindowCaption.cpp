#include "shared/WindowCaption.h"

#include <QWidget>
#include <QWindow>

namespace {

// Shows nothing, yet is not empty, so the platform keeps it as the title.
const QString kBlankTitle = QString(QChar(0x200B));

}  // namespace

void SetCaption(QWidget& window, const QString& caption)
{
  window.setWindowTitle(caption);
  if (!caption.isEmpty()) {
    return;
  }
  window.winId();  // the title lives on the native window, which must exist to take it
  if (QWindow* handle = window.windowHandle()) {
    handle->setTitle(kBlankTitle);
  }
}
