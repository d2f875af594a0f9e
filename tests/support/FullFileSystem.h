#pragma once

#include <QString>
#include <QTemporaryDir>

// A small file system of its own (a tmpfs mounted on a temporary folder), filled up on request, so that a
// test meets a real full disk: writes fail with "No space left on device". Mounting needs the rights to
// mount; without them, or when the mount fails, ok() is false and error() says why.
class FullFileSystem {
 public:
  explicit FullFileSystem(int kibibytes = 256);
  ~FullFileSystem();
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool ok() const { return error_.isEmpty(); }
  QString error() const { return error_; }
  QString path() const { return folder_.path(); }
  // Takes every block that is left; the files made before stay as they are.
  bool fill();

 private:
  QTemporaryDir folder_;
  QString error_;
  bool mounted_ = false;
};
