// Handlers of the collection window's buttons, metadata fields, type popup
// and colour values scroll bar. Each handler decides through the model and
// CollectionRules and only moves widgets itself.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

#include "app/app.h"
#include "app/app_rules.h"
#include "app/list_copy_paste.h"
#include "app/pictures.h"
#include "app/shared_controls.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/color_values_canvas.h"
#include "collection/win_collection.h"
#include "collection/window_rules.h"
#include "platform/dialogs.h"
#include "platform/form_fit.h"
#include "platform/number_format.h"

namespace {
// Turns clicks and typing in the collection window into page switches, tool windows and writes to
// the selected specimens. Text edits pass through ForEachSelected, which hands each chosen
// Specimen to a lambda that stores the value, refreshes the matching label or list cell and marks
// the list modified. ToolEditValue and Selection_In_Progress gate those writes, so filling the
// fields for a new selection does not write back into the specimens. Dates are checked when their
// field loses the focus, not per keystroke. The two measurement buttons exclude each other through
// flags in App that outlast a single click.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
// Inverse of Q: specimens hold text as UTF-8 bytes in std::string while the widgets use QString,
// so widget text goes through here before it is stored.
std::string S(const QString& q) { return q.toUtf8().toStdString(); }
}  // namespace

// ---- Tool windows ------------------------------------------------------------------
// Each tool window exists once and finds the front collection window itself;
// one that is not part of the program yet opens nothing.

void WinCollection::ShowTool(QWidget* window) {
  // A null pointer stands for a tool that does not exist, and callers pass it on unchecked.
  if (!window) return;
  window->show();
  // show() has no effect on a window that is already visible, so raise() brings it to the front
  // and activateWindow() asks for the keyboard focus.
  window->raise();
  window->activateWindow();
}

void WinCollection::CanBtnGraph2D_Action() { ShowTool(WindowLinks::WinGraph2D()); }
void WinCollection::CanBtnLight_Action() { ShowTool(WindowLinks::WinLighting()); }
void WinCollection::CanBtnCalculate_Action() { ShowTool(WindowLinks::WinCalculate()); }
void WinCollection::CanBtnDifference_Action() { ShowTool(WindowLinks::WinDifference()); }
void WinCollection::CanBtnSearch_Action() { ShowTool(WindowLinks::WinSearch()); }
void WinCollection::CanBtnMakeIlluminant_Action() { ShowTool(WindowLinks::WinMakeIlluminant()); }
void WinCollection::BvlMetamerism_Action() { ShowTool(WindowLinks::WinMetamerism()); }
void WinCollection::BvlGraph3D_Action() { ShowTool(WindowLinks::WinGraph3D()); }
bool WinCollection::BvlMakeChart_MouseDown() {
  ShowTool(WindowLinks::WinMakeImageFromSpecimens());
  return false;
}
bool WinCollection::BvlGamut_MouseDown() {
  ShowTool(WindowLinks::WinExperiment());
  return false;
}

// The slot is found by its name at run time, so renaming CreateNewSpecimen in the editor still
// compiles but leaves this button opening the window without a new specimen. The window is shown
// first, then the slot is invoked.
void WinCollection::BtnAddSpecimen_Action() {
  QWidget* editor = WindowLinks::WinEditData();
  ShowTool(editor);
  // The data editor prepares its new specimen itself when it is part of the
  // program; it is reached by its own slot name.
  if (editor) QMetaObject::invokeMethod(editor, "CreateNewSpecimen");
}

void WinCollection::CanBtnInspector_Action() {
  QWidget* inspector = WindowLinks::WinCollectionInspector();
  // The toggle follows App::ToolInspectorValue, not the window's visibility, and the flag flips
  // even when there is no inspector window. Code that shows or hides the inspector elsewhere has
  // to keep the flag in step, or the next click appears to do nothing.
  if (App::ToolInspectorValue) {
    App::ToolInspectorValue = false;
    if (inspector) inspector->hide();
  } else {
    App::ToolInspectorValue = true;
    ShowTool(inspector);
  }
}

// ---- Measurement buttons --------------------------------------------------------------

