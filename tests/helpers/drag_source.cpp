// A window that offers the file named on its command line for dragging, as a file manager does: a press
// on it starts a drag of the file's "file:" URL.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QString path) : path_(std::move(path))
  {
    setWindowTitle(QStringLiteral("Drag Source"));
    resize(120, 80);
    move(0, 0);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override
  {
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path_)});
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction);
  }

 private:
  QString path_;
};

}  // namespace

int main(int argc, char** argv)
{
  QApplication application(argc, argv);
  DragSource source(QApplication::arguments().value(1));
  source.show();
  return QApplication::exec();
}
