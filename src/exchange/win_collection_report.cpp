// The collection window's side of the specimen reports: the save dialog, the
// selected rows, the spectrum graph's picture and the atomic write.
#include <QString>

#include "app/file_types.h"
#include "collection/win_collection.h"
#include "exchange/specimen_report.h"
#include "graph/graph2d.h"
#include "platform/dialogs.h"
#include "platform/text.h"

namespace {

// Both report methods begin here and stop at an empty path, so a cancelled dialog writes nothing.
// Each then builds its whole report in memory from the selected rows and writes it in one call,
// and whatever goes wrong after the path is chosen is shown through Failed.
QString AskReportFile(WinCollection& w, const QString& extension) {
  QString title = w.windowTitle();
  // windowTitle() returns Qt's modified marker "[*]" as literal text, so it would end up in the
  // suggested name: "Inks[*]" with ".ps" gives "Inks.ps".
  title.remove(QStringLiteral("[*]"));
  FileRequest req;
  req.title = QStringLiteral("Create Report");
  req.filter = FileTypes::TextSaveFilter(extension);
  req.name = title + extension;
  req.parent = &w;
  return Dialogs::instance().SaveFile(req);
}

void Failed(WinCollection& w, const QString& why) {
  Dialogs::instance().MsgBox(Platform::SaveFailedMessage(QStringLiteral("The report was not written."), why), &w);
}

}  // namespace

void WinCollection::CreateSpecimenReportPS() {
  const QString path = AskReportFile(*this, QStringLiteral(".ps"));
  if (path.isEmpty()) return;
  const auto pages = static_cast<std::int64_t>(SelectedStoreIndexes().size());
  const QImage& picture = SpectrumGraph->OffscreenPicture;
  // The picture is required only when a row is selected; with no selection, pages is 0 and the
  // report is written even without a drawn graph.
  if (pages > 0 && picture.isNull()) {
    Failed(*this, QStringLiteral("The spectrum graph has not been drawn yet."));
    return;
  }
  QString error;
  if (!Platform::WriteFileBytes(path, SpecimenReport::PSReport(picture, pages), &error)) Failed(*this, error);
}

void WinCollection::CreateSpecimenReportRTF() {
  const QString path = AskReportFile(*this, QStringLiteral(".rtf"));
  if (path.isEmpty()) return;
  std::vector<const Specimen*> specimens;
  // Borrowed pointers: the specimens must stay alive until RtfReport returns.
  for (std::int64_t index : SelectedStoreIndexes()) specimens.push_back(spec(index).get());
  const std::string text = SpecimenReport::RtfReport(specimens, {RelCalculate, LightUnits, MonitorUnits});
  QString error;
  if (!Platform::WriteFileBytes(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error))
    Failed(*this, error);
}
