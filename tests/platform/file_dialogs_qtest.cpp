// SPDX-License-Identifier: MIT
// The program's real save dialog (QtDialogs, a QFileDialog), answered as a
// user does: it opens with the proposed name's type chosen (Save Graph
// proposed "Chart Differences.png" under "JPEG"), and a name typed without
// an extension takes the type chosen (it used to come back bare and be
// refused), also after the user chose another type. A name typed with
// double quotes is the name saved, in the folder typed (Qt's own dialog
// read `a "b" c` as a list of quoted names and saved "b" in its folder), and
// the replace question is asked about that very file; the open dialog opens
// the file typed so, or says that it is not there.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/dialogs.h"

namespace {
const QString kCollections = QStringLiteral("Quorvel 5 (*.quorvel);;Quorvel 3 (*.qv3);;Quorvel 2 (*.qvc)");
const QString kPictures = QStringLiteral("JPEG (*.jpg *.jpeg *.jfif *.jpe);;PNG (*.png);;TIFF (*.tif *.tiff *.jfx);;GIF (*.gif)");

// Types `text` into `field` key by key, as from a keyboard (QTest::keyClicks
// takes each character as Latin-1, which 色 is not).
void Type(QLineEdit* field, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
}  // namespace

class FileDialogsTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void saveDialogTypes_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("shownType");
    QTest::addColumn<int>("chooseType");  // -1 keeps the type shown
    QTest::addColumn<QString>("typed");   // empty keeps the proposed name
    QTest::addColumn<QString>("saved");
    QTest::newRow("proposed name as it stands") << kPictures << "Chart Differences.png" << "PNG (*.png)" << -1 << ""
                                                << "Chart Differences.png";
    QTest::newRow("typed without extension") << kPictures << "Chart Differences.png" << "PNG (*.png)" << -1
                                             << "graph" << "graph.png";
    QTest::newRow("another type chosen, then a bare name")
        << kPictures << "Untitled Graph.png" << "PNG (*.png)" << 0 << "graph" << "graph.jpg";
    QTest::newRow("another type chosen for the proposed name")
        << kPictures << "Untitled Graph.png" << "PNG (*.png)" << 2 << "" << "Untitled Graph.tif";
    QTest::newRow("typed with its own extension") << kPictures << "Set.gif" << "GIF (*.gif)" << -1 << "mine.jpeg"
                                                  << "mine.jpeg";
    QTest::newRow("collection") << "Quorvel 5 (*.quorvel);;Quorvel 3 (*.qv3);;Quorvel 2 (*.qvc)" << "Untitled.qv3"
                                << "Quorvel 3 (*.qv3)" << -1 << "kept" << "kept.qv3";
  }
  void saveDialogTypes() {
    QFETCH(QString, filter);
    QFETCH(QString, proposed);
    QFETCH(QString, shownType);
    QFETCH(int, chooseType);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QString shown, failure;
    // Answers the dialog once it is up, as a user does.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        failure = QStringLiteral("no file dialog");
        return;
      }
      dialog->setDirectory(dir_.path());
      shown = dialog->selectedNameFilter();
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      if (!name || !types) {
        failure = QStringLiteral("no name field or type chooser");
        dialog->reject();
        return;
      }
      if (!typed.isEmpty()) name->setText(typed);
      // The type chosen with the arrow keys, as from the keyboard.
      while (chooseType >= 0 && types->currentIndex() != chooseType)
        QTest::keyClick(types, types->currentIndex() < chooseType ? Qt::Key_Down : Qt::Key_Up);
      if (typed.isEmpty() && chooseType < 0) name->setText(proposed);
      QTest::keyClick(name, Qt::Key_Return);  // Save
    });
    FileRequest request;
    request.title = QStringLiteral("Save Graph");
    request.filter = filter;
    request.name = proposed;
    const QString path = QtDialogs().SaveFile(request);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(shown, shownType);
    QCOMPARE(QFileInfo(path).fileName(), saved);
  }

  // The name completed with the type's extension is the one the dialog asks
  // about replacing: an existing picture is never overwritten unasked.
  void replacingAskedForTheCompletedName() {
    QFile existing(dir_.filePath(QStringLiteral("graph.png")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    QString asked;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->setDirectory(dir_.path());
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) return dialog->reject();
      name->setText(QStringLiteral("graph"));
      // The question comes up inside the press of Return.
      QTimer::singleShot(0, dialog, [&asked, dialog] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          asked = box->text();
          box->button(QMessageBox::No)->click();
        }
        dialog->reject();
      });
      QTest::keyClick(name, Qt::Key_Return);
    });
    FileRequest request;
    request.filter = kPictures;
    request.name = QStringLiteral("Untitled Graph.png");
    QCOMPARE(QtDialogs().SaveFile(request), QString());
    QVERIFY2(asked.contains(QStringLiteral("graph.png")), qPrintable(asked));
  }

  // What is typed is the file chosen, whatever quotes it holds: in the folder
  // typed, with the type's extension when it has none, and a file of that
  // name is the one the replace question is about (and only it); an open
  // dialog opens that file, or says it is not there.
  void typedNameWithQuotes_data() {
    QTest::addColumn<bool>("open");         // an open dialog, else a save dialog
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("proposed");  // the save dialog's proposed name
    QTest::addColumn<QString>("typed");     // "%DIR%" stands for the test's folder
    QTest::addColumn<QStringList>("existing");  // files there before
    QTest::addColumn<QString>("button");    // its Save or Open button once typed, empty when greyed
    QTest::addColumn<bool>("replace");      // the answer to the replace question
    QTest::addColumn<QString>("asked");     // the name asked or told about, or no message
    QTest::addColumn<QString>("chosen");    // empty: the dialog stays open; "%DIR%" as above
    const QString quoted = QStringLiteral("names/Ünï \"quoted\" 色 it's.quorvel");
    const QString quotedName = QStringLiteral("Ünï \"quoted\" 色 it's.quorvel");
    const QString split = QStringLiteral("quoted.quorvel");  // where Qt's reading put it
    const QString untitled = QStringLiteral("Untitled.quorvel");
    QTest::newRow("quoted name in a sub-folder")
        << false << kCollections << untitled << quoted << QStringList{} << "Save" << false << "" << quoted;
    QTest::newRow("quoted name, a file of the split name there")
        << false << kCollections << untitled << quoted << QStringList{split} << "Save" << false << "" << quoted;
    QTest::newRow("quoted name of a file there, replaced")
        << false << kCollections << untitled << quoted << QStringList{quoted} << "Save" << true << quotedName << quoted;
    QTest::newRow("quoted name of a file there, not replaced")
        << false << kCollections << untitled << quoted << QStringList{quoted} << "Save" << false << quotedName << "";
    QTest::newRow("quoted names read as a list are one name") << false << kCollections << untitled << "\"a\" \"b\""
                                                              << QStringList{} << "Save" << false << ""
                                                              << "\"a\" \"b\".quorvel";
    // Qt's reading names the folder: its button said Open.
    QTest::newRow("quoted piece naming a folder") << false << kCollections << untitled << "x \"%DIR%/names\""
                                                  << QStringList{} << "Save" << false << ""
                                                  << "x \"%DIR%/names\".quorvel";
    QTest::newRow("quoted bare name takes the chosen type's extension")
        << false << kPictures << "Chart Differences.png" << "names/Chart \"b\" 2" << QStringList{} << "Save" << false
        << "" << "names/Chart \"b\" 2.png";
    QTest::newRow("quoted name of an absolute path")
        << false << kPictures << "Chart Differences.png" << "%DIR%/names/\"b\".gif" << QStringList{} << "Save"
        << false << "" << "names/\"b\".gif";
    QTest::newRow("one quote mark") << false << kCollections << untitled << "names/5\" grey" << QStringList{}
                                    << "Save" << false << "" << "names/5\" grey.quorvel";
    // What already saved right stays so.
    QTest::newRow("unicode and an apostrophe without quotes")
        << false << kCollections << untitled << "names/Ünï 色 it's" << QStringList{} << "Save" << false << ""
        << "names/Ünï 色 it's.quorvel";
    QTest::newRow("unicode without quotes, a file there, replaced")
        << false << kCollections << untitled << "names/Ünï 色 it's" << QStringList{"names/Ünï 色 it's.quorvel"}
        << "Save" << true << "Ünï 色 it's.quorvel" << "names/Ünï 色 it's.quorvel";
    // Qt's reading names a file that is not there, or the one there of the
    // split name.
    QTest::newRow("open: quoted name of a file there")
        << true << kCollections << "" << quoted << QStringList{quoted} << "Open" << false << "" << quoted;
    QTest::newRow("open: quoted name of a file there, the split name's too")
        << true << kCollections << "" << quoted << QStringList{quoted, split} << "Open" << false << "" << quoted;
    // Greyed, as for a name without quotes of no file; Return says why.
    QTest::newRow("open: quoted name of no file, the split name's there")
        << true << kCollections << "" << quoted << QStringList{split} << "" << false << quotedName << "";
  }
  void typedNameWithQuotes() {
    QFETCH(bool, open);
    QFETCH(QString, filter);
    QFETCH(QString, proposed);
    QFETCH(QString, typed);
    QFETCH(QStringList, existing);
    QFETCH(QString, button);
    QFETCH(bool, replace);
    QFETCH(QString, asked);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("names")));
    for (const QString& name : existing) {
      QFile file(QDir(dir.path()).filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString message, failure, shown;
    bool stayedOpen = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
      QPushButton* accept = buttons ? buttons->button(open ? QDialogButtonBox::Open : QDialogButtonBox::Save) : nullptr;
      if (!accept || !name) {
        failure = QStringLiteral("no file dialog with a name field and a Save or Open button");
        if (dialog) dialog->reject();
        return;
      }
      // Typed into the name field with the keyboard focus in it, as a user
      // does (without it the dialog puts the name of a file it matches in
      // the field).
      dialog->activateWindow();
      if (!QTest::qWaitForWindowActive(dialog)) {
        failure = QStringLiteral("the dialog never became active");
        return dialog->reject();
      }
      name->setFocus();
      name->selectAll();
      Type(name, QString(typed).replace(QStringLiteral("%DIR%"), dir.path()));
      shown = accept->isEnabled() ? accept->text().remove(QLatin1Char('&')) : QString();
      // The message, when there is one, comes up inside the click.
      QTimer::singleShot(0, dialog, [&message, replace] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          message = box->text();
          if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            (replace ? yes : box->button(QMessageBox::No))->click();
          else
            box->accept();
        }
      });
      // A greyed button takes no click: the user presses Return.
      if (accept->isEnabled())
        accept->click();
      else
        QTest::keyClick(name, Qt::Key_Return);
      QTimer::singleShot(0, dialog, [&stayedOpen, dialog] {
        if (!dialog->isVisible()) return;
        stayedOpen = true;
        dialog->reject();
      });
    });
    FileRequest request;
    request.title = open ? QStringLiteral("Open") : QStringLiteral("Save As");
    request.filter = filter;
    request.name = QDir(dir.path()).filePath(proposed);
    const QString path = open ? QtDialogs().OpenFile(request) : QtDialogs().SaveFile(request);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(shown, button);
    if (asked.isEmpty()) {
      QVERIFY2(message.isEmpty(), qPrintable(message));
    } else {
      QVERIFY2(message.contains(asked), qPrintable(message));
    }
    QCOMPARE(stayedOpen, chosen.isEmpty());
    chosen.replace(QStringLiteral("%DIR%"), dir.path());
    QCOMPARE(path, chosen.isEmpty() ? QString() : QDir(dir.path()).filePath(chosen));
  }
};

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_qtest.moc"
