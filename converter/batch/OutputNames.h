#pragma once

#include <QSet>
#include <QString>

namespace converter {

// The MP3 names of one batch in its output folder: each video gets its own name, so that two videos
// of the same name (from different folders, or "clip.flv" beside "clip.mp4") never write one file:
// "clip.mp3", then "clip (2).mp3", "clip (3).mp3", ... An MP3 of the video's own name already in the
// folder from before the batch is no reason for another name: it is replaced, as a single conversion
// replaces it. A numbered name is one that neither this batch nor the folder holds.
class OutputNames {
 public:
  explicit OutputNames(const QString& folder) : folder_(folder) {}

  // The output file for the next video of the batch.
  QString take(const QString& videoPath);
  // Gives a name back (its video left the batch before it was converted).
  void release(const QString& outputFile);

 private:
  QString folder_;
  QSet<QString> taken_;
};

}  // namespace converter
