#pragma once

#include "converter/batch/BatchSummary.h"

#include <QString>

class QWidget;

namespace converter {

// The one message at the end of a batch: the headline, the reason a run stopped early, the failures with
// their reasons (the first few in the message, all of them in its details), and "Show Folder" where an
// MP3 was made. Waits until the user closes it; true when the user asked to see the folder.
bool ShowSummaryMessage(QWidget* parent, const BatchSummary& summary, const QString& stopReason, bool offerFolder);

}  // namespace converter
