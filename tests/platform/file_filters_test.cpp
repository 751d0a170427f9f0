// SPDX-License-Identifier: MIT
// The save dialog's file types: which entry a proposed name chooses, and the
// extension a name typed without one takes from the chosen entry.
#include <gtest/gtest.h>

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
