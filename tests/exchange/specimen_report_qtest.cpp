// The specimen reports through a real collection window on the offscreen
// platform: File > Create Report's handler writes the PostScript report of
// the selected rows to the file chosen in the save dialog, a cancelled
// dialog writes nothing, a failed save says so; the RTF report of the same
// selection, page by page in list order; a report that cannot be written
// whole leaves the file it would have replaced as it was.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "../platform/file_size_limit.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/colour_module.h"
#include "colour/light_metrics.h"
#include "graph/graph2d.h"
#include "platform/recording_dialogs.h"

namespace {

std::shared_ptr<Specimen> Reflective(const std::string& id, double v) {
  auto s = std::make_shared<Specimen>();
  s->Id1 = id;
  s->Type = 3;
  s->DataStart = 380, s->DataEnd = 780, s->DataInc = 10, s->NumData = 41;
  for (int i = 0; i < 41; ++i) s->DataOriginal(i) = v + 0.005 * i;
  return s;
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class SpecimenReportWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    ColorModule::SetColorDefaults1();
    ColorModule::SetColorDefaults2();
    ColorModule::SetColorDefaults3();
    ColorModule::SetColorDefaults4();
    ColorModule::SetColorDefaults5();
    AppWindows::Install();
  }

  void reportsOfTheSelectedRows() {
    auto* w = new WinCollection();
    for (auto [id, v] : {std::pair{"A", 0.2}, std::pair{"B", 0.4}, std::pair{"C", 0.6}}) w->AddSpecimen(Reflective(id, v));
    w->show();
    AppWindows::BringToFront(w);
    w->LstId.SetListIndex(0);
    w->LstId.SetSelected(2, true);
    QCoreApplication::processEvents();
    QVERIFY(!w->SpectrumGraph->OffscreenPicture.isNull());
    QTemporaryDir dir;
    RecordingDialogs dialogs;

    // Cancelled: nothing written.
    QVERIFY(w->_FileCreateReport_Action());
    QCOMPARE(dialogs.calls.back().kind, RecordingDialogs::Kind::Save);
    QCOMPARE(dialogs.calls.back().name, QStringLiteral("Untitled.ps"));
    QVERIFY(QDir(dir.path()).isEmpty());

    const QString ps = dir.filePath(QStringLiteral("report.ps"));
    dialogs.saveAnswers.push_back(ps);
    QVERIFY(w->_FileCreateReport_Action());
    const QByteArray bytes = Bytes(ps);
    QCOMPARE(bytes.size(), qsizetype{277 + 2 * 600311});
    QCOMPARE(bytes.mid(277, 600311), bytes.mid(277 + 600311));
    QProcess gs;
    gs.start(QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", ps});
    QVERIFY(gs.waitForFinished(-1));
    QCOMPARE(gs.exitCode(), 0);

    // A save that fails says so.
    dialogs.saveAnswers.push_back(dir.filePath(QStringLiteral("missing/report.ps")));
    w->CreateSpecimenReportPS();
    QVERIFY(dialogs.messages.size() == 1 && dialogs.messages.front().startsWith(QStringLiteral("The report was not written.")));

    const QString rtf = dir.filePath(QStringLiteral("report.rtf"));
    dialogs.saveAnswers.push_back(rtf);
    w->CreateSpecimenReportRTF();
    QCOMPARE(dialogs.calls.back().name, QStringLiteral("Untitled.rtf"));
    const QByteArray text = Bytes(rtf);
    QVERIFY(text.startsWith("{\\rtf1\\ansi"));
    QCOMPARE(text.count("\\page \n"), qsizetype{1});
    QVERIFY(text.indexOf("Identifier 1\tA\\") < text.indexOf("Identifier 1\tC\\"));
    QVERIFY(!text.contains("Identifier 1\tB\\"));
    QVERIFY(text.endsWith("\\\n}"));
    w->ResetListModified();
    delete w;
  }

  // A report that cannot be written whole (the disk full: a file-size limit
  // on this process) says so with the system's reason; the report it would
  // have replaced stays byte for byte, and none appears where there was none.
  void aReportNotWrittenWholeLeavesTheOldFile_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("existing");
    QTest::newRow("PostScript over a report") << QStringLiteral(".ps") << true;
    QTest::newRow("PostScript, no file before") << QStringLiteral(".ps") << false;
    QTest::newRow("RTF over a report") << QStringLiteral(".rtf") << true;
    QTest::newRow("RTF, no file before") << QStringLiteral(".rtf") << false;
  }
  void aReportNotWrittenWholeLeavesTheOldFile() {
    QFETCH(QString, extension);
    QFETCH(bool, existing);
    auto* w = new WinCollection();
    w->AddSpecimen(Reflective("A", 0.2));
    w->show();
    AppWindows::BringToFront(w);
    w->LstId.SetListIndex(0);
    QCoreApplication::processEvents();
    QVERIFY(!w->SpectrumGraph->OffscreenPicture.isNull());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report") + extension);
    const QByteArray old = QByteArrayLiteral("an old report\n");
    if (existing) {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    RecordingDialogs dialogs;
    dialogs.saveAnswers.push_back(path);
    {
      FileSizeLimit limit(16);
      QVERIFY(limit.ok());
      extension == QLatin1String(".ps") ? w->CreateSpecimenReportPS() : w->CreateSpecimenReportRTF();
    }
    QCOMPARE(dialogs.messages.size(), qsizetype{1});
    QVERIFY2(dialogs.messages[0].startsWith(QStringLiteral("The report was not written.")) &&
                 dialogs.messages[0].contains(QString::fromLocal8Bit(FileSizeLimit::Reason())),
             qPrintable(dialogs.messages[0]));
    const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QCOMPARE(left, existing ? QStringList{QFileInfo(path).fileName()} : QStringList{});
    if (existing) {
      QCOMPARE(Bytes(path), old);
    }
    w->ResetListModified();
    delete w;
  }
};

QTEST_MAIN(SpecimenReportWindowTest)
#include "specimen_report_qtest.moc"
