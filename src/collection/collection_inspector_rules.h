#pragma once
// The rules behind the collection inspector's controls, without widgets: which
// RGB spaces suit an illuminant, the CIECAM02 surrounds, the slider and
// line-width readings, the layout and contents of the list's data columns,
// unsorting, the transposition of a chart block, the specimen taken from
// pasted text and the index taken from a drop. The palette only moves values
// between its controls and these functions.
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour/rgb_space_table.h"
#include "colour/specimen.h"

class SpecimenList;
class QString;

namespace InspectorRules {

// ---- Observer, illuminant and RGB space ---------------------------------------

// The illuminant items of the popup, index = illuminantindex (19 "Custom").
const std::vector<std::string>& IlluminantItems();
constexpr std::int64_t kCustomIlluminantIndex = 19;

// The RGB spaces offered for an illuminant item (0..19). Without the link, or
// for an illuminant whose white no space shares, every space is offered. The
// custom illuminant's white is not known, so it gets every space as well.
std::vector<std::string> RGBSpaceList(std::int64_t illuminantIndex, bool linkRGBToIlluminant);

// The row of the shared RGB-space table called name (letter case ignored).
const ColorModule::RGBSpaceRow* FindRGBSpace(const std::string& name);

// ---- Light units and CIECAM02 viewing conditions ----------------------------------

// c, Nc and F of the CIECAM02 surrounds of CIE 159:2004.
struct Surround {
  double c, Nc, F;
};
// By the item's text ("dark", "dim", "average", letter case ignored).
std::optional<Surround> SurroundFor(const std::string& item);
// The surround item that shows a window's F: 0 "dark" for 0.8, 1 "dim" for
// 0.9, otherwise 2 "average" (exact comparison of the stored values).
int SurroundItemFor(double degreeOfAdapt);

// The adapting luminance La (cd/m²) a window takes. CIECAM02 needs La > 0:
// at 0 its luminance adaptation F_L is 0, every response sits on the model's
// 0.1 offset and every colour comes out J = 100, C = 0; far above any scene
// the responses overflow to NaN. The fields take 0.001 cd/m², about where
// vision becomes rod vision, which the model of the cones does not describe,
// to 1000000 cd/m², far above sunlit snow; the sliders start at 1.
constexpr double kLaMinimum = 0.001;
constexpr double kLaMaximum = 1e6;
bool LaInRange(double la);
// The refusal of a typed La outside the range.
QString LaRangeMessage();
constexpr int kLaSliderMinimum = 1;
constexpr int kLaSliderMaximum = 1000;
// The slider position for a typed La: rounded to the nearest whole number
// and held within the slider's range; a value that is no number gives the
// slider's minimum.
int LaSliderPosition(double la);
// The slider position that shows a window's La: the whole part, held within
// the range.
int LaSliderPositionTruncated(double la);
// The La field's text read as a number (system decimal character; a text
// that is no number reads as 0).
double ReadLaText(const QString& text);

// ---- Spectrum graph --------------------------------------------------------------

// The stored line width for the field's text: whole part, held within 1..9.
std::int64_t LineWidthFromText(const QString& text);
// The field's new text after an arrow click: one up (at most 9) or one down
// (at least 1) from the field's whole part; each arrow limits one side only.
QString LineWidthArrowUp(const QString& text);
QString LineWidthArrowDown(const QString& text);
// The emissive scaling for the item's text: 0 "Maximum of each", 1 "Maximum
// of all", 2 "560 nm"; -1 for any other text.
std::int64_t EmissiveScalingFor(const std::string& item);

// ---- List columns -------------------------------------------------------------------

// The list holds at most ten columns: colour box, Id1, seven data columns and
// the hidden index column (ten sort flags, seven chooser pairs).
constexpr std::int64_t kMaxAddedColumns = 7;
constexpr std::int64_t kMaxColumns = kMaxAddedColumns + 3;
using SortFlags = bool[kMaxColumns];

// "22," then "*," for each of the columns 1 to n - 2, then "0".
std::string ColumnWidthString(std::int64_t columnCount);

// Lays the list out for k added data columns: moves the index values into the
// new last column, sets the count and the widths and marks the last column
// numeric. A k outside 0..7 (the popup's item "8" included) is refused: false,
// and nothing changes.
bool LayoutColumns(SpecimenList& list, SortFlags& colNumSort, std::int64_t k);

// The 64 quantities a data column can show, in the choosers' order: the
// list's own heading vocabulary (ListColumns::ColumnNames).
const std::vector<std::string>& ColumnItems();
// Items from "X" (index 15) on are numbers; those before are texts.
constexpr std::int64_t kFirstNumericItem = 15;
// Names data column `column` by the chosen item and sets its sort flag. A
// column outside the list's data columns is left alone: false.
bool ChooseColumnContent(SpecimenList& list, SortFlags& colNumSort, std::int64_t column, const std::string& item,
                         std::int64_t itemIndex);

// Puts the rows back into the store's order (ascending index column, a stable
// order for equal indexes) and clears the sort mark.
void Unsort(SpecimenList& list, SortFlags& colNumSort);

// ---- Transposition -----------------------------------------------------------------

enum class TransposeBlock { All, Selected };
enum class TransposeOrientation { HorizontalToVertical, VerticalToHorizontal };

// The outcome of the checks of one click: the messages in the order shown,
// and the block (first and last row) when none failed.
struct TransposePlan {
  std::vector<std::string> messages;
  bool abort = false;
  std::int64_t first = 0, last = -1;
  std::int64_t columns = 0, rows = 0;
};

// The checks, in their order. typeOfRow gives the specimen type of a list
// row. Clears the list's sort mark (check 1) whatever the outcome. Rows that
// do not exist are never read: a block that would run past the list's end
// fails the contiguity check.
TransposePlan PlanTranspose(SpecimenList& list, const QString& columnsText, const QString& rowsText,
                            TransposeBlock block, const std::vector<std::int64_t>& typeOfRow);

// The new order of store indexes: indexes[i] is the store index of row i now;
// the block of columns x rows from row `first` is reordered, every other row
// keeps its place.
std::vector<std::int64_t> TransposeOrder(const std::vector<std::int64_t>& indexes, std::int64_t first,
                                         std::int64_t columns, std::int64_t rows, TransposeOrientation orientation);

// ---- Specimens from the clipboard and from drops ---------------------------------------

// The first record of specimen clipboard text (up to the first form feed, or
// all of it) as a new specimen, resampled and computed under its own
// observer, illuminant and CIECAM02 values and the monitor RGB space. A
// record the program cannot hold (more values than a spectrum has, an
// illuminant that is no CIE illuminant, a sampling that cannot be resampled)
// gives no specimen and a problem saying why.
struct PastedSpecimen {
  std::shared_ptr<Specimen> specimen;
  std::string problem;
};
PastedSpecimen ReadPastedSpecimen(const std::string& text);

// The store index named by the first TAB-separated field of collection drag
// text, when it names an existing specimen (0 <= index < specimenCount);
// none for any other text.
std::optional<std::int64_t> DropIndex(const std::string& dragText, std::int64_t specimenCount);

}  // namespace InspectorRules
