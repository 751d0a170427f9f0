// The recents file: "Quorvel 5 Recents" in the per-user folder, one native
// path per line, newest first.
#include <QDir>
#include <QFile>

#include "app/app.h"
#include "app/app_qt.h"
#include "app/app_rules.h"
#include "platform/atomic_save.h"
#include "platform/config_folder.h"

namespace {
QString RecentsPath() {
  const QString dir = Platform::ConfigFolder();
  return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("Quorvel 5 Recents"));
}
}  // namespace

void App::Open_Recents() {
  const QString path = RecentsPath();
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
  // Only a bounded prefix is read: the file is a short list of paths.
  const QByteArray content = f.read(4 << 20);
  for (const QString& line : AppRules::ParseRecents(content))
    App::RecentCollections.push_back(QDir::toNativeSeparators(line).toStdString());
}

void App::Save_Recents() {
  const QString path = RecentsPath();
  if (path.isEmpty()) return;
  QStringList paths;
  for (const std::string& p : App::RecentCollections)
    paths.append(QDir::toNativeSeparators(QString::fromStdString(p)));
  // Shut-down has no one to tell; a failed write leaves the previous list whole.
  Platform::SaveFileAtomically(path, AppRules::FormatRecents(paths));
}