void WinCollection::CanBtnMeasSpec_Action() {
  QWidget* instrument = WindowLinks::WinInstrument();
  ShowTool(instrument);
  // The instrument window waits for (or serves) a chart: say so, rather than
  // leave the user with a window brought forward and nothing else.
  if (App::MeasChartSelected) {
    Dialogs::instance().MsgBox(AppRules::OtherMeasurementWaitingMessage(false), this);
    return;
  }
  // The early return above means the chart flag is false here, so the outcome depends on the
  // connection and the spectrum type. There are three results: open the measuring window now,
  // record a request until the instrument is connected, or neither, which leaves just the
  // instrument window in front.
  const auto a = CollectionRules::DecideMeasure(CollectionRules::MeasureKind::Specimen, App::MeasChartSelected,
                                                App::InstrumentConnected, App::SpectrumType);
  if (a.openWindow) {
    ShowMeasuringWindow(false, a.type);
  } else if (a.setRequest) {
    // Set before the call below, so whatever runs during it already sees the waiting request.
    // While the flag stands, the chart button answers with a message instead of starting.
    App::MeasSpecSelected = true;
    ShowInstrumentToConnect(instrument);
  }
}

void WinCollection::CanBtnMeasChart_Action() {
  QWidget* instrument = WindowLinks::WinInstrument();
  ShowTool(instrument);
  // A specimen measuring window holds the instrument (or its request waits).
  if (App::MeasSpecSelected) {
    Dialogs::instance().MsgBox(AppRules::OtherMeasurementWaitingMessage(true), this);
    return;
  }
  // Mirror of the specimen button with the flags swapped. The true passed to ShowMeasuringWindow
  // below selects the chart, where the specimen handler passes false.
  const auto a = CollectionRules::DecideMeasure(CollectionRules::MeasureKind::Chart, App::MeasSpecSelected,
                                                App::InstrumentConnected, App::SpectrumType);
  if (a.openWindow) {
    ShowMeasuringWindow(true, a.type);
  } else if (a.setRequest) {
    App::MeasChartSelected = true;
    ShowInstrumentToConnect(instrument);
  }
}

void WinCollection::CanBtnDefChart_Action() { ShowTool(WindowLinks::WinDefineChart()); }

// ---- Pages and edit mode ---------------------------------------------------------------

void WinCollection::SetPageButtons(int active) {
  CanBtnSpecimen->SetIcon(active == 0 ? Pictures::specimen_icon_active() : Pictures::specimen_icon());
  CanBtnMeasurement->SetIcon(active == 1 ? Pictures::measure_icon_active() : Pictures::measure_icon());
  CanBtnColorimetry->SetIcon(active == 2 ? Pictures::colorimetry_icon_active() : Pictures::colorimetry_icon());
}

void WinCollection::CanBtnSpecimen_Action() {
  // The edit mode is part of the lookup, so one button can lead to a different page while editing
  // than while viewing.
  PagePanel1->setCurrentIndex(CollectionRules::PageForButton(CollectionRules::PageButton::Specimen, ToolEditValue));
  SetPageButtons(0);
}

void WinCollection::CanBtnMeasurement_Action() {
  PagePanel1->setCurrentIndex(
      CollectionRules::PageForButton(CollectionRules::PageButton::Measurement, ToolEditValue));
  SetPageButtons(1);
}

void WinCollection::CanBtnColorimetry_Action() {
  PagePanel1->setCurrentIndex(
      CollectionRules::PageForButton(CollectionRules::PageButton::Colorimetry, ToolEditValue));
  SetPageButtons(2);
}

void WinCollection::CanBtnEdit_Action() {
  const bool entering = !ToolEditValue;
  // Updated before the page and the fields change, because the page buttons and text handlers read
  // this flag and must see the new mode if a focus or page change triggers them.
  ToolEditValue = entering;
  CanBtnEdit->SetIcon(entering ? Pictures::edit_icon_active() : Pictures::edit_icon());
  PagePanel1->setCurrentIndex(CollectionRules::PageAfterEditToggle(PagePanel1->currentIndex(), entering));
  FldIdentifier1->setReadOnly(!entering);
  // The identifier field is black on white while editable and white on black while read-only.
  // Working on a copy of its palette keeps the other colour roles.
  QPalette p = FldIdentifier1->palette();
  p.setColor(QPalette::Text, entering ? Qt::black : Qt::white);
  p.setColor(QPalette::Base, entering ? Qt::white : Qt::black);
  FldIdentifier1->setPalette(p);
  FldIdentifier1->update();
  if (entering) {
    FldDescription->setVisible(true);
  } else {
    // Moves the focus to the list before the description is hidden; hiding a focused widget would
    // let Qt choose the next one.
    LstIdView->setFocus();
    FldDescription->setVisible(false);
    // Leaving edit mode marks a list with at least one row as modified even if nothing was typed;
    // an empty list stays as it was.
    if (LstId.RowCount() >= 1) SetListModified();
  }
}

