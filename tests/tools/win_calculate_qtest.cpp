// The calculator window on the offscreen platform, through its handlers and
// controls: the fresh form, drops shared with the collection, a run into the
// front collection, the parameter refusal, paste and copy, clearing.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QtTest>
#include <cmath>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/collection_windows.h"
#include "collection/specimen_clipboard.h"
#include "collection/win_collection.h"
#include "colour/colour_module.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "specimen_fields.h"
#include "tools/calc_operations.h"
#include "tools/win_calculate.h"

namespace {

Specimen Flat(double v, std::int64_t type, const std::string& id) {
  Specimen s;
  s.Id1 = id;
  s.Type = type;
  s.DataStart = 380;
  s.DataEnd = 780;
  s.DataInc = 1;
  s.NumData = 401;
  for (std::int64_t i = 0; i < 401; ++i) s.DataOriginal(i) = v;
  s.Init1nmData();
  return s;
}

// A reflectance curve measured from 380 to 730 nm by 10 nm, as instruments
// give them: a collection keeps only its 36 values and lets its 1 nm grid go.
Specimen Measured(int k, std::int64_t type, const std::string& id) {
  Specimen s;
  s.Id1 = id;
  s.Type = type;
  s.DataStart = 380;
  s.DataEnd = 730;
  s.DataInc = 10;
  s.NumData = 36;
  for (std::int64_t j = 0; j < 36; ++j) s.DataOriginal(j) = 0.2 + 0.1 * k + 0.3 * std::sin(0.2 * j + k);
  s.Init1nmData();
  return s;
}

// A reflectance measured from `start` to `end` nm by `step` nm.
Specimen Ranged(std::int64_t start, std::int64_t end, std::int64_t step, double level, const std::string& id) {
  Specimen s;
  s.Id1 = id;
  s.Type = 3;
  s.DataStart = start;
  s.DataEnd = end;
  s.DataInc = step;
  s.NumData = (end - start) / step + 1;
  for (std::int64_t j = 0; j < s.NumData; ++j) s.DataOriginal(j) = level + 0.2 * std::sin(0.1 * static_cast<double>(j));
  s.Init1nmData();
  return s;
}

WinCollection* Collection(const std::vector<Specimen>& specimens) { return CollectionTest::FrontCollection(specimens); }
void Discard(WinCollection* w) { CollectionTest::DiscardCollection(w); }

WinCalculate* Fresh() {
  if (WinCalculate* old = WinCalculate::Existing()) delete old;
  return WinCalculate::Instance();
}

}  // namespace

class WinCalculateTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    ColorModule::SetColorDefaults1();
    ColorModule::SetColorDefaults3();
    ColorModule::SetColorDefaults4();
    ColorModule::SetColorDefaults5();
    AppWindows::Install();
  }
  void cleanup() {
    if (WinCalculate* w = WinCalculate::Existing()) delete w;
  }

  void freshWindow() {
    WinCalculate* w = Fresh();
    QCOMPARE(static_cast<QWidget*>(w), WindowLinks::WinCalculate());
    QCOMPARE(w->windowTitle(), QStringLiteral("Calculate"));
    // The columns from List 2 on stand right of the first operation popup,
    // which is as wide as its longest item needs.
    const int gained = w->PopOp1->width() - 90;
    QVERIFY(gained >= 0);
    QCOMPARE(w->Content()->size(), QSize(760 + gained, 240));
    QVERIFY(w->isVisible() && w->Grp1->isVisible() && !w->Grp2->isVisible());
    QVERIFY(!w->PopOp1->isVisible() && !w->FldVal1->isVisible());
    QCOMPARE(w->PopOp1->count(), 10);
    QCOMPARE(w->PopOp1->currentIndex(), -1);
    QVERIFY(!w->BtnCalculate->isEnabled() && w->BtnClearList4->isVisible() && !w->BtnClearList4->isEnabled());
    QCOMPARE(w->Lst2->mapTo(w->Content(), QPoint(0, 0)), QPoint(225 + gained, 28));
    QCOMPARE(w->PopOp1->geometry().right() + 6, w->Grp2->x());
    // Every control of the form where the form puts it, the columns from
    // List 2 on (and the bottom buttons under Lists 2 and 3) moved right by
    // what the first popup gained; the first column and what stands under
    // the first popup stay.
    const struct {
      QWidget* control;
      QRect form;
      bool moves;
    } rows[] = {
        {w->PopOp1, {125, 32, 90 + gained, 20}, false},  {w->PopNorm, {125, 69, 90, 20}, false},
        {w->FldVal1, {128, 101, 50, 18}, false},          {w->LblVal1, {182, 100, 30, 20}, false},
        {w->LblOp1, {125, 6, 87 + gained, 20}, false},    {w->Grp1, {10, 10, 110, 150}, false},
        {w->BtnClearList1, {25, 170, 80, 20}, false},     {w->PopOp2, {335, 32, 90, 20}, true},
        {w->PopOp3, {545, 32, 90, 20}, true},             {w->LblOp2, {335, 6, 87, 20}, true},
        {w->LblOp3, {545, 6, 87, 20}, true},              {w->Grp2, {220, 10, 110, 150}, true},
        {w->Grp3, {430, 10, 110, 150}, true},             {w->Grp4, {640, 10, 110, 150}, true},
        {w->BtnClearList2, {235, 170, 80, 20}, true},     {w->BtnClearList3, {445, 170, 80, 20}, true},
        {w->BtnClearList4, {655, 170, 80, 20}, true},     {w->BtnClearAll, {235, 210, 80, 20}, true},
        {w->BtnCalculate, {445, 210, 80, 20}, true},
    };
    // A caption wider than its rectangle takes room on both sides of it, so
    // the centres and tops are the form's.
    for (const auto& r : rows) {
      const QRect at = r.form.translated(r.moves ? gained : 0, 0);
      QCOMPARE(r.control->geometry().center().x(), at.center().x());
      QCOMPARE(r.control->geometry().top(), at.top());
    }
    QVERIFY(gained > 0);  // the row averages' names are wider than 90 pixels at the form's font
    QCOMPARE(w->SelectedList, std::int64_t{0});
    QCOMPARE(w->ProcessCopyString(), QString());
  }

  void dropAndScale() {
    WinCollection* c = Collection({Flat(1, 3, "A"), Flat(2, 3, "B"), Flat(4, 4, "C")});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0\t2\t9\tx\t1"));  // 9 and x name no specimen
    QCOMPARE(w->speclist1.size(), std::size_t{3});
    QCOMPARE(w->Lst1->topLevelItemCount(), 3);
    QCOMPARE(w->speclist1[1].get(), c->spec(2).get());  // shared, not copied
    QCOMPARE(w->Lst1->topLevelItem(1)->text(0), QStringLiteral("C"));
    QVERIFY(w->PopOp1->isVisible() && w->BtnCalculate->isEnabled() && !w->BtnClearList1->isEnabled());

    RecordingDialogs dialogs;
    w->PopOp1->setCurrentIndex(6);  // Scale by
    QVERIFY(w->FldVal1->isVisible());
    QCOMPARE(w->LblVal1->text(), QStringLiteral("Factor"));
    w->FldVal1->setText(QStringLiteral("0"));
    w->BtnCalculate_Action();
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QCOMPARE(dialogs.messages.front(), QStringLiteral("The scale factor must be greater than zero."));
    QCOMPARE(c->gnspec, std::int64_t{3});
    QCOMPARE(w->num_operands, std::int64_t{1});

    w->FldVal1->setText(QStringLiteral("2.50"));
    w->BtnCalculate_Action();
    QCOMPARE(c->gnspec, std::int64_t{6});
    QCOMPARE(c->spec(3)->Id1, std::string("A scaled by 2.50"));
    QCOMPARE(c->spec(4)->Data1nm(10), 10.0);
    QCOMPARE(c->spec(4)->Type, std::int64_t{3});  // the first specimen's type
    QCOMPARE(c->spec(3)->AcquireDate, c->spec(5)->AcquireDate);
    QVERIFY(!c->UpdateInProgress);
    Discard(c);
  }

  // The calculator's number field takes only text that is wholly a number in
  // the system's format; anything else is refused with the field's format
  // message and makes nothing. Before, "1,5" on a "." system scaled by 1 and
  // named the results "scaled by 1,5".
  void numberFieldRefusesTextThatIsNoNumber_data() {
    QTest::addColumn<bool>("comma");  // the system's decimal character is ","
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<double>("value");     // at 380 nm of the result
    const QString factor = QStringLiteral("A numeric format error was discovered for the scale factor.");
    const QString nm = QStringLiteral("A numeric format error was discovered for the wavelength.");
    QTest::newRow("1,5 under .") << false << "Scale by" << "1,5" << factor << 0.0;
    QTest::newRow("1.5x under .") << false << "Scale by" << "1.5x" << factor << 0.0;
    QTest::newRow("1.5 under ,") << true << "Scale by" << "1.5" << factor << 0.0;
    QTest::newRow("1,5 under ,") << true << "Scale by" << "1,5" << QString() << 6.0;
    QTest::newRow("1.5 under .") << false << "Scale by" << "1.5" << QString() << 6.0;
    QTest::newRow("empty factor") << false << "Scale by" << "" << "The scale factor must be greater than zero." << 0.0;
    QTest::newRow("560,5 nm under .") << false << "Normalize" << "560,5" << nm << 0.0;
    QTest::newRow("five hundred nm") << false << "Normalize" << "five hundred" << nm << 0.0;
    QTest::newRow("560 nm") << false << "Normalize" << "560" << QString() << 1.0;
  }
  void numberFieldRefusesTextThatIsNoNumber() {
    QFETCH(bool, comma);
    QFETCH(QString, operation);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(double, value);
    Platform::ScopedNumberFormat fmt(comma ? Platform::NumberFormat::Comma() : Platform::NumberFormat::Period());
    App::DecimalChar = comma ? "," : ".";
    WinCollection* c = Collection({Flat(4, 3, "A")});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0"));
    w->PopOp1->setCurrentText(operation);
    if (operation == u"Normalize") w->PopNorm->setCurrentText(QStringLiteral("Wavelength"));
    QVERIFY(w->FldVal1->isVisible());
    w->FldVal1->setText(text);
    RecordingDialogs dialogs;
    w->BtnCalculate_Action();
    App::DecimalChar = ".";
    if (message.isEmpty()) {
      QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'|')));
      QCOMPARE(c->gnspec, std::int64_t{2});
      QCOMPARE(c->spec(1)->DataOriginal(0), value);
    } else {
      QCOMPARE(dialogs.messages, QStringList{message});
      QCOMPARE(c->gnspec, std::int64_t{1});
      QCOMPARE(w->FldVal1->selectedText(), text);
    }
    Discard(c);
  }

  void averageOfOneHasNoNaN() {
    WinCollection* c = Collection({Flat(3, 3, "A")});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0"));
    w->PopOp1->setCurrentIndex(4);  // Average
    w->BtnCalculate_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    const Specimen& r = *c->spec(1);
    QCOMPARE(r.Id1, std::string("List1 Average"));
    QCOMPARE(r.NMeasurements, std::int64_t{1});
    QCOMPARE(r.DataStdDev(0), 0.0);
    QCOMPARE(r.DataOriginal(400), 3.0);
    Discard(c);
  }

  void arithmeticAndRowAverages() {
    WinCollection* c = Collection({Flat(10, 3, "A"), Flat(4, 3, "B"), Flat(2, 4, "T")});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0"));
    w->PopOp1->setCurrentIndex(1);  // Subtract
    QVERIFY(w->Grp2->isVisible() && w->PopOp2->isVisible() && !w->LblOp2->isVisible());
    w->Lst2_DropObject(QStringLiteral("1\t0"));
    QVERIFY(w->LblOp2->isVisible());
    w->BtnCalculate_Action();
    QCOMPARE(w->num_operands, std::int64_t{2});
    QCOMPARE(c->gnspec, std::int64_t{5});
    QCOMPARE(c->spec(3)->Id1, std::string("A-B"));
    QCOMPARE(c->spec(3)->Data1nm(0), 6.0);
    QCOMPARE(c->spec(4)->Id1, std::string("A-A"));

    // Row average of Lists 1 and 2: one row (List 1 has one), values 10 and 4.
    RecordingDialogs dialogs;
    w->PopOp1->setCurrentIndex(7);
    w->BtnCalculate_Action();
    QCOMPARE(c->gnspec, std::int64_t{6});
    QCOMPARE(c->spec(5)->Id1, std::string("A averaged"));
    QCOMPARE(c->spec(5)->DataOriginal(0), 7.0);
    QCOMPARE(c->spec(5)->DataStdDev(0), std::sqrt(18.0));
    // A type mismatch in row 0 stops with its message.
    w->BtnClearList2_Action();
    QVERIFY(w->LblOp1->isVisible() && w->Grp2->isVisible() && !w->BtnClearList2->isVisible());
    w->Lst2_DropObject(QStringLiteral("2"));
    w->BtnCalculate_Action();
    QCOMPARE(c->gnspec, std::int64_t{6});
    QCOMPARE(dialogs.messages.back(), QStringLiteral("Processing stopped due to a type mismatch at row 0"));
    Discard(c);
  }

  // Every operation refuses a result whose values are not finite numbers
  // (its spectrum, or the sums and tristimulus values computed from it),
  // names the operation and the specimen, and adds the others. Before, a
  // factor of 1e308 added a specimen whose sum, X, Y and Z read INF. A
  // finite spectrum whose colour values alone overflow is told apart from
  // one that is itself not finite: before, A - B with B flat at 1e300 (the
  // result flat at -1e300) read "gave values that are not finite numbers
  // (too large, or a division by zero)".
  void operationsRefuseResultsThatAreNotFinite_data() {
    QTest::addColumn<int>("operation");  // item of PopOp1
    QTest::addColumn<QString>("parameter");  // the factor, or the normalisation
    QTest::addColumn<QList<double>>("levels");  // specimens A, B, C, ... of the collection
    QTest::addColumn<QList<int>>("lists");      // the list each of them goes to
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("refused");  // the message's tail after the operation
    const QString one = QStringLiteral(" gave values that are not finite numbers (too large, or a division by zero) "
                                       "for %1; that result was not added.");
    const QString colour =
        QStringLiteral(" gave a spectrum for %1, but its colour values are too large to hold; that result was not added.");
    QTest::newRow("scale: the spectrum overflows") << 6 << QStringLiteral("1e308") << QList<double>{5, 1e-220}
                                                   << QList<int>{1, 1} << 1 << one.arg(QStringLiteral("\"A\""));
    QTest::newRow("scale: its sums overflow") << 6 << QStringLiteral("1e308") << QList<double>{0.5} << QList<int>{1}
                                              << 0 << colour.arg(QStringLiteral("\"A\""));
    // Sums and X, Y, Z finite, the spectral neutrality not (it was added,
    // reading "SNI: -INF").
    QTest::newRow("scale: a colour value overflows") << 6 << QStringLiteral("1e300") << QList<double>{0.5, 1e-220}
                                                     << QList<int>{1, 1} << 1 << colour.arg(QStringLiteral("\"A\""));
    QTest::newRow("subtract a flat 1e300") << 1 << QString() << QList<double>{0.5, 1e300, 0.25} << QList<int>{1, 2, 2}
                                           << 1 << colour.arg(QStringLiteral("\"A-B\""));
    QTest::newRow("add: a spectrum and colour values overflow")
        << 0 << QString() << QList<double>{1e308, 0.5, 1e308} << QList<int>{1, 1, 2} << 0
        << one.arg(QStringLiteral("\"A+C\"")) + u'\n' + QStringLiteral("Add") + colour.arg(QStringLiteral("\"B+C\""));
    QTest::newRow("normalize by 560 nm: zero there") << 5 << QStringLiteral("560 nm") << QList<double>{0, 0.5}
                                                     << QList<int>{1, 1} << 1 << one.arg(QStringLiteral("\"A\""));
    QTest::newRow("average") << 4 << QString() << QList<double>{1e308, 1e308} << QList<int>{1, 1} << 0
                             << one.arg(QStringLiteral("\"List1 Average\""));
    QTest::newRow("average by rows") << 7 << QString() << QList<double>{1e308, 1e308} << QList<int>{1, 2} << 0
                                     << one.arg(QStringLiteral("\"A averaged\""));
    QTest::newRow("multiply two lists") << 2 << QString() << QList<double>{1e200, 1e200, 1e-150} << QList<int>{1, 2, 2}
                                        << 1 << one.arg(QStringLiteral("\"A*B\""));
    QTest::newRow("divide three lists by zero") << 3 << QString() << QList<double>{1, 0, 1} << QList<int>{1, 2, 3}
                                                << 0 << one.arg(QStringLiteral("\"A/B/C\""));
    QTest::newRow("several refused")
        << 6 << QStringLiteral("1e308") << QList<double>{5, 6, 7, 8, 9, 10, 11, 1e-220} << QList<int>{1, 1, 1, 1, 1, 1, 1, 1}
        << 1
        << QStringLiteral(" gave values that are not finite numbers (too large, or a division by zero) for \"A\", "
                          "\"B\", \"C\", \"D\", \"E\" and 2 more; those results were not added.");
    QTest::newRow("several colour values overflow")
        << 6 << QStringLiteral("1e300") << QList<double>{0.5, 0.6, 1e-220} << QList<int>{1, 1, 1} << 1
        << QStringLiteral(" gave spectra for \"A\" and \"B\", but their colour values are too large to hold; those "
                          "results were not added.");
  }
  void operationsRefuseResultsThatAreNotFinite() {
    QFETCH(int, operation);
    QFETCH(QString, parameter);
    QFETCH(QList<double>, levels);
    QFETCH(QList<int>, lists);
    QFETCH(int, added);
    QFETCH(QString, refused);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    std::vector<Specimen> specimens;
    for (int i = 0; i < levels.size(); ++i) specimens.push_back(Flat(levels[i], 3, std::string(1, char('A' + i))));
    WinCollection* c = Collection(specimens);
    const std::int64_t before = c->gnspec;
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    for (int i = 0; i < lists.size(); ++i) {
      const QString index = QString::number(i);
      switch (lists[i]) {
        case 1: w->Lst1_DropObject(index); break;
        case 2: w->Lst2_DropObject(index); break;
        default: w->Lst3_DropObject(index); break;
      }
    }
    w->PopOp1->setCurrentIndex(operation);
    if (operation == 5)
      w->PopNorm->setCurrentText(parameter);
    else
      w->FldVal1->setText(parameter);
    RecordingDialogs dialogs;
    w->BtnCalculate_Action();
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QCOMPARE(dialogs.messages.front(), w->PopOp1->currentText() + refused);
    QCOMPARE(c->gnspec - before, std::int64_t{added});
    for (std::int64_t k = before; k < c->gnspec; ++k) {
      const Specimen& r = *c->spec(k);
      for (double v : {r.SumSpectrum, r.Xt, r.Yt, r.Zt, r.xc, r.yc, r.Lstar, r.SNI}) QVERIFY(std::isfinite(v));
      // CIECAM02 is undefined for a colour of negative luminance alone.
      QVERIFY(std::isfinite(r.JCAM02) || (std::isnan(r.JCAM02) && r.Yt < 0));
    }
    QVERIFY(!c->UpdateInProgress);
    Discard(c);
  }

  // A difference of spectra can be partly negative with a negative Y, where
  // CIECAM02 is undefined (its J, C, a and b NaN): such a result is a
  // result the user asked for, kept with its values A - B at every
  // wavelength, as a paste of the same record keeps it. A division by zero
  // is still refused. Before, 3 of the 9 differences of sources measured
  // 380-730 nm by 10, 400-700 nm by 5 and 380-780 nm by 1 were refused as
  // "not finite numbers (too large, or a division by zero)".
  void aDifferenceOfNegativeLuminanceIsKept() {
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    const Specimen sources[] = {Ranged(380, 730, 10, 0.5, "A_380_730_10"), Ranged(400, 700, 5, 0.45, "B_400_700_5"),
                                Ranged(380, 780, 1, 0.55, "C_380_780_1"), Flat(0, 3, "Zero")};
    WinCollection* c = Collection({sources[0], sources[1], sources[2], sources[3]});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0\t1\t2"));
    w->PopOp1->setCurrentIndex(1);  // Subtract
    w->Lst2_DropObject(QStringLiteral("0\t1\t2"));
    RecordingDialogs dialogs;
    w->BtnCalculate_Action();
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'|')));
    QCOMPARE(c->gnspec, std::int64_t{4 + 9});
    int partlyNegative = 0;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        const Specimen& r = *c->spec(4 + 3 * a + b);
        const Specimen &A = sources[a], &B = sources[b];
        QCOMPARE(r.Id1, A.Id1 + "-" + B.Id1);
        QCOMPARE(r.DataStart, std::max(A.DataStart, B.DataStart));
        QCOMPARE(r.DataEnd, std::min(A.DataEnd, B.DataEnd));
        for (std::int64_t nm = r.DataStart; nm <= r.DataEnd; ++nm)
          QCOMPARE(r.DataOriginal(nm - r.DataStart), A.Data1nm(nm - 380) - B.Data1nm(nm - 380));
        if (!(r.Yt < 0)) continue;
        bool above = false, below = false;
        for (std::int64_t nm = r.DataStart; nm <= r.DataEnd; ++nm) {
          above = above || r.Data1nm(nm - 380) > 0;
          below = below || r.Data1nm(nm - 380) < 0;
        }
        if (above && below) ++partlyNegative;
        for (double v : {r.JCAM02, r.CCAM02, r.aCAM02, r.bCAM02}) QVERIFY2(std::isnan(v), r.Id1.c_str());
        for (double v : {r.Xt, r.Zt, r.xc, r.yc, r.Lstar, r.astar, r.uprime, r.SNI}) QVERIFY(std::isfinite(v));
        // A paste of its record keeps it too.
        const std::int64_t before = c->gnspec;
        c->ProcessPasteString(SpecimenClipboard::WriteRecord(r));
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'|')));
        QCOMPARE(c->gnspec, before + 1);
        QVERIFY(std::isnan(c->spec(before)->JCAM02));
      }
    QVERIFY(partlyNegative >= 1);

    // A division by zero: refused.
    w->PopOp1->setCurrentIndex(3);  // Divide
    w->BtnClearList2_Action();
    w->Lst2_DropObject(QStringLiteral("2"));
    w->Lst3_DropObject(QStringLiteral("3"));
    const std::int64_t before = c->gnspec;
    w->BtnCalculate_Action();
    QCOMPARE(c->gnspec, before);
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QVERIFY2(dialogs.messages[0].startsWith(QStringLiteral("Divide gave values that are not finite numbers")),
             qPrintable(dialogs.messages[0]));
    Discard(c);
  }

  // A run gives, in List 1's order (every combination's, in the arithmetic),
  // exactly the results that the run's steps make one row at a time: the
  // callee fills a new specimen, the run completes it with the type of List
  // 1's first specimen, and the collection computes its colour values.
  // Every field is compared but the acquisition date. The sources, a
  // collection's own measured curves, are left as they were, their 1 nm
  // grids let go (a run over 100,000 that kept them held 300 MB more).
  void runGivesTheResultsOfItsStepsOneRowAtATime_data() {
    QTest::addColumn<int>("operation");  // item of PopOp1
    QTest::addColumn<QString>("norm");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("lists");
    QTest::newRow("normalize by maximum") << 5 << QStringLiteral("Maximum") << QString() << 1;
    QTest::newRow("normalize at 560 nm") << 5 << QStringLiteral("560 nm") << QString() << 1;
    QTest::newRow("normalize at a wavelength") << 5 << QStringLiteral("Wavelength") << QStringLiteral("500.7") << 1;
    QTest::newRow("scale by") << 6 << QString() << QStringLiteral("2.50") << 1;
    QTest::newRow("add two lists") << 0 << QString() << QString() << 2;
    QTest::newRow("divide two lists") << 3 << QString() << QString() << 2;
    QTest::newRow("multiply three lists") << 2 << QString() << QString() << 3;
  }
  void runGivesTheResultsOfItsStepsOneRowAtATime() {
    QFETCH(int, operation);
    QFETCH(QString, norm);
    QFETCH(QString, field);
    QFETCH(int, lists);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    // Reflective curves, a transmissive one among them, and one on the grid.
    std::vector<Specimen> sources;
    for (int k = 0; k < 5; ++k) sources.push_back(Measured(k, k == 3 ? 4 : 3, "M" + std::to_string(k)));
    sources.push_back(Flat(0.25, 3, "G"));
    WinCollection* c = Collection(sources);
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0\t1\t2\t3\t5\t1"));
    if (lists >= 2) w->Lst2_DropObject(QStringLiteral("4\t2"));
    if (lists >= 3) w->Lst3_DropObject(QStringLiteral("3"));
    std::vector<std::string> before;
    for (std::int64_t i = 0; i < c->gnspec; ++i) before.push_back(SpecimenFields::All(*c->spec(i)));
    w->PopOp1->setCurrentIndex(operation);
    if (!norm.isEmpty()) w->PopNorm->setCurrentText(norm);
    w->FldVal1->setText(field);
    RecordingDialogs dialogs;
    const std::int64_t first = c->gnspec;
    w->BtnCalculate_Action();
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'\n')));
    for (std::int64_t i = 0; i < first; ++i) {
      QVERIFY(SpecimenFields::All(*c->spec(i)) == before[static_cast<std::size_t>(i)]);
      if (i < 5) QVERIFY(c->spec(i)->Data1nm.Released());
    }
    // The same, one row at a time.
    std::vector<std::shared_ptr<Specimen>> expected;
    const std::int64_t T = w->speclist1.front()->Type;
    auto complete = [&](const std::shared_ptr<Specimen>& R) {
      CalcOps::CompleteResult(*R, T, 1, "");
      c->ComputeSpecimen(*R);
      R->KeepOwnValuesOnly();  // as the collection keeps it: the same values
      expected.push_back(R);
    };
    if (lists == 1) {
      for (std::int64_t i = 0; i < static_cast<std::int64_t>(w->speclist1.size()); ++i) {
        auto R = std::make_shared<Specimen>();
        if (operation == 5)
          w->NormalizeList1(i, *R);
        else
          w->ScaleList1(i, *R);
        complete(R);
      }
    } else {
      const CalcOps::Operation op = CalcOps::OperationFromText(w->PopOp1->currentText().toStdString());
      for (const auto& a : w->speclist1)
        for (const auto& b : w->speclist2) {
          std::vector<const Specimen*> operands{a.get(), b.get()};
          if (lists == 3) operands.push_back(w->speclist3.front().get());
          auto R = std::make_shared<Specimen>();
          QVERIFY(CalcOps::Combine(op, operands, lists == 2, *R) == CalcOps::Outcome::Written);
          complete(R);
        }
    }
    QCOMPARE(c->gnspec - first, static_cast<std::int64_t>(expected.size()));
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const Specimen& got = *c->spec(first + static_cast<std::int64_t>(k));
      QCOMPARE(got.Id1, expected[k]->Id1);
      QVERIFY2(SpecimenFields::AllButDate(got) == SpecimenFields::AllButDate(*expected[k]), got.Id1.c_str());
      QCOMPARE(got.AcquireDate, c->spec(first)->AcquireDate);
      QCOMPARE(c->LstId.Cell(first + static_cast<std::int64_t>(k), 1), got.Id1);
    }
    QVERIFY(!c->UpdateInProgress);
    Discard(c);
  }

  // A result covers the wavelengths that all its sources measured, at 1 nm;
  // a row whose sources share none is refused and said after the run, the
  // rows around it kept. Before, every result ran 380-780 nm and fell to 0
  // (or to the other operand) where a source had no value. The collection
  // holds A (380-730 nm by 10 nm), B (400-780 nm by 10 nm) and C (740-780 nm
  // by 5 nm).
  void resultsCoverTheWavelengthsAllTheirSourcesMeasured_data() {
    QTest::addColumn<int>("operation");  // item of PopOp1
    QTest::addColumn<QString>("norm");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<int>>("list1");
    QTest::addColumn<QList<int>>("list2");
    QTest::addColumn<QStringList>("names");  // the results added, in order
    QTest::addColumn<QList<int>>("ranges");  // first and last nm of each
    QTest::addColumn<QString>("message");    // after the run; empty: none
    const QList<int> A{0}, B{1};
    QTest::newRow("scale 380-730 by 1.01") << 6 << QString() << QStringLiteral("1.01") << A << QList<int>{}
                                           << QStringList{"A scaled by 1.01"} << QList<int>{380, 730} << QString();
    QTest::newRow("380-730 plus 400-780") << 0 << QString() << QString() << A << B << QStringList{"A+B"}
                                          << QList<int>{400, 730} << QString();
    QTest::newRow("average of those two") << 4 << QString() << QString() << QList<int>{0, 1} << QList<int>{}
                                          << QStringList{"List1 Average"} << QList<int>{400, 730} << QString();
    QTest::newRow("row average of those two") << 7 << QString() << QString() << A << B << QStringList{"A averaged"}
                                              << QList<int>{400, 730} << QString();
    QTest::newRow("no overlap in the middle row: refused, the others kept")
        << 0 << QString() << QString() << QList<int>{0, 2, 1} << A << QStringList{"A+A", "B+A"}
        << QList<int>{380, 730, 400, 730}
        << QStringLiteral("Add found no wavelength that all the spectra of \"C+A\" were measured at; that result "
                          "was not added.");
    QTest::newRow("row average without overlap in row 1")
        << 7 << QString() << QString() << QList<int>{0, 2} << QList<int>{1, 0} << QStringList{"A averaged"}
        << QList<int>{400, 730}
        << QStringLiteral("Average by rows Lists 1, 2 found no wavelength that all the spectra of \"C averaged\" "
                          "were measured at; that result was not added.");
    QTest::newRow("average without overlap") << 4 << QString() << QString() << QList<int>{0, 1, 2} << QList<int>{}
                                             << QStringList{} << QList<int>{}
                                             << QStringLiteral("Average found no wavelength that all the spectra of "
                                                               "\"List1 Average\" were measured at; that result was "
                                                               "not added.");
    QTest::newRow("normalize at a wavelength one source lacks")
        << 5 << QStringLiteral("Wavelength") << QStringLiteral("750") << QList<int>{0, 1} << QList<int>{}
        << QStringList{"B norm. by 750"} << QList<int>{400, 780}
        << QStringLiteral("Normalize found no value at 750 nm, the wavelength to divide by, for \"A\": its spectrum "
                          "was not measured there; that result was not added.");
  }
  void resultsCoverTheWavelengthsAllTheirSourcesMeasured() {
    QFETCH(int, operation);
    QFETCH(QString, norm);
    QFETCH(QString, field);
    QFETCH(QList<int>, list1);
    QFETCH(QList<int>, list2);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, ranges);
    QFETCH(QString, message);
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    WinCollection* c =
        Collection({Ranged(380, 730, 10, 0.6, "A"), Ranged(400, 780, 10, 0.4, "B"), Ranged(740, 780, 5, 0.5, "C")});
    const std::int64_t before = c->gnspec;
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    auto indexes = [](const QList<int>& l) {
      QStringList t;
      for (int i : l) t << QString::number(i);
      return t.join(u'\t');
    };
    w->Lst1_DropObject(indexes(list1));
    w->PopOp1->setCurrentIndex(operation);
    if (!list2.isEmpty()) w->Lst2_DropObject(indexes(list2));
    if (!norm.isEmpty()) w->PopNorm->setCurrentText(norm);
    w->FldVal1->setText(field);
    RecordingDialogs dialogs;
    w->BtnCalculate_Action();
    QCOMPARE(dialogs.messages, message.isEmpty() ? QStringList{} : QStringList{message});
    QCOMPARE(c->gnspec - before, static_cast<std::int64_t>(names.size()));
    for (qsizetype k = 0; k < names.size(); ++k) {
      const std::int64_t row = before + k;
      const Specimen& r = *c->spec(row);
      QCOMPARE(QString::fromStdString(c->LstId.Cell(row, 1)), names[k]);
      QCOMPARE(r.DataStart, std::int64_t{ranges[2 * k]});
      QCOMPARE(r.DataEnd, std::int64_t{ranges[2 * k + 1]});
      QCOMPARE(r.DataInc, std::int64_t{1});
      QCOMPARE(r.NumData, r.DataEnd - r.DataStart + 1);
      // Every value the result holds was made from measured values: none
      // falls to 0, as a grid past its source's range does.
      for (std::int64_t nm = r.DataStart; nm <= r.DataEnd; ++nm) QVERIFY2(r.Data1nm(nm - 380) > 0.1, qPrintable(QString::number(nm)));
    }
    QVERIFY(!c->UpdateInProgress);
    Discard(c);
  }

  // Scaled by 1.01, a curve measured 380-730 nm keeps its range and every
  // value and tristimulus value is 1.01 times its source's (X is linear in
  // the spectrum). Before, X read 1.01 times but the curve fell to 0 from
  // 731 nm, and its spectral neutrality with it.
  void scaledCurveKeepsItsRangeAndItsColour() {
    WinCollection* c = Collection({Ranged(380, 730, 10, 0.6, "A")});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0"));
    w->PopOp1->setCurrentIndex(6);  // Scale by
    w->FldVal1->setText(QStringLiteral("1.01"));
    w->BtnCalculate_Action();
    QCOMPARE(c->gnspec, std::int64_t{2});
    const Specimen& a = *c->spec(0);
    const Specimen& r = *c->spec(1);
    QCOMPARE(r.DataStart, std::int64_t{380});
    QCOMPARE(r.DataEnd, std::int64_t{730});
    for (std::int64_t j = 0; j < 401; ++j) QVERIFY(std::fabs(r.Data1nm(j) - 1.01 * a.Data1nm(j)) <= 1e-15);
    for (auto [got, source] : {std::pair{r.Xt, a.Xt}, {r.Yt, a.Yt}, {r.Zt, a.Zt}})
      QVERIFY2(std::fabs(got - 1.01 * source) <= 1e-9 * source, qPrintable(QString::number(got / source, 'g', 17)));
    // What the collection's spectrum shows of the result ends where it was measured.
    QCOMPARE(MeasuredRange(r), MeasuredRange(a));
    Discard(c);
  }

  // A failure in the middle of a run ends it there and passes on, and the
  // results added before it stay in the collection, in List 1's order; the
  // progress window goes and the collection's updating flag is cleared. The
  // third specimen of List 1 has a 1 nm grid of only 10 values.
  void failureKeepsTheResultsBeforeIt() {
    WinCollection* c = Collection({Flat(2, 3, "A"), Flat(4, 3, "B"), Flat(8, 3, "C")});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0\t1"));
    auto broken = std::make_shared<Specimen>(Flat(1, 3, "X"));
    broken->Data1nm = DoubleArray(10, 1.0);
    w->speclist1.push_back(broken);
    w->Lst1->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("X")}));
    w->Lst1_DropObject(QStringLiteral("2"));
    w->PopOp1->setCurrentIndex(6);  // Scale by
    w->FldVal1->setText(QStringLiteral("3"));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, w->BtnCalculate_Action());
    QCOMPARE(c->gnspec, std::int64_t{5});
    QCOMPARE(c->spec(3)->Id1, std::string("A scaled by 3"));
    QCOMPARE(c->spec(3)->Data1nm(200), 6.0);
    QCOMPARE(c->spec(4)->Id1, std::string("B scaled by 3"));
    QCOMPARE(c->spec(4)->Data1nm(200), 12.0);
    QCOMPARE(c->LstId.RowCount(), std::int64_t{5});
    QVERIFY(!c->UpdateInProgress);
    QVERIFY(!WinProgress::Existing() || !WinProgress::Existing()->isVisible());
    Discard(c);
  }

  void pasteAndCopy() {
    WinCalculate* w = Fresh();
    Specimen a = Flat(0.5, 3, "P");
    a.IlluminantIndex = 4;
    a.CIECAM02La = 20;
    const std::string text = SpecimenClipboard::WriteRecord(a);
    w->ProcessPasteString(QString::fromStdString(text));  // no list focused yet
    QVERIFY(w->speclist1.empty());
    w->Lst2_GotFocus();
    Specimen bad = a;
    bad.IlluminantIndex = 25;
    RecordingDialogs dialogs;
    w->ProcessPasteString(QString::fromStdString(text + SpecimenClipboard::WriteRecord(bad) + text));
    QCOMPARE(w->speclist2.size(), std::size_t{2});
    QCOMPARE(w->Lst2->topLevelItemCount(), 2);
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    const Specimen& kept = *w->speclist2[0];
    // It keeps the settings its values were computed with, for its own copy.
    QCOMPARE(kept.IlluminantIndex, std::int64_t{4});
    QCOMPARE(kept.CIECAM02La, 20.0);
    QVERIFY(kept.Yt > 0 && !std::isnan(kept.Lstar));
    QVERIFY(w->BtnClearList2->isEnabled() && w->LblOp2->isVisible());
    QCOMPARE(w->ProcessCopyString(), QString());  // no row selected
    w->Lst2->topLevelItem(1)->setSelected(true);
    const QString copied = w->ProcessCopyString();
    QCOMPARE(copied, QString::fromStdString(SpecimenClipboard::WriteRecord(*w->speclist2[1])));
    w->BtnClearAll_Action();
    QVERIFY(w->speclist2.empty() && w->Lst2->topLevelItemCount() == 0 && !w->Grp2->isVisible());
    QVERIFY(w->BtnCalculate->isEnabled() && !w->BtnClearList1->isVisible());
  }

  void noCollectionAddsNothing() {
    WinCalculate* w = Fresh();
    w->Lst1_GotFocus();
    w->ProcessPasteString(QString::fromStdString(SpecimenClipboard::WriteRecord(Flat(1, 3, "X"))));
    w->Lst2_GotFocus();
    w->ProcessPasteString(QString::fromStdString(SpecimenClipboard::WriteRecord(Flat(1, 3, "Y"))));
    w->PopOp1->setCurrentIndex(0);
    RecordingDialogs dialogs;
    QVERIFY(!w->Calculate2Spectra());
    QCOMPARE(dialogs.messages.front(),
             QStringLiteral("An error was encountered processing the calculation at List 1: 0  List 2: 0"));
  }

  // A press of Calculate whose lists call for no run starts none: the count
  // of an earlier press is not run again on the lists as they are now, which
  // finds nothing to compute, yet took the collection's selection away. A
  // Subtract run of Lists 1 and 2, then List 2 cleared.
  void aPressWhoseListsCallForNoRunStartsNone() {
    WinCollection* c = Collection({Flat(10, 3, "A"), Flat(4, 3, "B")});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_DropObject(QStringLiteral("0\t1"));
    w->PopOp1->setCurrentIndex(1);  // Subtract
    w->Lst2_DropObject(QStringLiteral("1"));
    w->BtnCalculate_Action();
    QCOMPARE(w->num_operands, std::int64_t{2});
    QCOMPARE(c->gnspec, std::int64_t{4});
    w->BtnClearList2_Action();
    c->LstId.SetListIndex(1);
    RecordingDialogs dialogs;
    w->BtnCalculate_Action();
    QCOMPARE(c->gnspec, std::int64_t{4});
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'\n')));
    QCOMPARE(c->LstId.SelCount(), std::int64_t{1});
    QVERIFY(c->LstId.Selected(1));
    Discard(c);
  }

  // Lists 1 and 2 filled by pasting before any operation is chosen: Calculate
  // adds nothing (no result of zeros without a name) and says nothing.
  void noOperationChosenAddsNothing() {
    WinCollection* c = Collection({Flat(1, 3, "A")});
    WinCalculate* w = Fresh();
    AppWindows::BringToFront(c);
    w->Lst1_GotFocus();
    w->ProcessPasteString(QString::fromStdString(SpecimenClipboard::WriteRecord(Flat(1, 3, "X"))));
    w->Lst2_GotFocus();
    w->ProcessPasteString(QString::fromStdString(SpecimenClipboard::WriteRecord(Flat(2, 3, "Y"))));
    QCOMPARE(w->PopOp1->currentIndex(), -1);
    RecordingDialogs dialogs;
    w->BtnCalculate_Action();
    QCOMPARE(w->num_operands, std::int64_t{2});
    QCOMPARE(c->gnspec, std::int64_t{1});
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(u'\n')));
    QVERIFY(!c->UpdateInProgress);
    Discard(c);
  }
};

QTEST_MAIN(WinCalculateTest)
#include "win_calculate_qtest.moc"
