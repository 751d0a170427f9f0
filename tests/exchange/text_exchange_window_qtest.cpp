// The collection window's text exchange members on the offscreen platform:
// the export asks for its file and writes it, and File Import's dispatch
// reaches the readers, whose specimens appear in the list widget with the
// count caption.
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "app/collection_link.h"
#include "app/list_copy_paste.h"
#include "collection/win_collection.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "text_exchange_fixture.h"

class TextExchangeWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() { TextExchangeTest::InitColour(); }

  void exportThenImportThroughTheWindow() {
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    for (const bool v5 : {true, false}) {
      auto* source = new WinCollection();
      source->AddSpecimen(TextExchangeTest::MakeSpecimen(3, "Patch 1"));
      source->AddSpecimen(TextExchangeTest::MakeSpecimen(3, "Patch 2"));
      const QString path = dir.filePath(v5 ? QStringLiteral("v5.txt") : QStringLiteral("v3.txt"));
      dialogs.saveAnswers.push_back(path);
      if (v5)
        source->ExportQuorvel5(true, true, true, false, false, false, false, false, false, false, false, false, false,
                               false, false, false, false, false, false, false, false, false, false, false, false,
                               false);
      else
        source->ExportQuorvel3(true, true, true, false, false, false, false, false, false, false, false, false, false,
                               false, false, false, false, false, false, false, false, false, false, false, false,
                               false);
      QCOMPARE(QString::fromStdString(source->wexportfile), path);
      QVERIFY(QFile::exists(path));
      source->ResetListModified();
      delete source;

      WinCollection* target = CollectionLink::Create();
      CollectionLink::SetFile(target, path);
      QVERIFY(CollectionLink::Import(target, v5 ? Exchange::ImportFormat::Quorvel5 : Exchange::ImportFormat::Quorvel3));
      QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.messages.join(QStringLiteral("; "))));
      QCOMPARE(target->LstIdView->topLevelItemCount(), 2);
      QCOMPARE(target->LstIdView->topLevelItem(1)->text(1), QStringLiteral("Patch 2"));
      QCOMPARE(target->TxtTotalSpecimens->text(), QStringLiteral("2 specimens"));
      QVERIFY(target->ListModified);
      QVERIFY(target->EnableSaveAs);
      target->ResetListModified();
      delete target;
    }
  }
};

QTEST_MAIN(TextExchangeWindowTest)
#include "text_exchange_window_qtest.moc"
