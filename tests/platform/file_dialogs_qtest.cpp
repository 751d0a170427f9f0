// SPDX-License-Identifier: MIT
// The program's real save dialog (QtDialogs, a QFileDialog), answered as a
// user does: it opens with the proposed name's type chosen (Save Graph
// proposed "Chart Differences.png" under "JPEG"), and a name typed without
// an extension takes the type chosen (it used to come back bare and be
// refused), also after the user chose another type. A name typed with
// double quotes is the name saved, in the folder typed (Qt's own dialog
// read `a "b" c` as a list of quoted names and saved "b" in its folder), and
// the replace question is asked about that very file.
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
  // name is the one the replace question is about (and only it).
  void typedNameWithQuotes_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("typed");     // "%DIR%" stands for the test's folder
    QTest::addColumn<QString>("existing");  // a file there before, or none
    QTest::addColumn<bool>("replace");      // the answer to the replace question
    QTest::addColumn<QString>("asked");     // the name asked about, or no question
    QTest::addColumn<QString>("saved");     // empty: the dialog stays open
    const QString quoted = QStringLiteral("names/Ünï \"quoted\" 色 it's.quorvel");
    QTest::newRow("quoted name in a sub-folder")
        << kCollections << "Untitled.quorvel" << quoted << "" << false << "" << quoted;
    QTest::newRow("quoted name, a file of the split name there")
        << kCollections << "Untitled.quorvel" << quoted << "quoted.quorvel" << false << "" << quoted;
    QTest::newRow("quoted name of a file there, replaced")
        << kCollections << "Untitled.quorvel" << quoted << quoted << true << "Ünï \"quoted\" 色 it's.quorvel" << quoted;
    QTest::newRow("quoted name of a file there, not replaced")
        << kCollections << "Untitled.quorvel" << quoted << quoted << false << "Ünï \"quoted\" 色 it's.quorvel" << "";
    QTest::newRow("quoted names read as a list are one name")
        << kCollections << "Untitled.quorvel" << "\"a\" \"b\"" << "" << false << "" << "\"a\" \"b\".quorvel";
    QTest::newRow("quoted bare name takes the chosen type's extension")
        << kPictures << "Chart Differences.png" << "names/Chart \"b\" 2" << "" << false << ""
        << "names/Chart \"b\" 2.png";
    QTest::newRow("quoted name of an absolute path")
        << kPictures << "Chart Differences.png" << "%DIR%/names/\"b\".gif" << "" << false << "" << "names/\"b\".gif";
    QTest::newRow("one quote mark") << kCollections << "Untitled.quorvel" << "names/5\" grey" << "" << false << ""
                                    << "names/5\" grey.quorvel";
    // What already saved right stays so.
    QTest::newRow("unicode and an apostrophe without quotes")
        << kCollections << "Untitled.quorvel" << "names/Ünï 色 it's" << "" << false << "" << "names/Ünï 色 it's.quorvel";
    QTest::newRow("unicode without quotes, a file there, replaced")
        << kCollections << "Untitled.quorvel" << "names/Ünï 色 it's" << "names/Ünï 色 it's.quorvel" << true
        << "Ünï 色 it's.quorvel" << "names/Ünï 色 it's.quorvel";
  }
  void typedNameWithQuotes() {
    QFETCH(QString, filter);
    QFETCH(QString, proposed);
    QFETCH(QString, typed);
    QFETCH(QString, existing);
    QFETCH(bool, replace);
    QFETCH(QString, asked);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("names")));
    if (!existing.isEmpty()) {
      QFile file(QDir(dir.path()).filePath(existing));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString question, failure;
    bool stayedOpen = false;
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
      auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
      QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
      if (!save || !name) {
        failure = QStringLiteral("no file dialog with a name field and a Save button");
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
      if (!save->isEnabled()) {
        failure = QStringLiteral("Save is greyed for ") + name->text();
        return dialog->reject();
      }
      // The question, when there is one, comes up inside the click on Save.
      QTimer::singleShot(0, dialog, [&question, replace, dialog] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          question = box->text();
          box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        }
      });
      save->click();
      QTimer::singleShot(0, dialog, [&stayedOpen, dialog] {
        if (!dialog->isVisible()) return;
        stayedOpen = true;
        dialog->reject();
      });
    });
    FileRequest request;
    request.title = QStringLiteral("Save As");
    request.filter = filter;
    request.name = QDir(dir.path()).filePath(proposed);
    const QString path = QtDialogs().SaveFile(request);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (asked.isEmpty()) {
      QVERIFY2(question.isEmpty(), qPrintable(question));
    } else {
      QVERIFY2(question.contains(asked), qPrintable(question));
    }
    QCOMPARE(stayedOpen, saved.isEmpty());
    QCOMPARE(path, saved.isEmpty() ? QString() : QDir(dir.path()).filePath(saved));
  }
};

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_qtest.moc"
