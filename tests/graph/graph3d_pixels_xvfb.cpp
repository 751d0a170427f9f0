// The 3D view's frames on a real GL context (Xvfb with Mesa's llvmpipe; the
// offscreen platform has none): the first frame of a new surface is cleared
// black, every later one dark grey (51, 51, 51), with a red horizontal line
// and a white vertical line through the centre. Fails, never skips, when no
// context comes up, so a broken set-up shows.
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <vector>
#include <QtTest>

#include "app/app_qt.h"
#include "graph/win_graph3d.h"

namespace {

bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool IsWhite(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; }

// The row (or column) that the line of `colour` fills across the image; -1 when none.
int LineRow(const QImage& img, bool (*colour)(QRgb)) {
  for (int y = 0; y < img.height(); ++y) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x) n += colour(img.pixel(x, y)) ? 1 : 0;
    if (n >= img.width() - 2) return y;
  }
  return -1;
}
int LineColumn(const QImage& img, bool (*colour)(QRgb)) {
  for (int x = 0; x < img.width(); ++x) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) n += colour(img.pixel(x, y)) ? 1 : 0;
    if (n >= img.height() - 2) return x;
  }
  return -1;
}

}  // namespace

class Graph3DPixelsTest : public QObject {
  Q_OBJECT
 private slots:
  void firstFrameBlackThenTheScene() {
    AppWindows::Install();
    std::vector<QImage> frames;
    OglGraphSurface::FrameRecorder = [&frames](OglGraphSurface& s) {
      const QSize size = s.size() * s.devicePixelRatio();
      QImage img(size, QImage::Format_RGBA8888);
      QOpenGLContext::currentContext()->functions()->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA,
                                                                  GL_UNSIGNED_BYTE, img.bits());
      frames.push_back(img.mirrored());
    };
    WinGraph3D* w = WinGraph3D::Instance();
    QVERIFY2(OglGraphSurface::Available() && w->OglGraph, "no GL context came up");
    QCOMPARE(w->OglGraph->geometry(), QRect(100, 40, 300, 300));
    // The window may have drawn its first frame as it was shown; each grab draws one more.
    for (int k = 0; k < 3 && frames.size() < 2; ++k) (void)w->OglGraph->grabFramebuffer();
    QVERIFY2(frames.size() >= 2, "no frames were rendered");
    QVERIFY(w->OglGraph->context() && w->OglGraph->context()->isValid());
    const QImage first = frames[0], second = frames[1];
    QCOMPARE(first.size(), QSize(300, 300) * w->devicePixelRatio());

    QCOMPARE(first.pixel(0, 0) & 0xFFFFFF, 0x000000u);
    QCOMPARE(second.pixel(0, 0) & 0xFFFFFF, 0x333333u);
    QCOMPARE(second.pixel(second.width() - 1, second.height() - 1) & 0xFFFFFF, 0x333333u);
    for (const QImage& img : {first, second}) {
      const int row = LineRow(img, IsRed), column = LineColumn(img, IsWhite);
      QVERIFY2(std::abs(row - img.height() / 2) <= 1, qPrintable(QStringLiteral("red row at %1").arg(row)));
      QVERIFY2(std::abs(column - img.width() / 2) <= 1, qPrintable(QStringLiteral("white column at %1").arg(column)));
    }
    // None of the seven points is in view: only the two lines and the background.
    int other = 0;
    for (int y = 0; y < second.height(); ++y)
      for (int x = 0; x < second.width(); ++x) {
        const QRgb p = second.pixel(x, y);
        other += (IsRed(p) || IsWhite(p) || (p & 0xFFFFFF) == 0x333333u) ? 0 : 1;
      }
    QCOMPARE(other, 0);
    OglGraphSurface::FrameRecorder = nullptr;
    // The view follows the window in both directions; the next frame fills it.
    w->resize(w->width() + 40, w->height() + 60);
    QCOMPARE(w->OglGraph->size(), QSize(340, 360));
    const QImage resized = w->OglGraph->grabFramebuffer();
    QCOMPARE(resized.size(), QSize(340, 360) * w->devicePixelRatio());
    QVERIFY(std::abs(LineRow(resized, IsRed) - resized.height() / 2) <= 1);
    QVERIFY(std::abs(LineColumn(resized, IsWhite) - resized.width() / 2) <= 1);
    delete w;
  }
};

QTEST_MAIN(Graph3DPixelsTest)
#include "graph3d_pixels_xvfb.moc"
