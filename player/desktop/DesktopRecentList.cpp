/*
 * Reads, updates and writes the desktop's XBEL list of recent files. OfferToDesktopRecentList
 * makes the folder, takes a lock beside the list, reads it within the size limit, hands the bytes
 * to UpdatedDesktopList and writes the result. UpdatedDesktopList checks the nesting depth and the
 * root, then adds or refreshes the visited file's bookmark with the player's application entry. It
 * then trims the player's entries to the newest kOwnBookmarksKept. Namespace processing is off, so
 * elements are found by their tag names as written, prefixes included.
 */
#include "player/desktop/DesktopRecentList.h"

#include "player/desktop/StateFileIo.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <new>
#include <vector>

namespace {

const QString kBookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kApplicationName = QStringLiteral("Kavo FLV Player");
const QString kDeclaration = QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"");

// The qualified name is matched as text, so "bookmark:applications" is found only under that exact
// prefix.
QDomElement ChildNamed(const QDomElement& parent, const QString& name)
{
  for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
    if (child.tagName() == name) {
      return child;
    }
  }
  return {};
}

// The parent is passed as a handle to the same DOM node, so appending through the copy changes the
// document.
QDomElement ChildOrNew(QDomDocument& document, QDomElement parent, const QString& name)
{
  QDomElement child = ChildNamed(parent, name);
  if (child.isNull()) {
    child = document.createElement(name);
    parent.appendChild(child);
  }
  return child;
}

// A missing step yields a null element, and looking into a null element gives null again, so a
// bookmark without this path gives a null result.
QDomElement Applications(const QDomElement& bookmark)
{
  return ChildNamed(ChildNamed(ChildNamed(bookmark, QStringLiteral("info")), QStringLiteral("metadata")),
                    QStringLiteral("bookmark:applications"));
}

// Only the first entry carrying the player's name counts; entries of other programs are never
// matched.
QDomElement OwnApplication(const QDomElement& applications)
{
  for (QDomElement entry = applications.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
    if (entry.attribute(QStringLiteral("name")) == kApplicationName) {
      return entry;
    }
  }
  return {};
}

bool NestedNoDeeperThan(const QByteArray& bytes, int limit)
{
  QXmlStreamReader reader(bytes);
  // As the list is read: its prefixes are names, declared or not.
  reader.setNamespaceProcessing(false);
  int depth = 0;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    // The check stops at the first element past the limit, without reading the rest. A document
    // with an XML error fails as well.
    if (token == QXmlStreamReader::StartElement && ++depth > limit) {
      return false;
    }
    if (token == QXmlStreamReader::EndElement) {
      --depth;
    }
  }
  return !reader.hasError();
}

QDomDocument NewList()
{
  QDomDocument document;
  document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), kDeclaration));
  QDomElement root = document.createElement(QStringLiteral("xbel"));
  root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
  root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNamespace);
  root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNamespace);
  document.appendChild(root);
  return document;
}

void AddVisit(QDomDocument& document, const DesktopVisit& visit)
{
  // Bookmarks are matched by comparing this encoded file URL as text with each href.
  const QString href = QString::fromUtf8(QUrl::fromLocalFile(visit.file).toEncoded());
  // Times are written in UTC with milliseconds.
  const QString now = visit.when.toUTC().toString(Qt::ISODateWithMs);
  QDomElement root = document.documentElement();
  QDomElement bookmark;
  // When several bookmarks share the href, the last one is the one updated.
  for (QDomElement entry = root.firstChildElement(QStringLiteral("bookmark")); !entry.isNull();
       entry = entry.nextSiblingElement(QStringLiteral("bookmark"))) {
    if (entry.attribute(QStringLiteral("href")) == href) {
      bookmark = entry;
    }
  }
  if (bookmark.isNull()) {
    bookmark = document.createElement(QStringLiteral("bookmark"));
    bookmark.setAttribute(QStringLiteral("href"), href);
    // "added" is set only on a new bookmark, while "modified" and "visited" are renewed on every
    // visit.
    bookmark.setAttribute(QStringLiteral("added"), now);
    root.appendChild(bookmark);
  }
  bookmark.setAttribute(QStringLiteral("modified"), now);
  bookmark.setAttribute(QStringLiteral("visited"), now);
  QDomElement metadata = ChildOrNew(document, ChildOrNew(document, bookmark, QStringLiteral("info")),
                                    QStringLiteral("metadata"));
  metadata.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
  ChildOrNew(document, metadata, QStringLiteral("mime:mime-type")).setAttribute(QStringLiteral("type"), visit.mimeType);
  QDomElement applications = ChildOrNew(document, metadata, QStringLiteral("bookmark:applications"));
  QDomElement application = OwnApplication(applications);
  if (application.isNull()) {
    application = document.createElement(QStringLiteral("bookmark:application"));
    application.setAttribute(QStringLiteral("name"), kApplicationName);
    application.setAttribute(QStringLiteral("exec"), QStringLiteral("'kavoflvplayer -- %u'"));
    application.setAttribute(QStringLiteral("count"), QStringLiteral("0"));
    applications.appendChild(application);
  }
  application.setAttribute(QStringLiteral("modified"), now);
  // The count rises by one per visit. A missing or unreadable count reads as 0, so it becomes 1.
  application.setAttribute(QStringLiteral("count"), application.attribute(QStringLiteral("count")).toInt() + 1);
}

