// The selection dispatcher, the display of one selected specimen and the
// events of the specimen list: sorting, reordering, dragging, dropping,
// deleting and opening a copy in the data editor.
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/app.h"
#include "app/color_patch.h"
#include "app/list_copy_paste.h"
#include "app/shared_controls.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "tools/win_edit_data.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "collection/window_rules.h"
#include "colour/spec_module.h"
#include "instruments/tick_clock.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void WinCollection::UpdateList() {
  if (UpdateInProgress) return;
  const std::int64_t n = LstId.RowCount();
  if (n <= 0) {
    // Nothing left to select: the graphs and panels show what is selected,
    // which is nothing, not the specimens that were deleted.
    ShowNothingSelected();
    return;
  }
  const std::int64_t s = LstId.SelCount();
  if (s <= 0) {
    {
      // Selecting the last row would run this again; the steps below do its work.
      FlagScope quiet(UpdateInProgress, true);
      LstId.SetListIndex(n - 1);
    }
    SelectSpecimen();
    UpdateChromaticityGraph();
    UpdateSpectrumGraph();
    BtnAppendAverage->setVisible(false);
    ColorPatch1->NumColorsToShow = 1;
    ColorPatch1->setVisible(true);
  } else if (s == 1) {
    SelectSpecimen();
    UpdateChromaticityGraph();
    UpdateSpectrumGraph();
    BtnAppendAverage->setVisible(false);
    ColorPatch1->NumColorsToShow = 1;
    ColorPatch1->setVisible(true);
  } else if (s == 2) {
    ShowDifferences();
    UpdateChromaticityGraph();
    UpdateSpectrumGraph();
    BtnAppendAverage->setVisible(true);
    ShowTwoColors();
    ColorPatch1->setVisible(true);
  } else {
    ShowAverages();
    UpdateChromaticityGraph();
    UpdateSpectrumGraph();
    BtnAppendAverage->setVisible(true);
    ColorPatch1->setVisible(false);
  }
  ColorPatch1->update();
}

void WinCollection::SelectSpecimen() {
  const std::optional<SpecimenDisplay> d = SelectedSpecimenDisplay();
  if (!d) return;
  const std::int64_t i = d->index;
  const Specimen& s = *spec(i);
  {
    FlagScope filling(Selection_In_Progress, true);
    FldIdentifier1->setVisible(true);
    FldIdentifier1->setText(Q(s.Id1));
    TxtDescription->setText(Q(Description));
    FldDescription->setPlainText(Q(Description));
    const QString n = QString::number(s.NMeasurements);
    const std::pair<QLabel*, QString> labels[] = {
        {TxtIdentifier2, Q(s.Id2)},         {TxtIdentifier3, Q(s.Id3)},          {TxtMaterial, Q(s.Material)},
        {TxtManufacturer, Q(s.Manufacturer)}, {TxtModel, Q(s.Model)},             {TxtProdDate, Q(s.ProductionDate)},
        {TxtSerialNum, Q(s.SerialNumber)},  {TxtOriginator, Q(s.Originator)},    {TxtCreated, Q(s.AcquireDate)},
        {TxtSurface, Q(s.Surface)},         {TxtInfoNotes, Q(s.Note)},           {TxtInstrument, Q(s.Instrument)},
        {TxtInstrSerNum, Q(s.InstrSerNum)}, {TxtGeometry, Q(s.Geometry)},        {TxtAperture, Q(s.Aperture)},
        {TxtFilter, Q(s.Filter)},           {TxtIlluminant, Q(s.InstrIlluminant)}, {TxtNMeasure, n},
        {TxtBacking, Q(s.Backing)},         {TxtAcquireNotes, Q(s.AcquireNote)}};
    for (const auto& [label, text] : labels) label->setText(text);
    const std::pair<QLineEdit*, QString> fields[] = {
        {FldIdentifier2, Q(s.Id2)},         {FldIdentifier3, Q(s.Id3)},         {FldMaterial, Q(s.Material)},
        {FldManufacturer, Q(s.Manufacturer)}, {FldModel, Q(s.Model)},            {FldProdDate, Q(s.ProductionDate)},
        {FldSerialNum, Q(s.SerialNumber)},  {FldOriginator, Q(s.Originator)},   {FldCreated, Q(s.AcquireDate)},
        {FldInfoNotes, Q(s.Note)},          {FldInstrument, Q(s.Instrument)},   {FldInstrSerNum, Q(s.InstrSerNum)},
        {FldGeometry, Q(s.Geometry)},       {FldAperture, Q(s.Aperture)},       {FldFilter, Q(s.Filter)},
        {FldIlluminant, Q(s.InstrIlluminant)}, {FldNMeasure, n}};
    for (const auto& [field, text] : fields) field->setText(text);
    CmbSurface->setEditText(Q(s.Surface));
    CmbBacking->setEditText(Q(s.Backing));
    FldAcquireNotes->setPlainText(Q(s.AcquireNote));
    if (d->typeKnown) {
      TxtType->setText(Q(d->typeCaption));
      PopType->setCurrentIndex(static_cast<int>(d->popTypeIndex));
      TxtIlluminant->setVisible(d->reflectiveControlsVisible);
      TxtBacking->setVisible(d->reflectiveControlsVisible);
      CmbSurface->setVisible(d->reflectiveControlsVisible);
    }
    // The inspector's line colour and colour choice follow the shown specimen.
    WinCollectionInspector::Instance()->SpecimenMirror(d->spotColor, d->drawWithSpecColor);
  }
  if (UpdateInProgress) return;
  ShowColorValues(i);
  ColorPatch1->RefSpecimen = spec(i);
  ColorPatch1->NumColorsToShow = 1;
  ColorPatch1->update();
  UpdateSpectrumGraph();
  UpdateChromaticityGraph();
}

