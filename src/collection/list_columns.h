#pragma once
// The data columns of a collection window's specimen list: the 64 headings
// the collection inspector offers, and the text each heading shows for a
// specimen. Widget-free; the list filling (CollectionStore::FillColumnData)
// and the inspector's column popups share this one vocabulary.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Specimen;

namespace ListColumns {

// The 64 headings in the order of the inspector's column popups.
const std::vector<std::string>& ColumnNames();
// The headings joined with ",", as the inspector's popups are built from.
const std::string& ColumnNameList();
// Position of a heading in ColumnNames (letter case ignored, but "x" and "y"
// match only themselves, never "X" and "Y"); -1 for none.
int ColumnChoiceIndex(const std::string& heading);
// Whether the heading at this position sorts by number (items 15 on).
inline bool IsNumericChoice(int item) { return item >= 15; }
// Whether a data column headed `heading` shows texts (the headings before
// item 15: identifiers, names, dates), which the list shows as they stand
// even where they look like numbers. A heading outside the vocabulary is not.
bool ShowsTexts(const std::string& heading);

// What a data column headed `heading` shows for the specimen: the text to
// write (possibly empty), or nothing when the cell keeps its text (a heading
// outside the vocabulary, a type with no word, a light-units value other
// than 0 or 1).
std::optional<std::string> CellText(const std::string& heading, const Specimen& s, bool relCalculate,
                                    std::int64_t lightUnits);

}  // namespace ListColumns