// ---- Metadata -------------------------------------------------------------------------

void WinCollection::WriteText(const QString& text, std::string Specimen::*field, QLabel* label) {
  if (Selection_In_Progress || !ToolEditValue) return;
  const std::string t = S(text);
  ForEachSelected([&](std::int64_t, Specimen& s) {
    s.*field = t;
    if (label) label->setText(Q(s.*field));
    SetListModified();
  });
}

// The description is one text held by the window, not by a specimen, so this handler neither walks
// the selection nor checks Selection_In_Progress.
void WinCollection::FldDescription_TextChange() {
  if (!ToolEditValue) return;
  Description = S(FldDescription->toPlainText());
  TxtDescription->setText(Q(Description));
  SetListModified();
}

// Does not use WriteText because the first identifier is echoed in column 1 of the list, which
// needs the row number.
void WinCollection::FldIdentifier1_TextChange() {
  if (Selection_In_Progress || !ToolEditValue) return;
  const std::string t = S(FldIdentifier1->text());
  ForEachSelected([&](std::int64_t row, Specimen& s) {
    s.Id1 = t;
    LstId.SetCell(row, 1, s.Id1);
    SetListModified();
  });
}

void WinCollection::FldIdentifier2_TextChange() { WriteText(FldIdentifier2->text(), &Specimen::Id2, TxtIdentifier2); }
void WinCollection::FldIdentifier3_TextChange() { WriteText(FldIdentifier3->text(), &Specimen::Id3, TxtIdentifier3); }
void WinCollection::FldMaterial_TextChange() { WriteText(FldMaterial->text(), &Specimen::Material, TxtMaterial); }
void WinCollection::FldManufacturer_TextChange() {
  WriteText(FldManufacturer->text(), &Specimen::Manufacturer, TxtManufacturer);
}
void WinCollection::FldModel_TextChange() { WriteText(FldModel->text(), &Specimen::Model, TxtModel); }
void WinCollection::FldSerialNum_TextChange() {
  WriteText(FldSerialNum->text(), &Specimen::SerialNumber, TxtSerialNum);
}
void WinCollection::FldOriginator_TextChange() {
  WriteText(FldOriginator->text(), &Specimen::Originator, TxtOriginator);
}
void WinCollection::CmbSurface_TextChanged() { WriteText(CmbSurface->currentText(), &Specimen::Surface, TxtSurface); }
void WinCollection::FldInfoNotes_TextChange() { WriteText(FldInfoNotes->text(), &Specimen::Note, TxtInfoNotes); }
void WinCollection::FldInstrument_TextChange() {
  WriteText(FldInstrument->text(), &Specimen::Instrument, TxtInstrument);
}
void WinCollection::FldInstrSerNum_TextChange() {
  WriteText(FldInstrSerNum->text(), &Specimen::InstrSerNum, TxtInstrSerNum);
}
void WinCollection::FldGeometry_TextChange() { WriteText(FldGeometry->text(), &Specimen::Geometry, TxtGeometry); }
void WinCollection::FldAperture_TextChange() { WriteText(FldAperture->text(), &Specimen::Aperture, TxtAperture); }
void WinCollection::FldFilter_TextChange() { WriteText(FldFilter->text(), &Specimen::Filter, TxtFilter); }
void WinCollection::FldIlluminant_TextChange() {
  WriteText(FldIlluminant->text(), &Specimen::InstrIlluminant, TxtIlluminant);
}
void WinCollection::CmbBacking_TextChanged() { WriteText(CmbBacking->currentText(), &Specimen::Backing, TxtBacking); }
void WinCollection::FldAcquireNotes_TextChange() {
  WriteText(FldAcquireNotes->toPlainText(), &Specimen::AcquireNote, TxtAcquireNotes);
}

void WinCollection::FldNMeasure_TextChange() {
  // The selection display fills this field too; its filling is no edit (with
  // several rows selected it would give every one the shown specimen's count).
  if (Selection_In_Progress || !ToolEditValue) return;
  const std::int64_t n = Platform::TruncToInt64(Platform::TextToNumber(FldNMeasure->text()));
  ForEachSelected([&](std::int64_t, Specimen& s) {
    s.NMeasurements = n;
    // Shows the stored integer, not the typed text, so the user sees what the conversion made of
    // the input.
    TxtNMeasure->setText(Platform::IntToText(s.NMeasurements));
    SetListModified();
  });
}