// ---- List events ----------------------------------------------------------------------------

void WinCollection::LstId_Change() { UpdateList(); }

bool WinCollection::LstId_KeyDown(int key) {
  if (key != Qt::Key_Delete && key != Qt::Key_Backspace) return false;
  if (DriverCall::Busy()) {
    // An instrument's call lets the key through as it waits: its question
    // would hold the call past its time limit, and the reading it brings
    // back takes the selection. Nothing is deleted; said once the call has
    // ended.
    DriverCall::WhenIdle([self = QPointer<WinCollection>(this)] {
      Dialogs::instance().MsgBox(QString::fromLatin1(kDeleteHeldMessage), self.data());
    });
    return true;
  }
  QuestionRequest q;
  q.message = QStringLiteral("Do you want to delete the selected specimens from the collection?");
  q.explanation = QStringLiteral("This operation cannot be undone.");
  q.actionCaption = QStringLiteral("Delete");
  q.cancelCaption = QStringLiteral("Cancel");
  q.parent = this;
  if (Dialogs::instance().Ask(q) == DialogButton::Action) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
      ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    DeleteSpecimens();
    // The row left selected is shown as any single selection is (no averages'
    // button of the rows that went); an empty list was shown empty already.
    if (LstId.RowCount() > 0) UpdateList();
  }
  return true;
}

void WinCollection::LstId_SortColumn(int column, bool ascending) {
  SetListModified();
  const bool numeric = column >= 0 && column < 10 && ColNumSort[column];
  LstId.Reorder(CollectionRules::SortOrder(LstId, column, numeric, ascending));
  // The clicked heading carries the mark, in the list's model too.
  LstIdView->SetSortMark(column, ascending);
  LstId.SetHeadingIndex(column);
}

void WinCollection::LstId_DoubleClick() {
  // The editor works on a copy: the row's own specimen stays as it is.
  const std::int64_t row = LstId.ListIndex();
  if (row < 0) return;
  auto* editor = qobject_cast<WinEditData*>(WindowLinks::WinEditData());
  if (!editor) return;
  ShowTool(editor);
  SpecModule::CopySpecimen(*spec(LstId.StoreIndex(row)), *editor->SpecimenToEdit);
  editor->EditExistingSpecimen();
}

QString WinCollection::LstId_DragRow() { return Q(CollectionRules::DragText(LstId)); }

void WinCollection::LstId_DragReorderRows(int targetRow) {
  UpdateChromaticityGraph();
  UpdateSpectrumGraph();
  SetListModified();
  LstId.Reorder(CollectionRules::ReorderSelectedBefore(LstId, targetRow));
}

void WinCollection::LstId_DropObject(const QString& text) {
  if (text.isEmpty()) return;
  WinCollection* F = App::GetFrontDocWindow();
  if (!F || F == this || F->windowTitle() == windowTitle()) return;
  // Text from another program is untrusted: every field must be an index of
  // F's store, or nothing is added.
  const auto indexes = CollectionRules::ParseDropText(text.toStdString(), F->spec.Count());
  if (!indexes || indexes->empty()) return;
  const auto n = static_cast<std::int64_t>(indexes->size());
  WinProgress::Begin(n, QStringLiteral("Copying %1 specimens").arg(n));
  {
    FlagScope bulk(UpdateInProgress, true);
    for (std::int64_t i = 0; i + 1 < n; ++i) {
      WinProgress::Step(i + 1);
      // The receiving window keeps copies: its colour values and edits stay its own.
      auto copy = std::make_shared<Specimen>();
      SpecModule::CopySpecimen(*F->spec((*indexes)[static_cast<std::size_t>(i)]), *copy);
      AddSpecimen(copy);
    }
  }
  WinProgress::End();
  auto last = std::make_shared<Specimen>();
  SpecModule::CopySpecimen(*F->spec(indexes->back()), *last);
  AddSpecimen(last);
  SetListModified();
  DeselectAll();
  LstId.SetListIndex(LstId.LastIndex());
}