// The player's part of its oldest bookmarks goes; a bookmark only the player had goes whole.
void KeepNewestOwnBookmarks(QDomElement root)
{
  struct Own {
    QDomElement bookmark;
    QDomElement application;
    QDateTime modified;
  };
  std::vector<Own> own;
  for (QDomElement entry = root.firstChildElement(QStringLiteral("bookmark")); !entry.isNull();
       entry = entry.nextSiblingElement(QStringLiteral("bookmark"))) {
    const QDomElement application = OwnApplication(Applications(entry));
    if (!application.isNull()) {
      own.push_back(
          {entry, application, QDateTime::fromString(application.attribute(QStringLiteral("modified")), Qt::ISODate)});
    }
  }
  // With at most kOwnBookmarksKept entries of the player's own, nothing is trimmed.
  if (own.size() <= static_cast<size_t>(kOwnBookmarksKept)) {
    return;
  }
  // Newest first, and the stable sort keeps the list's order among equal times. With 203 own
  // entries, for example, the last 3 after sorting lose the player's application entry.
  std::stable_sort(own.begin(), own.end(), [](const Own& a, const Own& b) { return a.modified > b.modified; });
  for (auto it = own.begin() + kOwnBookmarksKept; it != own.end(); ++it) {
    QDomNode applications = it->application.parentNode();
    applications.removeChild(it->application);
    // A bookmark is removed only when no application entry is left under it, so bookmarks other
    // programs also use stay.
    if (applications.firstChildElement().isNull()) {
      root.removeChild(it->bookmark);
    }
  }
}

}  // namespace

std::optional<QByteArray> UpdatedDesktopList(const QByteArray& existing, const DesktopVisit& visit)
{
  QDomDocument document;
  // An empty input starts a new list. A non-empty one must pass the depth check before it is
  // parsed, then parse without errors and have an xbel root.
  if (existing.isEmpty()) {
    document = NewList();
  } else if (!NestedNoDeeperThan(existing, kDesktopListDepthLimit) || !document.setContent(existing, false) ||
             document.documentElement().tagName() != QStringLiteral("xbel")) {
    return std::nullopt;
  }
  // The list is written as UTF-8 whatever it was read in: its declaration says so.
  QDomNode first = document.firstChild();
  if (first.isProcessingInstruction() && first.nodeName() == QStringLiteral("xml")) {
    first.toProcessingInstruction().setData(kDeclaration);
  }
  // The prefixes of the entries the player writes are declared, also in a list that had none of them.
  QDomElement root = document.documentElement();
  if (!root.hasAttribute(QStringLiteral("xmlns:bookmark"))) {
    root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNamespace);
  }
  if (!root.hasAttribute(QStringLiteral("xmlns:mime"))) {
    root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNamespace);
  }
  AddVisit(document, visit);
  KeepNewestOwnBookmarks(document.documentElement());
  // Written indented by two spaces per level.
  QByteArray written = document.toByteArray(2);
  // What was let through on reading (a stray control character, say) may come out as a list no program
  // reads: such a list is not written.
  if (!NestedNoDeeperThan(written, kDesktopListDepthLimit)) {
    return std::nullopt;
  }
  return written;
}

QString DesktopRecentListPath()
{
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules say, and the default
  // ~/.local/share is used instead.
  if (base.isEmpty() || QDir::isRelativePath(base)) {
    base = QDir::homePath() + QStringLiteral("/.local/share");
  }
  return base + QStringLiteral("/recently-used.xbel");
}

DesktopOffer OfferToDesktopRecentList(const QString& path, const DesktopVisit& visit, QString& error)
{
  using Outcome = StateFileRead::Outcome;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    error = QStringLiteral("the folder %1 cannot be made").arg(QFileInfo(path).absolutePath());
    return DesktopOffer::WriteFailed;
  }
  QLockFile lock(path + QStringLiteral(".kavo-lock"));
  // Waits at most two seconds for the lock.
  lock.tryLock(2000);
  const StateFileRead existing = ReadStateFile(path, kDesktopListLimit);
  // Only a list that was read, or one that does not exist yet, goes on to be updated. Any other
  // outcome leaves the file as it is and passes the read's error on.
  if (existing.outcome != Outcome::Read && existing.outcome != Outcome::Missing) {
    error = existing.error;
    return DesktopOffer::LeftAlone;
  }
  std::optional<QByteArray> updated;
  // Building the DOM of a list up to the size limit can run out of memory. That case leaves the
  // list alone instead of ending the program.
  try {
    updated = UpdatedDesktopList(existing.bytes, visit);
  } catch (const std::bad_alloc&) {
    error = QStringLiteral("there is not enough memory to read it");
    return DesktopOffer::LeftAlone;
  }
  if (!updated) {
    error = QStringLiteral("it is not a list of recent files that can be read");
    return DesktopOffer::LeftAlone;
  }
  // Offered is returned only when the write succeeds.
  return WriteStateFile(path, *updated, error) ? DesktopOffer::Offered : DesktopOffer::WriteFailed;
}
