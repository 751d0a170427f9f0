#include "instruments/win_import_pr655.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QPushButton>
#include <QTreeWidget>
#include <QScopeGuard>
#include <exception>
#include <optional>

#include "app/app.h"
#include "app/app_qt.h"
#include "collection/win_collection.h"
#include "colour/specimen.h"
#include "instruments/call_hold.h"
#include "instruments/instrument_errors.h"
#include "instruments/measurement_windows.h"
#include "instruments/port_popup.h"
#include "instruments/pr655.h"
#include "instruments/pr655_import.h"
#include "instruments/reply_parsing.h"
#include "instruments/serial_link.h"
#include "instruments/serial_transport.h"
#include "instruments/win_import_pr655_type.h"
#include "platform/anchored_layout.h"
#include "platform/dialogs.h"
#include "platform/event_loop.h"

namespace {

const QColor kRed(224, 0, 0);
const QColor kGreen(0, 160, 0);

// Before the instrument has said which it is, the name of both.
const char kEitherModel[] = "PR-655/PR-670";

// The instrument went away while a stored file was being imported; what()
// says what became of that file.
class FileImportLost : public InstrumentError {
 public:
  using InstrumentError::InstrumentError;
};

void SetFont(QWidget* w, int size, bool bold) {
  QFont f = w->font();
  f.setPointSize(size);
  f.setBold(bold);
  w->setFont(f);
}

}  // namespace

QPointer<WinImportPR655> WinImportPR655::instance_;

WinImportPR655* WinImportPR655::Instance() {
  if (instance_) return instance_;
  auto* w = new WinImportPR655();
  instance_ = w;
  w->show();
  w->Event_Open();
  return w;
}

WinImportPR655* WinImportPR655::Existing() { return instance_; }

QComboBox* WinImportPR655::PopPort() const { return popPort_; }

WinImportPR655::~WinImportPR655() {
  if (instance_ == this) instance_ = nullptr;
}

WinImportPR655::WinImportPR655() : QWidget(nullptr, Qt::Tool) {
  // Closing destroys the window; the next use of the menu command makes a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Import PR-655/PR-670");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  SetFrameKind(this, FrameKind::Floating);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  resize(320, 354);
  setMinimumSize(340, 354);
  setMaximumSize(340, 32000);
  CreateControls();
  hold_ = std::make_unique<CallHold>([this] { return std::vector<QWidget*>{btnConnect_, popPort_, btnImport_}; });
}

void WinImportPR655::CreateControls() {
  layout_ = new AnchoredLayout(this, QSize(320, 354));
  const Anchors topLeft{true, true, false, false};
  const Anchors all{true, true, true, true};
  const Anchors rightBottom{false, false, true, true};
  // Controls shown inside a group are children of the window laid over the
  // group, so one set of window coordinates places and anchors them all.
  auto place = [&](QWidget* w, int x, int y, int width, int height, Anchors a) {
    w->setGeometry(x, y, width, height);
    layout_->Add(w, QRect(x, y, width, height), a);
    w->raise();
  };
  auto label = [&](const char* text, int size, bool bold) {
    auto* l = new QLabel(text, this);
    SetFont(l, size, bold);
    return l;
  };

  grpConnection_ = new QGroupBox("Connection", this);
  SetFont(grpConnection_, 11, true);
  place(grpConnection_, 10, 10, 300, 80, topLeft);
  txtPort_ = label("Port:", 10, false);
  txtPort_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(txtPort_, 20, 30, 40, 18, topLeft);
  btnConnect_ = new QPushButton("Connect", this);
  SetFont(btnConnect_, 11, false);
  btnConnect_->setEnabled(false);
  place(btnConnect_, 20, 60, 80, 20, topLeft);
  popPort_ = new PortPopup(this);
  SetFont(popPort_, 10, false);
  popPort_->setToolTip("Select the USB port for the PR-655");
  place(popPort_, 65, 32, 175, 22, topLeft);
  txtConnect_ = label("No PR-655 connected", 10, true);
  place(txtConnect_, 115, 61, 180, 20, topLeft);
  SetStatus("No PR-655 connected", kRed);

  grpConnection1_ = new QGroupBox("PR-655/PR-670 Directory", this);
  SetFont(grpConnection1_, 11, true);
  place(grpConnection1_, 10, 106, 300, 240, all);
  lstDirectory_ = new QTreeWidget(this);
  SetFont(lstDirectory_, 10, false);
  lstDirectory_->setColumnCount(2);
  lstDirectory_->setHeaderLabels({"Name", "#"});
  lstDirectory_->setRootIsDecorated(false);
  lstDirectory_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstDirectory_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  lstDirectory_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstDirectory_->setDragEnabled(false);
  lstDirectory_->header()->setSectionsMovable(false);
  lstDirectory_->header()->setStretchLastSection(false);
  lstDirectory_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  lstDirectory_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
  lstDirectory_->header()->resizeSection(1, 30);
  lstDirectory_->setToolTip("Select the files to retrieve");
  place(lstDirectory_, 20, 131, 280, 100, all);
  btnImport_ = new QPushButton("Import", this);
  SetFont(btnImport_, 10, false);
  btnImport_->setEnabled(false);
  place(btnImport_, 220, 241, 80, 20, rightBottom);
  prgImportSpectrum_ = new QProgressBar(this);
  prgImportSpectrum_->setRange(0, 100);
  prgImportSpectrum_->setValue(0);
  place(prgImportSpectrum_, 20, 324, 280, 15, rightBottom);
  prgImportSpectrum_->hide();
  prgImportFile_ = new QProgressBar(this);
  prgImportFile_->setRange(0, 100);
  prgImportFile_->setValue(0);
  place(prgImportFile_, 20, 290, 280, 15, rightBottom);
  prgImportFile_->hide();
  txtImportFile_ = label("", 10, false);
  place(txtImportFile_, 20, 272, 180, 20, rightBottom);
  txtImportSpectrum_ = label("", 10, false);
  place(txtImportSpectrum_, 20, 306, 180, 20, rightBottom);

  connect(btnConnect_, &QPushButton::clicked, this, [this] { BtnConnect_Action(); });
  connect(btnImport_, &QPushButton::clicked, this, [this] { BtnImport_Action(); });
  connect(popPort_, &QComboBox::currentIndexChanged, this, [this] { PopPort_Change(); });
  connect(lstDirectory_, &QTreeWidget::itemSelectionChanged, this, [this] { LstDirectory_Change(); });
}

