#pragma once
// Every call the application shell makes into the collection window, in one
// place, so the shell's commands read as their steps and the window's own
// interface can change without touching them.
#include <QByteArray>
#include <QString>
#include <string>

#include "exchange/import_format.h"

class QWidget;
class WinCollection;

namespace CollectionLink {

// A new collection window (its own opening runs; it is visible).
WinCollection* Create();
QWidget* Widget(WinCollection* w);
// The collection window behind a window, or none.
WinCollection* AsCollection(QWidget* w);

void SetFile(WinCollection* w, const QString& path);
void SetListModified(WinCollection* w, bool on);
void SetEnableSave(WinCollection* w, bool on);
void SetEnableSaveAs(WinCollection* w, bool on);
// Reads the window's file into it.
void OpenCollection(WinCollection* w);
// Runs the importer of the format on the window's file; false for a format
// with no importer (the window stays empty).
bool Import(WinCollection* w, Exchange::ImportFormat format);

QByteArray ProcessCopyBytes(WinCollection* w);
void ProcessPasteString(WinCollection* w, const std::string& text);

}  // namespace CollectionLink
