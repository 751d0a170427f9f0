// The collection window's own events: opening, activation (what the shared
// collection inspector shows), resizing, closing with the save prompt, menu
// enabling and the File menu commands.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/menu_bar.h"
#include "app/pictures.h"
#include "app/shared_controls.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/collection_file.h"
#include "collection/color_values_canvas.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "collection/window_rules.h"
#include "graph/graph2d.h"
#include "instruments/call_hold.h"
#include "platform/atomic_save.h"
#include "platform/dialogs.h"
#include "platform/errors.h"

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The window's title as the user reads it, without the unsaved-changes mark.
std::string ShownTitle(const QWidget& w) { return w.windowTitle().remove(QStringLiteral("[*]")).toStdString(); }

double PickTolerance() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return (s && s->geometry().width() >= 2000) ? 6.0 : 3.0;
}

}  // namespace

void WinCollection::Event_Open() {
  if (CollectionOpened) return;
  if (WinStart* start = WinStart::Existing(); start && start->isVisible()) start->close();
  for (bool& b : ColNumSort) b = false;
  TakeSettingsFromApp();

  Graph2D& s = *SpectrumGraph;
  DoubleArray mags(14);
  const double factors[14] = {0.25, 0.3333, 0.5, 0.6667, 1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 7.5, 10};
  for (int i = 0; i < 14; ++i) mags(i) = factors[i];
  s.SetMagnifications(mags, 4);
  s.MagEnabledH = false;
  s.SetDataRectangle(0.85, 0.3, 6.0, 2.0);
  s.SetDataRectSpacing(0.04);
  s.TickMarkLabelFormatH = "0";
  s.SetScaleLabelSpacingV(0.75);
  s.SetScaleLabelFontSize(10);
  s.SetScaleLimitsH(380, 780);
  SetSpectrumGraphVAxis();
  s.SetScaleH("linear", 380, 780, 100, 10);
  s.SetTickMarkLabelFontSize(10);
  s.TickMarkLabelFormatH = "0";
  s.TickMarkLabelFormatV = "-0";
  s.ShowGridH = App::CollSpecShowGridH;
  s.ShowGridV = App::CollSpecShowGridV;
  s.SetTitleSpacing(0.15);
  s.SetTitleFontSize(12);
  const double tol = PickTolerance();
  s.SetPickTolerance(tol, tol);
  s.BackgroundImage = Pictures::spectrum_background();
  s.ShowBackgroundImage = DrawWithSpectralBackground;
  s.Initialize();

  Graph2D& g = *GraphChromaticity;
  g.SetDataRectangle(0.75, 0.7, 6.0, 5.95);
  g.SetDataRectSpacing(0.04);
  g.SetTitleSpacing(0.09);
  g.SetTitleFontSize(17);
  g.SetScaleLimitsH(-128, 127);
  g.SetScaleLimitsV(-128, 127);
  g.ScaleLabelH = "a*";
  g.SetScaleLabelSpacingH(0.6);
  g.ScaleLabelV = "b*";
  g.SetScaleLabelSpacingV(0.7);
  g.SetScaleLabelFontSize(15);
  g.ShowAxes = true;
  g.SetScaleH("linear", -128, 127, 25, 25);
  g.SetScaleV("linear", -128, 127, 25, 25);
  g.SetTickMarkLabelFontSize(14);
  g.BackgroundImage = Pictures::ab_T25_255x255();
  g.ShowBackgroundImage = true;
  g.TickMarkLabelFormatH = "-0";
  g.TickMarkLabelFormatV = "-0";
  g.SetPickTolerance(tol, tol);
  g.Initialize();
  g.setWindowTitle(QStringLiteral("a*b*"));
  GraphChromaticityModel = &g;

  PagePanel1->setCurrentIndex(1);
  PicColor = QImage(CanColorimetry->width(), 600, QImage::Format_ARGB32);
  PicColor.fill(content_->palette().color(QPalette::Window));
  ScrollBar1->setMaximum(PicColor.height() - CanColorimetry->height());
  CanBtnSpecimen->SetIcon(Pictures::specimen_icon_active());
  CMCl = CMCc = kL94 = kC94 = kH94 = kL2000 = kC2000 = kH2000 = 1.0;
  s.NeedsRedrawing = true;
  g.NeedsRedrawing = true;
}

void WinCollection::Event_Resizing() {
  if (!ScrollBar1 || !CanColorimetry) return;
  const int max = std::max(PicColor.height() - CanColorimetry->height(), 0);
  ScrollBar1->setMaximum(max);
  ScrollBar1->setVisible(max >= 1);
}