void WinImportPR655::SetStatus(const QString& text, const QColor& colour) {
  txtConnect_->setText(text);
  QPalette p = txtConnect_->palette();
  p.setColor(QPalette::WindowText, colour);
  txtConnect_->setPalette(p);
  txtConnect_->repaint();
}

void WinImportPR655::Event_Open() {
  // The ports there are now, none chosen yet.
  popPort_->Reset();
  PR655::prtype = 0;
}

void WinImportPR655::PopPort_Change() {
  if (popPort_->currentIndex() >= 0) hold_->Offer(btnConnect_, true);
}

void WinImportPR655::AddDirectoryRows(const std::vector<std::pair<std::string, std::string>>& rows) {
  for (const auto& [name, details] : rows)
    lstDirectory_->addTopLevelItem(
        new QTreeWidgetItem(QStringList{QString::fromStdString(name), QString::fromStdString(details)}));
}

void WinImportPR655::BtnConnect_Action() {
  // Held while any call is under way, and while this window's own runs.
  if (working_ || DriverCall::Busy()) return;
  working_ = true;
  const auto end = qScopeGuard([this] { EndAction(); });
  if (btnConnect_->text() == "Disconnect") {
    Disconnect();
    return;
  }
  // The device opened is the one whose name the user chose; one that has
  // gone since the list was read is said to be gone.
  const std::string port = popPort_->Chosen();
  if (!SerialPorts::Listed(port)) {
    Dialogs::instance().MsgBox(QString::fromStdString(SerialPorts::GoneMessage(port)));
    popPort_->Refill();
    return;
  }
  // The driver has one connection to a PR: connecting here ends the
  // instrument window's, which shows it.
  MeasurementWindows::PRClosedElsewhere();
  try {
    std::string why;
    if (!PR655::PR655_Connect(port, kEitherModel, &why)) {
      // A port that opened without the instrument answering is not kept;
      // the window stays as it was, and says why.
      if (PR655::SerConPR) PR655::SerConPR->Close();
      Dialogs::instance().MsgBox(QString::fromStdString(why));
      return;
    }
  } catch (const std::exception& e) {
    // An instrument that went away while connecting: said once, the port closed.
    Dialogs::instance().MsgBox(QString::fromStdString(e.what()));
    Disconnect();
    return;
  }
  btnConnect_->setText("Disconnect");
  lossSaid_ = false;
  // An instrument that goes away while the window only shows its files is
  // shown gone at once, not at the next Import.
  if (PR655::SerConPR) {
    const SerialTransport* watched = PR655::SerConPR.get();
    SerialLink::OnLostWhileIdle(*PR655::SerConPR, [self = QPointer<WinImportPR655>(this), watched] {
      if (self && PR655::SerConPR.get() == watched) self->LostWhileIdle();
    });
  }
  try {
    SetStatus("Getting serial number...", kGreen);
    PR655::PR655_GetSerial();
    SetStatus("Getting accessory list...", kGreen);
    PR655::PR655_GetAccessories();
    // Its messages name the instrument that is there.
    PR655::prmodel = PR655::ModelOfAccessories(PR655::praccname, PR655::prmodel);
    SetStatus("Getting directory...", kGreen);
    AddDirectoryRows(PR655::PR655_GetDirectory());
  } catch (const std::exception& e) {
    // An instrument that stops answering part-way is not left looking connected.
    Dialogs::instance().MsgBox(QString::fromStdString(e.what()));
    Disconnect();
    return;
  }
  SetStatus("Connected to " + QString::fromStdString(PR655::prserial), kGreen);
}

