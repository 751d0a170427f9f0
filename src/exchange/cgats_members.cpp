// The collection window's CGATS, X-Rite, SOCS, MeasureTool and
// instrument-software importers and exporters: each hands its window's hooks
// to the widget-free reader or writer of the same name.
#include <exception>

#include <QLabel>
#include <QLineEdit>

#include "collection/win_collection.h"
#include "exchange/cgats_exchange.h"
#include "exchange/cgats_text.h"
#include "exchange/export_dialog.h"
#include "exchange/importers_instrument.h"
#include "exchange/xrite_exchange.h"

namespace {

// The importers take no path argument, so wcollectionfile must name the file before one of them
// runs. With an empty name CgatsText::OpenFile opens nothing and reports "no file was given".
QString Path(const WinCollection& w) { return QString::fromStdString(w.wcollectionfile); }

}  // namespace

// The hooks capture this window, so they must not outlive it; RunExchangeImport builds a new set
// for its one frame.
Exchange::ImportHooks WinCollection::ExchangeImportHooks() {
  Exchange::ImportHooks h;
  h.countChanged = [this] { CountChanged(); };
  h.listFocus = [this] { ListFocus(); };
  // update() only schedules a paint, so several calls before the event loop runs end in one
  // repaint.
  h.redraw = [this] { update(); };
  // A long import lets the windows repaint and shows its progress window
  // (what the user does meanwhile waits until it is done).
  h.progress = FeltProgressHooks("Importing " + windowTitle().remove(QStringLiteral("[*]")).toStdString());
  return h;
}

Exchange::ExportHooks WinCollection::ExchangeExportHooks() const {
  Exchange::ExportHooks h;
  // The dialog is looked up when the hook runs, not now, so one that is gone by then is simply
  // passed over.
  h.hideDialog = [] {
    if (WinExport* d = WinExport::Existing()) d->hide();
  };
  // windowTitle() returns Qt's placeholder for the modified mark as it stands: "Inks[*]" becomes
  // "Inks".
  h.title = windowTitle().remove(QStringLiteral("[*]"));
  // A field that does not exist gives an empty text instead of a null dereference.
  auto text = [](const QLineEdit* e) { return e ? e->text() : QString(); };
  h.originator = text(FldOriginator);
  h.created = text(FldCreated);
  h.manufacturer = text(FldManufacturer);
  h.prodDate = text(FldProdDate);
  h.description = TxtDescription ? TxtDescription->text() : QString();
  return h;
}

void WinCollection::RunExchangeImport(Exchange::ImportFrame::Reader reader) {
  {
    // Declared before the frame, so the frame is destroyed while the hold still stands. The inner
    // braces end both before FlushRows runs.
    FlagScope hold(holdRows_, true);
    Exchange::ImportFrame f(*this, ExchangeImportHooks());
    try {
      f.ReadWhole(reader, Path(*this));
    } catch (const std::exception& e) {
      // A reader lets nothing escape on its own; this keeps the window
      // consistent should a service below it fail (memory, say).
      Exchange::ImportFrame::Message(QString::fromLatin1(InstrumentImport::kUnknownError) + QStringLiteral("\n\n") +
                                     QString::fromUtf8(e.what()));
      // The CGATS.17 and plain text readers call Finish as their last step, which an exception
      // skips.
      f.Finish();
    }
  }
  // Reached after a caught exception too, so a failed import also flushes its rows.
  FlushRows();
}

// Blanks and TABs outside quotes shrink to one TAB and a TAB closes the line: "A 1"  5 becomes "A
// 1", TAB, 5, TAB.
std::string WinCollection::ConvertLine(const std::string& line) {
  return CgatsText::ConvertLine(QString::fromStdString(line)).toStdString();
}

// Takes what lies between the first and last quote mark; a doubled mark gives one, a lone one is
// dropped, and fewer than two marks give empty text.
std::string WinCollection::GetQuotedString(const std::string& line) {
  return CgatsText::GetQuotedString(QString::fromStdString(line)).toStdString();
}

void WinCollection::ImportCGATS17_ASCII() {
  RunExchangeImport(CgatsExchange::ImportCGATS17);
}
void WinCollection::ImportFile() {
  RunExchangeImport(CgatsExchange::ImportPlainText);
}
void WinCollection::ImportXRiteCGATS17() {
  RunExchangeImport(XRiteExchange::ImportXRiteCGATS17);
}
void WinCollection::ImportSOCS() {
  RunExchangeImport(XRiteExchange::ImportSOCS);
}
void WinCollection::ImportMeasureTool() {
  RunExchangeImport(InstrumentImport::ImportMeasureTool);
}
void WinCollection::ImportStellarNet() {
  RunExchangeImport(InstrumentImport::ImportStellarNet);
}
void WinCollection::ImportSolarLaserSDH() {
  RunExchangeImport(InstrumentImport::ImportSolarLaserSDH);
}
void WinCollection::ImportRadInst() {
  RunExchangeImport(InstrumentImport::ImportRadInst);
}
void WinCollection::ImportMurakamiExcel() {
  RunExchangeImport(InstrumentImport::ImportMurakamiExcel);
}
void WinCollection::ImportColorMunki() {
  RunExchangeImport(InstrumentImport::ImportColorMunki);
}

// The flags go on by position, so two swapped here would still compile and export the wrong
// columns.
void WinCollection::ExportCGATS17_ASCII(bool exportAll, bool asDecimal, bool withSpectrum, bool withXYZ,
                                        bool withxyY, bool withLab, bool withLCHab, bool withLabCh) {
  CgatsExchange::ExportCGATS17(*this, ExchangeExportHooks(), exportAll, asDecimal, withSpectrum, withXYZ, withxyY,
                               withLab, withLCHab, withLabCh);
}
void WinCollection::ExportMeasureTool(bool all, bool relative) {
  CgatsExchange::ExportMeasureTool(*this, ExchangeExportHooks(), all, relative);
}
void WinCollection::ExportDataOnly(bool all) { CgatsExchange::ExportDataOnly(*this, ExchangeExportHooks(), all); }
void WinCollection::ExportInCamera() { CgatsExchange::ExportInCamera(*this, ExchangeExportHooks()); }
void WinCollection::ExportXRiteCGATS(bool exportAll, bool relativeData, const QString& chartOrSpot,
                                     std::int64_t patchCount, std::int64_t columnCount) {
  XRiteExchange::ExportXRiteCGATS(*this, ExchangeExportHooks(), exportAll, relativeData, chartOrSpot, patchCount,
                                  columnCount);
}
