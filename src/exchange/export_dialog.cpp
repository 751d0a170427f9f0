/*
 * Builds the export window in code, reshapes it for the chosen format and hands the chosen options
 * to one of the collection window's exporters. The format popup drives everything: a change of its
 * index runs PopFileFormat_Change, which looks the format's name up in a table and shows or hides
 * groups to match. Done goes through RunExport, which reads the same popup text and the state of
 * the controls at that moment; no copy of the options is kept elsewhere. The constructor must
 * create and connect the controls before it selects the first format, because that selection is
 * what sets up the first layout and enables Done.
 */
#include "exchange/export_dialog.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "platform/default_button.h"
#include "platform/dialogs.h"
#include "platform/number_format.h"

// A QPointer goes null by itself when the window is destroyed, so after a close Instance() finds
// nothing here and builds a new window instead of returning a dangling pointer.
QPointer<WinExport> WinExport::instance_;

namespace {
// These texts are also the keys by which PopFileFormat_Change and RunExport recognise a format. A
// name changed here alone would match no row and no export branch.
const char* const kFormats[] = {"Quorvel 5",      "Quorvel 3", "MeasureTool",        "X-Rite CGATS",
                                "CGATS.17 ASCII", "Data only", "InCamera Illuminant"};

// Controls are placed in window coordinates; a child of a container takes
// them relative to the container's own window position.
template <class T>
T* Place(T* c, QWidget* parent, QPoint origin, int left, int top, int width, int height) {
  // The parent comes first, as the geometry is relative to it. RdoAll, at 20, 105 in the window
  // and inside a group at 10, 85, lands at 10, 20 in that group. The parent also takes ownership,
  // so nothing made here is deleted by hand.
  c->setParent(parent);
  c->setGeometry(left - origin.x(), top - origin.y(), width, height);
  return c;
}

void SetFontSize(QWidget* w, int points, bool bold = false) {
  QFont f = w->font();
  f.setPointSize(points);
  // Set even when false: an explicitly set weight is not inherited, so a control given its font
  // here stays regular inside a group box whose own font is bold.
  f.setBold(bold);
  w->setFont(f);
}

// Looks through the whole collection, whatever is selected. The index stays below both gnspec and
// the array's own count, and empty entries are skipped. As the callers' messages show, type 3 is
// reflective and type 0 emissive light.
bool HasType(const WinCollection& w, std::int64_t type) {
  for (std::int64_t i = 0; i < w.gnspec && i < w.spec.Count(); ++i)
    if (w.spec(i) && w.spec(i)->Type == type) return true;
  return false;
}
}  // namespace

// Shows the window only when it makes it. An instance that Cancel has hidden is returned still
// hidden, so showing it again is up to the caller.
WinExport* WinExport::Instance() {
  if (!instance_) {
    instance_ = new WinExport();
    instance_->show();
  }
  return instance_;
}

WinExport* WinExport::Existing() { return instance_; }

WinExport::WinExport()
    : ModelessDialog(nullptr, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint) {
  // Closing destroys the window, which is what clears instance_. Hiding does not, so Cancel keeps
  // the object and its settings.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Export"));
  setFixedSize(450, 375);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(202, 202, 202));
  setPalette(p);
  SetFrameKind(this, FrameKind::Document);
  CreateControls();
  // Must follow CreateControls: it relies on the popup standing at -1 and on its signal being
  // connected.
  Event_Open();
}

