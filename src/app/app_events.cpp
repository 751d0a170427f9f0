// The application object's events (start-up, shut-down, menu enabling) and
// its remaining menu commands (import, help, about, preferences).
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include "app/app.h"
#include "platform/form_fit.h"
#include "app/app_qt.h"
#include "app/app_rules.h"
#include "app/collection_link.h"
#include "app/file_types.h"
#include "app/menu_bar.h"
#include "app/pictures.h"
#include "app/shell_windows.h"
#include "app/window_links.h"
#include "collection/collection_store.h"
#include "colour/colour_module.h"
#include "colour/spec_module.h"
#include "exchange/cgats_text.h"
#include "exchange/exchange_frame.h"
#include "exchange/import_format.h"
#include "platform/dialogs.h"
#include "platform/number_format.h"

namespace {
bool gClosed = false;
}  // namespace

void App::Event_Open() {
  gClosed = false;
  // Before any window exists, so that every window, dialog and palette shows
  // the program's icon in its title bar and the task switcher.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setWindowIcon(Pictures::ProgramIcon());
  AppWindows::Install();
  FormFit::Install();
  FileTypes::Register();
  MenuBar1();
  // The colour core has no windows of its own: its rare errors (statistics out
  // of range, storage that cannot be allocated) reach the user as the
  // program's modal message, not standard error, which nobody reads.
  SpecModule::SetMessageSink(
      [](const std::string& text) { Dialogs::instance().MsgBox(QString::fromStdString(text)); });
  static bool quitConnected = false;
  if (auto* app = QCoreApplication::instance(); app && !quitConnected) {
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { App::Event_Close(); });
    quitConnected = true;
  }

  // 1. The about window waits, centred and hidden.
  WinAbout* about = WinAbout::Instance();
  const QRect area = FormFit::AvailableArea(about);
  about->move(FormFit::CentredPosition(area, about->size(), area));
  about->hide();
  // 2. The collection inspector palette, hidden.
  if (QWidget* inspector = WindowLinks::WinCollectionInspector()) inspector->move(0, 300);
  // 3. Where the instrument and measurement windows open.
  WInstrumentLeft = WMeasSpecLeft = WMeasChartLeft = 151;
  WInstrumentTop = WMeasSpecTop = WMeasChartTop = 80;
  InstrumentConnected = false;
  // 4. The colour tables, once, in this order.
  ColorModule::SetColorDefaults1();
  ColorModule::SetColorDefaults2();
  ColorModule::SetColorDefaults3();
  ColorModule::SetColorDefaults4();
  ColorModule::SetColorDefaults5();
  // 5. The system's decimal character.
  const QString onePointOne = Platform::Format(1.1, u"0.0");
  DecimalChar = onePointOne.size() >= 2 ? onePointOne.mid(1, 1).toStdString() : std::string(".");
  // 6. The working RGB space.
  ColorModule::CreateXYZtoRGBMatrix("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, gXYZtoRGB, ginvgamma);
  grgbname = "sRGB";
  // 7. The monitor space: the same space, a matrix of its own.
  MonRGBName = "sRGB";
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) MonXYZtoRGB[i][j] = gXYZtoRGB[i][j];
  MonInvGamma = ginvgamma;
  MonGamma = 1.0 / ginvgamma;
  const double primaries[8] = {0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
  for (int i = 0; i < 8; ++i) MonPrimaries[i] = primaries[i];
  MonWhite[0] = 95.047;
  MonWhite[1] = 100.0;
  MonWhite[2] = 108.883;
  MonCompand = 0;
  // 8. Blank reference specimens.
  PR_RefSpecimen = std::make_shared<Specimen>();
  PR_RefSpecDefined = false;
  RelSpecimen = std::make_shared<Specimen>();
  RelSpecDefined = false;
  // 9, 10. The per-user files.
  Open_Preferences();
  Open_Recents();
  // 11. The start window.
  ShowAndRaise(WinStart::Instance());
  MenuBar1().UpdateEnabling();
}

void App::Event_Close() {
  if (gClosed) return;
  gClosed = true;
  try {
    WindowLinks::ResetInstrumentLibrary();
  } catch (...) {
    // A missing instrument library does not keep the recents from being written.
  }
  Save_Recents();
}

void App::Event_EnableMenuItems() {
  MenuBar1Type& bar = MenuBar1();
  auto enable = [&bar](const char* menu, const char* item, bool on) {
    if (QAction* a = bar.Item(QLatin1String(menu), QLatin1String(item))) a->setEnabled(on);
  };
  enable("HelpMenu", "HelpAboutQuorvel", true);
  enable("HelpMenu", "HelpPreferences", true);
  enable("FileMenu", "FileOpen", true);
  enable("FileMenu", "FileOpenRecent", true);
  enable("FileImport", "ImportFile", true);
  enable("FileImport", "ImportPR655", true);
  enable("FileMenu", "FileClose", !AppWindows::WindowList().isEmpty());
}

void App::ImportFile_Action() {
  FileRequest request;
  request.title = QStringLiteral("Import");
  request.filter = FileTypes::ImportFilter();
  const QString path = Dialogs::instance().OpenFile(request);
  if (path.isEmpty()) return;
  const QString name = QFileInfo(path).fileName();
  if (AppRules::TitleInUse(name, AppWindows::OpenTitles())) {
    Dialogs::instance().MsgBox(QStringLiteral("This spectral file is already open."));
    return;
  }
  // The window is made first: a file that cannot be read, or that no
  // importer reads, says why and leaves it open, empty, as an import that
  // makes no specimen does.
  WinCollection* w = AppWindows::RegisterNewCollectionWindow(name);
  if (!w) return;
  CollectionLink::SetFile(w, path);
  if (const std::string refused = CollectionStore::CannotOpenMessage(path); !refused.empty()) {
    Dialogs::instance().MsgBox(QString::fromStdString(refused));
    return;
  }
  Exchange::ImportFormat format = Exchange::ImportFormat::Unknown;
  {
    // Read as the importers read it; a read error is said as one, never
    // taken for a file whose format is unknown.
    QString why;
    const std::unique_ptr<QIODevice> in = CgatsText::OpenFile(path, &why);
    if (!in) {
      Dialogs::instance().MsgBox(why);
      return;
    }
    format = Exchange::DetectImportFormat(*in, &why);
    if (!why.isEmpty()) {
      Dialogs::instance().MsgBox(Exchange::ReadFailedMessage(path, why));
      return;
    }
  }  // closed before the importer opens it again
  // The version 1.0 and 2.0 texts are recognised but not read: the message
  // says so, where the file would otherwise pass for an empty one.
  if (!Exchange::ImportReads(format)) {
    Dialogs::instance().MsgBox(Exchange::ImportRefusedMessage(name, format));
    return;
  }
  CollectionLink::Import(w, format);
}

void App::ImportPR655_Action() { ShowAndRaise(WindowLinks::WinImportPR655()); }
void App::HelpHelp_Action() { ShowAndRaise(WinHelp::Instance()); }
void App::HelpAboutQuorvel_Action() { ShowAndRaise(WinAbout::Instance()); }
void App::HelpPreferences_Action() { ShowAndRaise(WindowLinks::WinPreferences()); }
