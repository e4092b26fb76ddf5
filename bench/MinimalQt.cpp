// The cheapest Qt 6 program that looks like Settings at its first complete paint, the
// baseline of the start-up benchmark: a maximised window titled "Setup", a menu bar with the
// four entries, the header text in its font (Tahoma 18 bold, which Settings draws with
// DejaVu Sans), and the 600 x 313 JPEG photograph centred on the window's outer size as the
// board image centres it. Like Settings it reports the end of that first paint on standard
// error when VCL_REPORT_FIRST_PAINT is set.
#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class Page : public QWidget {
 public:
  explicit Page(const QString& Picture) : FPhoto(Picture) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont header("DejaVu Sans", 18, QFont::Bold);
    painter.setFont(header);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, width(), QFontMetrics(header).height()), Qt::AlignHCenter,
                     "RT16-4K Series Settings Program");
    const QRect outer = window()->frameGeometry();
    painter.drawPixmap((outer.width() - FPhoto.width()) / 2, (outer.height() - FPhoto.height()) / 2, FPhoto);
    painter.end();
    static bool reported = false;
    if (reported || !std::getenv("VCL_REPORT_FIRST_PAINT")) return;
    reported = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "first-paint photo %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
  }

 private:
  QPixmap FPhoto;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: minimal_qt <picture.jpg>\n");
    return 2;
  }
  QMainWindow window;
  window.setWindowTitle("Setup");
  for (const char* entry : {"&File", "&Settings", "&Calibration", "&Help"})
    window.menuBar()->addMenu(entry)->addAction("&Exit", &app, &QApplication::quit);
  window.setCentralWidget(new Page(QString::fromLocal8Bit(argv[1])));
  window.showMaximized();
  return app.exec();
}
