// A window that offers the file named on its command line for dragging, as a file manager does: a press
// on it starts a drag of the file's "file:" URL. It prints "accepted" when a window under the pointer
// says it would take the drop, so that a test releases the button only then, as a user who waits for the
// pointer to show that the drop will be taken. Like a file manager dragging within one disk, it offers to
// copy or move the file and proposes a move; when the drag ends it prints "dropped copy", "dropped move",
// "dropped link" or "dropped nothing", as the target took it.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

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
    QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
      if (action != Qt::IgnoreAction) {
        std::puts("accepted");
        std::fflush(stdout);
      }
    });
    const Qt::DropAction taken = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    const char* name = taken == Qt::CopyAction   ? "copy"
                       : taken == Qt::MoveAction ? "move"
                       : taken == Qt::LinkAction ? "link"
                                                 : "nothing";
    std::printf("dropped %s\n", name);
    std::fflush(stdout);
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
