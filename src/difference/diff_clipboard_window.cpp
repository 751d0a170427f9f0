// The difference window's Copy and Paste: the model does the work
// (diff_clipboard.h); the window only shows what was left out.
#include <QString>
#include <algorithm>

#include "difference/diff_clipboard.h"
#include "difference/win_difference.h"
#include "app/shell_windows.h"
#include "platform/dialogs.h"
#include "platform/felt_progress.h"

QString WinDifference::ProcessCopyString() { return QString::fromStdString(DiffClipboard::CopyText(*this)); }

void WinDifference::ProcessPasteString(const QString& text) {
  std::string problems;
  {
    // A long paste lets the windows repaint and, from half a second on, says
    // how far it has come: each record is read, then added.
    const std::string bytes = text.toStdString();
    const auto records = std::max<std::int64_t>(std::count(bytes.begin(), bytes.end(), '\f'), 1);
    std::int64_t steps = 0;
    Platform::FeltProgress progress(WinProgress::FeltHooks(QStringLiteral("Pasting %1 specimens").arg(records)));
    problems = DiffClipboard::Paste(*this, bytes, [&] {
      ++steps;
      progress.Step([&] { return std::min<std::int64_t>(steps * 1000 / (2 * records), 1000); });
    });
  }
  if (!problems.empty()) Dialogs::instance().MsgBox(QString::fromStdString(problems), this);
}
