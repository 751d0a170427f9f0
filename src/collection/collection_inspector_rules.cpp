#include "collection/collection_inspector_rules.h"

#include <algorithm>
#include <cmath>

#include <QString>

#include "app/app.h"
#include "collection/list_columns.h"
#include "collection/specimen_clipboard.h"
#include "collection/specimen_list.h"
#include "colour/illuminant_table.h"
#include "platform/number_format.h"
#include "platform/text_compare.h"

namespace InspectorRules {

namespace {

std::vector<std::string> Split(const char* list) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = list; *p; ++p) {
    if (*p == ',') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(*p);
    }
  }
  out.push_back(cur);
  return out;
}

const char* const kFullList =
    "Adobe 1998,Apple,Beta,CIE,ColorMatch,eciRGB v2,HDTV,LCD,NTSC,ProPhoto,ProStar,SMPTE-C,sRGB,Wide Gamut";
const char* const kD50List = "Beta,Colormatch,eciRGB v2,ProPhoto,ProStar,Wide Gamut";
const char* const kD65List = "Adobe 1998,Apple,HDTV,SMPTE-C,sRGB";
const char* const kCList = "NTSC";
const char* const kEList = "CIE";

QString FromStd(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::int64_t WholeOf(const QString& text) {
  return Platform::TruncToInt64(Platform::ReadNumber(text, Platform::NumberReading::Locale));
}

}  // namespace

// ---- Observer, illuminant and RGB space ---------------------------------------

const std::vector<std::string>& IlluminantItems() {
  static const std::vector<std::string> items =
      Split("A,C,D50,D55,D65,D75,E,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12,Custom");
  return items;
}

std::vector<std::string> RGBSpaceList(std::int64_t illuminantIndex, bool linkRGBToIlluminant) {
  if (!linkRGBToIlluminant) return Split(kFullList);
  switch (illuminantIndex) {
    case 1: return Split(kCList);
    case 2: return Split(kD50List);
    case 4: return Split(kD65List);
    case 6: return Split(kEList);
    default: return Split(kFullList);
  }
}

const ColorModule::RGBSpaceRow* FindRGBSpace(const std::string& name) {
  for (const ColorModule::RGBSpaceRow& row : ColorModule::kRGBSpaceTable)
    if (row.name && Platform::SameTextAscii(name, row.name)) return &row;
  return nullptr;
}

// ---- Light units and CIECAM02 viewing conditions ----------------------------------

std::optional<Surround> SurroundFor(const std::string& item) {
  if (Platform::SameTextAscii(item, "dark")) return Surround{0.525, 0.8, 0.8};
  if (Platform::SameTextAscii(item, "dim")) return Surround{0.59, 0.9, 0.9};
  if (Platform::SameTextAscii(item, "average")) return Surround{0.69, 1.0, 1.0};
  return std::nullopt;
}

int SurroundItemFor(double degreeOfAdapt) {
  if (degreeOfAdapt == 0.8) return 0;
  if (degreeOfAdapt == 0.9) return 1;
  return 2;
}

bool LaInRange(double la) { return la >= kLaMinimum && la <= kLaMaximum; }

QString LaRangeMessage() {
  return QStringLiteral("The adapting luminance La must be a number between %1 and %2 cd/m\u00B2, inclusive.")
      .arg(Platform::Format(kLaMinimum, u"0.###"), Platform::Format(kLaMaximum, u"0"));
}

int LaSliderPosition(double la) {
  if (std::isnan(la)) return kLaSliderMinimum;
  const double r = std::round(la);
  if (r <= kLaSliderMinimum) return kLaSliderMinimum;
  if (r >= kLaSliderMaximum) return kLaSliderMaximum;
  return static_cast<int>(r);
}

int LaSliderPositionTruncated(double la) {
  const std::int64_t t = Platform::TruncToInt64(la);
  return static_cast<int>(std::clamp<std::int64_t>(t, kLaSliderMinimum, kLaSliderMaximum));
}

double ReadLaText(const QString& text) { return Platform::ReadNumber(text, Platform::NumberReading::Locale); }

// ---- Spectrum graph --------------------------------------------------------------

std::int64_t LineWidthFromText(const QString& text) { return std::clamp<std::int64_t>(WholeOf(text), 1, 9); }

QString LineWidthArrowUp(const QString& text) {
  const std::int64_t w = WholeOf(text);
  return Platform::IntToText(std::min<std::int64_t>(w >= 9 ? 9 : w + 1, 9));
}

