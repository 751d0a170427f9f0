#pragma once
// The pieces every measurement window calls the same way, whatever its form:
// the repeat count with its arrows, the production-date field, the tones of a
// series, and the hand-over of finished specimens to the front collection
// window. The specimen windows and the chart windows each keep their own
// controls and pass them in.
#include <QFont>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "instruments/tick_clock.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;
class Specimen;
class WinCollection;
namespace ReflAcquisition {
struct RecordFields;
}

namespace MeasParts {

// ---- Building a form ------------------------------------------------------------
// Positions are given relative to the window, also for a control inside a
// group, which is placed relative to that group.
class FormBuilder {
 public:
  struct Fonts {
    QFont small, size11, bold11, boldSmall, bold12;
  };
  explicit FormBuilder(QWidget* window) : window_(window) {}
  // Gives the window its plain 10-point font (set, not inherited, so the
  // controls inside the bold group captions stay plain) and the variants.
  const Fonts& SetFonts();
  const Fonts& fonts() const { return fonts_; }

  void place(QWidget* w, QWidget* parent, int l, int t, int wd, int h) const;
  QGroupBox* group(const char* caption, int l, int t, int wd, int h) const;
  QLabel* label(QWidget* parent, const char* text, int l, int t, int wd, int h, bool right = false) const;
  QLineEdit* field(QWidget* parent, const char* text, int l, int t, int wd, int h) const;
  QComboBox* combo(QWidget* parent, std::initializer_list<const char*> items, bool editable, int l, int t, int wd,
                   int h) const;
  QPlainTextEdit* area(QWidget* parent, int l, int t, int wd, int h) const;
  QCheckBox* check(QWidget* parent, const char* caption, int l, int t, int wd, int h, bool on) const;

 private:
  QWidget* window_;
  Fonts fonts_;
};

// Runs `f` when the scope ends normally: a reading routine switches its
// timer back on that way, and a failure leaving it keeps the timer off.
struct OnNormalReturn {
  std::function<void()> f;
  ~OnNormalReturn() {
    if (std::uncaught_exceptions() == 0) f();
  }
};

// ---- A reading under way --------------------------------------------------------------
// Whether a window's reading routine runs (its driver's waits and its tones
// let events in), and what waits for it to return.
class ReadingUnderWay {
 public:
  explicit operator bool() const { return depth_ > 0; }
  // `closable`: nothing has been asked of the instrument yet (the routine
  // waits for the screen), so a close may end the routine at once. A
  // routine may run inside another.
  void Begin(bool closable = false) {
    ++depth_;
    closable_ = closable;
  }
  bool Closable() const { return closable_; }
  // A routine has returned; once the outermost has, what waited for it runs,
  // in the order asked.
  void End();
  // Runs `f` once the routine under way has returned.
  void AfterReturn(std::function<void()> f) { after_.push_back(std::move(f)); }