void WinImportPR655::Disconnect() {
  try {
    PR655::PR655_Close();
  } catch (const std::exception&) {
    // The port is gone already; the window still returns to not connected.
  }
  // Whoever made the connection: the instrument window, when it was its
  // own, shows it ended.
  MeasurementWindows::PRClosedElsewhere();
  SetStatus("No PR-655 connected", kRed);
  btnConnect_->setText("Connect");
  btnConnect_->setEnabled(false);
  popPort_->setCurrentIndex(-1);
  lstDirectory_->clear();
  btnImport_->setEnabled(false);
}

void WinImportPR655::LostWhileIdle() {
  // Nothing to say when the window has been disconnected or has said it.
  if (btnConnect_->text() != "Disconnect" || lossSaid_) return;
  if (importing_) {
    // The import under way ends with the loss and says what became of its
    // file; the specimen type it may be asking for is no longer wanted.
    lostWhileImporting_ = true;
    if (WinPR655Type* d = WinPR655Type::Existing(); d && d->isVisible()) d->hide();
    return;
  }
  lossSaid_ = true;
  Disconnect();
  Dialogs::instance().MsgBox(QString::fromStdString(InstrumentLostError(PR655::prmodel).what()));
}

void WinImportPR655::LstDirectory_Change() {
  // An import under way keeps Import off to its end.
  if (working_) return;
  hold_->Offer(btnImport_, !lstDirectory_->selectedItems().isEmpty());
  btnImport_->repaint();
}

void WinImportPR655::EndAction() {
  working_ = false;
  if (std::exchange(closeAsked_, false)) close();
}

