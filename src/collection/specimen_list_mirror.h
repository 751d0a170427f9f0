#pragma once
// Keeps one list widget in step with its row model, and copies the user's
// selection back into the model. Used by the windows whose lists show a
// SpecimenList without being a collection window themselves.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "collection/specimen_list.h"

class MultiColumnList;
class QTreeWidgetItem;

class SpecimenListMirror : public SpecimenList::Observer {
 public:
  SpecimenListMirror(SpecimenList& model, MultiColumnList* view);
  ~SpecimenListMirror() override;
  SpecimenListMirror(const SpecimenListMirror&) = delete;
  SpecimenListMirror& operator=(const SpecimenListMirror&) = delete;

  // Cell texts the view shows in place of the model's (a null text keeps the
  // model's); after its answers change, RefreshPainted shows them.
  std::function<QString(std::int64_t row, int column)> Painted;
  void RefreshPainted();

  void RowAppended(std::int64_t row) override;
  void RowRemoved(std::int64_t row) override;
  void RowChanged(std::int64_t row) override;
  void SelectionChanged() override;
  void Reset() override;
  void RowsReordered(const std::vector<std::int64_t>& order) override;
  // The heading carries the model's sort mark (none when the model has none).
  void SortMarkChanged() override;

 private:
  void Fill(std::int64_t row, bool withPicture = true);
  void FillItem(QTreeWidgetItem& item, std::int64_t row, bool withPicture);
  void ViewSelectionChanged();

  SpecimenList& model_;
  MultiColumnList* view_;
  bool syncing_ = false;
};