// ---- Activation -------------------------------------------------------------------------

void WinCollection::Event_Activate() {
  if (QAction* exp = MenuBar1().Item(QStringLiteral("FileMenu"), QStringLiteral("FileExport")))
    exp->setText(QStringLiteral("Export"));
  // Qt reports the activation before the window register hears of it; the
  // inspector's surround handler runs during the push and writes into the
  // front window, which must be this one and not the window left behind.
  AppWindows::BringToFront(this);
  SpectrumGraph->NeedsRedrawing = true;
  GraphChromaticity->NeedsRedrawing = true;
  WinCollectionInspector* ins = WinCollectionInspector::Instance();
  ins->SettingsPush(*this);
  if (App::MonRGBChanged && LstId.RowCount() >= 1) UpdateListColorBoxes();
}

void WinCollection::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Event_Activate();
  QMainWindow::changeEvent(event);
}

// ---- Closing ------------------------------------------------------------------------------

CloseAnswer WinCollection::AskBeforeClosing() {
  if (!(ListModified && LstId.RowCount() >= 1)) return CloseAnswer::Go;
  const std::string title = ShownTitle(*this);
  QuestionRequest q;
  q.message = Q(CollectionRules::SavePromptMessage(title));
  q.explanation = QStringLiteral("Your changes will be lost if you do not save them.");
  q.actionCaption = QStringLiteral("Save...");
  q.cancelCaption = QStringLiteral("Cancel");
  q.alternateCaption = QStringLiteral("Do Not Save");
  q.parent = this;
  switch (Dialogs::instance().Ask(q)) {
    case DialogButton::Action: {
      FileRequest req;
      req.title = QStringLiteral("Save Collection");
      req.filter = QStringLiteral("Collection (*.quorvel)");
      // The collection's own file, which the save replaces unless the user
      // chooses another: the work goes where it came from, and closing the
      // window hides nothing of where it went.
      req.name = Q(CollectionRules::ClosePromptSaveName(wcollectionfile));
      req.parent = this;
      const QString chosen = Dialogs::instance().SaveFile(req);
      // A cancelled file dialog or a failed save keeps the window open and
      // the collection marked modified: closing would lose the changes.
      if (chosen.isEmpty()) return CloseAnswer::Keep;
      wcollectionfile = chosen.toStdString();
      if (!SaveCollectionV5()) return CloseAnswer::Keep;
      ResetListModified();
      return CloseAnswer::Go;
    }
    case DialogButton::Alternate:
      return CloseAnswer::Discard;
    case DialogButton::Cancel:
      return CloseAnswer::Keep;
  }
  return CloseAnswer::Keep;
}

bool WinCollection::Event_CancelClose(bool) {
  try {
    switch (AskBeforeClosing()) {
      case CloseAnswer::Keep:
        return true;
      case CloseAnswer::Discard:
        ResetListModified();
        break;
      case CloseAnswer::Go:
        break;
    }
    App::CloseThisWindow(this);
    return false;
  } catch (const NilObjectException&) {
    return true;
  }
}

bool WinCollection::AgreeToQuit() {
  try {
    return AskBeforeClosing() != CloseAnswer::Keep;
  } catch (const NilObjectException&) {
    return false;
  }
}

void WinCollection::LetGoForQuit() { ResetListModified(); }

void WinCollection::closeEvent(QCloseEvent* event) {
  if (closeApproved_) {
    event->accept();
    return;
  }
  if (DriverCall::Busy()) {
    // An instrument's call lets events through as it waits: the reading it
    // brings back may be for this collection, and a save question asked now
    // would hold the call past its time limit. The window closes, asking
    // what closing asks, once the call has ended and its reading is kept.
    event->ignore();
    WhenCallsHaveEnded(this, "close", [this] { close(); });
    return;
  }
  if (Event_CancelClose(false)) {
    event->ignore();
    return;
  }
  // App::CloseThisWindow may close the window again; that close is approved.
  closeApproved_ = true;
  event->accept();
}

// ---- Menus ---------------------------------------------------------------------------------

void WinCollection::Event_EnableMenuItems() {
  const CollectionRules::MenuStates m = CollectionRules::CollectionMenuStates(EnableSave, EnableSaveAs, ListModified);
  auto set = [](const char* menu, const char* item, bool on) {
    if (QAction* a = MenuBar1().Item(QString::fromLatin1(menu), QString::fromLatin1(item))) a->setEnabled(on);
  };
  set("EditMenu", "EditPaste", m.editPaste);
  set("FileMenu", "FileSave", m.fileSave);
  set("FileMenu", "FileSaveAs", m.fileSaveAs);
  set("FileMenu", "FileExport", m.fileExport);
  set("EditMenu", "EditCopy", m.editCopy);
  set("FileMenu", "FileCreateReport", m.fileCreateReport);
}