void WinExport::CreateControls() {
  const QPoint win(0, 0);
  BtnCancel = Place(new QPushButton(QStringLiteral("Cancel")), this, win, 90, 345, 69, 20);
  BtnDone = Place(new QPushButton(QStringLiteral("Done")), this, win, 290, 345, 69, 20);
  // Stays disabled until PopFileFormat_Change has found a row for the chosen format.
  BtnDone->setEnabled(false);
  // Return presses Done wherever the focus is, unless the focused control
  // takes Return itself.
  Platform::SetDefaultButton(this, BtnDone);
  SetFontSize(BtnCancel, 11);
  SetFontSize(BtnDone, 11);

  GrpSpecimensToExport = Place(new QGroupBox(QStringLiteral("Specimens to Export")), this, win, 10, 85, 150, 75);
  const QPoint gs(10, 85);
  // Radio buttons exclude each other among siblings of one parent. Each pair has its own group
  // box, so choosing Selected here leaves Absolute and 0 - 1 as they were.
  RdoAll = Place(new QRadioButton(QStringLiteral("All")), GrpSpecimensToExport, gs, 20, 105, 100, 20);
  RdoSelected = Place(new QRadioButton(QStringLiteral("Selected")), GrpSpecimensToExport, gs, 20, 130, 100, 20);
  RdoAll->setChecked(true);

  GrpExportFormat = Place(new QGroupBox(QStringLiteral("Export Format")), this, win, 10, 10, 430, 70);
  const QPoint gf(10, 10);
  PopFileFormat = Place(new QComboBox(), GrpExportFormat, gf, 20, 32, 150, 20);
  for (const char* f : kFormats) PopFileFormat->addItem(QString::fromLatin1(f));
  // Adding the first item made it current. Going back to -1 makes the later selection of index 0 a
  // real change, without which no signal would come and the layout would not be set.
  PopFileFormat->setCurrentIndex(-1);
  // The notes take three lines here (two where the form was drawn): the
  // label starts under the group's frame line and reaches its bottom, and a
  // note of two lines stands level with the popup.
  TxtMessage = Place(new QLabel(), GrpExportFormat, gf, 180, 22, 250, 56);
  TxtMessage->setWordWrap(true);
  TxtMessage->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  SetFontSize(PopFileFormat, 11);
  SetFontSize(TxtMessage, 11);

  GrpDataReference = Place(new QGroupBox(QStringLiteral("Data Reference")), this, win, 10, 173, 150, 75);
  const QPoint gr(10, 173);
  RdoAbsolute = Place(new QRadioButton(QStringLiteral("Absolute")), GrpDataReference, gr, 20, 193, 100, 20);
  RdoRelative = Place(new QRadioButton(QStringLiteral("Relative")), GrpDataReference, gr, 20, 218, 100, 20);
  RdoAbsolute->setChecked(true);
  GrpDataReference->setVisible(false);

  GrpDataFormat = Place(new QGroupBox(QStringLiteral("Data Format")), this, win, 9, 260, 150, 75);
  const QPoint gd(9, 260);
  RdoDec = Place(new QRadioButton(QStringLiteral("0 - 1")), GrpDataFormat, gd, 19, 280, 100, 20);
  RdoPct = Place(new QRadioButton(QStringLiteral("0 - 100%")), GrpDataFormat, gd, 19, 305, 100, 20);
  RdoDec->setChecked(true);

  // Page 0 holds the data check boxes, page 1 the chart layout fields. Both pages fill the stack,
  // so its corner serves as the origin for the controls of either.
  PagePanel1 = Place(new QStackedWidget(), this, win, 165, 82, 280, 260);
  auto* page0 = new QWidget();
  auto* page1 = new QWidget();
  PagePanel1->addWidget(page0);
  PagePanel1->addWidget(page1);
  const QPoint pp(165, 82);
  GrpDataToExport = Place(new QGroupBox(QStringLiteral("Data to Export")), page0, pp, 170, 85, 270, 250);
  GrpDataToExport->setVisible(false);
  const QPoint gx(170, 85);
  auto box = [&](const char* caption, int left, int top, bool visible) {
    auto* c = Place(new QCheckBox(QString::fromUtf8(caption)), GrpDataToExport, gx, left, top, 75, 20);
    // Place has already given the box its parent; showing a widget without one would open it as a
    // window of its own. These first states do not last: the constructor selects Quorvel 5, which
    // shows all the boxes before the window appears.
    c->setVisible(visible);
    SetFontSize(c, 10);
    return c;
  };
  ChkSpectrum = box("Spectrum", 180, 105, true);
  ChkSpectrum->setChecked(true);
  ChkXYZ = box("XYZ", 180, 130, true);
  ChkxyY = box("xyY", 265, 130, true);
  ChkLCHab = box("L*C*h(ab)", 265, 155, true);
  ChkLab = box("L*a*b*", 180, 155, true);
  ChkLabCh = box("L*a*b*C*h", 350, 155, true);
  ChkLChuv = box("L*C*h*(uv)", 265, 180, false);
  ChkLuv = box("L*u*v*", 180, 180, false);
  ChkJCh = box("JCh", 180, 205, false);
  ChkJab = box("Jab", 265, 205, false);
  ChkJChab = box("JChab", 350, 205, false);
  ChkLuvChs = box("L*u*v*C*hs", 350, 180, false);
  ChkISO1 = box("ISO 1", 350, 255, false);
  ChkStatusV = box("Status V", 265, 255, false);
  ChkRGB = box("RGB", 350, 230, false);
  Chknmpe = box("nm,pe", 265, 230, false);
  ChkICCT = box("I,CCT", 180, 255, false);
  ChkISO2 = box("ISO 2", 180, 280, false);
  ChkStatusE = box("Status E", 350, 280, false);
  ChkStatusA = box("Status A", 265, 280, false);
  ChkStatusI = box("Status I", 180, 305, false);
  ChkStatusT = box("Status T", 350, 305, false);
  ChkStatusM = box("Status M", 265, 305, false);
  ChkSpectralSum = box("\u2211", 350, 130, true);
  Chkuv = box("u'v'", 180, 230, false);
  BtnAll = Place(new QPushButton(QStringLiteral("All")), GrpDataToExport, gx, 300, 105, 50, 20);
  BtnReset = Place(new QPushButton(QStringLiteral("Reset")), GrpDataToExport, gx, 380, 105, 50, 20);

  // Its two lines need 32 pixels here; the popup below starts at 125.
  Label3 = Place(new QLabel(QStringLiteral("Do the specimens to export represent a chart, or spot measurements?")),
                 page1, pp, 172, 90, 266, 32);
  Label3->setWordWrap(true);
  PopChartOrSpot = Place(new QComboBox(), page1, pp, 250, 125, 100, 20);
  PopChartOrSpot->addItems({QStringLiteral("Chart"), QStringLiteral("Spot")});
  PopChartOrSpot->setCurrentIndex(0);
  Label1 = Place(new QLabel(QStringLiteral("Number of columns")), page1, pp, 210, 190, 100, 20);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FldNumColumns = Place(new QLineEdit(), page1, pp, 319, 190, 60, 20);
  Label2 = Place(new QLabel(QStringLiteral("Number of rows")), page1, pp, 210, 225, 100, 20);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FldNumRows = Place(new QLineEdit(), page1, pp, 319, 225, 60, 20);
  PagePanel1->setCurrentIndex(0);

  for (QGroupBox* g : {GrpSpecimensToExport, GrpExportFormat, GrpDataReference, GrpDataFormat, GrpDataToExport})
    SetFontSize(g, 10, true);
  // The group boxes' bold caption font is not the font of what they hold.
  for (QWidget* c : std::initializer_list<QWidget*>{RdoAll, RdoSelected, RdoAbsolute, RdoRelative, RdoDec, RdoPct,
                                                    BtnAll, BtnReset, Label3, PopChartOrSpot, Label1, FldNumColumns,
                                                    Label2, FldNumRows})
    SetFontSize(c, 10);

  // The keyboard order: the window's own controls and containers by their
  // order, and inside each container its controls by theirs.
  const QList<QWidget*> order = {
      BtnCancel, BtnDone,        RdoAll,     RdoSelected, PopFileFormat, RdoAbsolute, RdoRelative, RdoDec,
      RdoPct,    ChkSpectrum,    ChkXYZ,     ChkxyY,      ChkLab,        ChkLCHab,    ChkLabCh,    ChkLuv,
      ChkLChuv,  ChkLuvChs,      ChkJCh,     ChkJab,      ChkJChab,      Chknmpe,     ChkRGB,      ChkICCT,
      ChkStatusV, ChkISO1,       ChkISO2,    ChkStatusA,  ChkStatusE,    ChkStatusI,  ChkStatusM,  ChkStatusT,
      ChkSpectralSum, Chkuv,     BtnAll,     BtnReset,    FldNumColumns, FldNumRows,  PopChartOrSpot};
  // Each call links one neighbour to the next, so the list has to be walked from front to back.
  // All the controls must already be in this window, as the tab order is kept per window.
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancel_Action(); });
  connect(BtnDone, &QPushButton::clicked, this, [this] { BtnDone_Action(); });
  // Connected after the popup was filled and every control made. Earlier, adding the first item
  // would have run the handler while groups it touches were still null.
  connect(PopFileFormat, &QComboBox::currentIndexChanged, this, [this] { PopFileFormat_Change(); });
  connect(BtnAll, &QPushButton::clicked, this, [this] { BtnAll_Action(); });
  connect(BtnReset, &QPushButton::clicked, this, [this] { BtnReset_Action(); });
}

