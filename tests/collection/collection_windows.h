#pragma once
// Collection windows for the tests of the tool windows that take specimens
// from the front collection window (drops, the calculator's runs).
#include <memory>
#include <vector>

#include "app/app_qt.h"
#include "collection/win_collection.h"

namespace CollectionTest {

// A collection window holding `specimens` (colour values computed under its
// settings), shown and made the front window.
inline WinCollection* FrontCollection(const std::vector<Specimen>& specimens) {
  auto* w = new WinCollection();
  for (const Specimen& s : specimens) w->AddSpecimen(std::make_shared<Specimen>(s));
  w->show();
  AppWindows::BringToFront(w);
  return w;
}

// Closes a test's collection window without the save question.
inline void DiscardCollection(WinCollection* w) {
  w->ResetListModified();
  delete w;
}

}  // namespace CollectionTest
