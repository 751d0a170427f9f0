// The one file replacer: a save that fails part way (full disk, file-size
// limit) reports the system's reason and leaves the old file byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "file_size_limit.h"
#include "platform/atomic_save.h"
#include "platform/text.h"
#include "special_files.h"

#include <functional>
#include <optional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
  EXPECT_EQ(error, QStringLiteral("The file \"%1\" could not be written: %2. The file on disk was left as it was.")
                       .arg(path, QString::fromLocal8Bit(FileSizeLimit::Reason())));
  EXPECT_EQ(ReadAll(path), QByteArrayLiteral("kept\r\n"));
}

namespace {

struct FileState {
  QByteArray bytes;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

FileState StateOf(const QString& path) {
  FileState s;
  s.bytes = ReadAll(path);
  struct stat st{};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
    s.mode = st.st_mode & 07777;
    s.uid = st.st_uid;
    s.gid = st.st_gid;
  }
  return s;
}

}  // namespace

// Saving over a file keeps what the file was; one its permissions keep the
// user from writing (judged by the permission bits, as the superuser, whom the
// system lets write anything, sees them) is refused and left as it was.
TEST(SaveFileAtomically, SavingOverAFileKeepsItsPermissionsAndRefusesAReadOnlyOne) {
  // Writable by its group only: the superuser, who may write it, keeps it so;
  // its owner may not write it, and the save says so.
  const bool superuser = ::geteuid() == 0;
  const struct {
    mode_t mode;
    bool writable;
  } cases[] = {{0640, true}, {0600, true}, {0664, true}, {0604, true}, {0755, true},
               {0464, superuser},
               // No write permission: the file was made read-only.
               {0444, false}, {0400, false}, {0555, false}};
  const QByteArray old = QByteArrayLiteral("old\r\n");
  for (const auto& c : cases) {
    for (const bool streamed : {false, true}) {
      SCOPED_TRACE(QString::number(c.mode, 8).toStdString() + (streamed ? " (written as made)" : ""));
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      const QString path = dir.filePath(QStringLiteral("f.quorvel"));
      ASSERT_TRUE(Platform::SaveFileAtomically(path, old));
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
      QString reason;
      bool saved;
      if (streamed) {
        Platform::FileAsMade file(path);
        file.Put(std::string_view("new"));
        saved = file.Commit(&reason);
      } else {
        saved = Platform::SaveFileAtomically(path, QByteArrayLiteral("new"), &reason);
      }
      const FileState after = StateOf(path);
      EXPECT_EQ(saved, c.writable) << reason.toStdString();
      EXPECT_EQ(after.mode, c.mode);
      EXPECT_EQ(after.bytes, c.writable ? QByteArrayLiteral("new") : old);
      if (!c.writable) { EXPECT_EQ(reason, QStringLiteral("Permission denied")); }
      EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("f.quorvel")});
    }
  }
}

// The owner and group stay where the system lets the program keep them (the
// superuser may give a file to anyone; a user only to a group of theirs).
TEST(SaveFileAtomically, SavingOverAFileKeepsItsOwnerAndGroup) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("f.dat"));
  ASSERT_TRUE(Platform::SaveFileAtomically(path, "old"));
  const QByteArray native = QFile::encodeName(path);
  const bool superuser = ::geteuid() == 0;
  // Another user's file, when the test may make one; else the user's own.
  const uid_t uid = superuser ? 54321 : ::geteuid();
  const gid_t gid = superuser ? 54322 : ::getegid();
  ASSERT_EQ(::chown(native.constData(), uid, gid), 0);
  ASSERT_EQ(::chmod(native.constData(), 0664), 0);
  ASSERT_TRUE(Platform::SaveFileAtomically(path, "new"));
  const FileState after = StateOf(path);
  EXPECT_EQ(after.bytes, QByteArrayLiteral("new"));
  EXPECT_EQ(after.uid, uid);
  EXPECT_EQ(after.gid, gid);
  EXPECT_EQ(after.mode, mode_t{0664});
}