QList<QCheckBox*> WinExport::DataBoxes() const {
  return {ChkSpectrum, ChkXYZ,    ChkxyY,     ChkSpectralSum, ChkLab,     ChkLCHab,   ChkLabCh,   ChkLuv,   ChkLChuv,
          ChkLuvChs,   ChkJCh,    ChkJab,     ChkJChab,       Chkuv,      Chknmpe,    ChkRGB,     ChkICCT,  ChkStatusV,
          ChkISO1,     ChkISO2,   ChkStatusA, ChkStatusE,     ChkStatusI, ChkStatusM, ChkStatusT};
}

bool WinExport::event(QEvent* e) {
  // Handled before the base class, and the event is still passed on.
  if (e->type() == QEvent::WindowActivate) Event_Activate();
  return QWidget::event(e);
}

// Selecting index 0 moves the popup off -1, and so runs PopFileFormat_Change for Quorvel 5 and
// enables Done.
void WinExport::Event_Open() {
  TxtMessage->setText(QString());
  PopFileFormat->setCurrentIndex(0);
}

// Each activation takes the data reference from the front collection, replacing what was chosen
// here before. Without a collection the choice is left alone.
void WinExport::Event_Activate() {
  WinCollection* w = App::GetFrontDocWindow();
  if (!w) return;
  (w->RelCalculate ? RdoRelative : RdoAbsolute)->setChecked(true);
}

