// SPDX-License-Identifier: MIT
// The program's real save dialog (QtDialogs, a QFileDialog), answered as a
// user does: it opens with the proposed name's type chosen (Save Graph
// proposed "Chart Differences.png" under "JPEG"), and a name typed without
// an extension takes the type chosen (it used to come back bare and be
// refused), also after the user chose another type.
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/dialogs.h"

namespace {
const QString kPictures = QStringLiteral("JPEG (*.jpg *.jpeg *.jfif *.jpe);;PNG (*.png);;TIFF (*.tif *.tiff *.jfx);;GIF (*.gif)");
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
};

QTEST_MAIN(FileDialogsTest)
#include "file_dialogs_qtest.moc"
