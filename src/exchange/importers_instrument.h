#pragma once
// Readers of the text files other instrument programs write, without widgets:
// MeasureTool chart files, StellarNet and SolarLaser SDH spectroradiometer
// files, the two-column RadInst spectrum, Murakami spreadsheet and ColorMunki
// exports. Each fills the empty collection of its frame and reports what it
// cannot read in a message; none lets a failure escape but a read error
// (CgatsText::ReadFailed), on which ImportFrame::ReadWhole, which runs them,
// leaves the collection as it was.
#include <QString>

#include "exchange/exchange_frame.h"

namespace InstrumentImport {

void ImportMeasureTool(Exchange::ImportFrame& f, const QString& path);
void ImportStellarNet(Exchange::ImportFrame& f, const QString& path);
void ImportSolarLaserSDH(Exchange::ImportFrame& f, const QString& path);
void ImportRadInst(Exchange::ImportFrame& f, const QString& path);
void ImportMurakamiExcel(Exchange::ImportFrame& f, const QString& path);
void ImportColorMunki(Exchange::ImportFrame& f, const QString& path);

// The message every importer but MeasureTool shows for a failure of its own.
extern const char* const kUnknownError;

}  // namespace InstrumentImport