// With the popup at -1, as Cancel leaves it, the text is empty and no row matches: the layout
// stays as it was and Done is not enabled.
void WinExport::PopFileFormat_Change() {
  const QString f = PopFileFormat->currentText();
  struct Row {
    const char* name;
    int page;
    const char* note;
    bool specimens, reference, format, data;
  };
  static const Row kRows[] = {
      {"Quorvel 5", 0, "", true, true, false, true},
      {"Quorvel 3", 0, "", true, true, false, true},
      {"MeasureTool", 0, "Only reflective specimens will be exported to the MeasureTool file.", true, true, false,
       false},
      {"X-Rite CGATS", 1, "Only reflective specimens will be exported to the X-Rite CGATS file.", true, true, false,
       false},
      {"CGATS.17 ASCII", 0, "Only reflective or transmissive specimens will be exported to the CGATS.17 file.", true,
       true, true, true},
      {"Data only", 0, "Warning: Only the spectral data will be exported, no metadata will be written to the file.",
       false, false, false, false},
      {"InCamera Illuminant", 0,
       "Only a single emissive-light specimen will be exported to the InCamera illuminant file.", false, false, false,
       false},
  };
  for (const Row& r : kRows) {
    if (f != QLatin1String(r.name)) continue;
    PagePanel1->setCurrentIndex(r.page);
    TxtMessage->setText(QString::fromLatin1(r.note));
    GrpDataToExport->setVisible(r.data);
    GrpDataReference->setVisible(r.reference);
    GrpDataFormat->setVisible(r.format);
    GrpSpecimensToExport->setVisible(r.specimens);
    if (r.data) {
      // CGATS.17 also uses page 0 and data boxes, but shows the data format group, which makes
      // this false. It then offers six boxes, while Quorvel 5 and 3 offer all 25.
      const bool text = r.page == 0 && !r.format;  // the version-5 and version-3 exports
      ChkSpectrum->setVisible(true);
      // Spectrum is checked again whenever a format with data boxes is chosen. The other boxes
      // keep their checks through a change of format, even while hidden.
      ChkSpectrum->setChecked(true);
      for (QCheckBox* c : {ChkXYZ, ChkxyY, ChkLab, ChkLCHab, ChkLabCh}) c->setVisible(true);
      const QList<QCheckBox*> all = DataBoxes();
      for (qsizetype i = 0; i < all.size(); ++i) {
        QCheckBox* c = all[i];
        if (c == ChkSpectrum || c == ChkXYZ || c == ChkxyY || c == ChkLab || c == ChkLCHab || c == ChkLabCh) continue;
        c->setVisible(text);
      }
    }
    BtnDone->setEnabled(true);
    break;
  }
  update();
}

