/*
 * Presents a BatchQueue as a five-column table: name, folder, length, sound track and state. The
 * queue's signals drive row inserts, removals and changes. The model keeps its own row count,
 * shown_, and updates it only between each begin and end call, so the view sees the old count
 * while it prepares and the new one afterwards.
 */
#include "converter/batch/BatchListModel.h"

#include "converter/FFmpegReport.h"
#include "converter/OutputName.h"
#include "converter/batch/BatchQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace converter {

BatchListModel::BatchListModel(const BatchQueue& queue, QObject* parent)
    : QAbstractTableModel(parent), queue_(queue), shown_(queue.size())
{
  connect(&queue, &BatchQueue::rowsAdded, this, [this](int first, int last) {
    beginInsertRows({}, first, last);
    shown_ = queue_.size();
    endInsertRows();
  });
  connect(&queue, &BatchQueue::rowRemoved, this, [this](int row) {
    beginRemoveRows({}, row, row);
    shown_ = queue_.size();
    endRemoveRows();
  });
  // Only columns Length to State are reported changed; Name and Folder, drawn from the video path,
  // are not repainted.
  connect(&queue, &BatchQueue::rowChanged, this,
          [this](int row) { emit dataChanged(index(row, Length), index(row, State)); });
}

int BatchListModel::rowCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : shown_;
}

int BatchListModel::columnCount(const QModelIndex& parent) const
{
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchListModel::data(const QModelIndex& index, int role) const
{
  // Rows are checked against the queue itself, not shown_, so an index past the queue's end gives
  // an empty value.
  if (!index.isValid() || index.row() >= queue_.size()) {
    return {};
  }
  const BatchRow& row = queue_.row(index.row());
  if (role == Qt::ToolTipRole) {
    return index.column() == State ? QVariant(StateText(row)) : QVariant(row.video);
  }
  if (role != Qt::DisplayRole) {
    return {};
  }
  switch (index.column()) {
  case Name:
    return FileNamePart(row.video);
  case Folder:
    return QDir::toNativeSeparators(QFileInfo(row.video).path());
  case Length:
    // The length is rounded to whole seconds; a row not yet looked at, or with no known length,
    // shows blank.
    return row.look && row.look->length ? ClockText(std::round(*row.look->length)) : QString();
  case SoundTrack:
    return row.look ? SoundTrackText(*row.look) : QString();
  case State:
    return StateText(row);
  default:
    return {};
  }
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  static const QStringList kTitles{QStringLiteral("Name"), QStringLiteral("Folder"), QStringLiteral("Length"),
                                   QStringLiteral("Sound track"), QStringLiteral("State")};
  // value() gives an empty string for a section past the five titles.
  return kTitles.value(section);
}

}  // namespace converter
