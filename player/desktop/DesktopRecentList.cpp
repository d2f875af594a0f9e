#include "player/desktop/DesktopRecentList.h"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QUrl>

namespace {

const QString kBookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kApplicationName = QStringLiteral("Kavo FLV Player");

QDomElement ChildNamed(const QDomElement& parent, const QString& name)
{
  for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    if (child.tagName() == name) {
      return child;
    }
  }
  return {};
}

QDomElement ChildOrNew(QDomDocument& document, QDomElement parent, const QString& name)
{
  QDomElement child = ChildNamed(parent, name);
  if (child.isNull()) {
    child = document.createElement(name);
    parent.appendChild(child);
  }
  return child;
}

}  // namespace

QString DesktopRecentListPath()
{
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) {
    base = QDir::homePath() + QStringLiteral("/.local/share");
  }
  return base + QStringLiteral("/recently-used.xbel");
}

bool OfferToDesktopRecentList(const QString& file, const QString& mimeType)
{
  const QString path = DesktopRecentListPath();
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    return false;
  }
  QLockFile lock(path + QStringLiteral(".kavo-lock"));
  lock.tryLock(2000);
  QDomDocument document;
  QFile existing(path);
  if (existing.exists()) {
    if (!existing.open(QIODevice::ReadOnly) || !document.setContent(&existing, false) ||
        document.documentElement().tagName() != QStringLiteral("xbel")) {
      return false;  // somebody else's list that cannot be read is not replaced
    }
  } else {
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNamespace);
    root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNamespace);
    document.appendChild(root);
  }
  existing.close();

  const QString href = QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
  QDomElement root = document.documentElement();
  QDomElement bookmark;
  for (QDomElement entry = root.firstChildElement(QStringLiteral("bookmark")); !entry.isNull();
       entry = entry.nextSiblingElement(QStringLiteral("bookmark"))) {
    if (entry.attribute(QStringLiteral("href")) == href) {
      bookmark = entry;
    }
  }
  if (bookmark.isNull()) {
    bookmark = document.createElement(QStringLiteral("bookmark"));
    bookmark.setAttribute(QStringLiteral("href"), href);
    bookmark.setAttribute(QStringLiteral("added"), now);
    root.appendChild(bookmark);
  }
  bookmark.setAttribute(QStringLiteral("modified"), now);
  bookmark.setAttribute(QStringLiteral("visited"), now);
  QDomElement metadata = ChildOrNew(document, ChildOrNew(document, bookmark, QStringLiteral("info")),
                                    QStringLiteral("metadata"));
  metadata.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
  ChildOrNew(document, metadata, QStringLiteral("mime:mime-type")).setAttribute(QStringLiteral("type"), mimeType);
  QDomElement applications = ChildOrNew(document, metadata, QStringLiteral("bookmark:applications"));
  QDomElement application;
  for (QDomElement entry = applications.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
    if (entry.attribute(QStringLiteral("name")) == kApplicationName) {
      application = entry;
    }
  }
  if (application.isNull()) {
    application = document.createElement(QStringLiteral("bookmark:application"));
    application.setAttribute(QStringLiteral("name"), kApplicationName);
    application.setAttribute(QStringLiteral("exec"), QStringLiteral("'kavoflvplayer -- %u'"));
    application.setAttribute(QStringLiteral("count"), QStringLiteral("0"));
    applications.appendChild(application);
  }
  application.setAttribute(QStringLiteral("modified"), now);
  application.setAttribute(QStringLiteral("count"), application.attribute(QStringLiteral("count")).toInt() + 1);

  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    return false;
  }
  out.write(document.toByteArray(2));
  return out.commit();
}
