#include "app/list_copy_paste.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QVariant>
#include <string>
#include <utility>

#include "app/app.h"
#include "app/collection_link.h"
#include "app/window_links.h"

namespace {

QClipboard* Clipboard() { return QGuiApplication::clipboard(); }

bool ClipboardHasText() {
  const QMimeData* m = Clipboard()->mimeData();
  return m && m->hasText();
}

const QString kPlainText = QStringLiteral("text/plain");

// A collection's clipboard text, kept once as the UTF-8 bytes it was written
// in: the clipboard hands out those very bytes, shared (a QString of it would
// be twice their size, kept beside them), and makes a QString only when one
// is asked for.
class SpecimenTextMime : public QMimeData {
 public:
  explicit SpecimenTextMime(QByteArray text) : text_(std::move(text)) {}
  QStringList formats() const override { return {kPlainText}; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    if (format != kPlainText) return {};
    return text_;
  }

 private:
  const QByteArray text_;
};

// The clipboard's text as UTF-8 bytes: those of our own copy as they stand,
// another program's as the clipboard converts them.
std::string ClipboardUtf8() {
  const QMimeData* m = Clipboard()->mimeData();
  if (!m) return {};
  if (dynamic_cast<const SpecimenTextMime*>(m)) return m->data(kPlainText).toStdString();
  return m->text().toStdString();
}

// The front copy window when it is a window of the named class that copies
// and pastes specimens; none otherwise, and the command then does nothing.
SpecimenClipboardWindow* FrontCopyWindowOf(const char* className) {
  QWidget* w = App::GetFrontCopyWindow();
  if (!w || !w->inherits(className)) return nullptr;
  return dynamic_cast<SpecimenClipboardWindow*>(w);
}

bool CopyFromFrontCollection() {
  if (WinCollection* c = CollectionLink::AsCollection(App::GetFrontCopyWindow()))
    Clipboard()->setMimeData(new SpecimenTextMime(CollectionLink::ProcessCopyBytes(c)));
  return true;
}

bool PasteIntoFrontCollection() {
  WinCollection* c = CollectionLink::AsCollection(App::GetFrontCopyWindow());
  if (c && ClipboardHasText()) CollectionLink::ProcessPasteString(c, ClipboardUtf8());
  return true;
}

bool CopyFromFront(const char* className) {
  if (SpecimenClipboardWindow* w = FrontCopyWindowOf(className)) Clipboard()->setText(w->ProcessCopyString());
  return true;
}

bool PasteIntoFront(const char* className) {
  SpecimenClipboardWindow* w = FrontCopyWindowOf(className);
  if (w && ClipboardHasText()) w->ProcessPasteString(Clipboard()->text());
  return true;
}

// The inspector and the search window take pasted text themselves; the text
// is asked for before the window.
bool PasteIntoSingleInstance(QWidget* (*accessor)()) {
  if (!ClipboardHasText()) return true;
  const QString text = Clipboard()->text();
  if (auto* w = dynamic_cast<SpecimenClipboardWindow*>(accessor())) w->ProcessPasteString(text);
  return true;
}

}  // namespace

CustomListBox::CustomListBox(QWidget* parent) : MultiColumnList(parent) {}

bool CustomListBox::HandleMenuCommand(const QString& item) {
  if (item == QLatin1String("EditCopy")) return EditCopy_Action();
  if (item == QLatin1String("EditPaste")) return EditPaste_Action();
  return false;
}

bool CustomListBoxCollection::EditCopy_Action() { return CopyFromFrontCollection(); }
bool CustomListBoxCollection::EditPaste_Action() { return PasteIntoFrontCollection(); }

bool CustomListBoxColllectionInspector::EditCopy_Action() { return CopyFromFrontCollection(); }
bool CustomListBoxColllectionInspector::EditPaste_Action() {
  return PasteIntoSingleInstance(&WindowLinks::WinCollectionInspector);
}

bool CustomListBoxDifference::EditCopy_Action() { return CopyFromFront("WinDifference"); }
bool CustomListBoxDifference::EditPaste_Action() { return PasteIntoFront("WinDifference"); }

bool CustomListBoxLighting::EditCopy_Action() { return CopyFromFront("WinLighting"); }
bool CustomListBoxLighting::EditPaste_Action() { return PasteIntoFront("WinLighting"); }

bool CustomListBoxGraph2D::EditCopy_Action() { return CopyFromFront("WinGraph2D"); }
bool CustomListBoxGraph2D::EditPaste_Action() { return PasteIntoFront("WinGraph2D"); }

bool CustomListBoxCalculate::EditCopy_Action() { return CopyFromFront("WinCalculate"); }
bool CustomListBoxCalculate::EditPaste_Action() { return PasteIntoFront("WinCalculate"); }

// While the search window's list has the focus the front copy window is the
// search window itself, which offers no copy: Copy then does nothing.
bool CustomListBoxSearch::EditCopy_Action() { return CopyFromFrontCollection(); }
bool CustomListBoxSearch::EditPaste_Action() { return PasteIntoSingleInstance(&WindowLinks::WinSearch); }