void WinImportPR655::BtnImport_Action() {
  if (working_ || DriverCall::Busy()) return;
  // The files are those selected as Import is clicked: a selection changed
  // while the import lets events through changes none of it.
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < lstDirectory_->topLevelItemCount(); ++i)
    if (const QTreeWidgetItem* row = lstDirectory_->topLevelItem(i); row->isSelected())
      files.emplace_back(row->text(0).toStdString(), row->text(1).toStdString());
  working_ = true;
  const QPointer<WinImportPR655> self(this);
  // Nor can the connection or its port change under the import.
  const bool portOffered = popPort_->isEnabled();
  btnConnect_->setEnabled(false);
  popPort_->setEnabled(false);
  const auto end = qScopeGuard([this, self, portOffered] {
    if (!self) return;
    btnConnect_->setEnabled(btnConnect_->text() == "Disconnect" || popPort_->currentIndex() >= 0);
    popPort_->setEnabled(portOffered);
    EndAction();
  });
  // Marks the import under way for as long as the window lives.
  struct Importing {
    QPointer<WinImportPR655> w;
    explicit Importing(WinImportPR655* window) : w(window) {
      w->importing_ = true;
      w->lostWhileImporting_ = false;
    }
    ~Importing() {
      if (w) w->importing_ = false;
    }
  } importing(this);
  btnImport_->setEnabled(false);
  typeunknown = true;
  importCut_ = false;
  prgImportFile_->setValue(0);
  prgImportFile_->setMaximum(static_cast<int>(files.size()));
  prgImportFile_->show();
  int position = 0;
  // The files whose import began, each with its window, for a close that
  // cuts the import short: it says what each of them keeps.
  std::vector<std::pair<std::string, QPointer<WinCollection>>> begun;
  bool cutInFile = false;  // the close came inside the last of them
  QString failure;
  try {
    for (const auto& [name, details] : files) {
      if (closeAsked_) {
        importCut_ = true;
        break;
      }
      ++position;
      const std::int64_t count = InstrumentReplies::LeadingInteger(details);
      const QString title = QString::fromStdString(PR655Import::WindowTitle(name));
      if (AppWindows::OpenTitles().contains(title)) {
        Dialogs::instance().MsgBox("This file has already been opened.");
        continue;
      }
      prgImportFile_->setValue(position);
      txtImportFile_->setText(QString::fromStdString("Importing file " + name));
      txtImportFile_->repaint();
      begun.emplace_back(name, ImportFile(name, count));
      if (importCut_) {
        cutInFile = true;
        break;
      }
      typeunknown = true;
    }
  } catch (const FileImportLost& e) {
    // The instrument went away: the window shows it not connected, and the
    // message says what became of the file under way.
    if (instance_) {
      Disconnect();
      lossSaid_ = true;
    }
    failure = QString::fromStdString(e.what());
  } catch (const std::exception& e) {
    // A silent instrument ends the import; what was read stays.
    failure = QString::fromStdString(e.what());
  }
  if (!instance_) {  // the window was closed while pending events ran
    if (!failure.isEmpty()) Dialogs::instance().MsgBox(failure);
    return;
  }
  txtImportSpectrum_->setText("");
  txtImportFile_->setText("");
  prgImportSpectrum_->hide();
  prgImportFile_->hide();
  repaint();
  // Import needs a connected instrument and a file chosen.
  working_ = false;
  LstDirectory_Change();
  if (std::exchange(importCut_, false) && failure.isEmpty()) {
    // What each file keeps is what its window holds now.
    auto kept = [](const std::pair<std::string, QPointer<WinCollection>>& file) {
      const QPointer<WinCollection>& w = file.second;
      return PR655Import::FileKept{file.first, w && w->isVisible() ? w->gnspec : 0};
    };
    std::vector<PR655Import::FileKept> read;
    std::optional<PR655Import::FileKept> cut;
    for (std::size_t i = 0; i < begun.size(); ++i)
      if (cutInFile && i + 1 == begun.size()) cut = kept(begun[i]);
      else read.push_back(kept(begun[i]));
    std::vector<std::string> unread;
    for (std::size_t i = static_cast<std::size_t>(position); i < files.size(); ++i) unread.push_back(files[i].first);
    failure = QString::fromStdString(PR655Import::CutMessage(read, cut, unread));
  }
  // Said once the window shows how the import ended.
  if (!failure.isEmpty()) Dialogs::instance().MsgBox(failure);
}

QPointer<WinCollection> WinImportPR655::ImportFile(const std::string& name, std::int64_t count) {
  const QString file = QString::fromStdString(name);
  // What the file's records replace, given back when the file keeps nothing.
  const std::shared_ptr<Specimen> relSpecimen = App::RelSpecimen;
  const std::int64_t prnminc = PR655::prnminc;
  const std::int64_t prnpts = PR655::prnpts;
  QPointer<WinCollection> target;
  // As File > Import does: the file can be imported again once it gave nothing.
  const auto closeIfEmpty = [&target] { return !target || target->CloseIfNothingRead(); };
  try {
    const auto lines = PR655Import::FileRecords(PR655Import::RequestFile(name));
    if (!lines) {
      // An import that makes nothing says why.
      Dialogs::instance().MsgBox(
          QString("The instrument did not list the records of %1, so nothing was imported from it.").arg(file));
      return target;
    }
    target = AppWindows::RegisterNewCollectionWindow(QString::fromStdString(PR655Import::WindowTitle(name)));
    if (!target) return target;
    ImportRecords(name, count, *lines, target);
  } catch (const InstrumentLostError& e) {
    // A file cut short says what of it was kept: its window, where it holds
    // what was read, or nothing at all.
    const std::int64_t kept = target ? target->gnspec : 0;
    if (closeIfEmpty()) {
      App::RelSpecimen = relSpecimen;
      PR655::prnminc = prnminc;
      PR655::prnpts = prnpts;
      throw FileImportLost(QString("The connection to the %1 was lost while %2 was being imported, so nothing of "
                                   "that stored file was kept. It is still in the instrument's memory: connect "
                                   "again to import it.")
                               .arg(QString::fromStdString(e.Instrument), file)
                               .toStdString());
    }
    throw FileImportLost(QString("The connection to the %1 was lost while %2 was being imported. %3; the rest of "
                                 "that stored file was not read.")
                             .arg(QString::fromStdString(e.Instrument), file,
                                  QString::fromStdString(PR655Import::SpecimensKept(
                                      kept, "read from it before", PR655Import::WindowTitle(name))))
                             .toStdString());
  } catch (...) {
    closeIfEmpty();
    throw;
  }
  closeIfEmpty();
  return target;
}

