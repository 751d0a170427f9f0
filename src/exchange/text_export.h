#pragma once
// The version-5 and version-3 tab-delimited text exports of a collection:
// keyword blocks, data rows and the drivers that walk the specimen list.
// Widget-free: everything works on the collection's model (CollectionStore)
// and appends to a text; the collection window's members of the same names
// forward here and add the dialogs.
//
// Layout shared by both versions: "Quorvel" TAB version, an optional
// FILE_DESCRIPTOR, NUMBER_OF_SETS, then runs of alike specimens, each opened by
// a keyword block ending with BEGIN_DATA, followed by one data row per
// specimen; END_DATA before every later block and once at the end. Lines end
// with CR LF; texts stand between double quotes as stored, each quote mark
// inside doubled.
#include <cstdint>
#include <functional>
#include <string>

class CollectionStore;

namespace TextExchange {

// The quantity groups an export writes, one flag per check box of the export
// dialog. A writer reads only the flags of its specimen type.
struct FieldChoice {
  bool ChkSpectrum = false, ChkXYZ = false, ChkxyY = false, ChkSpectralSum = false, ChkLab = false,
       ChkLCHab = false, ChkLabCh = false, ChkLuv = false, ChkLChuv = false, ChkLuvChs = false, ChkJCh = false,
       ChkJab = false, ChkJChab = false, Chkuv = false, Chknmpe = false, ChkRGB = false, ChkICCT = false,
       ChkStatusV = false, ChkISO1 = false, ChkISO2 = false, ChkStatusA = false, ChkStatusE = false,
       ChkStatusI = false, ChkStatusM = false, ChkStatusT = false;

  // Every group on.
  static FieldChoice All();
  // The same choice without the CIELAB, CIELUV and CIECAM02 groups (emissive
  // specimens under absolute colorimetry).
  FieldChoice WithoutRelativeGroups() const;
};

// The 26 options of the export dialog in their order: RdoAll, then the groups.
struct ExportOptions {
  bool RdoAll = true;
  FieldChoice fields;

  static ExportOptions FromFlags(bool RdoAll, bool ChkSpectrum, bool ChkXYZ, bool ChkxyY, bool ChkSpectralSum,
                                 bool ChkLab, bool ChkLCHab, bool ChkLabCh, bool ChkLuv, bool ChkLChuv, bool ChkLuvChs,
                                 bool ChkJCh, bool ChkJab, bool ChkJChab, bool Chkuv, bool Chknmpe, bool ChkRGB,
                                 bool ChkICCT, bool ChkStatusV, bool ChkISO1, bool ChkISO2, bool ChkStatusA,
                                 bool ChkStatusE, bool ChkStatusI, bool ChkStatusM, bool ChkStatusT);
};

// True when the row of `current` must open a new keyword block after the row
// of `previous` (negative: no row yet): the two specimens differ in type, own
// sampling, a descriptive text (letter case ignored) or the date part of
// AcquireDate. A missing specimen throws NilObjectException, an index outside
// the store OutOfBoundsException.
bool MetadataChanged(const CollectionStore& w, std::int64_t previous, std::int64_t current);

// The illuminant name a keyword block gives the collection's illuminant
// (index 19: the custom illuminant's Id1; a missing one throws
// NilObjectException).
std::string IlluminantName(const CollectionStore& w);

// ---- Version 5 -------------------------------------------------------------
// Keyword blocks and data rows of spec(index), appended to `out`. The choice
// is taken as given (the driver clears the relative groups of emissive
// specimens). Missing objects throw as MetadataChanged does.
void Write_Reflective_Metadata5(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Transmissive_Metadata5(std::string& out, const CollectionStore& w, std::int64_t index,
                                  const FieldChoice& c);
void Write_Observer_Metadata5(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Emissive_Monitor_Metadata5(std::string& out, const CollectionStore& w, std::int64_t index,
                                      const FieldChoice& c);
void Write_Emissive_Light_Metadata5(std::string& out, const CollectionStore& w, std::int64_t index,
                                    const FieldChoice& c);
void Write_Reflective_Data5(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Transmissive_Data5(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
// One row layout for observer and both emissive types.
void Write_Observer_Data5(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Emissive_Monitor_Data5(std::string& out, const CollectionStore& w, std::int64_t index,
                                  const FieldChoice& c);
void Write_Emissive_Light_Data5(std::string& out, const CollectionStore& w, std::int64_t index,
                                const FieldChoice& c);

// ---- Version 3 -------------------------------------------------------------
void Write_Reflective_Metadata(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Transmissive_Metadata(std::string& out, const CollectionStore& w, std::int64_t index,
                                 const FieldChoice& c);
void Write_Observer_Metadata(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Emissive_Monitor_Metadata(std::string& out, const CollectionStore& w, std::int64_t index,
                                     const FieldChoice& c);
void Write_Emissive_Light_Metadata(std::string& out, const CollectionStore& w, std::int64_t index,
                                   const FieldChoice& c);
void Write_Reflective_Data(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Transmissive_Data(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Observer_Data(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);
void Write_Emissive_Monitor_Data(std::string& out, const CollectionStore& w, std::int64_t index,
                                 const FieldChoice& c);
void Write_Emissive_Light_Data(std::string& out, const CollectionStore& w, std::int64_t index, const FieldChoice& c);

// ---- Drivers -----------------------------------------------------------------
// The whole file text of the collection's rows (every row, or the selected
// ones), in display order. Throws NilObjectException / OutOfBoundsException
// when a row names no specimen or a block needs a missing custom illuminant.
std::string ComposeQuorvel5(const CollectionStore& w, const ExportOptions& options);
std::string ComposeQuorvel3(const CollectionStore& w, const ExportOptions& options);

// The message of an export stopped by a missing object or a failed write.
inline constexpr const char* kExportFailed = "** Error ** Unable to open export file.";

enum class Version { V3, V5 };

// The export after the dialog was hidden: nothing for an empty collection;
// asks for the file (proposing `title` + ".txt"), stores the answer in
// wexportfile, composes and writes the file atomically. A missing object or
// a failed write shows kExportFailed through `message` and leaves any earlier
// file of that name whole. Returns true when a file was written.
bool RunTextExport(CollectionStore& w, Version version, const ExportOptions& options, const std::string& title,
                   const std::function<void(const std::string&)>& message);

}  // namespace TextExchange
