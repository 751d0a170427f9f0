#include "app/app_rules.h"

#include "platform/text.h"

namespace AppRules {

bool SameText(const QString& a, const QString& b) { return Platform::SameText(a, b); }

QString RemoveExtension(const QString& displayName) {
  QString name = displayName;
  for (const char* ext : {".quorvel", ".qv3", ".qvc", ".qvl"}) {
    const qsizetype at = name.indexOf(QLatin1String(ext), 0, Qt::CaseInsensitive);
    if (at >= 0) name.remove(at, qsizetype(qstrlen(ext)));
  }
  return name;
}

QString UntitledTitle(std::int64_t winId) { return QStringLiteral("Untitled ") + QString::number(winId); }

QPoint CascadePosition(std::int64_t winId) {
  return QPoint(static_cast<int>(10 * winId), static_cast<int>(22 * winId + 44));
}

namespace {
// One coordinate of the cascade: from `first` by `step` while the window
// stays inside the free room, then from 0 again, as often as it takes.
int CascadeCoordinate(std::int64_t n, int first, int step, int freeRoom) {
  if (freeRoom <= 0) return 0;
  const std::int64_t firstRun = first > freeRoom ? 0 : (freeRoom - first) / step + 1;
  if (n < firstRun) return static_cast<int>(first + step * n);
  const std::int64_t run = freeRoom / step + 1;
  return static_cast<int>(step * ((n - firstRun) % run));
}
}  // namespace

QPoint CascadePosition(std::int64_t winId, const QRect& area, QSize frameSize) {
  if (winId < 0) winId = 0;
  // Each coordinate wraps on its own, when it alone would leave the area:
  // the other goes on stepping, so a new window never lands on the last one.
  const QPoint designed = CascadePosition(0), next = CascadePosition(1) - designed;
  return area.topLeft() + QPoint(CascadeCoordinate(winId, designed.x(), next.x(), area.width() - frameSize.width()),
                                 CascadeCoordinate(winId, designed.y(), next.y(), area.height() - frameSize.height()));
}

bool TitleInUse(const QString& title, const QStringList& openTitles) {
  for (const QString& t : openTitles)
    if (SameText(t, title)) return true;
  return false;
}

QString TitleForOpen(const QString& name, const QStringList& openTitles) {
  return TitleInUse(name, openTitles) ? name + QStringLiteral(" copy") : name;
}

QStringList ParseRecents(QByteArrayView content, qsizetype maxBytes) {
  if (content.size() > maxBytes) content = content.first(maxBytes);
  QStringList out;
  for (QString line : Platform::SplitLines(Platform::DecodeText(content.toByteArray()))) {
    // A byte-order mark left at the start of a line by an editor is no part of the path.
    while (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
    // An empty line names no file; a NUL cannot stand in a path.
    if (!line.trimmed().isEmpty() && !line.contains(QChar(0))) out.append(line);
  }
  return out;
}

QByteArray FormatRecents(const QStringList& paths) {
  QByteArray out;
  for (const QString& p : paths) {
    // A path that holds a line end or NUL would not read back as one entry.
    if (p.isEmpty() || p.contains(QLatin1Char('\n')) || p.contains(QLatin1Char('\r')) || p.contains(QChar(0)))
      continue;
    out += p.toUtf8();
    out += "\r\n";
  }
  return out;
}

QString OtherMeasurementWaitingMessage(bool chart) {
  return chart ? QStringLiteral(
                     "The instrument window is set up for measuring specimens. To measure a chart, close the "
                     "instrument window, then choose Measure Chart again.")
               : QStringLiteral(
                     "The instrument window is set up for measuring a chart. To measure specimens, close the "
                     "instrument window, then choose Measure Specimens again.");
}

}  // namespace AppRules