QString LineWidthArrowDown(const QString& text) {
  const std::int64_t w = WholeOf(text);
  return Platform::IntToText(w <= 1 ? 1 : w - 1);
}

std::int64_t EmissiveScalingFor(const std::string& item) {
  if (Platform::SameTextAscii(item, "Maximum of each")) return 0;
  if (Platform::SameTextAscii(item, "Maximum of all")) return 1;
  if (Platform::SameTextAscii(item, "560 nm")) return 2;
  return -1;
}

// ---- List columns -------------------------------------------------------------------

std::string ColumnWidthString(std::int64_t columnCount) {
  std::string s = "22,";
  for (std::int64_t c = 1; c <= columnCount - 2; ++c) s += "*,";
  s += "0";
  return s;
}

bool LayoutColumns(SpecimenList& list, SortFlags& colNumSort, std::int64_t k) {
  if (k < 0 || k > kMaxAddedColumns) return false;
  const std::int64_t old = list.ColumnCount();
  const std::int64_t n = k + 3;
  // The index values move before columns are dropped, and after new ones exist.
  auto moveIndexes = [&list](std::int64_t from, std::int64_t to) {
    for (std::int64_t r = 0; r < list.RowCount(); ++r) {
      const std::string text = list.Cell(r, from);
      list.SetCell(r, to, text);
      list.SetCell(r, from, "");
    }
  };
  if (n < old) moveIndexes(old - 1, n - 1);
  list.SetColumnCount(n);
  list.SetColumnWidths(ColumnWidthString(n));
  colNumSort[n - 1] = true;
  if (old < n) moveIndexes(old - 1, n - 1);
  return true;
}

const std::vector<std::string>& ColumnItems() { return ListColumns::ColumnNames(); }

bool ChooseColumnContent(SpecimenList& list, SortFlags& colNumSort, std::int64_t column, const std::string& item,
                         std::int64_t itemIndex) {
  // Only a data column: the chooser of a column the list does not (yet) have
  // must not rename the identifier or the index column.
  if (column < 2 || column > list.ColumnCount() - 2 || column >= kMaxColumns) return false;
  list.SetHeading(column, item);
  colNumSort[column] = itemIndex >= kFirstNumericItem;
  return true;
}

void Unsort(SpecimenList& list, SortFlags& colNumSort) {
  const std::int64_t last = list.ColumnCount() - 1;
  if (last >= 0 && last < kMaxColumns) colNumSort[last] = true;
  list.SortedColumn = last;
  std::vector<std::int64_t> order(static_cast<std::size_t>(list.RowCount()));
  std::vector<std::int64_t> key(order.size());
  for (std::size_t r = 0; r < order.size(); ++r) {
    order[r] = static_cast<std::int64_t>(r);
    key[r] = list.StoreIndex(static_cast<std::int64_t>(r));
  }
  std::stable_sort(order.begin(), order.end(), [&key](std::int64_t a, std::int64_t b) {
    return key[static_cast<std::size_t>(a)] < key[static_cast<std::size_t>(b)];
  });
  bool moved = false;
  for (std::size_t r = 0; r < order.size(); ++r) moved = moved || order[r] != static_cast<std::int64_t>(r);
  if (moved) list.Reorder(order);
  list.SetHeadingIndex(-1);
}

// ---- Transposition -----------------------------------------------------------------

