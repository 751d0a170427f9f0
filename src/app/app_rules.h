#pragma once
// The application shell's rules that need no window: titles and cascade
// positions of new collection windows, and the recents file's text. The
// windows call these; the tests reach them without a screen.
#include <QByteArray>
#include <QByteArrayView>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace AppRules {

// The one text comparison of the program (Platform::SameText): letter case
// does not count.
bool SameText(const QString& a, const QString& b);

// A file's display name without the collection-file extensions: the first
// occurrence of ".quorvel", ".qv3", ".qvc" and ".qvl", in that order, is taken
// out wherever it stands.
QString RemoveExtension(const QString& displayName);

// "Untitled " and the running number.
QString UntitledTitle(std::int64_t winId);
// Where the collection window with this running number opens (left, top).
QPoint CascadePosition(std::int64_t winId);
// The same within a screen's available `area` for a window whose frame is
// `frameSize`: each coordinate steps on while the window stays inside the
// area; the one that would leave it starts again from the area's edge, while
// the other keeps stepping, so each new window stays in sight beside the last.
QPoint CascadePosition(std::int64_t winId, const QRect& area, QSize frameSize);
// The title is in use when any open window already carries it.
bool TitleInUse(const QString& title, const QStringList& openTitles);
// File Open's title: the name, with " copy" appended once when it is in use.
QString TitleForOpen(const QString& name, const QStringList& openTitles);

// The one message of a Measure Specimens (chart false) or Measure Chart (chart
// true) click that finds the instrument window set up for the other kind of
// measurement: the click opens no measurement window, and says why.
QString OtherMeasurementWaitingMessage(bool chart);

// The recents file: one native path per line, newest first. Lines may end in
// CR LF, LF or CR; empty lines give no entry. Only the first `maxBytes` of the
// content are looked at.
QStringList ParseRecents(QByteArrayView content, qsizetype maxBytes = 4 << 20);
// The file's content for a list: UTF-8, each path followed by CR LF.
QByteArray FormatRecents(const QStringList& paths);
}  // namespace AppRules
