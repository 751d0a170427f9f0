#pragma once
// CGATS.17 and MeasureTool exchange without widgets: the CGATS.17 reader and
// writer, the plain spectral text reader, and the MeasureTool, data-only and
// in-camera writers. The collection window's members of the same names call
// these with their window's hooks.
#include <cstdint>

#include <QString>

#include "exchange/exchange_frame.h"

namespace CgatsExchange {

// Readers: fill the (empty) collection of the frame from the file at `path`.
// Run under ImportFrame::ReadWhole, a file that cannot be read to its end
// leaves it as it was.
void ImportCGATS17(Exchange::ImportFrame& f, const QString& path);
void ImportPlainText(Exchange::ImportFrame& f, const QString& path);

// Writers: the whole export, from hiding the dialog to the written file.
void ExportCGATS17(CollectionStore& w, const Exchange::ExportHooks& h, bool exportAll, bool asDecimal,
                   bool withSpectrum, bool withXYZ, bool withxyY, bool withLab, bool withLCHab, bool withLabCh);
void ExportMeasureTool(CollectionStore& w, const Exchange::ExportHooks& h, bool all, bool relative);
void ExportDataOnly(CollectionStore& w, const Exchange::ExportHooks& h, bool all);
void ExportInCamera(CollectionStore& w, const Exchange::ExportHooks& h);

// The message of a CGATS.17 export without reflective or transmissive rows.
extern const char* const kNoCgatsSpecimens;

}  // namespace CgatsExchange