 private:
  int depth_ = 0;
  bool closable_ = false;
  std::vector<std::function<void()>> after_;
};

// A close asked for while a reading is under way (the window's own routine,
// or any driver call, whose waits let the close box in) waits for it: the
// window stays, its reading returns into it and is stored as usual, and then
// the window closes as any close does, through its close handler, which then
// releases what it releases with no call under way. True (and `e` ignored)
// when the close waits.
bool CloseWaits(QWidget* window, QCloseEvent* e, ReadingUnderWay& reading);

// ---- A measuring run ----------------------------------------------------------------
// The run starts (timer on, the button reading "Stop", Measure enabled) or
// stops (timer off, "Start", Measure disabled).
void ShowRun(QTimer* timer, QPushButton* startStop, QPushButton* measure, bool running);
// The one rule for every measurement window that closes: its run stops and
// a PR-655/PR-670 is released (MeasurementWindows::ReleaseOnClose).
void CloseMeasuring(QTimer* timer, QPushButton* startStop, QPushButton* measure);

// ---- Readings per specimen ---------------------------------------------------
// The repeat field changed: `nsamples` becomes its whole number, at least 1;
// the field shows that number and `caption` "Measure 1 of " and the field.
void RepeatCountChanged(QLineEdit* field, QLabel* caption, std::int64_t& nsamples);
// The arrows: one more, at most 99; one less, at least 1.
void RepeatCountUp(QLineEdit* field);
void RepeatCountDown(QLineEdit* field);

// ---- Production date -----------------------------------------------------------
// A field that shows a date (not the hint) is written in black.
void ProdDateOpen(QLineEdit* field);
// Focus in: black and empty, whatever it held.
void ProdDateGotFocus(QLineEdit* field);
// Focus out: the date normalised, or the grey hint for anything else.
void ProdDateLostFocus(QLineEdit* field);
// Runs the two focus handlers above as the field gains and loses focus.
void WatchProdDate(QLineEdit* field);

// ---- The record ---------------------------------------------------------------------
// The instrument's part of a record: App's instrument, serial number,
// settings and specimen type.
void InstrumentFields(ReflAcquisition::RecordFields& f);

// ---- Failures ------------------------------------------------------------------------
// The one rule of what a measuring window catches from an action that calls
// its instrument: every std::exception (a lost instrument, a refusal or a
// silence said as an InstrumentError, a vendor library or function that is
// missing), handed to `failed`. True when `action` ended normally.
bool Attempt(const std::function<void()>& action, const std::function<void(const std::exception&)>& failed);
// The front collection window offers Save As after a press or a tick.
void EnableFrontSaveAs();

// ---- Readings of 36 values ---------------------------------------------------------
// One i1Pro reading; a refused trigger or fetch beeps and gives none (its
// zeros would spoil the mean).
bool ReadI1(double* reading);
// One Spectrolino reading when one is waiting; none, silently, otherwise,
// and `missed` (when given) tells why.
enum class LinoMiss { NotWaiting, NoSpectrum };
bool ReadSpectrolino(double* reading, LinoMiss* missed = nullptr);

// ---- Tones -------------------------------------------------------------------------
// A series' tones: 90 when more readings follow, 72 when a specimen is done.
constexpr int kNoteNext = 90;
constexpr int kNoteDone = 72;
// How a window waits out the half second of a tone: counting ticks alone, or
// letting the user interface run meanwhile.
enum class TonePause { Busy, Responsive };
// Plays `note` at velocity 127 on instrument 99 for half a second, then ends
// it; nothing at all when `play` is false.
void Tone(int note, bool play, TonePause pause);

// ---- Hand-over to the front collection window ------------------------------------------
constexpr const char* kNoCollectionMessage =
    "No collection window is open to receive the specimen. Open or create a collection, then measure again.";
// The collection window a reading is taken for: the one in front as the
// user asks for the reading (Measure, or Start of a chart run). The waits of
// a reading (the instrument's reply, the next patch of a run) let another
// collection come to the front, or this one close, before the reading is in:
// the reading goes to this collection, or to none once it is closed.
class CollectionFor {
 public:
  CollectionFor() = default;
  // `taken`: the collection; none when there was none, or when the reading needs none.
  explicit CollectionFor(WinCollection* taken);
  // The collection window in front now (none when none is open).
  static CollectionFor Front();
  // False, and the user told so (ClosedCollectionMessage), when the
  // collection taken has been closed since; true when it is open or none was taken.
  bool StillOpen() const;
  // The collection to store in: the one taken, while it is open. None when
  // none was taken (kNoCollectionMessage said) or it has been closed since (said).
  WinCollection* OrSay() const;

 private:
  QPointer<WinCollection> window_;
  QString name_;  // as its title read when it was taken
  bool taken_ = false;
};
// What is said when the collection `name` was closed before the specimen
// measured for it was in: the specimen is kept nowhere.
QString ClosedCollectionMessage(const QString& name);
// Adds the specimens in order, then leaves the row added last as the only
// selected row; returns the store index that row's hidden column holds.
std::int64_t AddAndSelectLast(WinCollection* front, const std::vector<std::shared_ptr<Specimen>>& set);
// The routing boxes: the lighting window takes the specimens as test
// reflectance specimens, then the difference window as references
// (diffRoute 0) or tests (1); each window is shown first when hidden. They
// keep copies of their own.
void Route(const std::vector<std::shared_ptr<Specimen>>& set, bool lighting, bool difference, int diffRoute);

}  // namespace MeasParts