static void SetTextColour(QLineEdit* f, QColor c) {
  QPalette p = f->palette();
  p.setColor(QPalette::Text, c);
  f->setPalette(p);
}

// Grey marks the literal text YYYY-MM-DD as a hint; anything else is shown in black as a real
// entry.
void WinCollection::FldProdDate_Open() {
  SetTextColour(FldProdDate, FldProdDate->text() == u"YYYY-MM-DD" ? QColor(160, 160, 160) : QColor(0, 0, 0));
}
void WinCollection::FldCreated_Open() {
  SetTextColour(FldCreated, FldCreated->text() == u"YYYY-MM-DD" ? QColor(160, 160, 160) : QColor(0, 0, 0));
}
void WinCollection::FldProdDate_GotFocus() {
  SetTextColour(FldProdDate, Qt::black);
  // Removes the hint so that typing starts in an empty field.
  if (FldProdDate->text() == u"YYYY-MM-DD") FldProdDate->clear();
}
void WinCollection::FldCreated_GotFocus() {
  SetTextColour(FldCreated, Qt::black);
  if (FldCreated->text() == u"YYYY-MM-DD") FldCreated->clear();
}
void WinCollection::FldProdDate_TextChange() { ProdNotProcessed = true; }
void WinCollection::FldCreated_TextChange() { CreatedNotProcessed = true; }

void WinCollection::DateLostFocus(QLineEdit* field, bool& notProcessed, std::string Specimen::*target, QLabel* label,
                                  bool keepLongText) {
  // An empty field is not an error: it gets the hint back and the stored dates stay unchanged.
  const QString text = field->text();
  if (text.isEmpty()) {
    field->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
    return;
  }
  QString normal;
  if (ParseDateISO8601(text, normal)) {
    // A plain YYYY-MM-DD is 10 characters, so longer text carries more than the day. The creation
    // date passes keepLongText and keeps a 19-character date and time as typed if it parses; the
    // production date stores the normalised form.
    const QString kept = (keepLongText && text.size() > 10) ? text : normal;
    {
      // Showing the kept text is no new typing.
      const QSignalBlocker block(field);
      field->setText(kept);
    }
    const std::string k = S(kept);
    ForEachSelected([&](std::int64_t, Specimen& s) {
      s.*target = k;
      label->setText(kept);
      SetListModified();
    });
    notProcessed = true;
    return;
  }
  // Text that fails to parse is reported only if the flag says it was typed since the last
  // failure, which keeps the message from repeating on each focus change.
  if (!notProcessed) return;
  notProcessed = false;
  field->clear();
  notProcessed = false;  // clearing the field is not typing
  // The message is posted so the focus change that runs this ends first; the
  // box then takes the focus without starting another check.
  QTimer::singleShot(0, this, [this, field] {
    field->setFocus(Qt::OtherFocusReason);
    Dialogs::instance().MsgBox(QStringLiteral("Could not convert the text to a valid date."), this);
  });
}

void WinCollection::FldProdDate_LostFocus() {
  DateLostFocus(FldProdDate, ProdNotProcessed, &Specimen::ProductionDate, TxtProdDate, false);
}
void WinCollection::FldCreated_LostFocus() {
  DateLostFocus(FldCreated, CreatedNotProcessed, &Specimen::AcquireDate, TxtCreated, true);
}

// ---- Type popup and colour values -------------------------------------------------------

void WinCollection::PopType_Change() {
  // Filling the popup for a newly shown specimen is no choice of the user.
  if (Selection_In_Progress || !ToolEditValue) return;
  const int type = PopType->currentIndex();
  // A combo box without a selection reports index -1, which must not be stored as a type; 0 to 4
  // are accepted.
  if (type < 0 || type > 4) return;
  const QString caption = PopType->currentText();
  const std::int64_t processed = ForEachSelected([&](std::int64_t, Specimen& s) {
    s.Type = type;
    TxtType->setText(caption);
  });
  // With no specimen changed, the list stays unmodified and the recalculation and redraws are
  // skipped.
  if (processed == 0) return;
  SetListModified();
  // The recalculation and the colour boxes, felt as one choice.
  const FeltWork felt(*this, 2);
  RecalcColorimetry();
  UpdateListColorBoxes();
  UpdateChromaticityGraph();
  UpdateSpectrumGraph();
}

// repaint() draws at once, while update() would queue the drawing, so the colour values keep pace
// with the bar as it is dragged.
void WinCollection::ScrollBar1_ValueChanged() { CanColorimetry->repaint(); }
