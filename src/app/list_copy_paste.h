#pragma once
// The specimen lists that carry the Edit menu's Copy and Paste. Each class
// adds only the two handlers; the owning window makes and reads the specimen
// clipboard text (ProcessCopyString / ProcessPasteString), and the window is
// found through App::GetFrontCopyWindow or, for the inspector's and the
// search window's Paste, through their single instances.
#include <QString>
#include "app/menu_bar.h"
#include "platform/multi_column_list.h"

// Windows other than the collection window whose lists copy and paste
// specimens implement this next to their Qt base class.
class SpecimenClipboardWindow {
 public:
  virtual ~SpecimenClipboardWindow() = default;
  virtual QString ProcessCopyString() { return {}; }
  virtual void ProcessPasteString(const QString& text) = 0;
};

// A multi-column list whose Edit Copy and Edit Paste run while it has the focus.
class CustomListBox : public MultiColumnList, public MenuCommandHandler {
  Q_OBJECT
 public:
  explicit CustomListBox(QWidget* parent = nullptr);
  bool HandleMenuCommand(const QString& item) override;
  bool HandlesMenuItem(const QString& item) const override {
    return item == QLatin1String("EditCopy") || item == QLatin1String("EditPaste");
  }
  virtual bool EditCopy_Action() = 0;
  virtual bool EditPaste_Action() = 0;
};

class CustomListBoxCollection : public CustomListBox {
  Q_OBJECT
 public:
  explicit CustomListBoxCollection(QWidget* parent = nullptr) : CustomListBox(parent) {}
  bool EditCopy_Action() override;
  bool EditPaste_Action() override;
};

class CustomListBoxColllectionInspector : public CustomListBox {
  Q_OBJECT
 public:
  explicit CustomListBoxColllectionInspector(QWidget* parent = nullptr) : CustomListBox(parent) {}
  bool EditCopy_Action() override;
  bool EditPaste_Action() override;
};

class CustomListBoxDifference : public CustomListBox {
  Q_OBJECT
 public:
  explicit CustomListBoxDifference(QWidget* parent = nullptr) : CustomListBox(parent) {}
  bool EditCopy_Action() override;
  bool EditPaste_Action() override;
};

class CustomListBoxLighting : public CustomListBox {
  Q_OBJECT
 public:
  explicit CustomListBoxLighting(QWidget* parent = nullptr) : CustomListBox(parent) {}
  bool EditCopy_Action() override;
  bool EditPaste_Action() override;
};

class CustomListBoxGraph2D : public CustomListBox {
  Q_OBJECT
 public:
  explicit CustomListBoxGraph2D(QWidget* parent = nullptr) : CustomListBox(parent) {}
  bool EditCopy_Action() override;
  bool EditPaste_Action() override;
};

class CustomListBoxSearch : public CustomListBox {
  Q_OBJECT
 public:
  explicit CustomListBoxSearch(QWidget* parent = nullptr) : CustomListBox(parent) {}
  bool EditCopy_Action() override;
  bool EditPaste_Action() override;
};

class CustomListBoxCalculate : public CustomListBox {
  Q_OBJECT
 public:
  explicit CustomListBoxCalculate(QWidget* parent = nullptr) : CustomListBox(parent) {}
  bool EditCopy_Action() override;
  bool EditPaste_Action() override;
};