TransposePlan PlanTranspose(SpecimenList& list, const QString& columnsText, const QString& rowsText,
                            TransposeBlock block, const std::vector<std::int64_t>& typeOfRow) {
  TransposePlan p;
  auto fail = [&p](const char* message) {
    p.messages.emplace_back(message);
    p.abort = true;
  };
  const std::int64_t count = list.RowCount();

  if (list.HeadingIndex() >= 0)
    fail("Error: The list must be unsorted before it can be transposed. Transposition aborted.");
  list.SetHeadingIndex(-1);

  p.columns = WholeOf(columnsText);
  p.rows = WholeOf(rowsText);
  if (p.columns < 1 || p.rows < 1)
    fail("Error: The horizontal and vertical patch counts must both be greater than zero. Transposition aborted.");
  // Counts that cannot be a chart of this list (their product would not fit)
  // fail the count check below rather than overflow.
  std::int64_t n = 0;
  if (p.columns >= 1 && p.rows >= 1) n = p.columns > count || p.rows > count ? count + 1 : p.columns * p.rows;
  const char* kCount =
      "Error: The total selected specimens must equal the total number of horizontal and vertical patches. "
      "Transposition aborted.";

  if (block == TransposeBlock::Selected) {
    if (n >= 1 && list.SelCount() != n) fail(kCount);
    p.first = list.ListIndex();
    if (p.first < 0) {
      // Nothing selected: no block at all, and the checks above have failed.
      p.abort = true;
      return p;
    }
    p.last = p.first + (n >= 1 ? n : 0) - 1;
    auto type = [&typeOfRow](std::int64_t r) {
      return r < static_cast<std::int64_t>(typeOfRow.size()) ? typeOfRow[static_cast<std::size_t>(r)] : -1;
    };
    const std::int64_t firstType = type(p.first);
    for (std::int64_t r = p.first; r < count; ++r) {
      if (list.Selected(r) && type(r) != firstType) {
        fail("Error: The selected specimens must all be the same type. Transposition aborted.");
        break;
      }
    }
    for (std::int64_t r = p.first; r <= p.last; ++r) {
      if (r >= count || !list.Selected(r)) {
        fail("Error: The specimens to transpose must be contiguous. Transposition aborted.");
        break;
      }
    }
  } else {
    if (n >= 1 && count != n) fail(kCount);
    p.first = 0;
    p.last = count - 1;
  }
  if (count == 0) p.abort = true;
  return p;
}

std::vector<std::int64_t> TransposeOrder(const std::vector<std::int64_t>& indexes, std::int64_t first,
                                         std::int64_t columns, std::int64_t rows, TransposeOrientation orientation) {
  std::vector<std::int64_t> out = indexes;
  const auto total = static_cast<std::int64_t>(indexes.size());
  if (first < 0 || columns < 1 || rows < 1 || columns > total || rows > total || first + columns * rows > total)
    return out;
  auto at = [&indexes, first](std::int64_t k) { return indexes[static_cast<std::size_t>(first + k)]; };
  for (std::int64_t c = 0; c < columns; ++c) {
    for (std::int64_t r = 0; r < rows; ++r) {
      if (orientation == TransposeOrientation::HorizontalToVertical)
        out[static_cast<std::size_t>(first + c * rows + r)] = at(r * columns + c);
      else
        out[static_cast<std::size_t>(first + r * columns + c)] = at(c * rows + r);
    }
  }
  return out;
}

// ---- Specimens from the clipboard and from drops ---------------------------------------

PastedSpecimen ReadPastedSpecimen(const std::string& text) {
  PastedSpecimen out;
  const std::size_t ff = text.find('\f');
  // The clipboard reader takes records ended by a form feed; the first record
  // is all the text when it holds none.
  std::string first = ff == std::string::npos ? text : text.substr(0, ff);
  first.push_back('\f');
  SpecimenClipboard::ReadRecord rec;
  bool seen = false;
  SpecimenClipboard::ReadEach(first, [&](SpecimenClipboard::ReadRecord& r) {
    if (!seen) rec = std::move(r);
    seen = true;
  });
  if (!rec.specimen) {
    out.problem = rec.problem.empty() ? std::string("it holds no specimen") : rec.problem;
    return out;
  }
  Specimen& s = *rec.specimen;
  // Without values the spectrum is all zeros: as an illuminant or a reference
  // it would turn every colour value into NaN.
  if (s.NumData < 1) {
    out.problem = "it holds no spectral values (value count " + std::to_string(s.NumData) + ")";
    return out;
  }
  out.problem = SpecimenClipboard::PreparePasted(s);
  if (!out.problem.empty()) return out;
  out.specimen = std::move(rec.specimen);
  return out;
}

std::optional<std::int64_t> DropIndex(const std::string& dragText, std::int64_t specimenCount) {
  const std::size_t tab = dragText.find('\t');
  const QString field = FromStd(dragText.substr(0, tab)).trimmed();
  if (!Platform::IsNumeric(field, Platform::NumberReading::Period)) return std::nullopt;
  const double v = Platform::ReadNumber(field, Platform::NumberReading::Period);
  if (!(v >= 0.0)) return std::nullopt;
  const std::int64_t k = Platform::TruncToInt64(v);
  if (k >= specimenCount) return std::nullopt;
  return k;
}

}  // namespace InspectorRules