bool WinCollection::HandlesMenuItem(const QString& item) const {
  static const QStringList items = {QStringLiteral("FileSave"),      QStringLiteral("FileSaveAs"),
                                    QStringLiteral("FileExport"),    QStringLiteral("FileSaveGraph"),
                                    QStringLiteral("FilePrint"),     QStringLiteral("FilePageSetup"),
                                    QStringLiteral("FileCreateReport")};
  return items.contains(item);
}

bool WinCollection::HandleMenuCommand(const QString& item) {
  if (item == u"FileSave") return _FileSave_Action();
  if (item == u"FileSaveAs") return _FileSaveAs_Action();
  if (item == u"FileExport") return _FileExport_Action();
  if (item == u"FileSaveGraph") return _FileSaveGraph_Action();
  if (item == u"FilePrint") return _FilePrint_Action();
  if (item == u"FilePageSetup") return _FilePageSetup_Action();
  if (item == u"FileCreateReport") return _FileCreateReport_Action();
  return false;
}

bool WinCollection::_FileSave_Action() {
  if (wcollectionfile.empty()) return _FileSaveAs_Action();
  // A save that fails has said so; the collection stays marked modified.
  if (SaveCollectionV5()) ResetListModified();
  return true;
}

bool WinCollection::_FileSaveAs_Action() {
  try {
    FileRequest req;
    req.title = QStringLiteral("Save Collection As");
    req.filter = QStringLiteral("Quorvel 5 (*.quorvel);;Quorvel 3 (*.qv3);;Quorvel 2 (*.qvc)");
    req.name = QString::fromLatin1(CollectionRules::kSaveAsName);
    req.parent = this;
    const QString chosen = Dialogs::instance().SaveFile(req);
    if (chosen.isEmpty()) return true;
    if (CollectionRules::VersionForFileName(chosen.toStdString()) == 0) {
      // No version goes with the name: nothing is written, so the collection
      // keeps its file and its modified mark.
      ShowMessage("The collection was not saved: choose a name ending in .quorvel, .qv3 or .qvc.");
      return true;
    }
    const std::string previous = wcollectionfile;
    wcollectionfile = chosen.toStdString();
    Platform::SaveLeft left = Platform::SaveLeft::Nothing;
    if (!SaveByExtension(left)) {
      // A new file that stands in place, though the disk did not confirm it,
      // holds this collection: the window keeps its name, so that the next
      // Save goes there and not over the file the collection came from. Any
      // other failure wrote nothing there, and the old name comes back.
      if (!Platform::NewFileInPlace(left)) wcollectionfile = previous;
      return true;
    }
    EnableSave = true;
    EnableSaveAs = true;
    ResetListModified();
    return true;
  } catch (const NilObjectException&) {
    return true;
  }
}

bool WinCollection::SaveByExtension(Platform::SaveLeft& left) {
  left = Platform::SaveLeft::Nothing;
  switch (CollectionRules::VersionForFileName(wcollectionfile)) {
    case 32:
      return SaveCollection(CollectionFile::kVersion32, &left);
    case 2:
      return SaveCollection(CollectionFile::kVersion2, &left);
    case 50:
      return SaveCollection(CollectionFile::kVersion50, &left);
    default:
      return false;
  }
}

bool WinCollection::_FileExport_Action() {
  ShowTool(WindowLinks::WinExport());
  return false;
}

bool WinCollection::_FileSaveGraph_Action() {
  (SpectrumGraph->GraphHasFocus ? SpectrumGraph : GraphChromaticity)->SaveGraph();
  return false;
}

bool WinCollection::_FilePrint_Action() {
  (SpectrumGraph->GraphHasFocus ? SpectrumGraph : GraphChromaticity)->PrintGraph();
  return false;
}

bool WinCollection::_FilePageSetup_Action() {
  // The page setup starts from the platform's defaults, not from the kept one.
  QPrinter printer(QPrinter::HighResolution);
  if (GraphPrintDialogs::instance().PageSetup(printer, nullptr))
    PrintSettings = SerializePageSetup(printer.pageLayout(), printer.printerName());
  return true;
}

bool WinCollection::_FileCreateReport_Action() {
  // The item is disabled while a collection window is in front, so no menu
  // reaches this today.
  CreateSpecimenReportPS();
  return true;
}