// A file written as it is made: a write that fails part way writes nothing
// more and the commit gives the system's reason; a writer that throws (and
// so never commits) leaves nothing. Either way the old file stays whole and
// nothing else is left behind.
TEST(FileAsMade, AFailureOrAnExceptionPartWayKeepsTheOldFile) {
  const QByteArray good = QByteArrayLiteral("a good file\r\n");
  const std::string piece(64 * 1024, 'x');
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "the writer throws" : "the disk is full");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    ASSERT_TRUE(Platform::SaveFileAtomically(path, good));
    auto write = [&](Platform::FileAsMade& file) {
      for (int puts = 0; puts < 200; ++puts) {
        if (throws && puts == 50) throw std::runtime_error("the writer's own failure");
        file.Put(piece);
        // The failure shows at the first write, long before the end.
        if (!throws && puts == 10) { EXPECT_TRUE(file.Failed()); }
      }
    };
    if (throws) {
      EXPECT_THROW(
          {
            Platform::FileAsMade file(path);
            write(file);
          },
          std::runtime_error);
    } else {
      FileSizeLimit limit(1024);
      ASSERT_TRUE(limit.ok());
      Platform::FileAsMade file(path);
      write(file);
      QString reason;
      EXPECT_FALSE(file.Commit(&reason));
      EXPECT_EQ(reason, QString::fromLocal8Bit(FileSizeLimit::Reason()));
    }
    EXPECT_EQ(ReadAll(path), good);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("f.txt")});
  }
  // With room, the pieces make the file in their order.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f.txt"));
  QByteArray expected;
  Platform::FileAsMade file(path);
  for (int i = 0; i < 40; ++i) {
    const std::string p = std::to_string(i) + std::string(20000, char('a' + i % 26)) + "\r\n";
    expected += QByteArray::fromStdString(p);
    file.Put(p);
  }
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(ReadAll(path), expected);
}

// A file that cannot be opened (a folder that does not exist) says why at
// its commit, whatever was put into it.
TEST(FileAsMade, AFileThatCannotBeOpenedSaysWhy) {
  QTemporaryDir dir;
  Platform::FileAsMade file(dir.filePath(QStringLiteral("none/f.txt")));
  EXPECT_TRUE(file.Failed());
  file.Put(std::string_view("text"));
  QString reason;
  EXPECT_FALSE(file.Commit(&reason));
  EXPECT_TRUE(reason.contains(QStringLiteral("No such file or directory"))) << reason.toStdString();
}

// A save onto a named pipe, a socket or a folder, there or through a link, is
// refused before anything is made and leaves it as it was: replacing it would
// take a pipe or a device node (as the superuser, even /dev/null) from
// whatever uses it. A link to a regular file is saved through: the link stays
// and its file gets the new bytes.
TEST(SaveFileAtomically, RefusesWhatIsNotARegularFileAndSavesThroughALinkToOne) {
  for (const SpecialFiles::Case& c : SpecialFiles::kCases) {
    for (const bool streamed : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (streamed ? " (written as made)" : ""));
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      const QString path = dir.filePath(QStringLiteral("f.txt"));
      ASSERT_TRUE(SpecialFiles::Make(c, path));
      const std::string before = SpecialFiles::Describe(path);
      const QStringList entries = Entries(dir.path());
      QString reason;
      bool saved;
      if (streamed) {
        Platform::FileAsMade file(path);
        EXPECT_TRUE(file.Failed());
        file.Put(std::string_view("new"));
        saved = file.Commit(&reason);
      } else {
        saved = Platform::SaveFileAtomically(path, QByteArrayLiteral("new"), &reason);
      }
      EXPECT_FALSE(saved);
      EXPECT_EQ(reason.toStdString(), c.reason);
      EXPECT_EQ(SpecialFiles::Describe(path), before);
      EXPECT_EQ(Entries(dir.path()), entries);
    }
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("file.txt"));
  const QString link = dir.filePath(QStringLiteral("link.txt"));
  ASSERT_TRUE(Platform::SaveFileAtomically(file, "old"));
  ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
  QString reason;
  EXPECT_TRUE(Platform::SaveFileAtomically(link, QByteArrayLiteral("new"), &reason)) << reason.toStdString();
  EXPECT_EQ(SpecialFiles::Describe(link), "link to " + file.toStdString() + " (regular file of 3 bytes)");
  EXPECT_EQ(ReadAll(file), QByteArrayLiteral("new"));
  EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("file.txt"), QStringLiteral("link.txt")}));
}

