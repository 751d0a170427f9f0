#pragma once
// The PR-655/PR-670 memory import window: connects through the PR-655 driver,
// lists the files stored in the instrument and reads the chosen ones, one new
// collection window per stored file and one specimen per stored record.
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AnchoredLayout;
class CallHold;
class QGroupBox;
class QLabel;
class QPushButton;
class QComboBox;
class PortPopup;
class QTreeWidget;
class QProgressBar;

class WinCollection;

class WinImportPR655 : public QWidget {
  Q_OBJECT
 public:
  // The open window, made (ports listed, PR655::prtype set to 0) when none is.
  static WinImportPR655* Instance();
  static WinImportPR655* Existing();
  ~WinImportPR655() override;

  // True while the specimen type of the current file's MS-75 records is not yet asked.
  bool typeunknown = false;

  QGroupBox* GrpConnection() const { return grpConnection_; }
  QLabel* TxtPort() const { return txtPort_; }
  QPushButton* BtnConnect() const { return btnConnect_; }
  QComboBox* PopPort() const;
  QLabel* TxtConnect() const { return txtConnect_; }
  QGroupBox* GrpConnection1() const { return grpConnection1_; }
  QTreeWidget* LstDirectory() const { return lstDirectory_; }
  QPushButton* BtnImport() const { return btnImport_; }
  QProgressBar* PrgImportSpectrum() const { return prgImportSpectrum_; }
  QProgressBar* PrgImportFile() const { return prgImportFile_; }
  QLabel* TxtImportFile() const { return txtImportFile_; }
  QLabel* TxtImportSpectrum() const { return txtImportSpectrum_; }

  // Appends directory rows (stored file name, the rest of its line).
  void AddDirectoryRows(const std::vector<std::pair<std::string, std::string>>& rows);

  void BtnConnect_Action();
  void PopPort_Change();
  void LstDirectory_Change();
  void BtnImport_Action();
  void Event_Open();
  void Event_Close();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  WinImportPR655();
  void CreateControls();
  void Disconnect();
  // The connected instrument went away while nothing was asked of it.
  void LostWhileIdle();
  // A stored file into a new collection window named after it, which is
  // returned; a file that gives no specimen, whatever ended its import,
  // leaves no window behind.
  QPointer<WinCollection> ImportFile(const std::string& name, std::int64_t count);
  // The records `lines` of the file lists, `count` of them, into `target`.
  void ImportRecords(const std::string& name, std::int64_t count, const std::vector<std::string>& lines,
                     const QPointer<WinCollection>& target);
  void SetStatus(const QString& text, const QColor& colour);
  // Throws InstrumentLostError when the instrument was found gone while the
  // import let events run.
  void ThrowIfLostMeanwhile() const;

  // Ends the window's own action: a close asked for meanwhile is done now.
  void EndAction();

  static QPointer<WinImportPR655> instance_;
  bool lossSaid_ = false;  // the loss of the connection made last has been said
  bool importing_ = false;
  bool lostWhileImporting_ = false;  // found gone while the import let events run
  // A connection or an import of this window is under way; its calls let
  // events through, so a close then waits for its end (an import stops
  // after the record under way).
  bool working_ = false;
  bool closeAsked_ = false;
  bool importCut_ = false;  // the close left records or files of the import unread
  // While any instrument's call is under way, Connect, the port and Import
  // are held: the one connection to the PR is in use.
  std::unique_ptr<CallHold> hold_;
  AnchoredLayout* layout_ = nullptr;
  QGroupBox* grpConnection_ = nullptr;
  QLabel* txtPort_ = nullptr;
  QPushButton* btnConnect_ = nullptr;
  PortPopup* popPort_ = nullptr;
  QLabel* txtConnect_ = nullptr;
  QGroupBox* grpConnection1_ = nullptr;
  QTreeWidget* lstDirectory_ = nullptr;
  QPushButton* btnImport_ = nullptr;
  QProgressBar* prgImportSpectrum_ = nullptr;
  QProgressBar* prgImportFile_ = nullptr;
  QLabel* txtImportFile_ = nullptr;
  QLabel* txtImportSpectrum_ = nullptr;
};
