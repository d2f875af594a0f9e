/*
 * Gives a test a private home by pointing HOME and four XDG variables into a temporary folder and
 * restoring them on destruction, and hands the next modal window to a callback through a one-shot
 * event filter on the application.
 */
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// A null value means the variable was unset when it was saved, so it is removed rather than set to
// an empty string.
void SetOrUnset(const char* name, const QByteArray& value)
{
  if (value.isNull()) {
    qunsetenv(name);
  } else {
    qputenv(name, value);
  }
}

}  // namespace

ScopedTestHome::ScopedTestHome()
    : oldConfig_(qgetenv("XDG_CONFIG_HOME")), oldHome_(qgetenv("HOME")), oldDocuments_(qgetenv("XDG_DOCUMENTS_DIR")),
      oldState_(qgetenv("XDG_STATE_HOME")), oldData_(qgetenv("XDG_DATA_HOME"))
{
  QDir().mkpath(configFolder());
  QDir().mkpath(documentsFolder());
  qputenv("XDG_CONFIG_HOME", configFolder().toLocal8Bit());
  qputenv("HOME", path().toLocal8Bit());
  qputenv("XDG_DOCUMENTS_DIR", documentsFolder().toLocal8Bit());
  qputenv("XDG_STATE_HOME", (path() + QStringLiteral("/state")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", (path() + QStringLiteral("/data")).toLocal8Bit());
}

ScopedTestHome::~ScopedTestHome()
{
  SetOrUnset("XDG_CONFIG_HOME", oldConfig_);
  SetOrUnset("HOME", oldHome_);
  SetOrUnset("XDG_DOCUMENTS_DIR", oldDocuments_);
  SetOrUnset("XDG_STATE_HOME", oldState_);
  SetOrUnset("XDG_DATA_HOME", oldData_);
}

QString TestHelperPath(const QString& name)
{
  return QStringLiteral(KAVO_TEST_HELPER_DIR) + QLatin1Char('/') + name;
}

namespace {

// Waits for the next modal window to be shown, then hands it to the action from the modal's own loop.
class ModalWatcher : public QObject {
 public:
  explicit ModalWatcher(std::function<void(QWidget*)> action) : QObject(qApp), action_(std::move(action))
  {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() && widget->isModal()) {
      qApp->removeEventFilter(this);
      QPointer<QWidget> modal(widget);
      // The zero-delay timer runs the action from the event loop once the Show has been handled,
      // which for a dialog opened with exec() is the dialog's own loop. QPointer skips a window
      // that is already gone, and the action is copied because the watcher is deleted.
      QTimer::singleShot(0, qApp, [modal, action = action_] {
        if (modal) {
          action(modal);
        }
      });
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void(QWidget*)> action_;
};

}  // namespace

void WhenModalOpens(const std::function<void(QWidget*)>& action)
{
  // Owned by the application object; it deletes itself once it fires, so the pointer need not be
  // kept.
  new ModalWatcher(action);
}
