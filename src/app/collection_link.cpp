#include "app/collection_link.h"

#include <QWidget>

#include "collection/win_collection.h"

namespace CollectionLink {

namespace {
bool RunImporter(WinCollection& w, Exchange::ImportFormat format) {
  using F = Exchange::ImportFormat;
  switch (format) {
    case F::XRiteCGATS: w.ImportXRiteCGATS17(); return true;
    case F::CGATS: w.ImportCGATS17_ASCII(); return true;
    case F::Quorvel3: w.ImportQuorvel3(); return true;
    case F::Quorvel5: w.ImportQuorvel5(); return true;
    case F::MeasureTool: w.ImportMeasureTool(); return true;
    case F::MurakamiExcel: w.ImportMurakamiExcel(); return true;
    case F::ColorMunki: w.ImportColorMunki(); return true;
    case F::StellarNet: w.ImportStellarNet(); return true;
    case F::SolarLaserSDH: w.ImportSolarLaserSDH(); return true;
    case F::SOCS: w.ImportSOCS(); return true;
    default: return false;
  }
}
}  // namespace

WinCollection* Create() { return new WinCollection(); }
QWidget* Widget(WinCollection* w) { return w; }
WinCollection* AsCollection(QWidget* w) { return dynamic_cast<WinCollection*>(w); }
void SetFile(WinCollection* w, const QString& path) { w->wcollectionfile = path.toStdString(); }
void SetListModified(WinCollection* w, bool on) {
  if (on)
    w->SetListModified();
  else
    w->ResetListModified();
}
void SetEnableSave(WinCollection* w, bool on) { w->EnableSave = on; }
void SetEnableSaveAs(WinCollection* w, bool on) { w->EnableSaveAs = on; }
void OpenCollection(WinCollection* w) { w->OpenCollection(); }
bool Import(WinCollection* w, Exchange::ImportFormat format) { return RunImporter(*w, format); }
QByteArray ProcessCopyBytes(WinCollection* w) { return w->ProcessCopyBytes(); }
void ProcessPasteString(WinCollection* w, const std::string& text) { w->ProcessPasteString(text); }


}  // namespace CollectionLink
