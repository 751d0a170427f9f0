// SPDX-License-Identifier: MIT
// Lays out the user manual at build time. Its text is kept as Markdown
// (doc/manual.md); Qt's text document reads it and Qt's PDF writer sets it on
// A4 pages, so the manual needs nothing beyond the toolkit the program is
// built with. The PDF is what the help window shows.
//
// usage: quorvel-make-manual <manual.md> <output.pdf>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cstdio>

#include "platform/atomic_save.h"

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "quorvel-make-manual: %s\n", message.toLocal8Bit().constData());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Nothing is shown: the offscreen platform lays out text with the system's
  // fonts on a machine without a display (a build server).
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: quorvel-make-manual <manual.md> <output.pdf>\n");
    return 2;
  }
  const QString source = args[1], target = args[2];

  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError)
    return Fail(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));

  QTextDocument manual;
  QFont body(QStringLiteral("DejaVu Sans"));
  body.setPointSizeF(10);
  manual.setDefaultFont(body);
  manual.setMarkdown(QString::fromUtf8(bytes), QTextDocument::MarkdownDialectGitHub);
  if (manual.isEmpty()) return Fail(QStringLiteral("%1 holds no text").arg(source));
  // Tables read better with thin single rules and some room in the cells than
  // with the default double frames.
  for (QTextFrame* frame : manual.rootFrame()->childFrames()) {
    if (auto* table = qobject_cast<QTextTable*>(frame)) {
      QTextTableFormat format = table->format();
      format.setBorderCollapse(true);
      format.setBorder(1);
      format.setBorderBrush(QBrush(Qt::gray));
      format.setCellPadding(3);
      format.setCellSpacing(0);
      format.setTopMargin(4);
      format.setBottomMargin(6);
      table->setFormat(format);
    }
  }

  if (!QDir().mkpath(QFileInfo(target).absolutePath()))
    return Fail(QStringLiteral("cannot make the folder of %1").arg(target));
  QString reason;
  const bool saved = Platform::SaveFileAtomically(
      target,
      [&manual](QIODevice& device) {
        QPdfWriter pdf(&device);
        pdf.setTitle(QStringLiteral("Quorvel 5 Manual"));
        pdf.setCreator(QStringLiteral("Quorvel"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The text document keeps its own 2 cm margin and numbers the pages.
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        manual.print(&pdf);
        return QString();
      },
      &reason);
  if (!saved) return Fail(QStringLiteral("cannot write %1: %2").arg(target, reason));
  return 0;
}
