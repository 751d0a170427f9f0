#pragma once
// The file types the open and save dialogs offer, declared once in named
// sets. A dialog names the types it offers in a filter ("Quorvel 5;Quorvel 3")
// and DialogFilter turns that into the Qt dialog's name filter.
#include <QString>
#include <QStringList>

struct FileType {
  QString Name;
  QString Extensions;  // ";"-separated, with or without the leading dot
  QString MacType;
  QString MacCreator;
  QString MimeType;
  QString ConformsTo;
  bool Imported = true;

  // "*.ext" for every extension.
  QStringList Patterns() const;
};

class QWidget;

namespace FileTypes1 {
const FileType& Text();
// CGATS.17 / IT8.7 measurement data as other programs name their files.
const FileType& Cgats();
const FileType& Quorvel3();
const FileType& Quorvel2();
const FileType& Quorvel1();
const FileType& Quorvel5();
}  // namespace FileTypes1

namespace FileTypesImages {
const FileType& Jpeg();
const FileType& ImagePng();
const FileType& ImageTiff();
const FileType& ImageGif();
QString All();  // "image/jpeg;image/png;image/tiff;image/gif;"
}  // namespace FileTypesImages

namespace FileTypesWin {
const FileType& ImageTiff();
const FileType& ImageGif();
QString All();  // "image/tiff;image/gif;"
}  // namespace FileTypesWin

namespace FileTypes {
// Builds every set once; start-up calls it before the first window opens.
void Register();
// The registered type of that name (letter case ignored), or none.
const FileType* Find(const QString& name);
// A Qt name filter for a ";"-separated list of type names or type codes
// ("TEXT" offers every type of that code): first one entry offering all of
// them, then one per type. Unknown names are left out.
QString DialogFilter(const QString& typeNames);
// The filter of a dialog that saves one of the program's own text files:
// the text type under its name, offering only the extension the program
// writes (".txt" unless given). The text type's other extensions are there
// to open files of other programs, never to name a file the program writes.
QString TextSaveFilter(const QString& extension = QStringLiteral(".txt"));
// The filter of a dialog that opens files: the types as DialogFilter offers
// them, then "All files (*)" last, for a file whose name ends otherwise.
QString OpenFilter(const QString& typeNames);
// The filter of every dialog that opens a text file (chart definitions,
// difference settings): the whole plain-text type, then all files.
QString OpenTextFilter();
// The filter of File > Import: CGATS files first, the plain-text type, then
// all files.
QString ImportFilter();
// Asks for a chart definition file to open ("Open Chart", OpenTextFilter);
// the path, or empty when the dialog was cancelled or the file chosen does
// not exist.
QString AskOpenChart(QWidget* parent);
}  // namespace FileTypes
