// The one file replacer: a save that fails part way (full disk, file-size
// limit) reports the system's reason and leaves the old file byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "file_size_limit.h"
#include "platform/atomic_save.h"
#include "platform/text.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Filled(qsizetype n, char c) { return QByteArray(n, c); }

// The folder's entries, hidden ones too (a temporary file left behind shows).
QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(SaveFileAtomically, ReplacesALongerFileWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("f.dat"));
  ASSERT_TRUE(Platform::SaveFileAtomically(path, Filled(100000, 'o')));
  QString reason;
  ASSERT_TRUE(Platform::SaveFileAtomically(path, QByteArrayLiteral("new"), &reason)) << reason.toStdString();
  EXPECT_EQ(ReadAll(path), QByteArrayLiteral("new"));
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("f.dat")});
}

// Qt buffers writes of up to 16 KB and used to meet the failure only inside
// commit(), after which the rename went ahead and left an empty file.
TEST(SaveFileAtomically, AFailedWriteKeepsTheOldFileAndGivesTheSystemsReason) {
  const struct {
    const char* what;
    qsizetype size;
  } sizes[] = {{"small, inside Qt's write buffer", 7 * 1024}, {"large", 300 * 1024}};
  const QByteArray good = QByteArrayLiteral("a good file\r\n");
  for (const auto& s : sizes) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(std::string(s.what) + (existing ? ", over a good file" : ", new file"));
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      const QString path = dir.filePath(QStringLiteral("f.dat"));
      if (existing) { ASSERT_TRUE(Platform::SaveFileAtomically(path, good)); }
      const QStringList before = Entries(dir.path());
      QString reason;
      bool saved;
      {
        FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.ok());
        saved = Platform::SaveFileAtomically(path, Filled(s.size, 'n'), &reason);
      }
      EXPECT_FALSE(saved);
      EXPECT_EQ(reason, QString::fromLocal8Bit(FileSizeLimit::Reason()));
      EXPECT_EQ(Entries(dir.path()), before);
      if (existing) { EXPECT_EQ(ReadAll(path), good); }
    }
  }
}

TEST(SaveFileAtomically, ReasonsOfOtherFailures) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString reason;
  // A folder that does not exist.
  EXPECT_FALSE(Platform::SaveFileAtomically(dir.filePath(QStringLiteral("none/f.dat")), "x", &reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("No such file or directory"))) << reason.toStdString();

  // A streaming writer's own failure: its reason, and nothing on disk.
  const QString path = dir.filePath(QStringLiteral("p.dat"));
  EXPECT_FALSE(Platform::SaveFileAtomically(
      path,
      [](QIODevice& d) {
        d.write("partial");
        return QStringLiteral("the picture could not be encoded");
      },
      &reason));
  EXPECT_EQ(reason, QStringLiteral("the picture could not be encoded"));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(Platform::SaveFileAtomically(path, [](QIODevice& d) { return d.write("whole") == 5 ? QString() : QStringLiteral("?"); }));
  EXPECT_EQ(ReadAll(path), QByteArrayLiteral("whole"));
}

TEST(WriteTextFile, AFailedWriteNamesTheFileAndTheReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("t.txt"));
  ASSERT_TRUE(Platform::WriteTextFile(path, QStringLiteral("kept\n")));
  QString error;
  bool saved;
  {
    FileSizeLimit limit(16);
    saved = Platform::WriteTextFile(path, QString(2000, u'x'), Platform::LineEnd::CrLf, &error);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, QStringLiteral("The file \"%1\" could not be written: %2")
                       .arg(path, QString::fromLocal8Bit(FileSizeLimit::Reason())));
  EXPECT_EQ(ReadAll(path), QByteArrayLiteral("kept\r\n"));
}
