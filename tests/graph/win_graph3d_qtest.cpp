// The 3D graph window's form and drops on the offscreen platform (no GL
// context is needed): its form down to 64 x 64, Group 0 then Group 1 with the
// name open for editing, names the user edits in place,
// drops on the specimen list, a front collection window titled "Graph 3D",
// no collection window, and the specimen storage.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include "app/app_qt.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "graph/win_graph3d.h"
#include "platform/multi_column_list.h"

namespace {

WinCollection* Collection() {
  auto* w = new WinCollection();
  w->show();
  AppWindows::BringToFront(w);
  return w;
}

QStringList Names(const WinGraph3D* w) {
  QStringList out;
  for (int r = 0; r < w->LstGroup->topLevelItemCount(); ++r) out << w->LstGroup->topLevelItem(r)->text(3);
  return out;
}

}  // namespace

class WinGraph3DTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { AppWindows::Install(); }
  void cleanup() {
    delete WinGraph3D::Existing();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void formAndAccessor() {
    auto* c = Collection();
    c->BvlGraph3D_Action();
    WinGraph3D* w = WinGraph3D::Existing();
    QVERIFY(w && w->isVisible());
    QCOMPARE(static_cast<QWidget*>(w), WindowLinks::WinGraph3D());
    QCOMPARE(w->windowTitle(), QStringLiteral("Graph 3D"));
    QCOMPARE(w->centralWidget()->size(), QSize(410, 520));
    QCOMPARE(OglGraphSurface::Format().depthBufferSize(), 24);
    QCOMPARE(OglGraphSurface::Format().profile(), QSurfaceFormat::CompatibilityProfile);
    QCOMPARE(OglGraphSurface::Format().swapBehavior(), QSurfaceFormat::DoubleBuffer);
    // The offscreen platform gives no GL context: the view is left out there
    // (its frames are tested under Xvfb).
    QCOMPARE(w->OglGraph != nullptr, OglGraphSurface::Available());
    QCOMPARE(w->LstGroup->columnCount(), 4);
    QCOMPARE(w->LstGroup->ColumnWidths(), QStringLiteral("18,18,18,*"));
    QCOMPARE(w->LstSpecimen->ColumnWidths(), QStringLiteral("22,*"));
    QCOMPARE(w->PopupMenu1->count() + w->PopupMenu2->count() + w->PopupMenu3->count(), 0);
    QCOMPARE(w->StaticText6->text(), QStringLiteral("Linked to"));
    QVERIFY(w->graph3D_spec.empty());
    // Resizing: the lists keep to the bottom edge; the group list takes the
    // width gained, the specimen list moves with the right edge.
    const QRect group = w->LstGroup->geometry(), specimen = w->LstSpecimen->geometry();
    w->resize(w->width() + 40, w->height() + 60);
    QCOMPARE(w->LstGroup->geometry(), group.translated(0, 60).adjusted(0, 0, 40, 0));
    QCOMPARE(w->LstSpecimen->geometry(), specimen.translated(40, 60));
    // Down to 64 x 64 the window shows the part of the form that fits: the
    // form keeps its size and its controls their places.
    QCOMPARE(w->minimumSize(), QSize(64, 64));
    w->resize(64, 64);
    QCOMPARE(w->size(), QSize(64, 64));
    QCOMPARE(w->centralWidget()->size(), QSize(410, 520));
    QCOMPARE(w->LstGroup->geometry(), group);
    QCOMPARE(w->LstSpecimen->geometry(), specimen);
    c->ResetListModified();
    delete c;
  }

  // The user renames a group in place (a double click, the edit key); the
  // check-box columns are ticked, never typed into.
  void groupNamesEditable() {
    struct Front {  // gone however the test ends, so no later drop finds it
      WinCollection* c = Collection();
      ~Front() {
        c->ResetListModified();
        delete c;
      }
    } front;
    WinGraph3D* w = WinGraph3D::Instance();
    w->LstGroup_DropObject(QStringLiteral("0"));
    w->LstGroup_DropObject(QStringLiteral("0"));
    MultiColumnList* list = w->LstGroup;
    // The editor open on the list, if any (a closed one may await deletion).
    auto editor = [list]() -> QLineEdit* {
      for (QLineEdit* e : list->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
      return nullptr;
    };
    auto closeEditor = [&] {
      if (QLineEdit* e = editor()) QTest::keyClick(e, Qt::Key_Escape);
    };
    closeEditor();
    QVERIFY(!editor());
    auto cell = [list](int row, int column) { return list->visualRect(list->model()->index(row, column)).center(); };
    auto doubleClick = [list](QPoint at) {
      list->clearSelection();
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(cell(0, 1));
    QVERIFY(!editor());
    doubleClick(cell(0, 3));
    QVERIFY(editor());
    QCOMPARE(editor()->text(), QStringLiteral("Group 0"));
    closeEditor();
    for (const int column : {3, 0}) {
      list->setCurrentIndex(list->model()->index(1, column));
      QTest::keyClick(list, Qt::Key_F2);
      QCOMPARE(editor() != nullptr, column == 3);
      if (column == 3) {
        QCOMPARE(editor()->text(), QStringLiteral("Group 1"));
      }
      closeEditor();
    }
  }

  void dropsAddNamedGroups() {
    auto* c = Collection();
    WinGraph3D* w = WinGraph3D::Instance();
    w->LstGroup_DropObject(QStringLiteral("0\t1"));
    QCOMPARE(Names(w), QStringList{QStringLiteral("Group 0")});
    auto* editor = w->LstGroup->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Group 0"));
    QCOMPARE(editor->selectedText(), QStringLiteral("Group 0"));
    QCOMPARE(w->LstGroup->topLevelItem(0)->checkState(0), Qt::Unchecked);
    w->LstGroup_DropObject(QStringLiteral("any text at all"));
    QCOMPARE(Names(w), (QStringList{QStringLiteral("Group 0"), QStringLiteral("Group 1")}));
    w->LstGroup_DropObject(QString());  // no text: ignored
    w->LstGroup_DropObject(QString(1000000, QLatin1Char('9')));  // one row, nothing read from it
    QCOMPARE(w->LstGroup->topLevelItemCount(), 3);

    // The specimen list: with no group row selected a drop adds one; with one selected nothing.
    w->LstGroup->clearSelection();
    w->LstSpecimen_DropObject(QStringLiteral("2"));
    QCOMPARE(w->LstGroup->topLevelItemCount(), 4);
    w->LstGroup->clearSelection();
    w->LstGroup->topLevelItem(1)->setSelected(true);
    w->LstSpecimen_DropObject(QStringLiteral("2"));
    QCOMPARE(w->LstGroup->topLevelItemCount(), 4);
    QCOMPARE(w->LstSpecimen->topLevelItemCount(), 0);

    // A front collection window titled "Graph 3D" is this window's own name: ignored.
    c->setWindowTitle(QStringLiteral("Graph 3D"));
    w->LstGroup_DropObject(QStringLiteral("0"));
    QCOMPARE(w->LstGroup->topLevelItemCount(), 4);
    c->ResetListModified();
    delete c;
    // No collection window: ignored.
    w->LstGroup_DropObject(QStringLiteral("0"));
    w->LstSpecimen_DropObject(QStringLiteral("0"));
    QCOMPARE(w->LstGroup->topLevelItemCount(), 4);
  }

  void storageHoldsTheSpecimensThemselves() {
    auto* c = Collection();
    WinGraph3D* w = WinGraph3D::Instance();
    auto a = std::make_shared<Specimen>(), b = std::make_shared<Specimen>(), d = std::make_shared<Specimen>();
    w->Graph3D_Add_Specimen(a);
    QCOMPARE(w->graph3D_spec.size(), std::size_t{1});
    QCOMPARE(w->graph3D_spec[0].get(), a.get());
    w->LstGroup_DropObject(QStringLiteral("0"));
    w->LstGroup_DropObject(QStringLiteral("0"));
    w->LstGroup_DropObject(QStringLiteral("0"));
    w->Graph3D_Add_Specimen(b);  // index 3 lies beyond the storage of 2: appended
    QCOMPARE(w->graph3D_spec.size(), std::size_t{2});
    QCOMPARE(w->graph3D_spec[1].get(), b.get());
    QVERIFY(w->ResizeStorage(3));
    w->Graph3D_Add_Specimen(d);  // index 3 of 6
    QCOMPARE(w->graph3D_spec[3].get(), d.get());
    c->ResetListModified();
    delete c;
  }
};

QTEST_MAIN(WinGraph3DTest)
#include "win_graph3d_qtest.moc"