// What stands at the path is looked at again before the finished file takes
// its place: a pipe made there while a long file was written stays.
TEST(FileAsMade, APipeMadeWhileWritingIsNotReplaced) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("f.txt"));
  {
    Platform::FileAsMade file(path);
    ASSERT_FALSE(file.Failed());
    file.Put(std::string_view("new"));
    ASSERT_TRUE(SpecialFiles::Make(SpecialFiles::Kind::Fifo, path));
    QString reason;
    EXPECT_FALSE(file.Commit(&reason));
    EXPECT_EQ(reason, QStringLiteral("It is a named pipe (FIFO), not a regular file"));
  }
  EXPECT_EQ(SpecialFiles::Describe(path), "named pipe");
  EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("f.txt")});
}

// Where a link leads is judged once: the file the save replaces is the one
// the link led to when the save began. A link whose file became a pipe while
// the new file was written, and was then pointed at another file, does not
// get the pipe replaced by the new file; nor is the other file touched.
TEST(FileAsMade, ALinkPointedElsewhereWhileWritingLeavesThePipeItLedTo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString target = dir.filePath(QStringLiteral("target.txt"));
  const QString other = dir.filePath(QStringLiteral("other.txt"));
  const QString link = dir.filePath(QStringLiteral("link.txt"));
  ASSERT_TRUE(Platform::SaveFileAtomically(target, "old"));
  ASSERT_TRUE(Platform::SaveFileAtomically(other, "other"));
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
  {
    Platform::FileAsMade file(link);
    ASSERT_FALSE(file.Failed());
    file.Put(std::string_view("new"));
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(SpecialFiles::Make(SpecialFiles::Kind::Fifo, target));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(link).constData()), 0);
    QString reason;
    EXPECT_FALSE(file.Commit(&reason));
    EXPECT_EQ(reason.toStdString(), "It links to a named pipe (FIFO), not a regular file");
  }
  EXPECT_EQ(SpecialFiles::Describe(target), "named pipe");
  EXPECT_EQ(ReadAll(other), QByteArrayLiteral("other"));
  EXPECT_EQ(SpecialFiles::Describe(link), "link to " + other.toStdString() + " (regular file of 5 bytes)");
  EXPECT_EQ(Entries(dir.path()),
            (QStringList{QStringLiteral("link.txt"), QStringLiteral("other.txt"), QStringLiteral("target.txt")}));
}

// The folder judged is the one the file is made in: through a link to a file
// not made yet, the folder of the link's target. Without write permission
// there (0555) the save is refused, as a save straight into that folder is,
// by the permission bits for the superuser too, and nothing is made.
TEST(SaveFileAtomically, AFolderWithoutWritePermissionIsRefusedThroughALinkToo) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString shut = dir.filePath(QStringLiteral("read-only"));
  ASSERT_TRUE(QDir().mkdir(shut));
  const QString target = shut + QStringLiteral("/new.txt");
  const QString link = dir.filePath(QStringLiteral("link.txt"));
  ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
  ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0555), 0);
  for (const QString& path : {target, link}) {
    for (const bool streamed : {false, true}) {
      SCOPED_TRACE(path.toStdString() + (streamed ? " (written as made)" : ""));
      QString reason;
      bool saved;
      if (streamed) {
        Platform::FileAsMade file(path);
        file.Put(std::string_view("new"));
        saved = file.Commit(&reason);
      } else {
        saved = Platform::SaveFileAtomically(path, QByteArrayLiteral("new"), &reason);
      }
      EXPECT_FALSE(saved);
      EXPECT_EQ(reason.toStdString(), std::strerror(EACCES));
      EXPECT_EQ(Entries(shut).join(u' ').toStdString(), "");
      EXPECT_EQ(SpecialFiles::Describe(link), "link to " + target.toStdString() + " (nothing)");
    }
  }
  ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0755), 0);
}

