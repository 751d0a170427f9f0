// SPDX-License-Identifier: MIT
// Copied specimens keep their colour: whichever way a specimen entered a
// collection window, and after the window's observer and illuminant changed,
// its copy pasted into another collection and into the 2D graph window gives
// the L*a*b* the source window shows. A copy used to carry the settings the
// specimen arrived with (illuminant A for anything not read from a
// collection file), so the 2D graph computed it under another illuminant.
// The same holds for the copies the calculator and the lighting window give
// of specimens they took from a collection, by a drag or by a paste.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/collection_link.h"
#include "app/window_links.h"
#include "collection/collection_file.h"
#include "collection/collection_windows.h"
#include "collection/colour_setup.h"
#include "collection/win_collection.h"
#include "collection/win_collection_inspector.h"
#include "collection/window_rules.h"
#include "colour/colour_module.h"
#include "graph/win_graph2d.h"
#include "lighting/win_lighting.h"
#include "measure/meas_window_parts.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "tools/win_calculate.h"
#include "tools/win_edit_data.h"
#include "tools/win_make_illuminant.h"

namespace {

// A red-ish reflectance at 10 nm: its a* and b* depend strongly on the
// illuminant, so a copy computed under another one cannot pass unnoticed.
double Reflectance(int nm) { return nm < 580 ? 0.08 + 0.0002 * (nm - 380) : 0.75 - 0.0004 * (780 - nm); }

Specimen Red(const std::string& id) { return CollectionTest::Reflective10nm(id, Reflectance); }

QByteArray CgatsText() {
  QByteArray fmt = "SAMPLE_ID", row = "\"Imported red\"";
  for (int nm = 380; nm <= 780; nm += 10) {
    fmt += " SPECTRAL_NM SPECTRAL_PCT";
    row += " " + QByteArray::number(nm) + " " + QByteArray::number(100.0 * Reflectance(nm), 'f', 4);
  }
  return "CGATS.17\r\nNUMBER_OF_FIELDS\t83\r\nBEGIN_DATA_FORMAT\r\n" + fmt +
         "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n" + row + "\r\nEND_DATA\r\n";
}

void Discard(WinCollection* w) { CollectionTest::DiscardCollection(w); }

WinCollection* Front() {
  auto* w = new WinCollection();
  w->show();
  AppWindows::BringToFront(w);
  return w;
}

// The copy another window gives of the source's specimens after taking them
// from it, by a paste of the source's copy or by a drag of all its rows: the
// calculator's List 1 and the lighting window's test list copy one row at a
// time.
std::string CopiedThrough(const QString& from, WinCollection* source, const std::string& sourceCopy) {
  const bool paste = from.endsWith(QStringLiteral("paste"));
  const QString drag = QString::fromStdString(CollectionRules::DragText(source->LstId));
  AppWindows::BringToFront(source);
  std::string out;
  // The window takes the specimens into `rows` (its list `list`), then
  // copies each row in turn.
  auto through = [&](auto* window, std::int64_t list, QTreeWidget* rows, const std::function<void()>& drop) {
    window->SelectedList = list;
    if (paste)
      window->ProcessPasteString(QString::fromStdString(sourceCopy));
    else
      drop();
    for (int r = 0; r < rows->topLevelItemCount(); ++r) {
      rows->clearSelection();
      rows->topLevelItem(r)->setSelected(true);
      window->SelectedList = list;
      out += window->ProcessCopyString().toStdString();
    }
    delete window;
  };
  if (from.startsWith(QStringLiteral("calculator"))) {
    WinCalculate* calc = WinCalculate::Instance();
    through(calc, 1, calc->Lst1, [&] { calc->Lst1_DropObject(drag); });
  } else {
    WinLighting* lighting = WinLighting::Instance();
    through(lighting, 2, lighting->LstTestSpecimens, [&] { lighting->LstTestSpecimens_DropObject(drag); });
  }
  return out;
}

struct Lab {
  double L, a, b;
};
Lab Of(const Specimen& s) { return {s.Lstar, s.astar, s.bstar}; }

}  // namespace

class CopyKeepsColourTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void initTestCase() {
    CollectionTest::InitColour();
    ColorModule::SetColorDefaults4();
    ColorModule::SetColorDefaults5();
    AppWindows::Install();
    App::DecimalChar = ".";
    Platform::SetNumberFormat(Platform::NumberFormat::Period());
    QCOMPARE(App::CollIlluminant, std::int64_t{4});  // new collections compute under D65, 2 degrees
  }

  void copyPastesTheColourTheSourceShows_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("changeSettings");
    QTest::addColumn<QString>("from");  // the window whose copy is pasted
    const QString collection = QStringLiteral("collection");
    for (const char* way : {"file", "import", "measurement", "calculator", "data editor", "make illuminant"})
      QTest::newRow(way) << QString::fromLatin1(way) << false << collection;
    // The window's settings changed after the specimens came: the copy
    // follows the window, not what the specimens were read with.
    QTest::newRow("file, then 10 degrees and D50") << QStringLiteral("file") << true << collection;
    QTest::newRow("import, then 10 degrees and D50") << QStringLiteral("import") << true << collection;
    // Copied out of the windows that take specimens from a collection.
    QTest::newRow("file, pasted into the calculator and copied")
        << QStringLiteral("file") << false << QStringLiteral("calculator paste");
    QTest::newRow("import, dragged into the calculator and copied")
        << QStringLiteral("import") << false << QStringLiteral("calculator drag");
    QTest::newRow("file, then 10 degrees and D50, dragged into the calculator and copied")
        << QStringLiteral("file") << true << QStringLiteral("calculator drag");
    QTest::newRow("file, pasted into the lighting window and copied")
        << QStringLiteral("file") << false << QStringLiteral("lighting paste");
    QTest::newRow("file, then 10 degrees and D50, dragged into the lighting window and copied")
        << QStringLiteral("file") << true << QStringLiteral("lighting drag");
  }
  void copyPastesTheColourTheSourceShows() {
    QFETCH(QString, way);
    QFETCH(bool, changeSettings);
    QFETCH(QString, from);
    RecordingDialogs dialogs;
    WinCollection* source = Front();
    const std::map<QString, std::function<void()>> enter = {
        {"file",
         [&] {
           const Specimen a = Red("Red"), b = Red("Other");
           const std::string bytes = CollectionFile::EncodeV50("", {&a, &b});
           QVERIFY(source->OpenCollectionData(bytes.data(), bytes.size(), "red"));
         }},
        {"import",
         [&] {
           const QString path = QDir(dir_.path()).filePath(QStringLiteral("red.txt"));
           QFile f(path);
           QVERIFY(f.open(QIODevice::WriteOnly));
           f.write(CgatsText());
           f.close();
           CollectionLink::SetFile(source, path);
           QVERIFY(CollectionLink::Import(source, Exchange::ImportFormat::CGATS));
         }},
        {"measurement", [&] { MeasParts::AddAndSelectLast(source, {std::make_shared<Specimen>(Red("Measured"))}); }},
        {"calculator",
         [&] {
           WinCollection* other = CollectionTest::FrontCollection({Red("Operand")});
           WinCalculate* calc = WinCalculate::Instance();
           calc->Lst1_DropObject(QStringLiteral("0"));
           AppWindows::BringToFront(source);
           calc->PopOp1->setCurrentIndex(6);  // Scale by
           calc->FldVal1->setText(QStringLiteral("1.2"));
           calc->BtnCalculate_Action();
           delete calc;
           Discard(other);
         }},
        {"data editor",
         [&] {
           WinEditData* e = WinEditData::Instance();
           e->CreateNewSpecimen();
           e->TxtNmStart->setText(QStringLiteral("380"));
           e->TxtNmEnd->setText(QStringLiteral("780"));
           e->TxtNmInc->setText(QStringLiteral("10"));
           e->BtnEnter_Action();
           for (int j = 0; j < 41; ++j) e->LstData->item(j, 1)->setText(QString::number(Reflectance(380 + 10 * j)));
           e->PopType->setCurrentIndex(3);  // reflective
           e->BtnDone_Action();
           delete WinEditData::Existing();
         }},
        {"make illuminant",
         [&] {
           auto* m = qobject_cast<WinMakeIlluminant*>(WindowLinks::WinMakeIlluminant());
           m->FldCCT->setText(QStringLiteral("2200"));
           m->RdoPlanckian->setChecked(true);
           m->BtnCreate_Action();
           delete m;
         }},
    };
    enter.at(way)();
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(QStringLiteral("; "))));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(source->gnspec >= 1);

    if (changeSettings) {
      WinCollectionInspector* ins = WinCollectionInspector::Instance();
      AppWindows::BringToFront(source);
      ins->SettingsPush(*source);  // the palette shows the front window's settings
      ins->PopObserver->setCurrentIndex(1);
      ins->PopIlluminant->setCurrentText(QStringLiteral("D50"));
      QCOMPARE(source->observerindex, std::int64_t{1});
      QCOMPARE(source->illuminantindex, std::int64_t{2});
    }

    source->LstId.SetSelection(std::vector<bool>(static_cast<std::size_t>(source->LstId.RowCount()), true));
    std::string text = source->ProcessCopyString();
    if (from != u"collection") text = CopiedThrough(from, source, text);
    std::vector<Lab> shown;
    for (std::int64_t r = 0; r < source->LstId.RowCount(); ++r) shown.push_back(Of(*source->RowSpecimen(r)));
    // Far from grey under every illuminant, so a wrong one shows.
    QVERIFY(std::abs(shown.front().a) + std::abs(shown.front().b) > 10);

    // Another collection computing under the same settings.
    WinCollection* target = Front();
    target->observerindex = source->observerindex;
    target->illuminantindex = source->illuminantindex;
    for (std::int64_t w = 0; w <= 400; ++w) target->CurrentIlluminant(w) = source->CurrentIlluminant(w);
    target->ProcessPasteString(text);
    QCOMPARE(target->gnspec, static_cast<std::int64_t>(shown.size()));

    WinGraph2D* graph = WinGraph2D::Instance();
    graph->ProcessPasteString(QString::fromStdString(text));
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(QStringLiteral("; "))));
    QVERIFY(!graph->setlist.empty());
    const SpecimenGroup& set = graph->setlist.back();
    QCOMPARE(set.Specimens.Count(), static_cast<std::int64_t>(shown.size()));

    // The clipboard writes seven significant digits of each value.
    constexpr double kTol = 1e-3;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      for (const Lab& got : {Of(*target->spec(static_cast<std::int64_t>(i))), Of(*set.Specimens.vec()[i])}) {
        QVERIFY2(std::abs(got.L - shown[i].L) < kTol && std::abs(got.a - shown[i].a) < kTol &&
                     std::abs(got.b - shown[i].b) < kTol,
                 qPrintable(QStringLiteral("specimen %1: L*a*b* %2 %3 %4, the source shows %5 %6 %7")
                                .arg(i)
                                .arg(got.L)
                                .arg(got.a)
                                .arg(got.b)
                                .arg(shown[i].L)
                                .arg(shown[i].a)
                                .arg(shown[i].b)));
      }
    }
    delete graph;
    Discard(target);
    Discard(source);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The text has no room for a custom illuminant's spectrum: a window that
  // computes with its own recomputes the copy and takes it, one that computes
  // with the record's settings refuses it and says why, rather than showing
  // it under another illuminant.
  void aCopyUnderTheCustomIlluminantIsRefusedWhereItsSettingsCount() {
    RecordingDialogs dialogs;
    WinCollection* source = CollectionTest::FrontCollection({Red("Red")});
    source->illuminantindex = 19;
    for (std::int64_t w = 0; w <= 400; ++w) source->CurrentIlluminant(w) = 1.0;  // an equal-energy custom light
    source->RecalcColorimetry();
    source->LstId.SetSelection({true});
    const std::string text = source->ProcessCopyString();
    WinCollection* target = Front();
    target->ProcessPasteString(text);
    QCOMPARE(target->gnspec, std::int64_t{1});
    WinGraph2D* graph = WinGraph2D::Instance();
    graph->ProcessPasteString(QString::fromStdString(text));
    for (const SpecimenGroup& set : graph->setlist) QCOMPARE(set.Specimens.Count(), std::int64_t{0});
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QVERIFY2(dialogs.messages[0].contains(QStringLiteral("custom illuminant")), qPrintable(dialogs.messages[0]));
    delete graph;
    Discard(target);
    Discard(source);
  }
};

QTEST_MAIN(CopyKeepsColourTest)
#include "copy_keeps_colour_qtest.moc"
