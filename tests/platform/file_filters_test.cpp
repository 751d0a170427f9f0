// SPDX-License-Identifier: MIT
// The save dialog's file types: which entry a proposed name chooses, and the
// extension a name typed without one takes from the chosen entry.
#include <gtest/gtest.h>

#include <QDir>

#include "platform/dialogs.h"

namespace {
// The graph pictures' filter, as the graph windows offer it.
const QString kPictures = QStringLiteral("JPEG (*.jpg *.jpeg *.jfif *.jpe);;PNG (*.png);;TIFF (*.tif *.tiff *.jfx);;GIF (*.gif)");
const QString kCollections = QStringLiteral("Quorvel 5 (*.quorvel);;Quorvel 3 (*.qv3);;Quorvel 2 (*.qvc)");
}  // namespace

TEST(FileFilters, TheProposedNameChoosesItsEntry) {
  struct Case {
    QString filter, name, entry;
  } cases[] = {
      {kPictures, QStringLiteral("Chart Differences.png"), QStringLiteral("PNG (*.png)")},
      {kPictures, QStringLiteral("/home/u/Untitled Graph.PNG"), QStringLiteral("PNG (*.png)")},  // case ignored
      {kPictures, QStringLiteral("set.jpeg"), QStringLiteral("JPEG (*.jpg *.jpeg *.jfif *.jpe)")},
      {kPictures, QStringLiteral("set.tiff"), QStringLiteral("TIFF (*.tif *.tiff *.jfx)")},
      {kPictures, QStringLiteral("a.png/set.gif"), QStringLiteral("GIF (*.gif)")},  // the name, not the folder
      {kPictures, QStringLiteral("no extension"), QString()},
      {kPictures, QStringLiteral("Chart 1.5"), QString()},
      {kPictures, QString(), QString()},
      {kCollections, QStringLiteral("Untitled.qv3"), QStringLiteral("Quorvel 3 (*.qv3)")},
      {QStringLiteral("text/plain (*.txt)"), QStringLiteral("report.txt"), QStringLiteral("text/plain (*.txt)")},
      {QStringLiteral("All files (*)"), QStringLiteral("anything"), QStringLiteral("All files (*)")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileFilters::EntryForName(c.filter, c.name), c.entry) << c.name.toStdString();
}

TEST(FileFilters, ANameWithoutExtensionTakesTheChosenTypes) {
  struct Case {
    QString entry, suffix;
  } cases[] = {
      {QStringLiteral("JPEG (*.jpg *.jpeg *.jfif *.jpe)"), QStringLiteral("jpg")},
      {QStringLiteral("PNG (*.png)"), QStringLiteral("png")},
      {QStringLiteral("TIFF (*.tif *.tiff *.jfx)"), QStringLiteral("tif")},
      {QStringLiteral("Quorvel 5 (*.quorvel)"), QStringLiteral("quorvel")},
      {QStringLiteral("All files (*)"), QString()},
      {QStringLiteral("Any (*.*)"), QString()},
      {QStringLiteral("no patterns"), QString()},
      {QString(), QString()},
  };
  for (const Case& c : cases) EXPECT_EQ(FileFilters::DefaultSuffix(c.entry), c.suffix) << c.entry.toStdString();
}

// A typed save name is read whole, quotes and all: the file it names in the
// dialog's folder, with the chosen type's extension when it has none.
TEST(FileFilters, ATypedNameIsTheFileItNames) {
  struct Case {
    QString typed, suffix, path;
  } cases[] = {
      {QStringLiteral("Ünï \"quoted\" 色 it's.quorvel"), QStringLiteral("quorvel"),
       QStringLiteral("/data/u/Ünï \"quoted\" 色 it's.quorvel")},
      {QStringLiteral("names/\"a\" \"b\""), QStringLiteral("quorvel"),
       QStringLiteral("/data/u/names/\"a\" \"b\".quorvel")},
      {QStringLiteral("5\" grey"), QStringLiteral("png"), QStringLiteral("/data/u/5\" grey.png")},
      // A dot in the name: not bare.
      {QStringLiteral("\"Chart\" 1.5"), QStringLiteral("png"), QStringLiteral("/data/u/\"Chart\" 1.5")},
      // A dot in a folder's name only: bare.
      {QStringLiteral("x.v2/\"y\""), QStringLiteral("png"), QStringLiteral("/data/u/x.v2/\"y\".png")},
      // No extension of the type chosen.
      {QStringLiteral("\"a\""), QString(), QStringLiteral("/data/u/\"a\"")},
      {QStringLiteral("/other/\"a\".gif"), QStringLiteral("png"), QStringLiteral("/other/\"a\".gif")},
      {QStringLiteral("~/\"a\""), QStringLiteral("png"), QDir::homePath() + QStringLiteral("/\"a\".png")},
      // "~x" names no user's home folder here.
      {QStringLiteral("~x/\"a\""), QStringLiteral("png"), QStringLiteral("/data/u/~x/\"a\".png")},
      // A folder takes no extension.
      {QStringLiteral("/"), QStringLiteral("png"), QStringLiteral("/")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileFilters::TypedPath(QStringLiteral("/data/u"), c.typed, c.suffix), c.path) << c.typed.toStdString();
}