// The file judged is the file replaced. Swapped for a link into another
// folder after the save has judged it and before the temporary file is made,
// the save is refused and writes nothing through the link: the other file
// keeps its bytes and nothing is made in its folder; the link stays where it
// was put. Directly and through a link of the user's own to the file.
TEST(SaveFileAtomically, AFileSwappedForALinkAfterItWasJudgedIsNotWrittenThrough) {
  for (const bool viaLink : {false, true}) {
    for (const bool streamed : {false, true}) {
      SCOPED_TRACE(std::string(viaLink ? "through a link" : "directly") + (streamed ? " (written as made)" : ""));
      QTemporaryDir dir;
      ASSERT_TRUE(dir.isValid());
      ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mine")));
      ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other")));
      const QString target = dir.filePath(QStringLiteral("mine/f.txt"));
      const QString other = dir.filePath(QStringLiteral("other/g.txt"));
      const QString link = dir.filePath(QStringLiteral("link.txt"));
      ASSERT_TRUE(Platform::SaveFileAtomically(target, "old"));
      ASSERT_TRUE(Platform::SaveFileAtomically(other, "other"));
      if (viaLink) { ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0); }
      QStringList judged;
      const auto swap = [&](const QString& path) {
        judged << path;
        ASSERT_TRUE(QFile::remove(target));
        ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(target).constData()), 0);
      };
      Platform::SetJudgedHook(swap);
      const QString path = viaLink ? link : target;
      QString said;
      bool saved;
      if (streamed) {
        Platform::TextFileAsMade file(path, Platform::LineEnd::CrLf);
        file.Put(QStringLiteral("new"));
        saved = file.Commit(&said);
      } else {
        saved = Platform::WriteFileBytes(path, QByteArrayLiteral("new"), &said);
      }
      Platform::SetJudgedHook({});
      EXPECT_EQ(judged, QStringList{target});
      EXPECT_FALSE(saved);
      EXPECT_EQ(said.toStdString(), "The file \"" + path.toStdString() +
                                        "\" could not be written: It changed while the new file was being written. "
                                        "The file on disk was left as it was.");
      EXPECT_EQ(ReadAll(other), QByteArrayLiteral("other"));
      EXPECT_EQ(Entries(dir.filePath(QStringLiteral("other"))), QStringList{QStringLiteral("g.txt")});
      EXPECT_EQ(SpecialFiles::Describe(target), "link to " + other.toStdString() + " (regular file of 5 bytes)");
      EXPECT_EQ(Entries(dir.filePath(QStringLiteral("mine"))), QStringList{QStringLiteral("f.txt")});
    }
  }
}

// Links in the folder part of the path are followed: a save into a linked
// folder replaces the file in the folder it leads to, and the link stays.
TEST(SaveFileAtomically, ALinkedFolderIsSavedInto) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
  const QString real = dir.filePath(QStringLiteral("real"));
  const QString linked = dir.filePath(QStringLiteral("linked"));
  ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(linked).constData()), 0);
  for (const QByteArray& bytes : {QByteArrayLiteral("first"), QByteArrayLiteral("second")}) {
    QString reason;
    EXPECT_TRUE(Platform::SaveFileAtomically(linked + QStringLiteral("/f.txt"), bytes, &reason)) << reason.toStdString();
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("real/f.txt"))), bytes);
    EXPECT_EQ(Entries(dir.filePath(QStringLiteral("real"))), QStringList{QStringLiteral("f.txt")});
    EXPECT_EQ(SpecialFiles::Describe(linked), "link to " + real.toStdString() + " (folder of 1 entries)");
  }
}

// The folder is resolved when the save is judged and opened by that path
// without following a link: a folder moved away and replaced by a link to
// another folder before it is opened refuses the save, and nothing is
// written into the other folder. Both ways of opening a folder without links
// refuse it alike.
TEST(SaveFileAtomically, AFolderSwappedForALinkBeforeItIsOpenedIsNotSavedInto) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mine")));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other")));
  const QString mine = dir.filePath(QStringLiteral("mine"));
  const QString other = dir.filePath(QStringLiteral("other"));
  ASSERT_TRUE(Platform::SaveFileAtomically(mine + QStringLiteral("/f.txt"), "old"));
  const QString resolved = QFileInfo(mine).canonicalFilePath();
  QStringList opened;
  Platform::SetFolderOpenHook([&](const QString& folder) {
    opened << folder;
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("mine"), QStringLiteral("moved")));
    ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(mine).constData()), 0);
  });
  QString said;
  const bool saved = Platform::WriteFileBytes(mine + QStringLiteral("/f.txt"), QByteArrayLiteral("new"), &said);
  Platform::SetFolderOpenHook({});
  EXPECT_EQ(opened, QStringList{resolved});
  EXPECT_FALSE(saved);
  EXPECT_EQ(said.toStdString(), "The file \"" + mine.toStdString() +
                                    "/f.txt\" could not be written: A folder on its path was replaced by a link "
                                    "while it was being saved. Nothing was written.");
  EXPECT_EQ(Entries(other), QStringList{});
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("moved/f.txt"))), QByteArrayLiteral("old"));
  EXPECT_EQ(Entries(dir.filePath(QStringLiteral("moved"))), QStringList{QStringLiteral("f.txt")});

  for (const auto walk : {Platform::FolderWalk::AsTheSystemAllows, Platform::FolderWalk::NameByName}) {
    SCOPED_TRACE(walk == Platform::FolderWalk::NameByName ? "name by name" : "as the system allows");
    errno = 0;
    EXPECT_EQ(Platform::OpenFolderWithoutLinks(QFile::encodeName(mine), walk), -1);
    EXPECT_EQ(errno, ELOOP);
    const int fd = Platform::OpenFolderWithoutLinks(QFile::encodeName(QFileInfo(other).canonicalFilePath()), walk);
    EXPECT_GE(fd, 0);
    if (fd >= 0) { ::close(fd); }
  }
}

