// The desktop's list of recent files, as other programs may have left it: a visit is added to it, and
// what is written must itself be a list the next visit can be added to.
#include "fuzz/FuzzEntries.h"
#include "player/desktop/DesktopRecentList.h"


#include <cstdlib>

void FuzzDesktopList(const QByteArray& input)
{
  const DesktopVisit visit{QStringLiteral("/videos/a clip & more 100%.mp4"), QStringLiteral("video/mp4"),
                           QDateTime(QDate(2026, 12, 1), QTime(12, 0), Qt::UTC)};
  const std::optional<QByteArray> written = UpdatedDesktopList(input, visit);
  if (written && !UpdatedDesktopList(*written, visit)) {
    std::abort();
  }
}
