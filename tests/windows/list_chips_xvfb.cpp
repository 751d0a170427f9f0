// SPDX-License-Identifier: MIT
// A collection list's colour chips on the screen of a real X server with
// openbox, read from the server's framebuffer: the row the user selects by a
// click of the server's pointer (XTest) shows its chip in the specimen's own
// colour, the colour its patch and an unselected row show, never blended
// with the selection colour. Before, a chip of 255,191,172 showed 192,175,179
// while its row was selected.
// Fails, never skips, when openbox cannot be started. The only waits are for
// the server, the window manager and the list's drawing, each ending as soon
// as what is waited for has happened; their bound only turns one that never
// comes into a failure.
#include <QApplication>
#include <QProcess>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "app/list_copy_paste.h"
#include "collection/win_collection.h"
#include "colour/spec_module.h"
#include "platform/recording_dialogs.h"
#include "window_manager_support.h"
#include "x_server_support.h"

namespace {

using namespace XServerTest;

// A specimen whose chip is a light warm colour (its colour values are all a
// chip is drawn from).
std::shared_ptr<Specimen> Tile(const std::string& id, double X, double Y, double Z) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = id;
  s->Type = 3;
  s->Xt = X, s->Yt = Y, s->Zt = Z;
  s->Xn = 95.047, s->Yn = 100, s->Zn = 108.883;
  return s;
}

QRgb ChipColour(const Specimen& s) {
  const Picture p = SpecModule::MakeColorBox(s, 0);
  return p.argb[static_cast<std::size_t>((p.height / 2) * p.width + p.width / 2)];
}

// Pixels of colour c in the screen's part r, each channel within `off` of it.
int Count(const QImage& screen, const QRect& r, QRgb c, int off = 0) {
  int n = 0;
  const QRect area = r & screen.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = screen.pixel(x, y);
      n += std::abs(qRed(p) - qRed(c)) <= off && std::abs(qGreen(p) - qGreen(c)) <= off &&
                   std::abs(qBlue(p) - qBlue(c)) <= off
               ? 1
               : 0;
    }
  return n;
}

void Click(QPoint global) {
  xcb_connection_t* c = Connection();
  xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, XCB_NONE, static_cast<int16_t>(global.x()),
                      static_cast<int16_t>(global.y()), 0);
  xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(c);
}

}  // namespace

class ListChipsTest : public QObject {
  Q_OBJECT
  QProcess wm_;

 private slots:
  void initTestCase() {
    const QString failed = WindowManagerTest::StartProgram(wm_);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(!FramebufferPath().isEmpty(), "no framebuffer file: run through tests/scripts/with_xvfb.sh");
  }

  void cleanupTestCase() { WindowManagerTest::EndProgram(wm_); }

  void aSelectedRowsChipKeepsItsColour() {
    RecordingDialogs dialogs;
    auto* w = new WinCollection();
    // Closed without a question, whatever the test found.
    struct Discard {
      WinCollection* w;
      ~Discard() {
        w->ResetListModified();
        w->close();
      }
    } discard{w};
    const auto warm = Tile("warm", 70, 62, 50), cool = Tile("cool", 30, 35, 60);
    w->AddComputedSpecimen(warm);
    w->AddComputedSpecimen(cool);
    const QRgb warmChip = ChipColour(*warm), coolChip = ChipColour(*cool);
    QVERIFY(warmChip != coolChip);
    w->show();
    w->raise();
    w->activateWindow();
    QVERIFY2(QTest::qWaitFor([w] { return w->isActiveWindow() && StandsFramed(w); }, kWindowManagerBound),
             "the collection window never stood framed and active");

    QTreeWidget* list = w->LstIdView;
    QWidget* viewport = list->viewport();
    // The list's cells where the server has them: the window's place on the
    // screen and the cell's place in the window.
    auto onScreen = [&](const QModelIndex& cell) {
      const QRect r = list->visualRect(cell);
      return QRect(OnScreen(w).topLeft() + viewport->mapTo(w, r.topLeft()), r.size());
    };
    const QModelIndex warmCell = list->model()->index(0, 0), coolCell = list->model()->index(1, 0);
    const QRect idOnScreen = onScreen(list->model()->index(0, 1));
    // The row picked as a user picks it, in its Id1 cell.
    Click(idOnScreen.center());
    QVERIFY2(QTest::qWaitFor([&] { return w->LstId.ListIndex() == 0; }, kWindowManagerBound), "the click never came");

    // Judged once the selected row is drawn in the selection colour and the
    // other row's chip is on the screen.
    const QRgb highlight = list->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    QImage screen;
    const bool drawn = QTest::qWaitFor(
        [&] {
          Sync();
          screen = Framebuffer();
          // The style shades the selection colour a little.
          return Count(screen, idOnScreen, highlight, 8) > idOnScreen.width() &&
                 Count(screen, onScreen(coolCell), coolChip) > 0;
        },
        kWindowManagerBound);
    QVERIFY2(drawn, "the selected row or the other row's chip never showed");
    // A chip's fill is 18 x 9 pixels inside its outline.
    const int warmShown = Count(screen, onScreen(warmCell), warmChip);
    QVERIFY2(warmShown >= 18 * 9,
             qPrintable(QStringLiteral("the selected chip shows %1 pixels of its colour %2; its centre shows %3")
                            .arg(warmShown)
                            .arg(QColor(warmChip).name(), QColor(screen.pixel(onScreen(warmCell).center())).name())));
    QCOMPARE(Count(screen, onScreen(coolCell), coolChip), warmShown);  // as the unselected row's chip
  }
};

QTEST_MAIN(ListChipsTest)
#include "list_chips_xvfb.moc"