// A save is not done until its folder has its new entry on the disk: the
// folder is synced after the rename, and a sync that fails is said, not
// reported as a save that lasts.
TEST(SaveFileAtomically, TheFolderIsSyncedAfterTheRename) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("f.txt"));
  QList<bool> renamedWhenSynced;
  Platform::SetFolderSync([&](int fd) {
    renamedWhenSynced << (ReadAll(path) == QByteArrayLiteral("new"));
    return ::fsync(fd);
  });
  EXPECT_TRUE(Platform::SaveFileAtomically(path, QByteArrayLiteral("new")));
  EXPECT_EQ(renamedWhenSynced, QList<bool>{true});
  Platform::SetFolderSync([](int) {
    errno = EIO;
    return -1;
  });
  // The failure comes after the rename: the save tells its caller the new
  // file is in place, over the old one or where there was none.
  const QString made = dir.filePath(QStringLiteral("g.txt"));
  Platform::SaveFailure replaced, madeNew, streamed;
  EXPECT_FALSE(Platform::SaveFileAtomically(path, QByteArrayLiteral("newer"), &replaced));
  EXPECT_FALSE(Platform::SaveFileAtomically(made, QByteArrayLiteral("newer"), &madeNew));
  {
    Platform::FileAsMade file(path);
    file.Put(std::string_view("newest"));
    EXPECT_FALSE(file.Commit(&streamed));
  }
  Platform::SetFolderSync({});
  for (const Platform::SaveFailure* f : {&replaced, &madeNew, &streamed})
    EXPECT_EQ(f->reason.toStdString(), std::strerror(EIO));
  EXPECT_EQ(replaced.left, Platform::SaveLeft::ReplacedNotSynced);
  EXPECT_EQ(madeNew.left, Platform::SaveLeft::MadeNotSynced);
  EXPECT_EQ(streamed.left, Platform::SaveLeft::ReplacedNotSynced);
  EXPECT_EQ(ReadAll(path), QByteArrayLiteral("newest"));
  EXPECT_EQ(ReadAll(made), QByteArrayLiteral("newer"));
  EXPECT_EQ(Entries(dir.path()), (QStringList{QStringLiteral("f.txt"), QStringLiteral("g.txt")}));
}

namespace {

// Someone who owns nothing on this machine, for what the superuser, whom the
// system lets into every folder, would never meet; the suite's own user when
// it does not run as the superuser.
struct User {
  uid_t uid;
  gid_t gid;
};
User OtherUser() {
  if (::geteuid() != 0) return {::geteuid(), ::getegid()};
  uid_t id = 61000;
  while (::getpwuid(id) || ::getgrgid(static_cast<gid_t>(id))) ++id;
  return {id, static_cast<gid_t>(id)};
}

// Runs `work` in a child process as `user` and gives back the text it
// returned; nothing when the child could not become the user or did not end
// well. The child runs nothing of the test framework and ends with _exit.
std::optional<std::string> AsUser(const User& user, const std::function<std::string()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (pid == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                             ::setresuid(user.uid, user.uid, user.uid) != 0))
      ::_exit(2);
    if (::geteuid() != user.uid) ::_exit(3);
    std::string said;
    try {
      said = work();
    } catch (...) {
      ::_exit(4);
    }
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t n = ::write(fds[1], said.data() + at, said.size() - at);
      if (n <= 0) ::_exit(5);
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    said.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return said;
}

