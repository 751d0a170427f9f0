// The collection window's side of the text exports and their readers: the
// dialogs, the window's title and controls; the formats are in
// text_export.cpp and text_import.cpp.
#include <QString>
#include <QWidget>

#include "app/window_links.h"
#include "collection/win_collection.h"
#include "exchange/text_export.h"
#include "exchange/text_import.h"

namespace {

// The methods below keep no state of their own: they adapt the window to the free functions of
// TextExchange. An export hides the dialog, packs its flags into ExportOptions and hands
// RunTextExport the window, the title and a message callback; an import passes a reader function
// to RunExchangeImport; the remaining members put the window in as an argument and forward. The
// title loses Qt's literal "[*]" marker here, so it does not reach the exported text.
std::string DocumentTitle(const QWidget& w) {
  QString t = w.windowTitle();
  t.remove(QStringLiteral("[*]"));
  return t.toStdString();
}

void HideExportDialog() {
  // The pointer is null when there is no export dialog, and then there is nothing to hide.
  if (QWidget* dialog = WindowLinks::WinExport()) dialog->hide();
}

}  // namespace

// One argument list serves both exports, so it works only where parameters with exactly these
// names are in scope. The flags are passed on by position and are all bool: swapping two here, or
// in a signature alone, can compile without complaint, so the order must agree with FromFlags.
#define QUORVEL_EXPORT_FLAGS                                                                                      \
  RdoAll, ChkSpectrum, ChkXYZ, ChkxyY, ChkSpectralSum, ChkLab, ChkLCHab, ChkLabCh, ChkLuv, ChkLChuv, ChkLuvChs, \
      ChkJCh, ChkJab, ChkJChab, Chkuv, Chknmpe, ChkRGB, ChkICCT, ChkStatusV, ChkISO1, ChkISO2, ChkStatusA,        \
      ChkStatusE, ChkStatusI, ChkStatusM, ChkStatusT

// The dialog is hidden before the export starts, so it is out of the way of anything shown while
// it runs. The callback captures this, so the window must outlive every call made through it.
void WinCollection::ExportQuorvel5(bool RdoAll, bool ChkSpectrum, bool ChkXYZ, bool ChkxyY, bool ChkSpectralSum,
                                   bool ChkLab, bool ChkLCHab, bool ChkLabCh, bool ChkLuv, bool ChkLChuv,
                                   bool ChkLuvChs, bool ChkJCh, bool ChkJab, bool ChkJChab, bool Chkuv, bool Chknmpe,
                                   bool ChkRGB, bool ChkICCT, bool ChkStatusV, bool ChkISO1, bool ChkISO2,
                                   bool ChkStatusA, bool ChkStatusE, bool ChkStatusI, bool ChkStatusM,
                                   bool ChkStatusT) {
  HideExportDialog();
  TextExchange::RunTextExport(*this, TextExchange::Version::V5,
                              TextExchange::ExportOptions::FromFlags(QUORVEL_EXPORT_FLAGS), DocumentTitle(*this),
                              [this](const std::string& m) { ShowMessage(m); });
}

// Takes the same steps as ExportQuorvel5 with the same flags in the same order; only the Version
// value differs, so a change to one usually belongs in both.
void WinCollection::ExportQuorvel3(bool RdoAll, bool ChkSpectrum, bool ChkXYZ, bool ChkxyY, bool ChkSpectralSum,
                                   bool ChkLab, bool ChkLCHab, bool ChkLabCh, bool ChkLuv, bool ChkLChuv,
                                   bool ChkLuvChs, bool ChkJCh, bool ChkJab, bool ChkJChab, bool Chkuv, bool Chknmpe,
                                   bool ChkRGB, bool ChkICCT, bool ChkStatusV, bool ChkISO1, bool ChkISO2,
                                   bool ChkStatusA, bool ChkStatusE, bool ChkStatusI, bool ChkStatusM,
                                   bool ChkStatusT) {
  HideExportDialog();
  TextExchange::RunTextExport(*this, TextExchange::Version::V3,
                              TextExchange::ExportOptions::FromFlags(QUORVEL_EXPORT_FLAGS), DocumentTitle(*this),
                              [this](const std::string& m) { ShowMessage(m); });
}

#undef QUORVEL_EXPORT_FLAGS

// Run as every importer is: its progress, its rows joining the list in pieces.
void WinCollection::ImportQuorvel5() { RunExchangeImport(TextExchange::ImportQuorvel5); }
// The reader is passed as a function and not called here; RunExchangeImport has to supply the
// frame and path it takes.
void WinCollection::ImportQuorvel3() { RunExchangeImport(TextExchange::ImportQuorvel3); }

// The namespace qualifier is needed: inside the member, the bare name would find this method and
// not the free function.
bool WinCollection::MetadataChanged(std::int64_t previous, std::int64_t current) const {
  return TextExchange::MetadataChanged(*this, previous, current);
}

// Defines a const member that passes its arguments to the TextExchange function of the same name,
// with the window inserted second: (stream, index, c) becomes (stream, *this, index, c). The
// caller's string goes through by reference, so the writer works directly on it.
#define QUORVEL_FORWARD_WRITER(name)                                                                     \
  void WinCollection::name(std::string& stream, std::int64_t index, const TextExchange::FieldChoice& c) \
      const {                                                                                            \
    TextExchange::name(stream, *this, index, c);                                                         \
  }

// Each name must exist both as a member declared in WinCollection and as a function in
// TextExchange. The macro expands to a complete definition, so no semicolon follows.
QUORVEL_FORWARD_WRITER(Write_Reflective_Metadata5)
QUORVEL_FORWARD_WRITER(Write_Transmissive_Metadata5)
QUORVEL_FORWARD_WRITER(Write_Observer_Metadata5)
QUORVEL_FORWARD_WRITER(Write_Emissive_Monitor_Metadata5)
QUORVEL_FORWARD_WRITER(Write_Emissive_Light_Metadata5)
QUORVEL_FORWARD_WRITER(Write_Reflective_Data5)
QUORVEL_FORWARD_WRITER(Write_Transmissive_Data5)
QUORVEL_FORWARD_WRITER(Write_Observer_Data5)
QUORVEL_FORWARD_WRITER(Write_Emissive_Monitor_Data5)
QUORVEL_FORWARD_WRITER(Write_Emissive_Light_Data5)
QUORVEL_FORWARD_WRITER(Write_Reflective_Metadata)
QUORVEL_FORWARD_WRITER(Write_Transmissive_Metadata)
QUORVEL_FORWARD_WRITER(Write_Observer_Metadata)
QUORVEL_FORWARD_WRITER(Write_Emissive_Monitor_Metadata)
QUORVEL_FORWARD_WRITER(Write_Emissive_Light_Metadata)
QUORVEL_FORWARD_WRITER(Write_Reflective_Data)
QUORVEL_FORWARD_WRITER(Write_Transmissive_Data)
QUORVEL_FORWARD_WRITER(Write_Observer_Data)
QUORVEL_FORWARD_WRITER(Write_Emissive_Monitor_Data)
QUORVEL_FORWARD_WRITER(Write_Emissive_Light_Data)

#undef QUORVEL_FORWARD_WRITER