void WinExport::BtnAll_Action() {
  const QList<QCheckBox*> boxes = DataBoxes();
  // The six boxes left out are cleared, not just skipped. By their captions, each has its values
  // in a combined box that is checked: L*a*b* and L*C*h(ab) in L*a*b*C*h, the uv pair in
  // L*u*v*C*hs, JCh and Jab in JChab. Hidden boxes are set too.
  for (QCheckBox* c : boxes)
    c->setChecked(!(c == ChkLab || c == ChkLCHab || c == ChkLuv || c == ChkLChuv || c == ChkJCh || c == ChkJab));
}

void WinExport::BtnReset_Action() {
  for (QCheckBox* c : DataBoxes()) c->setChecked(c == ChkSpectrum);
}

// A refusal told to the user in a message still returns true, so the dialog closes after it just
// as after an export.
bool WinExport::RunExport(WinCollection* w) {
  const QString f = PopFileFormat->currentText();
  const bool all = RdoAll->isChecked();
  const bool relative = RdoRelative->isChecked();
  if (f == QLatin1String("MeasureTool")) {
    if (!w) return false;
    if (HasType(*w, 3))
      w->ExportMeasureTool(all, relative);
    else
      Dialogs::instance().MsgBox(
          QStringLiteral("No reflective specimens were found in the collection. The export file will not be created."));
  } else if (f == QLatin1String("X-Rite CGATS")) {
    const std::int64_t columns = Platform::TruncToInt64(Platform::TextToNumber(FldNumColumns->text()));
    const std::int64_t rows = Platform::TruncToInt64(Platform::TextToNumber(FldNumRows->text()));
    const QString layout = PopChartOrSpot->currentText();
    const bool chart = layout == QLatin1String("Chart");
    // Tested before the collection window is looked at, and for Chart alone; Spot needs no
    // dimensions.
    if (chart && (columns <= 0 || rows <= 0)) {
      Dialogs::instance().MsgBox(QStringLiteral(
          "The number of columns and rows cannot be less than or equal to zero. No export file will be created."));
      return true;
    }
    if (!w) return false;
    std::int64_t count = 0;
    // Selection belongs to list rows, so the count goes by row and takes each specimen from its
    // row. The smaller of the two counts keeps the row valid for both.
    const std::int64_t n = std::min<std::int64_t>(w->gnspec, w->LstId.RowCount());
    for (std::int64_t r = 0; r < n; ++r) {
      if (!all && !w->LstId.Selected(r)) continue;
      const Specimen* s = w->RowSpecimen(r);
      if (s && s->Type == 3) ++count;
    }
    // Columns times rows cannot overflow: a product beyond any count never matches.
    const std::int64_t patches =
        chart ? (columns > (std::int64_t{1} << 31) || rows > (std::int64_t{1} << 31) ? -1 : columns * rows) : count;
    // A chart's product is at least 1 here, so a chart with no reflective specimen to export is
    // reported as a mismatch, before the test for reflective specimens is reached.
    if (chart && count != patches) {
      Dialogs::instance().MsgBox(QStringLiteral("The number of specimens to export does not match the number of "
                                                "chart patches specified. No export file will be created."));
    } else if (!HasType(*w, 3)) {
      Dialogs::instance().MsgBox(
          QStringLiteral("No reflective specimens were found in the collection. No export file will be created."));
    } else {
      w->ExportXRiteCGATS(all, relative, layout, patches, columns);
    }
  } else if (f == QLatin1String("CGATS.17 ASCII")) {
    if (!w) return false;
    // The six data flags are the six boxes this format shows. All arguments are plain bools, so
    // two swapped by mistake would still compile.
    w->ExportCGATS17_ASCII(all, RdoDec->isChecked(), ChkSpectrum->isChecked(), ChkXYZ->isChecked(),
                           ChkxyY->isChecked(), ChkLab->isChecked(), ChkLCHab->isChecked(), ChkLabCh->isChecked());
  } else if (f == QLatin1String("Quorvel 3") || f == QLatin1String("Quorvel 5")) {
    if (!w) return false;
    std::array<bool, 26> flags{};
    flags[0] = all;
    const QList<QCheckBox*> boxes = DataBoxes();
    // Shifted by one because slot 0 holds the choice between all and selected: ChkSpectrum, first
    // in DataBoxes, goes to slot 1 and ChkStatusT, the 25th, to slot 25. Reordering DataBoxes
    // would change what the exporters receive, and a further box needs a larger array.
    for (qsizetype i = 0; i < boxes.size(); ++i) flags[static_cast<std::size_t>(i + 1)] = boxes[i]->isChecked();
    const auto F = [&flags](std::size_t i) { return flags[i]; };
    if (f == QLatin1String("Quorvel 3"))
      w->ExportQuorvel3(F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10), F(11), F(12), F(13),
                        F(14), F(15), F(16), F(17), F(18), F(19), F(20), F(21), F(22), F(23), F(24), F(25));
    else
      w->ExportQuorvel5(F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10), F(11), F(12), F(13),
                        F(14), F(15), F(16), F(17), F(18), F(19), F(20), F(21), F(22), F(23), F(24), F(25));
  } else if (f == QLatin1String("Data only")) {
    if (!w) return false;
    w->ExportDataOnly(all);
  } else if (f == QLatin1String("InCamera Illuminant")) {
    if (!w) return false;
    if (HasType(*w, 0))
      w->ExportInCamera();
    else
      Dialogs::instance().MsgBox(QStringLiteral(
          "No emissive-light specimens were found in the collection. The export file will not be created."));
  }
  return true;
}

void WinExport::BtnDone_Action() {
  // The front collection is looked up at the press, not when the dialog opened. If there is none
  // the dialog stays open with its settings.
  if (RunExport(App::GetFrontDocWindow())) close();
}

void WinExport::BtnCancel_Action() {
  TxtMessage->setText(QString());
  // Leaves no format chosen, so a dialog shown again needs a new choice before Done works. The
  // handler this triggers finds no row, so the message and Done are reset here by hand.
  PopFileFormat->setCurrentIndex(-1);
  BtnDone->setEnabled(false);
  hide();
}