// A folder the other user may pass through, made in /tmp (open to all)
// rather than wherever TMPDIR points, whose own parents may be shut to them.
struct SharedFolder {
  QTemporaryDir dir{QStringLiteral("/tmp/quorvel-save-XXXXXX")};
  User user = OtherUser();
  QString Mine(const QString& name) const {
    const QString path = dir.filePath(name);
    return QDir().mkdir(path) && ::chown(QFile::encodeName(path).constData(), user.uid, user.gid) == 0 ? path
                                                                                                          : QString();
  }
  bool Mode(mode_t mode) const { return ::chmod(QFile::encodeName(dir.path()).constData(), mode) == 0; }
  ~SharedFolder() { Mode(0700); }
};

// What a save says in the child: "saved", or the message.
std::string SavedOrSaid(const QString& path) {
  QString said;
  return Platform::WriteFileBytes(path, QByteArrayLiteral("new"), &said) ? "saved" : said.toStdString();
}

}  // namespace

// A folder of the user's inside one they may enter but not list (mode 0711,
// as a shared home's parent often is) is saved into, whether the kernel opens
// the path in one call or the save walks it name by name: only the folder
// saved into is read, the others are passed through.
TEST(SaveFileAtomically, AFolderOfTheUsersInsideOneTheyMayNotListIsSavedInto) {
  for (const auto walk : {Platform::FolderWalk::AsTheSystemAllows, Platform::FolderWalk::NameByName}) {
    SCOPED_TRACE(walk == Platform::FolderWalk::NameByName ? "name by name" : "as the system allows");
    SharedFolder shared;
    ASSERT_TRUE(shared.dir.isValid());
    const QString mine = shared.Mine(QStringLiteral("mine"));
    ASSERT_FALSE(mine.isEmpty());
    // Enterable, not listable, by the one who saves: the owner too when the
    // suite is not the superuser's.
    ASSERT_TRUE(shared.Mode(::geteuid() == 0 ? 0711 : 0111));
    const QString path = mine + QStringLiteral("/f.txt");
    const auto said = AsUser(shared.user, [&] {
      Platform::SetSaveFolderWalk(walk);
      return SavedOrSaid(path) + " / " + SavedOrSaid(path);
    });
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, "saved / saved");
    ASSERT_TRUE(shared.Mode(0700));
    EXPECT_EQ(ReadAll(path), QByteArrayLiteral("new"));
    EXPECT_EQ(Entries(mine), QStringList{QStringLiteral("f.txt")});
  }
}

// A folder on the path that cannot be resolved through its links (a link to
// nothing, a link into a folder the user may not enter) is no folder replaced
// by a link: the save says the system's reason and writes nothing.
TEST(SaveFileAtomically, AFolderThatCannotBeReachedThroughItsLinksGivesTheSystemsReason) {
  const struct {
    const char* what;
    const char* link;    // made in the folder
    const char* to;      // what it points at, in the same folder
    const char* saved;   // the path saved, in the same folder
    const char* reason;
  } cases[] = {
      {"a folder's link to nothing", "gone", "nothing", "gone/f.txt", "No such file or directory"},
      {"a folder's link into a folder that is not there", "gone", "missing/sub", "gone/f.txt",
       "No such file or directory"},
      {"a file's link through a folder's link to nothing", "f.lnk", "nowhere/f.txt", "f.lnk",
       "No such file or directory"},
      {"a link to a folder the user may not enter, and a folder in it", "in", "shut", "in/inner/f.txt",
       "Permission denied"},
      {"a link to a folder inside one the user may not enter", "in", "shut/inner", "in/f.txt", "Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SharedFolder shared;
    ASSERT_TRUE(shared.dir.isValid());
    const QDir dir(shared.dir.path());
    ASSERT_TRUE(dir.mkpath(QStringLiteral("shut/inner")));
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(QLatin1String(c.to))).constData(),
                        QFile::encodeName(dir.filePath(QLatin1String(c.link))).constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(QStringLiteral("nothing"))).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("nowhere"))).constData()),
              0);
    const QString shut = dir.filePath(QStringLiteral("shut"));
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0), 0);
    ASSERT_TRUE(shared.Mode(0711));
    const QString path = dir.filePath(QLatin1String(c.saved));
    const auto said = AsUser(shared.user, [&] { return SavedOrSaid(path); });
    ASSERT_EQ(::chmod(QFile::encodeName(shut).constData(), 0700), 0);
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(*said, "The file \"" + path.toStdString() + "\" could not be written: " + c.reason +
                         ". Nothing was written.");
    EXPECT_EQ(Entries(dir.filePath(QStringLiteral("shut/inner"))), QStringList{});
  }
}
