// The collection window's text exchange members on the offscreen platform:
// the export asks for its file and writes it, and File Import's dispatch
// reaches the readers, whose specimens appear in the list widget with the
// count caption.
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "app/app.h"
#include "app/collection_link.h"
#include "app/menu_bar.h"
#include "app/list_copy_paste.h"
#include "collection/win_collection.h"
#include "exchange/text_import.h"
#include "platform/number_format.h"
#include "platform/recording_dialogs.h"
#include "text_exchange_fixture.h"

namespace {
// Every row exported as Quorvel 5.0 or 3.0 text with its spectrum and XYZ,
// into the file the save dialog is answered with.
void ExportAll(WinCollection* w, bool v5) {
  if (v5)
    w->ExportQuorvel5(true, true, true, false, false, false, false, false, false, false, false, false, false, false,
                      false, false, false, false, false, false, false, false, false, false, false, false);
  else
    w->ExportQuorvel3(true, true, true, false, false, false, false, false, false, false, false, false, false, false,
                      false, false, false, false, false, false, false, false, false, false, false, false);
}
}  // namespace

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
      ExportAll(source, v5);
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

  // File > Import of an export of 5 specimens cut short: where the file ends
  // inside the last row the reader stops there and keeps the 4 rows before
  // it, and those are the user's to keep: the window is marked modified,
  // Save As is offered, and Close Window asks before they go. Cut inside the
  // first row, the import keeps nothing and the window closes without a
  // question, as before.
  void aStoppedImportsRowsAreKeptUntilTheUserLetsThemGo() {
    RecordingDialogs dialogs;
    QTemporaryDir dir;
    Platform::ScopedNumberFormat period(Platform::NumberFormat::Period());
    for (const bool v5 : {true, false}) {
      auto* source = new WinCollection();
      for (int i = 1; i <= 5; ++i) source->AddSpecimen(TextExchangeTest::MakeSpecimen(3, "Patch " + std::to_string(i)));
      const QString exported = dir.filePath(v5 ? QStringLiteral("v5.txt") : QStringLiteral("v3.txt"));
      dialogs.saveAnswers.push_back(exported);
      ExportAll(source, v5);
      source->ResetListModified();
      delete source;
      QFile in(exported);
      QVERIFY(in.open(QIODevice::ReadOnly));
      const QByteArray whole = in.readAll();
      in.close();
      const qsizetype lastRow = whole.lastIndexOf("\"Patch 5\"");
      const qsizetype firstRow = whole.indexOf("\"Patch 1\"");
      QVERIFY(lastRow > 0 && firstRow > 0);
      const struct {
        const char* what;
        qsizetype cutAt;  // inside this row, past its identifiers
        int rows;
      } cuts[] = {{"inside the last row", lastRow + 40, 4}, {"inside the first row", firstRow + 40, 0}};
      for (const auto& cut : cuts) {
        const QString label = QStringLiteral("%1, %2").arg(v5 ? QStringLiteral("5.0") : QStringLiteral("3.0"),
                                                            QString::fromLatin1(cut.what));
        const QString path = dir.filePath(QStringLiteral("cut %1.txt").arg(label).replace(u',', u' '));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(whole.left(cut.cutAt));
        out.close();
        dialogs.clear();
        dialogs.openAnswers.push_back(path);
        App::ImportFile_Action();  // File > Import
        auto* w = static_cast<WinCollection*>(App::GetFrontDocWindow());
        QVERIFY2(w && w->wcollectionfile == path.toStdString(), qPrintable(label));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(QString::fromLatin1(TextExchange::kEndsInsideRow)),
                 qPrintable(label + QStringLiteral(": ") + dialogs.messages[0]));
        QCOMPARE(w->LstIdView->topLevelItemCount(), cut.rows);
        const bool kept = cut.rows > 0;
        if (kept) QCOMPARE(w->TxtTotalSpecimens->text(), QStringLiteral("%1 specimens").arg(cut.rows));
        QVERIFY2(w->isWindowModified() == kept, qPrintable(label));  // the title's "*"
        if (kept) w->LstIdView->topLevelItem(0)->setSelected(true);
        w->Event_EnableMenuItems();
        QVERIFY2(w->MenuItem(QStringLiteral("FileSaveAs"))->isEnabled() == kept, qPrintable(label));
        QPointer<WinCollection> open = w;
        if (kept) {
          // Close Window (Ctrl+W) asks; Cancel keeps the window and its rows.
          dialogs.clear();
          dialogs.questionAnswers.push_back(DialogButton::Cancel);
          MenuBar1().Dispatch(QStringLiteral("FileClose"));
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
          QVERIFY2(!open.isNull(), qPrintable(label));
          QCOMPARE(dialogs.calls.size(), std::size_t{1});
          QCOMPARE(dialogs.calls[0].kind, RecordingDialogs::Kind::Question);
          QVERIFY(dialogs.calls[0].text.startsWith(
              QStringLiteral("Do you want to save the changes you made in the collection")));
          QCOMPARE(w->LstIdView->topLevelItemCount(), cut.rows);
        }
        dialogs.clear();
        if (kept) dialogs.questionAnswers.push_back(DialogButton::Alternate);  // Don't Save
        MenuBar1().Dispatch(QStringLiteral("FileClose"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(open.isNull(), qPrintable(label));
        // Kept nothing: nothing to ask about.
        QCOMPARE(dialogs.calls.size(), std::size_t{kept ? 1u : 0u});
      }
    }
  }
};

QTEST_MAIN(TextExchangeWindowTest)
#include "text_exchange_window_qtest.moc"
