// Rules of the application shell that need no window: titles, cascade,
// the recents file.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_rules.h"
#include "app/file_types.h"
#include "collection/collection_store.h"

TEST(RemoveExtension, TakesOutEachCollectionExtensionOnce) {
  const struct {
    const char* name;
    const char* title;
  } cases[] = {
      {"Sample.qvc", "Sample"},
      {"Data.qvc.qvc", "Data.qvc"},  // only the first occurrence goes
      {"Data.QVL", "Data"},          // letter case does not count
      {"Set.quorvel", "Set"},
      {"a.qv3.quorvel", "a"},        // one of each kind is removed
      {"notes.txt", "notes.txt"},
      {"x.qvcopy.qvc", "xopy.qvc"},  // matched wherever it stands
  };
  for (const auto& c : cases) EXPECT_EQ(AppRules::RemoveExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.title)) << c.name;
  EXPECT_EQ(App::RemoveExtension("/tmp/dir.qvc/Sample.qv3"), "Sample");
}

TEST(WindowTitles, UntitledNumbersAndCascade) {
  EXPECT_EQ(AppRules::UntitledTitle(0), QStringLiteral("Untitled 0"));
  EXPECT_EQ(AppRules::UntitledTitle(12), QStringLiteral("Untitled 12"));
  EXPECT_EQ(AppRules::CascadePosition(0), QPoint(0, 44));
  EXPECT_EQ(AppRules::CascadePosition(1), QPoint(10, 66));
  EXPECT_EQ(AppRules::CascadePosition(2), QPoint(20, 88));
}

// Cascading inside a screen's available area: the designed steps while the
// window stays inside; then only the coordinate that would leave the area
// starts again from its edge, while the other goes on stepping.
TEST(WindowTitles, CascadeWrapsInsideTheArea) {
  const QRect big(0, 0, 1600, 1000), laptop(0, 0, 1366, 768), shifted(100, 30, 1366, 738);
  const QSize doc(910, 739);
  struct {
    QRect area;
    QSize frame;
    std::int64_t n;
    QPoint at;
  } cases[] = {
      {big, doc, 0, {0, 44}},     {big, doc, 9, {90, 242}},  // 242 + 739 <= 1000: still the first run
      {big, doc, 10, {100, 0}},   {big, doc, 11, {110, 22}},  // 44 + 22 * 10 + 739 > 1000: the top wrapped
      {big, doc, 69, {690, 242}}, {big, doc, 70, {0, 0}},     // 700 + 910 > 1600: the left wrapped too
      {laptop, doc, 0, {0, 0}},   {laptop, doc, 1, {10, 22}},  {laptop, doc, 2, {20, 0}},  // 44 + 739 > 768
      {laptop, doc, 45, {450, 22}}, {laptop, doc, 46, {0, 0}},  // 460 + 910 > 1366
      {shifted, doc, 0, {100, 30}},                                                    // the area's own corner
      {laptop, QSize(2000, 900), 5, {0, 0}},  // larger than the area: the corner, the window is then cut to size
  };
  for (const auto& c : cases) {
    const QPoint at = AppRules::CascadePosition(c.n, c.area, c.frame);
    EXPECT_EQ(at, c.at) << c.n << " in " << c.area.width() << "x" << c.area.height();
    if (c.frame.width() <= c.area.width() && c.frame.height() <= c.area.height()) {
      EXPECT_TRUE(c.area.contains(QRect(at, c.frame))) << c.n;
    }
  }
  // On a laptop screen every window of a long run stays inside, and each new
  // one stands beside all the others of the run, never on one of them.
  QList<QPoint> run;
  for (std::int64_t n = 0; n < 46; ++n) {
    const QPoint at = AppRules::CascadePosition(n, laptop, doc);
    EXPECT_TRUE(laptop.contains(QRect(at, doc))) << n;
    EXPECT_FALSE(run.contains(at)) << n;
    run.append(at);
  }
}

