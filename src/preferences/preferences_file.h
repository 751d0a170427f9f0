#pragma once
// The preferences file: the user's settings of App, one "KEY<TAB>value" line
// per setting, in "Quorvel 5 Preferences" inside the per-user configuration
// folder. App::Open_Preferences reads it once at start-up and
// App::Save_Preferences writes it whole each time the preferences window
// closes; both are defined here on top of the functions below, which tests
// and the fuzz target reach without a file or a screen.
//
// Reading never stops the program: a line that cannot be used is skipped and
// named in the report, and a setting whose key is missing keeps its value.
// Writing is atomic: the old file stays whole until the new one is complete.
#include <QString>
#include <QStringList>

namespace Preferences {

// "Quorvel 5 Preferences".
QString FileName();

// The file in use: the one set by SetFilePath, else the file of FileName() in
// QStandardPaths::AppConfigLocation (the folder is created when missing).
// Empty when the platform gives no folder.
QString FilePath();
// Puts the file elsewhere (tests); an empty path returns to the default.
void SetFilePath(const QString& path);

class ScopedFilePath {
 public:
  explicit ScopedFilePath(const QString& path);
  ~ScopedFilePath();
  ScopedFilePath(const ScopedFilePath&) = delete;
  ScopedFilePath& operator=(const ScopedFilePath&) = delete;

 private:
  QString saved_;
};

// What a reading did with the lines it could not use. Unknown keys and empty
// lines are skipped without a note (newer versions may add keys). Each
// problem marks the file as damaged: a line refused (a value the preferences
// window would refuse among them), a last line cut short (it is not read:
// its value may be cut too), a file that holds text but no setting at all.
struct ReadReport {
  int lines = 0;          // lines handled
  int settings = 0;       // lines whose key names a setting
  QStringList problems;   // "line N: what was wrong", one per refused line
};

// The lines of the file from the current App settings, in file order and
// without line ends. The PR-655 white reference line ends with a TAB.
QStringList WriteLines();
// Handles the lines in order, storing into App as each key's rule says.
ReadReport ReadLines(const QStringList& lines);
// Decodes file bytes (UTF-8 or Windows-1252, BOM, CR LF / LF / CR) and reads them.
ReadReport ReadBytes(const QByteArray& bytes);

// Writes the file atomically. An empty path writes nothing and succeeds.
// False with a message naming the file and the reason when it fails; the old
// file is then left as it was.
bool Save(const QString& path, QString* error = nullptr);
// Reads the file into App. A missing file changes nothing and succeeds. False
// with the message when the file exists but cannot be read; the settings keep
// their values. Files larger than any preferences file are read only as far as
// a preferences file can reach.
bool Open(const QString& path, ReadReport* report = nullptr, QString* error = nullptr);

// A damaged file is moved aside, to the first free name of "<file>.bak",
// "<file> 2.bak", ...: its path there, or empty with the reason in `error`.
QString KeepDamaged(const QString& path, QString* error = nullptr);
// The one message that tells the user of a damaged file: what was wrong
// (the first few problems), that the rest of the settings are in force, and
// where the file was kept (`kept`), or why it could not be kept (`failure`,
// or why the new file could not be written after it was kept).
QString DamageMessage(const QString& path, const ReadReport& report, const QString& kept, const QString& failure);

// A monitor chromaticity and the monitor gamma as their lines of the file
// keep them: written with the line's mask ("0.0000", "0.00") and read back.
double PrimaryAsKept(double v);
double GammaAsKept(double v);

// The 49 texts by which the 2D graph axis quantities stand in the file,
// index 0 ("X") to 48 ("Specimen"). Indexes 23 and 24 are "v'" and the empty
// text, as files of earlier versions hold them.
const QStringList& AxisNames();

}  // namespace Preferences
