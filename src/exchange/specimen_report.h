#pragma once
// The specimen reports, byte for byte, without widgets.
//
// PostScript: a ten-line prologue, then one page per selected row, each an
// image of 500 by 200 samples (three 8-bit components as six upper-case
// hexadecimal digits) of the collection window's spectrum graph. The whole
// picture is scaled to those samples, so every page shows the whole graph
// whatever the picture's size; every page is the same.
//
// RTF: a three-line header, then per selected specimen its metadata (21
// labelled lines), its colour values (by type and the window's relative and
// unit settings) and, for reflective and transmissive specimens, its
// densities; "\page" between pages and "}" at the end. Every line ends in
// LF. The specimens' texts are escaped, so the document stays whole and
// readable whatever characters they hold; a report of plain ASCII texts is
// the same with or without the escaping.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class Specimen;

namespace SpecimenReport {

// ---- PostScript ----
QByteArray PSPrologue();
// The 500 x 200 samples of the picture, scaled whole (empty for a null picture).
QImage PSSamples(const QImage& picture);
// One page showing the samples (which must be 500 x 200).
QByteArray PSPage(const QImage& samples);
// The whole report: prologue and `pages` copies of the page of the picture.
QByteArray PSReport(const QImage& picture, std::int64_t pages);

// ---- RTF ----
struct RtfSettings {
  bool relCalculate = false;
  std::int64_t lightUnits = 0;
  std::int64_t monitorUnits = 0;
};
// A specimen's text as RTF: "\", "{" and "}" escaped, every character beyond
// ASCII as "\u" with its UTF-16 unit as a signed 16-bit number, then "?".
// The text is decoded as UTF-8 (Windows-1252 when it is not valid UTF-8).
std::string RtfText(const std::string& text);
std::string RtfHeader();
void WriteMetadataBlock(std::string& out, const Specimen& s);
void WriteColourValueBlock(std::string& out, const Specimen& s, const RtfSettings& settings);
void WriteDensityBlock(std::string& out, const Specimen& s);
// The whole document for the specimens of the selected rows, in list order.
std::string RtfReport(const std::vector<const Specimen*>& specimens, const RtfSettings& settings);

}  // namespace SpecimenReport
