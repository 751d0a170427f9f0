#include "app/file_types.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "platform/dialogs.h"

namespace {
FileType Make(const char* name, const char* ext, const char* macType, const char* creator) {
  FileType t;
  t.Name = QString::fromUtf8(name);
  t.Extensions = QString::fromUtf8(ext);
  t.MacType = QString::fromUtf8(macType);
  t.MacCreator = QString::fromUtf8(creator);
  return t;
}
}  // namespace

QStringList FileType::Patterns() const {
  QStringList out;
  for (QString e : Extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    e = e.trimmed();
    if (e.startsWith(QLatin1Char('.'))) e.remove(0, 1);
    if (!e.isEmpty()) out.append(QStringLiteral("*.") + e);
  }
  return out;
}

namespace FileTypes1 {
const FileType& Text() {
  static const FileType t = Make("text/plain",
                                 ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.csv;.h;.hp;.hpp;.i3;.int;.irr;.java;.m2;.m3;"
                                 ".mak;.text;.txt",
                                 "TEXT", "????");
  return t;
}
const FileType& Cgats() {
  static const FileType t = Make("CGATS", ".cgats;.cgt;.it8", "TEXT", "????");
  return t;
}
const FileType& Quorvel3() {
  static const FileType t = Make("Quorvel 3", "qv3", "QvLb", "????");
  return t;
}
const FileType& Quorvel2() {
  static const FileType t = Make("Quorvel 2", "qvc", "QvLb", "????");
  return t;
}
const FileType& Quorvel1() {
  static const FileType t = Make("Quorvel 1", "qvl", "QvLb", "????");
  return t;
}
const FileType& Quorvel5() {
  static const FileType t = Make("Quorvel 5", "quorvel", "QvLb", "????");
  return t;
}
}  // namespace FileTypes1

namespace FileTypesImages {
const FileType& Jpeg() {
  static const FileType t = Make("image/jpeg", ".jpg;.jfif;.jpe;.jpeg", "JPEG", "prvw");
  return t;
}
const FileType& ImagePng() {
  static const FileType t = Make("image/png", ".png", "PNGf", "ogle");
  return t;
}
const FileType& ImageTiff() {
  static const FileType t = Make("image/tiff", ".jfx;.tif;.tiff", "TIFF", "????");
  return t;
}
const FileType& ImageGif() {
  static const FileType t = Make("image/gif", ".gif", "GIFf", "prvw");
  return t;
}
QString All() { return QStringLiteral("image/jpeg;image/png;image/tiff;image/gif;"); }
}  // namespace FileTypesImages

namespace FileTypesWin {
const FileType& ImageTiff() { return FileTypesImages::ImageTiff(); }
const FileType& ImageGif() { return FileTypesImages::ImageGif(); }
QString All() { return QStringLiteral("image/tiff;image/gif;"); }
}  // namespace FileTypesWin

namespace FileTypes {

namespace {
const std::vector<const FileType*>& Registered() {
  static const std::vector<const FileType*> all = {
      &FileTypes1::Text(),           &FileTypes1::Cgats(),          &FileTypes1::Quorvel3(),
      &FileTypes1::Quorvel2(),       &FileTypes1::Quorvel1(),       &FileTypes1::Quorvel5(),
      &FileTypesImages::Jpeg(),      &FileTypesImages::ImagePng(),  &FileTypesImages::ImageTiff(),
      &FileTypesImages::ImageGif()};
  return all;
}
}  // namespace

void Register() { (void)Registered(); }

const FileType* Find(const QString& name) {
  for (const FileType* t : Registered())
    if (t->Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return t;
  return nullptr;
}

QString DialogFilter(const QString& typeNames) {
  QStringList names, entries, all;
  std::vector<const FileType*> offered;
  for (const QString& n : typeNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // A name, or a type code ("TEXT") that stands for every type of that code.
    for (const FileType* t : Registered())
      if (!t->Name.compare(n.trimmed(), Qt::CaseInsensitive) || !t->MacType.compare(n.trimmed(), Qt::CaseInsensitive))
        if (std::find(offered.begin(), offered.end(), t) == offered.end()) offered.push_back(t);
  }
  for (const FileType* t : offered) {
    names.append(t->Name);
    entries.append(t->Name + QStringLiteral(" (") + t->Patterns().join(QLatin1Char(' ')) + QLatin1Char(')'));
    all += t->Patterns();
  }
  if (entries.size() > 1)
    entries.prepend(names.join(QStringLiteral(", ")) + QStringLiteral(" (") + all.join(QLatin1Char(' ')) +
                    QLatin1Char(')'));
  return entries.join(QStringLiteral(";;"));
}

QString TextSaveFilter(const QString& extension) {
  FileType own = FileTypes1::Text();
  own.Extensions = extension;
  return own.Name + QStringLiteral(" (") + own.Patterns().join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace {
// The entries of an open dialog: the types offered, then all files.
QString WithAllFiles(const QString& types) {
  const QString all = QStringLiteral("All files (*)");
  return types.isEmpty() ? all : types + QStringLiteral(";;") + all;
}
}  // namespace

QString OpenFilter(const QString& typeNames) { return WithAllFiles(DialogFilter(typeNames)); }

QString OpenTextFilter() { return OpenFilter(FileTypes1::Text().Name); }

QString ImportFilter() { return OpenFilter(FileTypes1::Cgats().Name + QLatin1Char(';') + FileTypes1::Text().Name); }

QString AskOpenChart(QWidget* parent) {
  FileRequest request;
  request.title = QStringLiteral("Open Chart");
  request.filter = OpenTextFilter();
  request.parent = parent;
  const QString path = Dialogs::instance().OpenFile(request);
  if (path.isEmpty() || !QFileInfo::exists(path)) return {};
  return path;
}

}  // namespace FileTypes