void WinImportPR655::ThrowIfLostMeanwhile() const {
  if (lostWhileImporting_) throw InstrumentLostError(PR655::prmodel);
}

void WinImportPR655::ImportRecords(const std::string& name, std::int64_t count, const std::vector<std::string>& lines,
                                   const QPointer<WinCollection>& target) {
  const QString file = QString::fromStdString(name);
  if (count <= 0) {
    Dialogs::instance().MsgBox(
        QString("The instrument's directory lists no records in %1, so nothing was imported from it.").arg(file));
    return;
  }
  QPointer<WinImportPR655> self(this);
  prgImportSpectrum_->setValue(0);
  prgImportSpectrum_->setMaximum(static_cast<int>(std::max<std::int64_t>(count, 0)));
  prgImportSpectrum_->show();
  Platform::DoEventsOnce();
  if (!self) return;
  ThrowIfLostMeanwhile();
  std::int64_t unread = 0;
  std::int64_t added = 0;
  bool haveReference = false;
  for (std::int64_t j = 1; j <= count; ++j) {
    if (!target) return;  // the new window was closed meanwhile
    // The import window was closed: what was read stays, the rest is not asked for.
    if (closeAsked_) {
      importCut_ = true;
      return;
    }
    prgImportSpectrum_->setValue(static_cast<int>(j));
    txtImportSpectrum_->setText("Importing specimen " + QString::number(j));
    repaint();
    // A file that lists fewer records than its count has nothing more to ask for.
    if (j > static_cast<std::int64_t>(lines.size())) {
      unread += count - j + 1;
      break;
    }
    const std::string& line = lines[static_cast<std::size_t>(j - 1)];
    const std::string id = PR655Import::RecordId(line);
    const auto record = PR655Import::ParseRecord(PR655Import::RequestRecord(id, name));
    if (!record) {
      ++unread;
      continue;
    }
    PR655::prnminc = record->step;
    PR655::prnpts = record->points;
    const std::string accessory =
        record->accessory >= 0 && record->accessory < static_cast<std::int64_t>(PR655::praccname.size())
            ? PR655::praccname[static_cast<std::size_t>(record->accessory)]
            : std::string();
    std::int64_t type = 0;
    if (PR655Import::NeedsTypeChoice(accessory)) {
      if (typeunknown) {
        WinPR655Type::Instance()->exec();
        typeunknown = false;
        if (!self) return;
        ThrowIfLostMeanwhile();  // asked no longer: nothing is stored with an answer not given
      }
      type = PR655::prtype;
    }
    const std::string date = PR655Import::RecordDateText(line);
    if (PR655::prtype == 3 || PR655::prtype == 4) {
      if (j == 1) {
        const Specimen* white = App::PR_RefSpecDefined && App::PR_RefSpecimen ? App::PR_RefSpecimen.get() : nullptr;
        auto reference = PR655Import::MakeSpecimen(id, date, *record, type, white);
        reference->Init1nmData();
        App::RelSpecimen = reference;
        haveReference = true;
        continue;
      }
      if (!haveReference) {
        // The reference left by an earlier file or calibration is not this
        // file's: without its own the records cannot be made relative.
        Dialogs::instance().MsgBox(QString("The reference record of %1 (its first record) could not be read from "
                                           "the instrument, so nothing was imported from it.")
                                       .arg(file));
        return;
      }
      target->AddSpecimen(PR655Import::MakeSpecimen(id, date, *record, type, App::RelSpecimen.get()));
    } else {
      target->AddSpecimen(PR655Import::MakeSpecimen(id, date, *record, type, nullptr));
    }
    ++added;
  }
  if (unread > 0)
    Dialogs::instance().MsgBox(
        QString("%1 of the records of %2 could not be read from the instrument.").arg(unread).arg(file));
  else if (added == 0)
    // Record 1 of a reflective or transmissive file is its reference, never listed.
    Dialogs::instance().MsgBox(QString("%1 holds only its reference record (its first record), so no specimens "
                                       "were imported from it.")
                                   .arg(file));
}

void WinImportPR655::Event_Close() { Disconnect(); }

void WinImportPR655::closeEvent(QCloseEvent* event) {
  if (working_ || DriverCall::Busy()) {
    // A call is under way, whose waits let the close through: the window
    // closes, releasing the PR, once it has ended; its own import stops
    // after the record under way, and what was read stays.
    event->ignore();
    if (working_) closeAsked_ = true;
    else WhenCallsHaveEnded(this, "close", [this] { close(); });
    return;
  }
  Event_Close();
  QWidget::closeEvent(event);
}
