#include "windows_support.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/list_copy_paste.h"
#include "app/shared_controls.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/win_collection.h"
#include "colour/density.h"
#include "colour/illuminant_table.h"
#include "colour/observer.h"
#include "colour/rgb_spaces.h"
#include "difference/diff_links.h"
#include "difference/difference_support.h"
#include "difference/win_diff_graph_chart.h"
#include "difference/win_difference.h"
#include "exchange/export_dialog.h"
#include "instruments/instruments_support.h"
#include "graph/win_graph2d.h"
#include "instruments/win_import_pr655_type.h"
#include "instruments/win_instrument.h"
#include "lighting/win_lighting.h"
#include "measure/win_define_chart_emis_mon.h"
#include "measure/win_define_chart_rect.h"
#include "platform/multi_column_list.h"
#include "platform/recording_dialogs.h"
#include "tools/win_calculate.h"
#include "tools/win_search_inspector.h"

namespace WindowsTest {

namespace {

RecordingDialogs* gDialogs = nullptr;
QPointer<WinCollection> gSample;

// The simulated serial instrument of the instrument window's open case.
std::unique_ptr<InstrumentTest::SimulatedPort> gPort;

// Closes the instrument window, which releases its instrument, with the
// drivers' waits on the test's tick counter; then lets its simulator go.
void CloseInstrumentWindow() {
  if (WinInstrument* w = WinInstrument::Existing()) {
    InstrumentTest::FastTicks ticks;
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  gPort.reset();
}

// The instrument window connected as the user connects it: the instrument's
// row, its port (a simulated instrument on a pseudo-terminal) or its
// stand-in library, Connect, then the specimen type Reflective where the
// instrument offers a choice, so the options and the calibration prompt
// show. The ColorEye XTH goes on to its black calibration step. None, with
// the reason in the test's log, when the window did not connect to that
// instrument: its row would otherwise check an unconnected window.
QWidget* ConnectedInstrument(const QString& row, std::optional<Standin::Protocol> protocol) {
  CloseInstrumentWindow();
  InstrumentTest::ResetStandins();
  if (protocol) gPort = std::make_unique<InstrumentTest::SimulatedPort>(*protocol);
  InstrumentTest::FastTicks ticks;
  App::MeasSpecSelected = true;
  App::MeasChartSelected = false;
  auto* w = qobject_cast<WinInstrument*>(WindowLinks::WinInstrument());
  if (!w) return nullptr;
  for (int i = 0; i < w->PopInstrument()->count(); ++i)
    if (w->PopInstrument()->itemText(i).startsWith(row)) w->PopInstrument()->setCurrentIndex(i);
  if (!w->PopInstrument()->currentText().startsWith(row)) {
    qWarning("%s is not among the instruments offered", qPrintable(row));
    return nullptr;
  }
  if (protocol) w->PopPort()->setCurrentIndex(0);
  const qsizetype before = gDialogs->messages.size();
  w->BtnConnect_Action();
  // Connected, the button offers to disconnect.
  if (w->BtnConnect()->text() != QLatin1String("Disconnect")) {
    const QString said = gDialogs->messages.mid(before).join(QStringLiteral(" / "));
    qWarning("%s did not connect: the window says \"%s\"; messages: %s", qPrintable(row),
             qPrintable(w->TxtConnect()->text()), qPrintable(said));
    return nullptr;
  }
  const int reflective = w->PopType()->findText(QStringLiteral("Reflective"));
  if (!w->PopType()->isHidden() && reflective >= 0) w->PopType()->setCurrentIndex(reflective);
  if (row == QLatin1String("ColorEye XTH")) w->BtnCalibrate_Action();
  return w;
}

// Each item of a popup chosen in turn, as the user chooses it, named
// "<prefix><item>"; the popup's own choice comes back afterwards.
void EachItem(QComboBox* popup, const QString& prefix, const Look& look) {
  if (!popup) return;
  const int before = popup->currentIndex();
  for (int i = 0; i < popup->count(); ++i) {
    popup->setCurrentIndex(i);
    Settle();
    look(prefix + popup->itemText(i));
  }
  popup->setCurrentIndex(before);
  Settle();
}

// Each row of a list selected alone, in turn, named "<prefix><row from 1>";
// the first row afterwards.
void EachRow(QTreeWidget* list, const QString& prefix, const Look& look) {
  if (!list) return;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    list->setCurrentItem(list->topLevelItem(r), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Settle();
    look(prefix + QString::number(r + 1));
  }
  if (list->topLevelItemCount() > 0)
    list->setCurrentItem(list->topLevelItem(0), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Settle();
}

}  // namespace

std::shared_ptr<Specimen> Sample(const std::string& id, std::int64_t type, double (*value)(double nm)) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = id;
  s->Type = type;
  s->DataStart = 380;
  s->DataEnd = 780;
  s->DataInc = 10;
  s->NumData = 41;
  for (int i = 0; i < 41; ++i) s->DataOriginal(i) = value(380.0 + 10.0 * i);
  return s;
}

QString Where(const QWidget* w, const QRect& frame) {
  return QStringLiteral("%1 (%2): frame at %3,%4 %5x%6, minimum %7x%8")
      .arg(w->windowTitle(), QString::fromLatin1(w->metaObject()->className()))
      .arg(frame.x())
      .arg(frame.y())
      .arg(frame.width())
      .arg(frame.height())
      .arg(w->minimumWidth())
      .arg(w->minimumHeight());
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

bool Activate(QWidget* w) {
  w->show();
  w->raise();
  w->activateWindow();
  AppWindows::BringToFront(w);
  return QTest::qWaitForWindowActive(w);
}

void StartProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  QStandardPaths::setTestModeEnabled(true);
  gDialogs = new RecordingDialogs;
  App::Event_Open();
  Settle();
}

WinCollection* SampleCollection() {
  if (gSample) return gSample;
  App::FileNew_Action();
  gSample = App::GetFrontDocWindow();
  if (!gSample) return nullptr;
  gSample->AddSpecimen(Sample("Brick red", 3, [](double nm) { return nm < 580 ? 0.08 : 0.08 + (nm - 580) * 0.0025; }));
  gSample->AddSpecimen(Sample("Leaf green", 3, [](double nm) { return nm > 500 && nm < 580 ? 0.45 : 0.07; }));
  gSample->AddSpecimen(Sample("Sky blue", 3, [](double nm) { return nm < 500 ? 0.6 : 0.25; }));
  gSample->AddSpecimen(Sample("Warm lamp", 0, [](double nm) { return 0.2 + (nm - 380) * 0.002; }));
  SelectOnlyFirstRow(gSample);
  return gSample;
}

void SelectOnlyFirstRow(WinCollection* c) {
  // In one step: a list left without a selection selects its last row.
  c->LstIdView->setCurrentItem(c->LstIdView->topLevelItem(0), 0,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  Settle();
}

QString SampleDragText() {
  WinCollection* c = SampleCollection();
  if (!c) return {};
  c->LstIdView->selectAll();
  const QString text = c->LstIdView->DragText ? c->LstIdView->DragText() : QString();
  SelectOnlyFirstRow(c);
  return text;
}

std::vector<WindowCase> AllWindows() {
  using WL = std::function<QWidget*()>;
  std::vector<WindowCase> out = {
      {QStringLiteral("WinStart"), [] { return static_cast<QWidget*>(WinStart::Instance()); }},
      {QStringLiteral("WinAbout"), [] { return static_cast<QWidget*>(WinAbout::Instance()); }},
      {QStringLiteral("WinHelp"), [] { return static_cast<QWidget*>(WinHelp::Instance()); }},
      {QStringLiteral("WinProgress"), [] { return static_cast<QWidget*>(WinProgress::Instance()); }},
      {QStringLiteral("WinCollection"), [] { return static_cast<QWidget*>(SampleCollection()); }},
      {QStringLiteral("WinCollectionInspector"), WL(WindowLinks::WinCollectionInspector)},
      {QStringLiteral("WinPreferences"), WL(WindowLinks::WinPreferences)},
      {QStringLiteral("WinImportPR655"), WL(WindowLinks::WinImportPR655)},
      {QStringLiteral("WinPR655Type"), [] { return static_cast<QWidget*>(WinPR655Type::Instance()); }},
      {QStringLiteral("WinInstrument"), WL(WindowLinks::WinInstrument)},
      {QStringLiteral("WinInstrument PR-655"), [] { return ConnectedInstrument("PR-655", Standin::Protocol::PR655); }},
      {QStringLiteral("WinInstrument PR-670"), [] { return ConnectedInstrument("PR-670", Standin::Protocol::PR670); }},
      {QStringLiteral("WinInstrument Spectrolino"),
       [] { return ConnectedInstrument("Spectrolino", Standin::Protocol::Spectrolino); }},
      {QStringLiteral("WinInstrument ColorEye XTH"),
       [] { return ConnectedInstrument("ColorEye XTH", Standin::Protocol::ColorEyeXTH); }},
      {QStringLiteral("WinInstrument i1Pro"), [] { return ConnectedInstrument("i1Pro", std::nullopt); }},
      {QStringLiteral("WinInstrument eXact"), [] { return ConnectedInstrument("eXact", std::nullopt); }},
      {QStringLiteral("WinInstrument FD-7"), [] { return ConnectedInstrument("FD-7", std::nullopt); }},
      {QStringLiteral("WinMeasSpecLight"), [] { return WindowLinks::WinMeasSpec(0); }},
      {QStringLiteral("WinMeasSpecMonitor"), [] { return WindowLinks::WinMeasSpec(1); }},
      {QStringLiteral("WinMeasSpecRefl"), [] { return WindowLinks::WinMeasSpec(3); }},
      {QStringLiteral("WinMeasSpecTrans"), [] { return WindowLinks::WinMeasSpec(4); }},
      {QStringLiteral("WinMeasChartMonitor"), [] { return WindowLinks::WinMeasChart(1); }},
      {QStringLiteral("WinMeasChartRefl"), [] { return WindowLinks::WinMeasChart(3); }},
      {QStringLiteral("WinMeasChartTrans"), [] { return WindowLinks::WinMeasChart(4); }},
      {QStringLiteral("WinDefineChart"), WL(WindowLinks::WinDefineChart)},
      {QStringLiteral("WinGraph2D"), WL(WindowLinks::WinGraph2D),
       [](QWidget* w, const Look& look) {
         // Every quantity up and across.
         auto* g = static_cast<WinGraph2D*>(w);
         EachItem(g->PopVAxis, QStringLiteral("up: "), look);
         EachItem(g->PopHAxis, QStringLiteral("across: "), look);
       }},
      {QStringLiteral("WinGraph3D"), WL(WindowLinks::WinGraph3D)},
      {QStringLiteral("WinLighting"), WL(WindowLinks::WinLighting),
       [](QWidget* w, const Look& look) {
         // The sample's lamp, then a strongly green-tinted one (colour
         // shifts from 100 up), each rated under each method.
         auto* l = static_cast<WinLighting*>(w);
         EachItem(l->PopCRIMethod, QStringLiteral("warm lamp, method "), look);
         auto tinted = Sample("Green-tinted lamp", 0, [](double nm) {
           return (0.2 + (nm - 380) * 0.002) * (1 + 30 * std::exp(-0.5 * std::pow((nm - 540) / 30, 2)));
         });
         SampleCollection()->ComputeSpecimen(*tinted);
         l->CRI_Add_Specimen(*tinted);
         Settle();
         EachItem(l->PopCRIMethod, QStringLiteral("tinted lamp, method "), look);
       }},
      {QStringLiteral("WinCalculate"), WL(WindowLinks::WinCalculate),
       [](QWidget* w, const Look& look) {
         // A specimen in List 1 brings the first operation popup: each
         // operation chosen, the row averages' long names among them.
         auto* calc = static_cast<WinCalculate*>(w);
         calc->Lst1_DropObject(QStringLiteral("0"));
         Settle();
         EachItem(calc->PopOp1, QStringLiteral("operation "), look);
       }},
      {QStringLiteral("WinDifference"), WL(WindowLinks::WinDifference),
       [](QWidget* w, const Look& look) {
         // The sample's specimens as references and tests: each test's
         // differences; then judged on dCCT, where only the lamp has a
         // colour temperature and the other rows read "n/a".
         auto* d = static_cast<WinDifference*>(w);
         EachRow(d->LstTestView, QStringLiteral("test "), look);
         const std::string metric = d->PassFail;
         d->PassFail = "dCCT";
         d->CalculatePassFail();
         EachRow(d->LstTestView, QStringLiteral("dCCT, test "), look);
         d->PassFail = metric;
         d->CalculatePassFail();
       }},
      {QStringLiteral("WinDiffInspector"), WL(DiffLinks::WinDiffInspector)},
      {QStringLiteral("WinDiffGraphChart"), WL(DiffLinks::WinDiffGraphChart),
       [](QWidget* w, const Look& look) {
         // A six-patch chart opened while the difference window has too few
         // rows for it, and then enough: the map says why it has no values,
         // then shows them.
         auto* chart = static_cast<WinDiffGraphChart*>(w);
         QTemporaryDir dir;
         const QString path = dir.filePath(QStringLiteral("six.txt"));
         {
           QFile f(path);
           f.open(QIODevice::WriteOnly);
           f.write(DifferenceTest::kSixPatchChart);
         }
         WinDifference* d = WinDifference::Instance();
         WinCollection* sample = SampleCollection();
         d->AddReference(*sample->spec(0));
         for (int i = 0; i < 5; ++i) d->AddTest(*sample->spec(i % 3));
         chart->raise();
         chart->ChartOpenFile(path);
         Settle();
         look(QStringLiteral("six patches, one reference and five tests"));
         for (int i = 1; i < 6; ++i) d->AddReference(*sample->spec(i % 3));
         chart->ChartOpenFile(path);
         Settle();
         look(QStringLiteral("six patches, six references and five tests"));
         d->AddTest(*sample->spec(1));
         chart->ChartOpenFile(path);
         Settle();
         look(QStringLiteral("six patches with their values"));
       }},
      {QStringLiteral("WinDiffExport"), WL(DiffLinks::WinDiffExport)},
      {QStringLiteral("WinSearch"), WL(WindowLinks::WinSearch)},
      {QStringLiteral("WinSearchInspector"), [] { return static_cast<QWidget*>(WinSearchInspector::Instance()); }},
      {QStringLiteral("WinMakeIlluminant"), WL(WindowLinks::WinMakeIlluminant)},
      {QStringLiteral("WinEditData"), WL(WindowLinks::WinEditData)},
      {QStringLiteral("WinMetamerism"), WL(WindowLinks::WinMetamerism)},
      {QStringLiteral("WinMakeImageFromSpecimens"), WL(WindowLinks::WinMakeImageFromSpecimens)},
      {QStringLiteral("WinExperiment"), WL(WindowLinks::WinExperiment)},
      {QStringLiteral("WinExport"), WL(WindowLinks::WinExport),
       [](QWidget* w, const Look& look) {
         // Each format, with its note and its options.
         EachItem(static_cast<WinExport*>(w)->PopFileFormat, QStringLiteral("format "), look);
       }},
      {QStringLiteral("WinRGBPrimaries"), WL(WindowLinks::WinRGBPrimaries)},
      {QStringLiteral("WinMonitorSpec"), WL(WindowLinks::WinMonitorSpec)},
      {QStringLiteral("WinDefineChartRefl"), [] { return static_cast<QWidget*>(WinDefineChartRefl::Instance()); }},
      {QStringLiteral("WinDefineChartTrans"), [] { return static_cast<QWidget*>(WinDefineChartTrans::Instance()); }},
      {QStringLiteral("WinDefineChartEmisMon"),
       [] { return static_cast<QWidget*>(WinDefineChartEmisMon::Instance()); }},
  };
  return out;
}

QWidget* Show(const WindowCase& c) {
  StartProgram();
  // Tool windows work on the front collection window: it exists first.
  WinCollection* sample = SampleCollection();
  QWidget* w = c.open();
  if (!w) return nullptr;
  if (!w->isVisible()) w->show();
  w->raise();
  Settle();
  if (w != sample) {
    const QString rows = SampleDragText();
    for (QAbstractItemView* list : DropLists(w)) DropThroughViewport(list, rows);
  }
  Settle();
  return w;
}

QWidget* Show(const QString& name) {
  for (const WindowCase& c : AllWindows())
    if (c.name == name) return Show(c);
  return nullptr;
}

void AddWindowRows(const std::function<bool(QWidget*)>& applies) {
  QTest::addColumn<int>("index");
  const std::vector<WindowCase> all = AllWindows();
  for (int i = 0; i < int(all.size()); ++i) {
    bool row = true;
    if (applies) {
      QWidget* w = Show(all[static_cast<size_t>(i)]);
      row = !w || applies(w);
      CloseWindows();
    }
    if (row) QTest::newRow(qPrintable(all[static_cast<size_t>(i)].name)) << i;
  }
}

QWidget* ShowRow(int index) { return Show(AllWindows()[static_cast<size_t>(index)]); }

void ForEachState(const WindowCase& c, QWidget* w, const Look& look) {
  look(QStringLiteral("as opened"));
  if (c.states) c.states(w, look);
}

QList<QWidget*> Controls(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* c : window->findChildren<QWidget*>()) {
    if (!c->isVisibleTo(window) || !c->isEnabled() || c->window() != window) continue;
    // Parts of a compound control (a popup's field, a list's scroll bars) go with it.
    QWidget* p = c->parentWidget();
    bool part = false;
    for (; p && p != window; p = p->parentWidget())
      if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QAbstractSpinBox*>(p))
        part = true;
    if (part) continue;
    const bool control = qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                         qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractItemView*>(c) ||
                         qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
                         qobject_cast<QTextEdit*>(c) || qobject_cast<QAbstractSlider*>(c) ||
                         qobject_cast<CanvasButton*>(c) || qobject_cast<ColorSelector*>(c);
    if (control) out.append(c);
  }
  return out;
}

QList<QAbstractItemView*> DropLists(QWidget* window) {
  QList<QAbstractItemView*> out;
  const QString text = QStringLiteral("0");
  for (QAbstractItemView* l : window->findChildren<QAbstractItemView*>()) {
    if (l->window() != window || !l->isVisibleTo(window) || !l->viewport()->acceptDrops()) continue;
    // The lists that take a dragged text from elsewhere.
    QMimeData mime;
    mime.setText(text);
    QDragEnterEvent enter(l->viewport()->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &enter);
    if (enter.isAccepted()) out.append(l);
  }
  return out;
}

bool DropThroughViewport(QAbstractItemView* list, const QString& text) {
  QWidget* vp = list->viewport();
  const QPoint at = vp->rect().center();
  QMimeData mime;
  mime.setText(text);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &drop);
  Settle();
  return drop.isAccepted();
}

void CloseWindows() {
  CloseInstrumentWindow();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w != WinStart::Existing() && w != gSample) w->close();
  Settle();
}

QList<QWidget*> TabWalk(QWidget* first, int limit) {
  QWidget* window = first->window();
  first->setFocus(Qt::TabFocusReason);
  QList<QWidget*> seen;
  for (int i = 0; i < limit; ++i) {
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != window || (i > 0 && f == first)) break;
    if (!seen.contains(f)) seen.append(f);
    QTest::keyClick(f, Qt::Key_Tab);
  }
  return seen;
}

}  // namespace WindowsTest