TEST(WindowTitles, CopyIsAppendedOnceWhenTheTitleIsInUse) {
  const QStringList open = {QStringLiteral("sample"), QStringLiteral("Difference")};
  EXPECT_EQ(AppRules::TitleForOpen(QStringLiteral("Sample"), open), QStringLiteral("Sample copy"));
  EXPECT_EQ(AppRules::TitleForOpen(QStringLiteral("Difference"), open), QStringLiteral("Difference copy"));
  EXPECT_EQ(AppRules::TitleForOpen(QStringLiteral("Other"), open), QStringLiteral("Other"));
  // A third opening while "Sample copy" is open still appends " copy" only once.
  EXPECT_EQ(AppRules::TitleForOpen(QStringLiteral("Sample"), open + QStringList{QStringLiteral("Sample copy")}),
            QStringLiteral("Sample copy"));
}

TEST(Recents, ReadsEveryLineEndAndSkipsEmptyLines) {
  const QStringList got = AppRules::ParseRecents("/a/one.qvc\r\n/b/two.qvl\n\n/c/three.quorvel\r/d/four.qv3");
  EXPECT_EQ(got, (QStringList{"/a/one.qvc", "/b/two.qvl", "/c/three.quorvel", "/d/four.qv3"}));
  EXPECT_TRUE(AppRules::ParseRecents("").isEmpty());
  EXPECT_TRUE(AppRules::ParseRecents("\r\n\r\n  \n").isEmpty());
}

TEST(Recents, WrittenListReadsBackTheSame) {
  const QStringList paths = {QStringLiteral("/home/ü/Farben.quorvel"), QStringLiteral("C:\\Data\\x.qvc"),
                             QStringLiteral("/a/x.qvc"), QStringLiteral("/a/x.qvc")};
  const QByteArray bytes = AppRules::FormatRecents(paths);
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  EXPECT_EQ(AppRules::ParseRecents(bytes), paths);
  // A path that holds a line end would read back as two entries: it is left out.
  EXPECT_EQ(AppRules::ParseRecents(AppRules::FormatRecents({QStringLiteral("/a\nb"), QStringLiteral("/c")})),
            QStringList{QStringLiteral("/c")});
}

TEST(Recents, TwentyFiveOpeningsKeepTheTwentyNewest) {
  App::RecentCollections.clear();
  CollectionStore store;
  for (int i = 0; i < 25; ++i) store.AddToRecentList("/f/" + std::to_string(i) + ".qvc");
  const std::vector<std::string>& list = App::RecentCollections;
  ASSERT_EQ(list.size(), 20u);
  EXPECT_EQ(list.front(), "/f/24.qvc");
  EXPECT_EQ(list.back(), "/f/5.qvc");
  // The same file twice in a row stands twice at the top.
  store.AddToRecentList("/f/24.qvc");
  EXPECT_EQ(list[0], list[1]);
  EXPECT_EQ(list.size(), 20u);
  // Written and read again, the list keeps its order.
  QStringList paths;
  for (const auto& p : list) paths.append(QString::fromStdString(p));
  EXPECT_EQ(AppRules::ParseRecents(AppRules::FormatRecents(paths)), paths);
  App::RecentCollections.clear();
}

TEST(Recents, AHandEditedLongFileIsReadWhole) {
  QByteArray content;
  for (int i = 0; i < 30; ++i) content += "/p/" + QByteArray::number(i) + ".qvc\n";
  EXPECT_EQ(AppRules::ParseRecents(content).size(), 30);
}

