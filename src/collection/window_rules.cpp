#include "collection/window_rules.h"

#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

#include "collection/specimen_list.h"
#include "colour/spec_module.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/text_compare.h"

namespace CollectionRules {

int PageForButton(PageButton button, bool editMode) {
  switch (button) {
    case PageButton::Specimen:
      return editMode ? 4 : 1;
    case PageButton::Measurement:
      return editMode ? 5 : 2;
    case PageButton::Colorimetry:
      return 3;
  }
  return 1;
}

int PageAfterEditToggle(int page, bool enteringEdit) {
  if (enteringEdit && (page == 1 || page == 2)) return page + 3;
  if (!enteringEdit && (page == 4 || page == 5)) return page - 3;
  return page;
}

MeasureAction DecideMeasure(MeasureKind kind, bool otherRequestWaiting, bool instrumentConnected,
                            std::int64_t spectrumType) {
  MeasureAction a;
  if (otherRequestWaiting) return a;
  if (instrumentConnected) {
    const bool has = kind == MeasureKind::Specimen
                         ? (spectrumType == 0 || spectrumType == 1 || spectrumType == 3 || spectrumType == 4)
                         : (spectrumType == 1 || spectrumType == 3 || spectrumType == 4);
    a.openWindow = has;
    a.type = has ? spectrumType : -1;
    return a;
  }
  a.setRequest = true;
  return a;
}

MenuStates CollectionMenuStates(bool enableSave, bool enableSaveAs, bool listModified) {
  MenuStates m;
  m.editPaste = true;
  m.fileSave = enableSave;
  m.fileSaveAs = m.fileExport = m.editCopy = enableSaveAs || listModified;
  m.fileCreateReport = false;
  return m;
}

int VersionForFileName(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return 0;
  const std::string ext = name.substr(dot);
  if (Platform::SameTextAscii(ext, ".quorvel")) return 50;
  if (Platform::SameTextAscii(ext, ".qv3")) return 32;
  if (Platform::SameTextAscii(ext, ".qvc")) return 2;
  return 0;
}

std::string SavePromptMessage(const std::string& title) {
  return "Do you want to save the changes you made in the collection \"" + title + "\"?";
}

std::string ClosePromptSaveName(const std::string& file) {
  const std::string native = ".quorvel";
  if (file.empty()) return kSaveAsName;
  const std::size_t slash = file.find_last_of("/\\");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = file.find_last_of('.');
  // A leading dot ("/a/.quorvel") is the name itself, not its extension.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  return (hasExtension ? file.substr(0, dot) : file) + native;
}

std::string DragText(const SpecimenList& list) {
  std::string t;
  const std::int64_t last = list.ColumnCount() - 1;
  for (std::int64_t r = 0; r < list.RowCount(); ++r) {
    if (!list.Selected(r)) continue;
    if (!t.empty()) t += '\t';
    t += list.Cell(r, last);
  }
  return t;
}

std::optional<std::vector<std::int64_t>> ParseDropText(const std::string& text, std::int64_t storeCount) {
  std::vector<std::int64_t> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = text.find('\t', start);
    const std::string field = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (field.empty() || field.size() > 18) return std::nullopt;
    std::int64_t k = 0;
    for (char c : field) {
      if (c < '0' || c > '9') return std::nullopt;
      k = k * 10 + (c - '0');
    }
    if (k >= storeCount) return std::nullopt;
    out.push_back(k);
    // A drag names each specimen of its window once at most.
    if (out.size() > static_cast<std::size_t>(storeCount)) return std::nullopt;
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

std::vector<std::int64_t> DropIndexes(const std::string& dragText, std::int64_t count) {
  std::vector<std::int64_t> out;
  std::size_t start = 0;
  while (start <= dragText.size()) {
    std::size_t end = dragText.find('\t', start);
    if (end == std::string::npos) end = dragText.size();
    std::size_t first = start, last = end;
    start = end + 1;
    const auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (first < last && blank(dragText[first])) ++first;
    while (last > first && blank(dragText[last - 1])) --last;
    if (first == last) continue;
    double v = 0.0;
    const auto [stop, ec] = std::from_chars(dragText.data() + first, dragText.data() + last, v);
    if (ec != std::errc() || stop != dragText.data() + last || !std::isfinite(v)) continue;
    if (!(v > -1.0)) continue;  // -0.5 truncates to 0, -1 does not
    const std::int64_t k = SpecModule::TruncToInt64(v);
    if (k >= 0 && k < count) out.push_back(k);
  }
  return out;
}

std::vector<std::int64_t> SortOrder(const SpecimenList& list, std::int64_t column, bool numeric, bool ascending) {
  const std::int64_t n = list.RowCount();
  std::vector<std::int64_t> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  if (column < 0 || column >= list.ColumnCount()) return order;
  if (numeric) {
    std::vector<double> key(static_cast<std::size_t>(n));
    for (std::int64_t r = 0; r < n; ++r)
      key[static_cast<std::size_t>(r)] = Platform::TextToNumber(QString::fromStdString(list.Cell(r, column)));
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
      const double x = key[static_cast<std::size_t>(a)], y = key[static_cast<std::size_t>(b)];
      return ascending ? x < y : y < x;
    });
  } else {
    std::vector<QString> key(static_cast<std::size_t>(n));
    for (std::int64_t r = 0; r < n; ++r) key[static_cast<std::size_t>(r)] = QString::fromStdString(list.Cell(r, column));
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
      const int c = Platform::CompareText(key[static_cast<std::size_t>(a)], key[static_cast<std::size_t>(b)]);
      return ascending ? c < 0 : c > 0;
    });
  }
  return order;
}

std::vector<std::int64_t> ReorderSelectedBefore(const SpecimenList& list, std::int64_t target) {
  const std::int64_t n = list.RowCount();
  if (target < 0 || target > n) target = n;
  std::vector<std::int64_t> before, moved, after;
  for (std::int64_t r = 0; r < n; ++r) {
    if (list.Selected(r))
      moved.push_back(r);
    else
      (r < target ? before : after).push_back(r);
  }
  before.insert(before.end(), moved.begin(), moved.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

}  // namespace CollectionRules
