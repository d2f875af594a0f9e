#pragma once

#include <QAbstractTableModel>

namespace converter {

class BatchQueue;

// The batch's rows as the window's list shows them: name, folder, length, sound track, state.
class BatchListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { Name, Folder, Length, SoundTrack, State, ColumnCount };

  explicit BatchListModel(const BatchQueue& queue, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const BatchQueue& queue_;
  int shown_ = 0;
};

}  // namespace converter
