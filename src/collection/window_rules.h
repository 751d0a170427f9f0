#pragma once
// The collection window's decisions, without widgets, so tests reach them
// without a screen: pages and edit mode, the measurement buttons, menu
// enabling, the Save As version, the drag text of the specimen list and the
// check of dropped text and sorting the list. What activation shows in the
// collection inspector is the inspector's own settings push.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SpecimenList;

namespace CollectionRules {

// ---- Pages and edit mode ----------------------------------------------------
// Pages of the page panel: 1 specimen view, 2 measurement view, 3 colour
// values, 4 and 5 the edit pages of 1 and 2.
enum class PageButton { Specimen, Measurement, Colorimetry };
int PageForButton(PageButton button, bool editMode);
// The page after the edit button: entering the edit mode moves 1 and 2 to 4
// and 5, leaving it moves 4 and 5 back; other pages stay.
int PageAfterEditToggle(int page, bool enteringEdit);

// ---- Measurement buttons -------------------------------------------------------
enum class MeasureKind { Specimen, Chart };
struct MeasureAction {
  bool openWindow = false;      // open the measurement window for `type`
  std::int64_t type = -1;       // a type that has a window of this kind, else -1
  bool setRequest = false;      // leave the request in App and place the instrument window
};
// What a measurement button does after it has shown the instrument window.
MeasureAction DecideMeasure(MeasureKind kind, bool otherRequestWaiting, bool instrumentConnected,
                            std::int64_t spectrumType);

// ---- Menus ---------------------------------------------------------------------
struct MenuStates {
  bool editPaste = true, fileSave = false, fileSaveAs = false, fileExport = false, editCopy = false,
       fileCreateReport = false;
};
MenuStates CollectionMenuStates(bool enableSave, bool enableSaveAs, bool listModified);

// Collection file version chosen by a Save As name's extension (case
// ignored): 50 ".quorvel", 32 ".qv3", 2 ".qvc"; 0 for any other name.
int VersionForFileName(const std::string& name);

// The close prompt's message for a window title.
std::string SavePromptMessage(const std::string& title);

// The name Save As proposes, whatever the window holds.
inline constexpr const char* kSaveAsName = "Untitled.quorvel";
// The name the close prompt's Save... proposes: the collection's own file,
// in its folder, with ".quorvel" for its extension (the prompt writes the
// current version whatever the name), so the work goes where the user
// opened it from; "Untitled.quorvel" for a collection without a file.
std::string ClosePromptSaveName(const std::string& file);

// ---- Drag and drop ---------------------------------------------------------------
// The collection drag text: the hidden indexes of the selected rows in
// display order joined by TAB; empty with no row selected.
std::string DragText(const SpecimenList& list);
// The store indexes named by a dropped text, checked against a store of
// `storeCount` specimens: none for a text that is not wholly a TAB-separated
// list of indexes inside the store (the whole drop is refused), an empty
// list for an empty text.
std::optional<std::vector<std::int64_t>> ParseDropText(const std::string& text, std::int64_t storeCount);
// The store indexes of a collection drag text as the tool windows read it, in
// order: fields split at TABs, each read as a decimal number (whatever the
// locale) and truncated toward zero; a field that is empty, no number, or
// names no specimen of a collection of `count` is left out.
std::vector<std::int64_t> DropIndexes(const std::string& dragText, std::int64_t count);

// ---- Sorting ------------------------------------------------------------------------
// The new display order (old row for each new row) of sorting by a column:
// numeric columns by the number their cells read as, other columns by their
// text ignoring letter case. Stable, so rows that compare equal keep their order.
std::vector<std::int64_t> SortOrder(const SpecimenList& list, std::int64_t column, bool numeric, bool ascending);
// The order that moves the selected rows, in display order, before row
// `target` (at the end for -1 or a row past the last).
std::vector<std::int64_t> ReorderSelectedBefore(const SpecimenList& list, std::int64_t target);

}  // namespace CollectionRules