TEST(FileTypes, DialogFiltersNameTheirTypes) {
  EXPECT_EQ(FileTypes::DialogFilter(QStringLiteral("Quorvel 5;Quorvel 3;Quorvel 2;Quorvel 1")),
            QStringLiteral("Quorvel 5, Quorvel 3, Quorvel 2, Quorvel 1 (*.quorvel *.qv3 *.qvc *.qvl);;"
                           "Quorvel 5 (*.quorvel);;Quorvel 3 (*.qv3);;Quorvel 2 (*.qvc);;Quorvel 1 (*.qvl)"));
  const QStringList text = FileTypes1::Text().Patterns();
  EXPECT_TRUE(text.contains(QStringLiteral("*.csv")));
  EXPECT_TRUE(text.contains(QStringLiteral("*.txt")));
  EXPECT_EQ(text.size(), 20);
  EXPECT_EQ(FileTypesImages::All(), QStringLiteral("image/jpeg;image/png;image/tiff;image/gif;"));
  EXPECT_EQ(FileTypesWin::All(), QStringLiteral("image/tiff;image/gif;"));
  EXPECT_EQ(FileTypes::DialogFilter(FileTypesWin::All()),
            QStringLiteral("image/tiff, image/gif (*.jfx *.tif *.tiff *.gif);;image/tiff (*.jfx *.tif *.tiff);;"
                           "image/gif (*.gif)"));
  EXPECT_EQ(&FileTypesWin::ImageGif(), &FileTypesImages::ImageGif());
  // A type code offers the types of that code (the exports ask for "TEXT"):
  // the plain-text type and CGATS; it used to offer nothing at all.
  EXPECT_EQ(FileTypes::DialogFilter(QStringLiteral("TEXT")), FileTypes::DialogFilter(QStringLiteral("text/plain;CGATS")));
  EXPECT_EQ(FileTypes::DialogFilter(QStringLiteral("QvLb")),
            FileTypes::DialogFilter(QStringLiteral("Quorvel 3;Quorvel 2;Quorvel 1;Quorvel 5")));
  EXPECT_EQ(FileTypes::DialogFilter(QStringLiteral("text/plain;TEXT")), FileTypes::DialogFilter(QStringLiteral("TEXT")));
  EXPECT_EQ(FileTypes::DialogFilter(QStringLiteral("NONE")), QString());
}

// Open dialogs end with all files, for a file named otherwise; Import offers
// CGATS files first, by the names other programs give them.
TEST(FileTypes, OpenDialogsOfferAllFilesLast) {
  EXPECT_EQ(FileTypes1::Cgats().Patterns(), (QStringList{"*.cgats", "*.cgt", "*.it8"}));
  const QString text = FileTypes1::Text().Patterns().join(QLatin1Char(' '));
  EXPECT_EQ(FileTypes::ImportFilter(), "CGATS, text/plain (*.cgats *.cgt *.it8 " + text + ");;CGATS (*.cgats *.cgt *.it8);;" +
                                           "text/plain (" + text + ");;All files (*)");
  EXPECT_EQ(FileTypes::OpenTextFilter(), "text/plain (" + text + ");;All files (*)");
  EXPECT_EQ(FileTypes::OpenFilter(QStringLiteral("Quorvel 3")), QStringLiteral("Quorvel 3 (*.qv3);;All files (*)"));
  EXPECT_EQ(FileTypes::OpenFilter(QStringLiteral("NONE")), QStringLiteral("All files (*)"));
}

TEST(AppDefaults, DeclaredBeforeStartUp) {
  EXPECT_EQ(App::mWinID, 0);
  EXPECT_EQ(App::CollIlluminant, 4);
  EXPECT_EQ(App::DiffIlluminant, 4);
  EXPECT_EQ(App::SearchIlluminant, 0);
  EXPECT_DOUBLE_EQ(App::LightThreshold, 0.08);
  EXPECT_TRUE(App::LinkRGBToIlluminant);
  EXPECT_DOUBLE_EQ(App::DiffThreshdIdensR, 5.0);  // 5, not the 0.2 of the other densities
  EXPECT_DOUBLE_EQ(App::DiffThreshdTdensB, 0.2);
  EXPECT_DOUBLE_EQ(App::DiffThreshdxc, 0.002);
  EXPECT_DOUBLE_EQ(App::DiffThreshdCCT, 100.0);
  EXPECT_EQ(App::CollSpecGridLineColor, (Color{240, 240, 240}));
  EXPECT_EQ(App::DiffSpecAxesLineColor, (Color{192, 192, 192}));
  EXPECT_EQ(App::Graph2DLocusLineWidth, 2);
  EXPECT_FALSE(App::PR_RefSpecimen);
}
