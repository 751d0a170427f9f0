// SPDX-License-Identifier: MIT
// How the windows are framed and how a keyboard user gets around them: each
// window's kind (floating palette kept in front, document window, dialog),
// size, resizability and menu bar as its form gives them; Return pressing
// the default button of the windows that are not dialogs; the keyboard order
// of the collection window and the measuring windows; the menu titles'
// mnemonics and the collection window's tool buttons taken by Tab and Space.
#include <QApplication>
#include <QCheckBox>
#include <QScrollBar>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTextEdit>
#include <QtTest>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/list_copy_paste.h"
#include "app/menu_bar.h"
#include "app/shared_controls.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "graph/graph2d.h"
#include "measure/win_meas_chart_trans.h"
#include "measure/win_meas_spec_emis_mon.h"
#include "measure/win_meas_spec_refl.h"
#include "platform/default_button.h"
#include "windows_support.h"

using namespace WindowsTest;

namespace {

enum class Kind { Floating, Document, Dialog, Other };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Floating: return "floating palette";
    case Kind::Document: return "document window";
    case Kind::Dialog: return "dialog";
    case Kind::Other: return "none of these";
  }
  return "?";
}

// A palette floats in front of the document windows and leaves them their
// input; a dialog is modal or framed as one; a document window is a plain
// window framed as a document. Anything else is none of these, so a window
// framed wrongly fails the row that names its kind.
Kind KindOf(const QWidget* w) {
  if (w->windowType() == Qt::Dialog || w->windowModality() != Qt::NonModal) return Kind::Dialog;
  if (w->windowType() == Qt::Tool && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
      FrameKindOf(w) == FrameKind::Floating)
    return Kind::Floating;
  if (w->windowType() == Qt::Window && FrameKindOf(w) == FrameKind::Document) return Kind::Document;
  return Kind::Other;
}

// The window's own menu bar with the application's menus, or none.
QMenuBar* MenuBarOf(QWidget* w) {
  for (QMenuBar* bar : w->findChildren<QMenuBar*>())
    if (bar->window() == w && bar->isVisibleTo(w) &&
        bar->actions().contains(MenuBar1().Menu(QStringLiteral("FileMenu"))->menuAction()))
      return bar;
  return nullptr;
}

// The form's area: the window without its menu bar.
QSize ContentSize(QWidget* w) {
  if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->centralWidget()) return mw->centralWidget()->size();
  QMenuBar* bar = MenuBarOf(w);
  return w->size() - QSize(0, bar ? bar->height() : 0);
}

// A control of the keyboard order and the name it is reported by.
struct Entry {
  Entry(const char* n, QWidget* x) : name(QString::fromLatin1(n)), w(x) {}
  Entry(const QString& n, QWidget* x) : name(n), w(x) {}
  QString name;
  QWidget* w;
};


// The members of `expected` the walk reached (a control or a part of it), in
// the order reached, as their names.
QStringList Visited(const QList<QWidget*>& seen, const QList<Entry>& expected) {
  QStringList out;
  for (QWidget* f : seen)
    for (const auto& [name, x] : expected)
      if ((f == x || x->isAncestorOf(f)) && !out.contains(name)) out.append(name);
  return out;
}

QStringList Names(const QList<Entry>& list) {
  QStringList out;
  for (const auto& p : list) out << p.name;
  return out;
}

}  // namespace

class WindowsKeyboardTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { StartProgram(); }
  void cleanup() { CloseWindows(); }

  // Each window as its form frames it, checked on the window the program
  // opens: kind, size of the form, resizable or not, the shared menu bar.
  void framesAsDesigned_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QSize>("smallest");  // empty: not checked
    QTest::addColumn<int>("menuBar");  // 1 shown, 0 none
    struct Row {
      const char* window;
      Kind kind;
      QSize size;
      bool resizable;
      QSize smallest;
      int menuBar;
    };
    const Row rows[] = {
        {"WinInstrument", Kind::Document, {360, 405}, false, {}, 1},
        {"WinCollectionInspector", Kind::Floating, {215, 486}, false, {}, 0},
        {"WinMeasSpecRefl", Kind::Floating, {340, 650}, false, {}, 0},
        {"WinMeasSpecTrans", Kind::Floating, {340, 622}, false, {}, 0},
        {"WinMeasSpecLight", Kind::Floating, {340, 615}, false, {}, 0},
        {"WinMeasSpecMonitor", Kind::Floating, {340, 660}, false, {}, 1},
        {"WinMeasChartRefl", Kind::Floating, {845, 560}, false, {}, 0},
        {"WinMeasChartTrans", Kind::Floating, {785, 520}, false, {}, 0},
        {"WinMeasChartMonitor", Kind::Floating, {334, 500}, false, {}, 0},
        {"WinDefineChartRefl", Kind::Document, {670, 620}, false, {}, 1},
        {"WinDefineChartTrans", Kind::Document, {670, 620}, false, {}, 1},
        {"WinDefineChartEmisMon", Kind::Dialog, {650, 284}, true, {}, 1},
        {"WinDefineChart", Kind::Dialog, {300, 180}, false, {}, 0},
        {"WinEditData", Kind::Document, {380, 360}, true, {}, 1},
        {"WinMakeIlluminant", Kind::Document, {316, 180}, true, {64, 64}, 1},
        {"WinMonitorSpec", Kind::Floating, {400, 400}, true, {64, 64}, 0},
        {"WinDiffGraphChart", Kind::Document, {750, 500}, true, {200, 200}, 1},
        {"WinGraph3D", Kind::Document, {410, 520}, true, {64, 64}, 1},
        {"WinRGBPrimaries", Kind::Document, {200, 221}, false, {}, 1},
        {"WinMakeImageFromSpecimens", Kind::Document, {870, 650}, true, {64, 64}, 1},
        {"WinMetamerism", Kind::Document, {800, 580}, false, {}, 1},
        {"WinExperiment", Kind::Document, {640, 400}, true, {64, 64}, 1},
    };
    for (const Row& r : rows)
      QTest::newRow(r.window) << QString::fromLatin1(r.window) << int(r.kind) << r.size << r.resizable << r.smallest
                              << r.menuBar;
  }
  void framesAsDesigned() {
    QFETCH(QString, window);
    QFETCH(int, kind);
    QFETCH(QSize, size);
    QFETCH(bool, resizable);
    QFETCH(QSize, smallest);
    QFETCH(int, menuBar);
    QWidget* w = Show(window);
    QVERIFY2(w, qPrintable(window));
    QCOMPARE(KindName(KindOf(w)), KindName(Kind(kind)));
    QCOMPARE(ContentSize(w), size);
    QCOMPARE(w->minimumSize() != w->maximumSize(), resizable);
    if (!resizable) {
      QVERIFY(!w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint) || KindOf(w) == Kind::Floating);
    }
    if (!smallest.isEmpty()) {
      QCOMPARE(w->minimumSize(), smallest);
    }
    QCOMPARE(MenuBarOf(w) != nullptr, menuBar == 1);
    // A palette leaves the document windows their input.
    if (KindOf(w) == Kind::Floating) {
      QCOMPARE(w->windowModality(), Qt::NonModal);
    }
  }

  // The classification itself: each kind only for a window framed as one,
  // and a window framed as none of them named so.
  void kindOfNamesEachFrame_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("floating");
    QTest::addColumn<int>("kind");
    QTest::newRow("document window") << int(Qt::Window) << false << false << int(Kind::Document);
    QTest::newRow("modal window") << int(Qt::Window) << true << false << int(Kind::Dialog);
    QTest::newRow("dialog frame") << int(Qt::Dialog) << false << false << int(Kind::Dialog);
    QTest::newRow("floating palette") << int(Qt::Tool | Qt::WindowStaysOnTopHint) << false << true
                                      << int(Kind::Floating);
    QTest::newRow("palette not kept in front") << int(Qt::Tool) << false << false << int(Kind::Other);
    QTest::newRow("popup") << int(Qt::Popup) << false << false << int(Kind::Other);
    QTest::newRow("window framed as a palette") << int(Qt::Window) << false << true << int(Kind::Other);
  }
  void kindOfNamesEachFrame() {
    QFETCH(int, flags);
    QFETCH(bool, modal);
    QFETCH(bool, floating);
    QFETCH(int, kind);
    QWidget w(nullptr, Qt::WindowFlags(flags));
    if (modal) w.setWindowModality(Qt::ApplicationModal);
    if (floating) SetFrameKind(&w, FrameKind::Floating);
    QCOMPARE(KindName(KindOf(&w)), KindName(Kind(kind)));
  }

  // Return and Enter press the default button of windows that are not
  // dialogs, from a one-line field too, while the button is enabled and
  // shown and no modifier is held; a multi-line text area keeps its Return.
  // The default button is the only one drawn as default.
  void returnPressesTheDefaultButton_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    const char* rows[][2] = {
        {"WinMeasSpecLight", "Measure"},  {"WinMeasSpecMonitor", "Measure"},  {"WinMeasSpecRefl", "Measure"},
        {"WinMeasSpecTrans", "Measure"},  {"WinMeasChartMonitor", "Measure"}, {"WinMeasChartRefl", "Measure"},
        {"WinMeasChartTrans", "Measure"}, {"WinDefineChartRefl", "+"},        {"WinDefineChartTrans", "+"},
        {"WinDefineChartEmisMon", "+"},   {"WinCalculate", "Calculate"},      {"WinSearch", "Search"},
        {"WinMakeIlluminant", "Create"},  {"WinEditData", "Enter"},           {"WinDiffGraphChart", "Open Chart"},
        {"WinMakeImageFromSpecimens", "+"}, {"WinExport", "Done"},         {"WinDiffExport", "Done"},
    };
    for (const auto& r : rows) QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromUtf8(r[1]);
  }
  void returnPressesTheDefaultButton() {
    QFETCH(QString, window);
    QFETCH(QString, caption);
    QWidget* w = Show(window);
    QVERIFY2(w, qPrintable(window));
    QPushButton* button = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == caption && b->window() == w) button = b;
    QVERIFY2(button, qPrintable(caption));
    // What is checked is the press, not what the button then does (a
    // measurement, a file dialog): its own handlers are taken off.
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    QSignalSpy clicked(button, &QPushButton::clicked);
    button->setEnabled(true);

    QLineEdit* field = nullptr;
    QWidget* area = nullptr;
    for (QWidget* x : w->findChildren<QWidget*>()) {
      if (x->window() != w || !x->isVisibleTo(w) || !x->isEnabled()) continue;
      auto* e = qobject_cast<QLineEdit*>(x);
      if (!field && e && !e->isReadOnly() && !qobject_cast<QComboBox*>(e->parentWidget())) field = e;
      auto* p = qobject_cast<QPlainTextEdit*>(x);
      auto* t = qobject_cast<QTextEdit*>(x);
      if (!area && ((p && !p->isReadOnly()) || (t && !t->isReadOnly()))) area = x;
    }
    QWidget* target = field ? static_cast<QWidget*>(field) : w;
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(clicked.count(), 1);
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(clicked.count(), 2);
    QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(clicked.count(), 2);

    button->setEnabled(false);
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(clicked.count(), 2);
    button->setEnabled(true);
    button->hide();
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(clicked.count(), 2);
    button->show();
    QCOMPARE(Platform::DefaultButton(w), button);
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->window() == w && b != button) QVERIFY2(!b->isDefault(), qPrintable(b->objectName() + b->text()));

    if (area) {
      area->setFocus();
      auto text = [area] {
        if (auto* p = qobject_cast<QPlainTextEdit*>(area)) return p->toPlainText();
        return qobject_cast<QTextEdit*>(area)->toPlainText();
      };
      const QString before = text();
      QTest::keyClick(area, Qt::Key_Return);
      QCOMPARE(clicked.count(), 2);
      QCOMPARE(text().count(u'\n'), before.count(u'\n') + 1);
    }
  }

  // The collection window: Tab runs through the shown page's controls, the
  // graphs, the note, the side buttons, the list, the identifier and then
  // the toolbar's tool buttons.
  void collectionWindowKeyboardOrder() {
    WinCollection* c = SampleCollection();
    QVERIFY(c);
    SelectOnlyFirstRow(c);
    QVERIFY(Activate(c));
    auto graph = [](Graph2D* g) {
      QWidget* canvas = g->findChild<QWidget*>(QStringLiteral("CanGraph"));
      return canvas ? canvas : static_cast<QWidget*>(g);
    };
    const QList<Entry> tools = {
        {"CanBtnEdit", c->CanBtnEdit},           {"CanBtnMeasSpec", c->CanBtnMeasSpec},
        {"CanBtnMeasChart", c->CanBtnMeasChart}, {"CanBtnDefChart", c->CanBtnDefChart},
        {"CanBtnGraph2D", c->CanBtnGraph2D},     {"CanBtnLight", c->CanBtnLight},
        {"CanBtnCalculate", c->CanBtnCalculate}, {"CanBtnDifference", c->CanBtnDifference},
        {"CanBtnSearch", c->CanBtnSearch},       {"CanBtnMakeIlluminant", c->CanBtnMakeIlluminant},
        {"CanBtnInspector", c->CanBtnInspector}};
    const QList<Entry> tail = {{"BtnAppendAverage", c->BtnAppendAverage},
                                                  {"BtnAddSpecimen", c->BtnAddSpecimen},
                                                  {"LstId", c->LstIdView},
                                                  {"FldIdentifier1", c->FldIdentifier1}};
    auto visible = [c](const QList<Entry>& list) {
      QList<Entry> out;
      for (const auto& p : list)
        if (p.w->isVisibleTo(c) && p.w->isEnabled()) out.append(p);
      return out;
    };

    // The view mode: the colour values page (its scroll bar takes the focus).
    if (c->ToolEditValue) c->CanBtnEdit->Action();
    emit c->CanBtnColorimetry->Action();
    QTest::qWait(0);
    QList<Entry> expected = {{"ScrollBar1", c->ScrollBar1},
                                                {"SpectrumGraph", graph(c->SpectrumGraph)},
                                                {"GraphChromaticity", graph(c->GraphChromaticity)}};
    expected += tail;
    expected += tools;
    expected = visible(expected);
    QCOMPARE(Visited(TabWalk(expected.first().w), expected).join(u' '), Names(expected).join(u' '));

    // The edit mode's specimen page, with the editable note.
    emit c->CanBtnEdit->Action();
    QVERIFY(c->ToolEditValue);
    emit c->CanBtnSpecimen->Action();
    QTest::qWait(0);
    expected.clear();
    for (const char* n : {"FldIdentifier2", "FldIdentifier3", "FldMaterial", "FldManufacturer", "FldModel",
                          "FldProdDate", "FldSerialNum", "FldOriginator", "FldCreated", "CmbSurface", "FldInfoNotes"})
      expected.append({QString::fromLatin1(n), c->findChild<QWidget*>(QLatin1String(n))});
    expected += {{"SpectrumGraph", graph(c->SpectrumGraph)},
                 {"GraphChromaticity", graph(c->GraphChromaticity)},
                 {"FldDescription", c->FldDescription}};
    expected += tail;
    expected += tools;
    expected = visible(expected);
    QVERIFY(c->FldDescription->isVisibleTo(c));
    QCOMPARE(Visited(TabWalk(expected.first().w), expected).join(u' '), Names(expected).join(u' '));
    emit c->CanBtnEdit->Action();
    QVERIFY(!c->ToolEditValue);
  }

  // The collection window's tool buttons are reached by Tab and pressed by
  // Space, as push buttons; a click leaves the focus where it was.
  void toolButtonsTakeTabAndSpace() {
    WinCollection* c = SampleCollection();
    QVERIFY(c);
    QVERIFY(Activate(c));
    for (CanvasButton* b : {c->CanBtnEdit, c->CanBtnMeasSpec, c->CanBtnMeasChart, c->CanBtnDefChart, c->CanBtnGraph2D,
                            c->CanBtnLight, c->CanBtnCalculate, c->CanBtnDifference, c->CanBtnSearch,
                            c->CanBtnMakeIlluminant, c->CanBtnInspector}) {
      QVERIFY2(b->focusPolicy() & Qt::TabFocus, qPrintable(b->objectName()));
      QVERIFY2(!(b->focusPolicy() & Qt::ClickFocus), qPrintable(b->objectName()));
    }
    // Space on the calculator button opens the calculator.
    QSignalSpy pressed(c->CanBtnCalculate, &CanvasButton::Action);
    c->CanBtnCalculate->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), c->CanBtnCalculate);
    QTest::keyClick(c->CanBtnCalculate, Qt::Key_Space);
    QCOMPARE(pressed.count(), 1);
    Settle();
    QVERIFY(WindowLinks::WinCalculate() && WindowLinks::WinCalculate()->isVisible());
    // Other keys do nothing.
    QTest::keyClick(c->CanBtnSearch, Qt::Key_A);
    QCOMPARE(pressed.count(), 1);
  }

  // The monitor measuring window: every control in the keyboard order, the
  // digits popup with the separator it shares its place with, the blue
  // slider with the other sliders.
  void monitorWindowKeyboardOrder() {
    auto* w = qobject_cast<WinMeasSpecEmisMon*>(Show(QStringLiteral("WinMeasSpecMonitor")));
    QVERIFY(w);
    QVERIFY(Activate(w));
    QList<Entry> expected = {
        {"FldIdentifier1", w->FldIdentifier1}, {"FldIdentifier2", w->FldIdentifier2},
        {"FldIdentifier3", w->FldIdentifier3}, {"FldMaterial", w->FldMaterial},
        {"FldManufacturer", w->FldManufacturer}, {"FldModel", w->FldModel},
        {"FldSerialNum", w->FldSerialNum},     {"FldProdDate", w->FldProdDate},
        {"FldOriginator", w->FldOriginator},   {"FldInfoNotes", w->FldInfoNotes},
        {"FldNMeasure", w->FldNMeasure},       {"FldAcquireNotes", w->FldAcquireNotes},
        {"ChkAudio", w->ChkAudio},             {"FldIdRoot", w->FldIdRoot},
        {"CmbSeparator", w->CmbSeparator},     {"PopNumDigits", w->PopNumDigits},
        {"FldIdNum", w->FldIdNum},             {"FldIdInc", w->FldIdInc},
        {"ChkRGBName", w->ChkRGBName},         {"FldRed", w->FldRed},
        {"SldRed", w->SldRed},                 {"FldGrn", w->FldGrn},
        {"SldGrn", w->SldGrn},                 {"SldBlu", w->SldBlu},
        {"FldBlu", w->FldBlu},                 {"BtnStartStop", w->BtnStartStop},
        {"ChkAutoNaming", w->ChkAutoNaming}};
    QList<Entry> shown;
    for (const auto& p : expected)
      if (p.w->isVisibleTo(w) && p.w->isEnabled()) shown.append(p);
    QVERIFY(Names(shown).contains(QStringLiteral("PopNumDigits")));
    QVERIFY(Names(shown).contains(QStringLiteral("SldBlu")));
    QCOMPARE(Visited(TabWalk(w->FldIdentifier1), shown).join(u' '), Names(shown).join(u' '));
  }

  // The reflective measuring window: the information, the measurement, the
  // naming, Measure and Start, the automatic naming, then the routing, each
  // group in its own order (the backing between the readings and the notes,
  // the difference choice before the lighting one).
  void reflectiveWindowKeyboardOrder() {
    auto* w = qobject_cast<WinMeasSpecRefl*>(Show(QStringLiteral("WinMeasSpecRefl")));
    QVERIFY(w);
    QVERIFY(Activate(w));
    // The buttons wait for an instrument; enabled here so the walk shows their place.
    w->BtnMeasure->setEnabled(true);
    w->BtnStartStop->setEnabled(true);
    const QList<Entry> expected = {
        {"FldIdentifier1", w->FldIdentifier1}, {"FldIdentifier2", w->FldIdentifier2},
        {"FldIdentifier3", w->FldIdentifier3}, {"FldMaterial", w->FldMaterial},
        {"FldManufacturer", w->FldManufacturer}, {"FldModel", w->FldModel},
        {"FldSerialNum", w->FldSerialNum},     {"FldProdDate", w->FldProdDate},
        {"FldOriginator", w->FldOriginator},   {"CmbSurface", w->CmbSurface},
        {"FldInfoNotes", w->FldInfoNotes},     {"FldNMeasure", w->FldNMeasure},
        {"CmbBacking", w->CmbBacking},         {"FldAcquireNotes", w->FldAcquireNotes},
        {"ChkAudio", w->ChkAudio},             {"FldIdRoot", w->FldIdRoot},
        {"CmbSeparator", w->CmbSeparator},     {"FldIdNum", w->FldIdNum},
        {"FldIdInc", w->FldIdInc},             {"PopNumDigits", w->PopNumDigits},
        {"BtnMeasure", w->BtnMeasure},         {"BtnStartStop", w->BtnStartStop},
        {"ChkAutoNaming", w->ChkAutoNaming},   {"ChkDifference", w->ChkDifference},
        {"PopRouteDiff", w->PopRouteDiff},     {"ChkLighting", w->ChkLighting}};
    QCOMPARE(Visited(TabWalk(w->FldIdentifier1), expected).join(u' '), Names(expected).join(u' '));
  }

  // The transmissive chart measuring window: the measurement group, the
  // chart information, the chart group, the routing group, then Measure and
  // Start (the chart view takes no focus).
  void transmissiveChartWindowKeyboardOrder() {
    auto* w = qobject_cast<WinMeasChartTrans*>(Show(QStringLiteral("WinMeasChartTrans")));
    QVERIFY(w);
    QVERIFY(Activate(w));
    // The buttons wait for a chart; enabled here so the walk shows their place.
    w->BtnMeasure->setEnabled(true);
    w->BtnStartStop->setEnabled(true);
    w->PopRouteDiff->setEnabled(true);
    QVERIFY(!(w->CanChart->focusPolicy() & Qt::TabFocus));
    const QList<Entry> expected = {
        {"FldNMeasure", w->FldNMeasure},         {"FldAcquireNotes", w->FldAcquireNotes},
        {"ChkAudio", w->ChkAudio},               {"FldManufacturer", w->FldManufacturer},
        {"FldMaterial", w->FldMaterial},         {"FldSerialNum", w->FldSerialNum},
        {"FldProdDate", w->FldProdDate},         {"FldOriginator", w->FldOriginator},
        {"FldInfoNotes", w->FldInfoNotes},       {"BtnOpenChart", w->BtnOpenChart},
        {"ChkDifference", w->ChkDifference},     {"PopRouteDiff", w->PopRouteDiff},
        {"BtnMeasure", w->BtnMeasure},           {"BtnStartStop", w->BtnStartStop}};
    QCOMPARE(Visited(TabWalk(w->FldNMeasure), expected).join(u' '), Names(expected).join(u' '));
  }

  // Every menu title has its own mnemonic, and Alt with it opens the menu.
  void menuTitlesHaveMnemonics() {
    QSet<int> keys;
    for (const char* name : {"FileMenu", "EditMenu", "WindowMenu", "HelpMenu", "FileImport"}) {
      QMenu* m = MenuBar1().Menu(QLatin1String(name));
      QVERIFY2(m, name);
      const QKeySequence mnemonic = QKeySequence::mnemonic(m->title());
      QVERIFY2(!mnemonic.isEmpty(), name);
      if (QLatin1String(name) != QLatin1String("FileImport")) {
        QVERIFY2(!keys.contains(mnemonic[0].toCombined()), name);
        keys.insert(mnemonic[0].toCombined());
      }
    }
    WinCollection* c = SampleCollection();
    QVERIFY(c);
    QVERIFY(Activate(c));
    QMenuBar* bar = c->menuBar();
    QVERIFY(bar);
    for (const auto& [key, name] : {std::pair{Qt::Key_E, "EditMenu"}, std::pair{Qt::Key_W, "WindowMenu"},
                                    std::pair{Qt::Key_H, "HelpMenu"}, std::pair{Qt::Key_F, "FileMenu"}}) {
      QMenu* m = MenuBar1().Menu(QLatin1String(name));
      // A closed menu hands the activation back to the window.
      c->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(c));
      c->LstIdView->setFocus();
      QTest::keyClick(c->LstIdView, key, Qt::AltModifier);
      // The menu opens (an empty one leaves its title highlighted).
      QTRY_VERIFY2(m->isVisible() || bar->activeAction() == m->menuAction(), name);
      while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
      Settle();
      QVERIFY(!m->isVisible());
    }
  }
};

QTEST_MAIN(WindowsKeyboardTest)
#include "windows_keyboard_qtest.moc"
