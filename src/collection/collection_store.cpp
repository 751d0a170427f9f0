#include "collection/collection_store.h"

#include "collection/list_columns.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <QFile>
#include <QFileInfo>

#include "app/app.h"
#include "collection/collection_file.h"
#include "collection/specimen_clipboard.h"
#include "graph/graph_model.h"
#include "colour/illuminant_table.h"
#include "colour/rgb_spaces.h"
#include "colour/spec_module.h"
#include "exchange/import_format.h"
#include "platform/atomic_save.h"
#include "platform/errors.h"
#include "platform/share_out.h"
#include "platform/text.h"

namespace {

const char* const kReadError = "An error was encountered reading the file";

// A file whose bytes could not be read (a failing disk, a file of the system
// that refuses reading) is said to be so, as File > Import says it, never
// taken for a file of another kind.
std::string CouldNotRead(const std::string& name, const std::string& where, const QString& why) {
  return name + " could not be read.\n\n" + where + ": " + why.toStdString() + ".";
}

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Item k (counted from 0) of a comma-separated list, empty when there is none.
std::string ListItem(const std::string& list, std::int64_t k) {
  if (k < 0) return {};
  std::size_t a = 0;
  for (std::int64_t i = 0; i < k; ++i) {
    a = list.find(',', a);
    if (a == std::string::npos) return {};
    ++a;
  }
  const std::size_t b = list.find(',', a);
  return list.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

const char* const kObservers = "2\xC2\xB0,10\xC2\xB0";
const char* const kIlluminants = "A,C,D50,D55,D65,D75,E,F1,F2,F3,F4,F5,F6,F7,F8,F9,F10,F11,F12,Cust.";

}  // namespace

CollectionStore::CollectionStore() : matXYZtoRGB(ownMatrix_) {
  LstId.OnSelectionChange = [this] {
    if (!UpdateInProgress) UpdateList();
  };
}

// ---- Settings -----------------------------------------------------------------

void CollectionStore::TakeSettingsFromApp() {
  if (CollectionOpened) return;
  CollectionOpened = true;
  observerindex = App::CollObserver;
  illuminantindex = App::CollIlluminant;
  const auto& table = ColorModule::gcillum;
  for (std::int64_t w = 0; w <= 400; ++w)
    CurrentIlluminant(w) = (illuminantindex >= 0 && illuminantindex <= table.LastRow() && w <= table.LastColumn())
                               ? table(illuminantindex, w)
                               : 0.0;
  // An observer without a name adds nothing, its "/" included.
  const std::string observer = ListItem(kObservers, observerindex);
  ObsIllum = (observer.empty() ? observer : observer + "/") + ListItem(kIlluminants, illuminantindex);
  LuminanceAmbient = 200.0;
  Ccoef = 0.69;
  ChromInductFactor = 1.0;
  DegreeOfAdapt = 1.0;
  matXYZtoRGB = App::gXYZtoRGB;
  minvgamma = App::ginvgamma;
  mgamma = 1.0 / minvgamma;
  RGBspace = App::grgbname;
  // The space's own curve from the start, as UpdateRGB sets it: an sRGB
  // window shows 18.42 % grey as 119, never the power law's 126.
  compand = ColorModule::CompandingOf(RGBspace);
  RelCalculate = false;
  RelRefCalculate = false;
  CustDefined = false;
  RelSpec = std::make_shared<Specimen>();
  RelRefSpec = std::make_shared<Specimen>();
  CustomIlluminant = std::make_shared<Specimen>();
  CMCl = CMCc = kL94 = kC94 = kH94 = kL2000 = kC2000 = kH2000 = 1.0;
  DrawWithSpectralBackground = App::CollSpecDrawWithSpectralBackground;
  SpectrumLineWidth = App::CollSpecLineWidth;
  GridColor = App::CollSpecGridLineColor;
}

void CollectionStore::ComputeSpecimen(Specimen& s) const { ComputeSpecimenAgainst(s, RelSpec.get()); }

void CollectionStore::ComputeSpecimenAgainst(Specimen& s, const Specimen* reference) const {
  s.IlluminantIndex = illuminantindex;
  s.ComputeColorimetry(observerindex, CurrentIlluminant, RelCalculate, reference, RelRefCalculate, RelRefSpec.get(),
                       LuminanceAmbient, Ccoef, ChromInductFactor, DegreeOfAdapt, matXYZtoRGB, minvgamma, compand);
}

void CollectionStore::ComputeSpecimenAbsolute(Specimen& s) const {
  s.IlluminantIndex = illuminantindex;
  s.ComputeColorimetry(observerindex, CurrentIlluminant, false, nullptr, false, nullptr, LuminanceAmbient, Ccoef,
                       ChromInductFactor, DegreeOfAdapt, matXYZtoRGB, minvgamma, compand);
}

namespace {

// Specimens computed again at a time between two turns of the event loop (a
// few tens of milliseconds of work on one thread), and the stretch of them a
// thread takes at once.
constexpr std::int64_t kRecalcPiece = 8192;
constexpr std::size_t kRecalcStretch = 256;
constexpr unsigned kRecalcThreads = 8;
// Rows whose cells are written between two turns of the event loop.
constexpr std::int64_t kRefreshPiece = 8192;

// "<what> 1 specimen", "<what> 100000 specimens": what a long piece of work
// on every specimen says it does.
std::string OfSpecimens(const char* what, std::int64_t n) {
  return what + (" " + SpecModule::SpecimenCountCaption(n));
}

}  // namespace

void CollectionStore::RecalcColorimetry() {
  if (gnspec < 1) return;
  NoteChange();  // recomputing may resample the grids
  const std::int64_t n = std::min(gnspec, spec.Count());
  WorkProgress progress(*this, OfSpecimens("Computing the colour values of", n));
  // Each specimen's values depend on it, the settings and the reference of
  // relative values alone, so several threads compute them exactly as one
  // would; one that the store holds twice is computed by one thread only, in
  // order.
  std::vector<Specimen*> each(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) each[static_cast<std::size_t>(i)] = spec(i).get();
  std::vector<Specimen*> distinct = each;
  std::sort(distinct.begin(), distinct.end());
  const bool shared = std::adjacent_find(distinct.begin(), distinct.end(), [](Specimen* a, Specimen* b) {
                        return a && a == b;
                      }) != distinct.end();
  distinct = {};
  const unsigned threads = shared ? 1u : Platform::ShareThreads(kRecalcThreads);
  // Every thread reads the reference, which may be one of the store's own
  // specimens: the thread that computes that one lets its grid go, and a
  // reader would make it again meanwhile. The threads read a copy of it
  // instead, taken here with its grid held (the very values the grid makes),
  // which nothing writes until the work is done.
  std::optional<Specimen> reference;
  if (RelCalculate && RelSpec) {
    reference.emplace(*RelSpec);
    (void)std::as_const(reference->Data1nm).Values();
  }
  const Specimen* const against = reference ? &*reference : RelSpec.get();
  // A specimen whose sampling gives no grid values (imports and paste leave
  // such a spectrum out, but a collection file may hold one) keeps having no
  // colour values; it never stops the others' recalculation.
  const auto compute = [this, against](Specimen* s) {
    if (s && (s->DataInc == 0 || s->SamplingProblem().empty())) {
      ComputeSpecimenAgainst(*s, against);
      s->KeepOwnValuesOnly();
    }
  };
  constexpr std::int64_t kComputingPerMille = 800;
  for (std::int64_t from = 0; from < n; from += kRecalcPiece) {
    const std::int64_t to = std::min(n, from + kRecalcPiece);
    const auto stretches = static_cast<std::size_t>((to - from + kRecalcStretch - 1) / kRecalcStretch);
    Platform::ShareOut(stretches, threads, [&](std::size_t k) {
      const std::int64_t a = from + static_cast<std::int64_t>(k * kRecalcStretch);
      const std::int64_t b = std::min(to, a + static_cast<std::int64_t>(kRecalcStretch));
      for (std::int64_t i = a; i < b; ++i) compute(each[static_cast<std::size_t>(i)]);
    });
    progress->Step([&] { return to * kComputingPerMille / n; });
  }
  RefreshRows(*progress, kComputingPerMille);
}

void CollectionStore::UpdateObsIllum() {
  ObsIllum = ListItem(kObservers, observerindex) + "/" + ListItem(kIlluminants, illuminantindex) + " " +
             (RelCalculate ? "Rel." : "Abs.");
}

void CollectionStore::UpdateRGB(const std::string& name, double xr_, double yr_, double xg_, double yg_, double xb_,
                                double yb_, double xw_, double yw_, double gamma) {
  // A matrix of the window's own: the application's matrix, which a new
  // window shares, is never written here.
  double exponent = 0.0;
  ColorModule::CreateXYZtoRGBMatrix(name, xr_, yr_, xg_, yg_, xb_, yb_, xw_, yw_, gamma, ownMatrix_, exponent);
  RGBspace = name;
  matXYZtoRGB = ownMatrix_;
  minvgamma = exponent;
  mgamma = 1.0 / exponent;
  compand = ColorModule::CompandingOf(RGBspace);
}

Picture CollectionStore::MakeColorBox(const Specimen& s) const { return SpecModule::MakeColorBox(s, observerindex); }

void CollectionStore::UpdateListColorBoxes() {
  WorkProgress progress(*this, OfSpecimens("Filling the list of", LstId.RowCount()));
  for (std::int64_t from = 0; from < gnspec && from < LstId.RowCount(); from += kRefreshPiece) {
    const std::int64_t to = std::min({gnspec, LstId.RowCount(), from + kRefreshPiece});
    for (std::int64_t r = from; r < to; ++r)
      if (Specimen* s = RowSpecimen(r)) LstId.SetRowPicture(r, MakeColorBox(*s));
    progress->Step([&] { return to * 1000 / std::max<std::int64_t>(1, std::min(gnspec, LstId.RowCount())); });
  }
}

// ---- Store ----------------------------------------------------------------------

bool CollectionStore::ResizeStorage(std::int64_t n) {
  try {
    if (n < 0) throw std::length_error("negative growth");
    NoteChange();
    spec.ResizeTo(spec.LastIndex() + n);
    return true;
  } catch (const std::exception&) {
    ShowMessage("** Error ** Unable to allocate specimen storage.");
    return false;
  }
}

void CollectionStore::SetCountCaption() {
  TotalSpecimensCaption = SpecModule::SpecimenCountCaption(gnspec);
  CountChanged();
}

void CollectionStore::AddSpecimen(std::shared_ptr<Specimen> specimen) {
  if (!specimen) throw NilObjectException("AddSpecimen needs a specimen");
  ComputeSpecimen(*specimen);
  AddComputedSpecimen(std::move(specimen));
}

void CollectionStore::AddComputedSpecimen(std::shared_ptr<Specimen> specimen) {
  if (!specimen) throw NilObjectException("AddComputedSpecimen needs a specimen");
  specimen->KeepOwnValuesOnly();
  spec.Append(specimen);
  const std::int64_t k = spec.LastIndex();
  const std::int64_t r = LstId.AddRow("");
  LstId.SetCell(r, 1, specimen->Id1);
  LstId.SetCell(r, LstId.ColumnCount() - 1, std::to_string(k));
  FillColumnData(r);
  LstId.SetRowPicture(r, MakeColorBox(*specimen));
  gnspec = LstId.RowCount();
  SetCountCaption();
  SetListModified();
}

void CollectionStore::ListRefresh() {
  WorkProgress progress(*this, OfSpecimens("Filling the list of", LstId.RowCount()));
  RefreshRows(*progress, 0);
}

void CollectionStore::RefreshRows(Platform::FeltProgress& progress, std::int64_t donePerMille) {
  // Every row, whatever the selection: a recalculation changes every specimen.
  // A long list is filled a piece at a time, the windows repainting between.
  // The rows keep their order; a sort mark on a data column whose values
  // this changes would claim an order they no longer have, so it goes.
  const std::int64_t rows = LstId.RowCount();
  const std::int64_t marked = LstId.HeadingIndex();
  const bool watched = marked >= 2 && marked <= LstId.ColumnCount() - 2;
  bool markedChanged = false;
  for (std::int64_t from = 0; from < LstId.RowCount(); from += kRefreshPiece) {
    const std::int64_t to = std::min(LstId.RowCount(), from + kRefreshPiece);
    for (std::int64_t i = from; i < to; ++i) {
      if (!watched || markedChanged) {
        FillColumnData(i);
        continue;
      }
      const std::string before = LstId.Cell(i, marked);
      FillColumnData(i);
      markedChanged = LstId.Cell(i, marked) != before;
    }
    progress.Step([&] { return donePerMille + (rows > 0 ? std::min(to, rows) * (1000 - donePerMille) / rows : 0); });
  }
  if (markedChanged) LstId.SetHeadingIndex(-1);
}

void CollectionStore::FillColumnData(std::int64_t row) {
  if (LstId.RowCount() < 1) return;
  for (std::int64_t c = 2; c <= LstId.ColumnCount() - 2; ++c) {
    const std::int64_t i = LstId.StoreIndex(row);
    const std::shared_ptr<Specimen>& s = spec(i);
    if (!s) throw NilObjectException("FillColumnData: no specimen at the row's index");
    if (std::optional<std::string> t = ListColumns::CellText(LstId.Headings()[static_cast<std::size_t>(c)], *s,
                                                             RelCalculate, LightUnits))
      LstId.SetCell(row, c, *t);
  }
}

std::int64_t CollectionStore::ForEachSelected(const std::function<void(std::int64_t row, Specimen& s)>& f) {
  std::int64_t n = 0;
  for (std::int64_t r = 0; r < LstId.RowCount(); ++r) {
    if (!LstId.Selected(r)) continue;
    const std::shared_ptr<Specimen>& s = spec(LstId.StoreIndex(r));
    if (!s) throw NilObjectException("no specimen at the row's index");
    f(r, *s);
    ++n;
  }
  return n;
}

void CollectionStore::DeselectAll() { LstId.SetListIndex(-1); }

void CollectionStore::SetListModified() {
  NoteChange();
  ListModified = true;
  DocumentChanged(true);
}

void CollectionStore::ResetListModified() {
  NoteChange();
  ListModified = false;
  DocumentChanged(false);
}

void CollectionStore::AddToRecentList(const std::string& file) {
  auto& list = App::RecentCollections;
  list.insert(list.begin(), file);
  if (list.size() > 20) list.resize(20);
}

Specimen* CollectionStore::RowSpecimen(std::int64_t row) const {
  if (row < 0 || row >= LstId.RowCount()) return nullptr;
  const std::int64_t k = LstId.StoreIndex(row);
  if (k < 0 || k >= spec.Count()) return nullptr;
  return spec(k).get();
}

std::vector<std::int64_t> CollectionStore::SelectedStoreIndexes() const {
  std::vector<std::int64_t> out;
  for (std::int64_t r = 0; r < LstId.RowCount(); ++r)
    if (LstId.Selected(r)) out.push_back(LstId.StoreIndex(r));
  return out;
}

void CollectionStore::DeleteSpecimens() {
  const std::int64_t rows = LstId.RowCount();
  if (LstId.SelCount() == rows) {
    {
      FlagScope busy(UpdateInProgress, true);
      LstId.RemoveAllRows();
      spec = CheckedArray<std::shared_ptr<Specimen>>();
    }
    gnspec = 0;
    SetCountCaption();
    SetListModified();
    // The window shows the empty selection (its rows went without a word).
    UpdateList();
    return;
  }
  {
    FlagScope busy(UpdateInProgress, true);
    // The store closes up in its own order (so "Unsort" still restores the
    // order of addition) and holds exactly the specimens the rows show, so
    // every one of them is recalculated later and no deleted one is.
    std::vector<std::int64_t> shown;  // old store index per kept row, display order
    std::vector<std::int64_t> newIndex(static_cast<std::size_t>(spec.Count()), -1);
    for (std::int64_t r = 0; r < rows; ++r) {
      if (LstId.Selected(r)) continue;
      const std::int64_t k = LstId.StoreIndex(r);
      spec(k);  // a row naming no specimen fails here, before anything changes
      shown.push_back(k);
      newIndex[static_cast<std::size_t>(k)] = 0;
    }
    CheckedArray<std::shared_ptr<Specimen>> kept;
    for (std::size_t k = 0; k < newIndex.size(); ++k) {
      if (newIndex[k] < 0) continue;
      newIndex[k] = kept.Count();
      kept.Append(spec(static_cast<std::int64_t>(k)));
    }
    LstId.RemoveAllRows();
    spec = std::move(kept);
    for (std::int64_t k : shown) {
      const std::int64_t p = newIndex[static_cast<std::size_t>(k)];
      const std::shared_ptr<Specimen>& s = spec(p);
      const std::int64_t r = LstId.AddRow("");
      LstId.SetCell(r, 1, s->Id1);
      LstId.SetCell(r, LstId.ColumnCount() - 1, std::to_string(p));
      FillColumnData(r);
      LstId.SetRowPicture(r, MakeColorBox(*s));
    }
  }
  gnspec = LstId.RowCount();
  SetCountCaption();
  if (gnspec > 0) {
    FlagScope busy(UpdateInProgress, true);
    LstId.SetListIndex(gnspec - 1);
  }
  if (gnspec > 0) SelectSpecimen();
  SetListModified();
}

// ---- Collection file: reading ------------------------------------------------

std::string CollectionStore::CannotOpenMessage(const QString& path) {
  const QFileInfo info(path);
  QString reason;
  if (info.isDir()) {
    reason = QStringLiteral("it is a folder");
  } else {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) return {};
    reason = f.errorString();
  }
  return std::string(kReadError) + "\n\n" + info.fileName().toStdString() + ": it could not be opened (" +
         reason.toStdString() + ").";
}

bool CollectionStore::OpenCollection() {
  AddToRecentList(wcollectionfile);
  const QString path = QString::fromStdString(wcollectionfile);
  const std::string name = QFileInfo(path).fileName().toStdString();
  if (const std::string refused = CannotOpenMessage(path); !refused.empty()) {
    ShowMessage(refused);
    return false;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    ShowMessage(CannotOpenMessage(path));
    return false;
  }
  return OpenCollectionDevice(f, name);
}

bool CollectionStore::OpenCollectionDevice(QIODevice& f, const std::string& name) {
  // No collection the program can hold comes near this: a larger file is
  // not one of ours.
  constexpr qint64 kLargest = qint64{1} << 31;
  if (f.size() >= kLargest) {
    ShowMessage(std::string(kReadError) + "\n\n" + name + ": the file is too large to be a collection.");
    return false;
  }
  // The header first: a file that is not a collection (a disk image, a log)
  // is refused from its first bytes, however large it is.
  // A first read that fails gives no bytes: the reader below meets the
  // failure again and says so.
  const QByteArray head = f.read(static_cast<qint64>(CollectionFile::kLongestHeader));
  // Every collection file has a NUL among its first two bytes: a text is of
  // another kind, whatever its first bytes read as for a version.
  const bool text = Platform::LooksLikeText(head);
  if (text || CollectionFile::HeaderRefuses(head.constData(), static_cast<std::size_t>(head.size()))) {
    // A text file File > Import reads (a CGATS chart, an export of ours)
    // often comes to File Open: the message sends the user there.
    QString readError;
    Exchange::ImportFormat format = Exchange::ImportFormat::Unknown;
    if (f.seek(0))
      format = Exchange::DetectImportFormat(f, &readError);
    else
      readError = f.errorString();
    if (!readError.isEmpty()) {
      ShowMessage(CouldNotRead(name, name, readError));
      return false;
    }
    if (text || Exchange::ImportReads(format)) {
      ShowMessage(Exchange::OpenedTextMessage(QString::fromStdString(name), format).toStdString());
      return false;
    }
    return OpenCollectionData(head.constData(), static_cast<std::size_t>(head.size()), name);
  }
  if (!f.seek(0)) {
    ShowMessage(std::string(kReadError) + "\n\n" + name + ": " + f.errorString().toStdString() + ".");
    return false;
  }
  // The file is read a few blocks at a time as its records are made into
  // specimens: its bytes are never held beside the specimens they become.
  CollectionFile::RecordReader in(CollectionFile::DeviceSource(f));
  return OpenRecords(in, name);
}

bool CollectionStore::OpenCollectionData(const char* data, std::size_t size, const std::string& displayName) {
  CollectionFile::RecordReader in(CollectionFile::MemorySource(data, size));
  return OpenRecords(in, displayName);
}

bool CollectionStore::OpenRecords(CollectionFile::RecordReader& in, const std::string& displayName) {
  // The windows repaint now and then while the records are read and while
  // their rows join the list; the opening's own progress window is shown
  // from the start instead of after half a second.
  Platform::FeltProgress::Hooks drawn;
  drawn.keepDrawn = [this] { KeepDrawn(); };
  Platform::FeltProgress progress(std::move(drawn));
  const auto keepDrawn = [&progress] { progress.Step([] { return std::int64_t{0}; }); };
  // The window's list takes the rows once they are read, in pieces, and not
  // at each repaint the reading allows (each would lay out every row so far).
  struct Hold {
    CollectionStore& st;
    explicit Hold(CollectionStore& s) : st(s) { st.HoldRows(true); }
    ~Hold() { st.HoldRows(false); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  } hold(*this);

  const bool readable = in.ReadHeader();
  // The bar runs over the records the header announces, one step per record;
  // a count larger than the file holds sets only how far it could go.
  const std::int64_t announced = in.Result().headerCount;
  ProgressShow(announced - 1, "Opening collection: " + displayName);
  struct Shown {
    CollectionStore& st;
    bool up = true;
    void Hide() {
      if (up) st.ProgressHide();
      up = false;
    }
    ~Shown() { Hide(); }
  } shown{*this};
  if (in.Result().hasNote) Description = in.Result().note;
  std::int64_t done = 0;
  std::string computeProblem;
  while (readable && done < announced) {
    // The bar shows the record being read.
    ProgressValue(done);
    std::shared_ptr<Specimen> s = in.Next();
    if (!s) break;
    s->observer = observerindex;
    s->IlluminantIndex = illuminantindex;
    s->CIECAM02La = LuminanceAmbient;
    s->CIECAM02ccoef = Ccoef;
    s->CIECAM02Nc = ChromInductFactor;
    s->CIECAM02F = DegreeOfAdapt;
    try {
      // Absolute values while reading, whatever the window's relative setting.
      ComputeSpecimenAbsolute(*s);
    } catch (const std::exception& e) {
      computeProblem = std::string("its colour values could not be computed (") + e.what() + ")";
      break;
    }
    s->DrawWithSpecColor = App::CollSpecDrawWithSpecimenColor;
    s->KeepOwnValuesOnly();
    spec.Append(s);
    const std::int64_t k = spec.LastIndex();
    const std::int64_t row = LstId.AddRow("");
    LstId.SetCell(row, 1, s->Id1);
    LstId.SetCell(row, LstId.ColumnCount() - 1, std::to_string(k));
    LstId.SetRowPicture(row, MakeColorBox(*s));
    ++done;
    keepDrawn();
  }
  CollectionFile::ReadResult r = in.Result();
  if (!computeProblem.empty()) {
    r.failed = true;
    r.failedRecord = done;
    r.failedOffset = -1;
    r.problem = computeProblem;
  }
  // The count is the number of specimens actually made, never the header's.
  gnspec = LstId.RowCount();
  SetCountCaption();
  ShowHeldRows([&](std::int64_t, std::int64_t) { keepDrawn(); });

  // What was read is shown and selected like any opened collection, also
  // behind the message of a file that stopped early; such a file is never
  // written back by Save, which would drop the specimens past the damage,
  // but what was read can be kept with Save As.
  if (gnspec > 0) {
    EnableSave = !r.failed;
    EnableSaveAs = true;
    LstId.SetListIndex(0);
    SelectSpecimen();
    ListFocus();
    RefreshRows(progress, 1000);
  }
  // The progress stays up while the rows and the selection are shown, and
  // goes before a message.
  shown.Hide();

  if (r.failed) {
    std::string where = displayName;
    if (r.failedRecord >= 0)
      where += ", specimen " + std::to_string(r.failedRecord + 1) + " of " + std::to_string(r.headerCount);
    if (r.failedOffset >= 0) where += ", byte " + std::to_string(r.failedOffset);
    // A version the reader does not know: the file is of another kind, and
    // the message says that before the detail.
    const bool foreign = !r.unreadable && !CollectionFile::IsKnownVersion(r.version);
    std::string msg = r.unreadable ? CouldNotRead(displayName, where, QString::fromStdString(r.problem))
                                   : (foreign ? displayName + " is not a Quorvel collection." : std::string(kReadError)) +
                                         "\n\n" + where + ": " + r.problem + ".";
    if (done == 1) msg += "\nThe specimen before it was read.";
    if (done > 1) msg += "\nThe " + std::to_string(done) + " specimens before it were read.";
    ShowMessage(msg);
    return false;
  }
  return true;
}

// ---- Collection file: writing ------------------------------------------------

namespace {

// What a save says of the texts it shortened: the first ten, then how many more.
std::string ShortenedTextsMessage(const std::vector<CollectionFile::ShortenedText>& shortened,
                                  const std::vector<const Specimen*>& rows) {
  constexpr std::size_t kShown = 10;
  std::string msg = "The collection was saved, but its file keeps at most 255 bytes of a text, so " +
                    (shortened.size() == 1 ? std::string("one text was")
                                           : std::to_string(shortened.size()) + " texts were") +
                    " shortened to fit:";
  for (std::size_t i = 0; i < shortened.size() && i < kShown; ++i) {
    const CollectionFile::ShortenedText& t = shortened[i];
    msg += "\n";
    if (t.record >= 0 && static_cast<std::size_t>(t.record) < rows.size()) {
      const QString id = QString::fromStdString(rows[static_cast<std::size_t>(t.record)]->Id1);
      msg += "row " + std::to_string(t.record + 1) + " (\"" + Platform::Excerpt(id).toStdString() + "\"): ";
    }
    msg += std::string(t.field) + ", " + std::to_string(t.bytes) + " bytes";
  }
  if (shortened.size() > kShown) msg += "\nand " + std::to_string(shortened.size() - kShown) + " more.";
  return msg;
}

}  // namespace

std::string CollectionStore::RemoveFileExtensionFromString(const std::string& text) {
  std::string out = text;
  for (const char* ext : {".quorvel", ".qv3", ".qvc", ".qvl"}) {
    const std::size_t at = AsciiLower(out).find(ext);
    if (at != std::string::npos) out.erase(at, std::char_traits<char>::length(ext));
  }
  return out;
}

bool CollectionStore::SaveCollectionV5() { return SaveCollection(CollectionFile::kVersion50); }
bool CollectionStore::SaveCollectionV3() { return SaveCollection(CollectionFile::kVersion32); }
bool CollectionStore::SaveCollectionV2() { return SaveCollection(CollectionFile::kVersion2); }

bool CollectionStore::SaveCollection(std::int16_t version, Platform::SaveLeft* left) {
  if (left) *left = Platform::SaveLeft::Nothing;
  if (wcollectionfile.empty()) return false;
  std::vector<const Specimen*> rows;
  rows.reserve(static_cast<std::size_t>(LstId.RowCount()));
  for (std::int64_t r = 0; r < LstId.RowCount(); ++r) {
    const Specimen* s = RowSpecimen(r);
    if (!s) {
      ShowMessage("The collection could not be saved: row " + std::to_string(r + 1) +
                  " of the list names no specimen.");
      return false;
    }
    rows.push_back(s);
  }
  std::string bytes;
  std::vector<CollectionFile::ShortenedText> shortened;
  if (version == CollectionFile::kVersion50)
    bytes = CollectionFile::EncodeV50(Description, rows, &shortened);
  else if (version == CollectionFile::kVersion32)
    bytes = CollectionFile::EncodeV32(Description, rows, &shortened);
  else
    bytes = CollectionFile::EncodeV2(rows, &shortened);

  const QString path = QString::fromStdString(wcollectionfile);
  const std::string title = RemoveFileExtensionFromString(QFileInfo(path).fileName().toStdString());
  Platform::SaveFailure why;
  if (!Platform::SaveFileAtomically(path, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &why)) {
    if (left) *left = why.left;
    // A file replaced but not synced is no save that lasts: the collection
    // stays marked modified, so that saving again (or closing) can make it
    // last; but the file there is this collection now, and the title says so.
    const bool written = Platform::NewFileInPlace(why.left);
    if (written) TitleChanged(title);
    ShowMessage(Platform::SaveFailedMessage(written ? QStringLiteral("The collection was written, but it stays marked "
                                                                     "as not saved.")
                                                    : QStringLiteral("The collection could not be saved."),
                                            Platform::WriteFailed(path, why))
                    .toStdString());
    return false;
  }
  TitleChanged(title);
  // Version 2 leaves the saved state to its caller (Save As).
  if (version != CollectionFile::kVersion2) ResetListModified();
  if (!shortened.empty()) ShowMessage(ShortenedTextsMessage(shortened, rows));
  return true;
}

// ---- Specimen clipboard text ---------------------------------------------------

std::vector<const Specimen*> CollectionStore::CopiedSpecimens() const {
  std::vector<const Specimen*> rows;
  for (std::int64_t r = 0; r < LstId.RowCount(); ++r)
    if (LstId.Selected(r))
      if (const Specimen* s = RowSpecimen(r)) rows.push_back(s);
  return rows;
}

// The copies carry the settings this window shows them under now, not the
// ones a specimen arrived with.
SpecimenClipboard::ComputedWith CollectionStore::CopiedWith() const {
  return {observerindex, illuminantindex, LuminanceAmbient, Ccoef, ChromInductFactor, DegreeOfAdapt};
}

std::string CollectionStore::ProcessCopyString() const {
  return SpecimenClipboard::Write(CopiedSpecimens(), CopiedWith());
}

QByteArray CollectionStore::ProcessCopyBytes() const {
  return SpecimenClipboard::WriteBytes(CopiedSpecimens(), CopiedWith());
}

Platform::FeltProgress::Hooks CollectionStore::FeltProgressHooks(std::string message) {
  Platform::FeltProgress::Hooks h;
  h.keepDrawn = [this] { KeepDrawn(); };
  h.progress = [this, message = std::move(message), shown = false](std::int64_t perMille) mutable {
    if (!shown) ProgressShow(1000, message);
    shown = true;
    ProgressValue(perMille);
  };
  h.progressEnd = [this] { ProgressHide(); };
  return h;
}

CollectionStore::FeltWork::FeltWork(CollectionStore& store, int works) : store_(store) {
  if (store_.feltWork_) return;
  store_.feltWorksBegun_ = 0;
  const std::int64_t shares = std::max(works, 1);
  Platform::FeltProgress::Hooks h;
  h.keepDrawn = [&store] { store.KeepDrawn(); };
  // One progress window for the whole work, its message that of the work
  // under way, its bar the works done and the share of the one under way
  // that it has done. Should more works come than were counted, the bar
  // waits full rather than start again.
  h.progress = [&store, shares, said = std::optional<std::string>(), shown = std::int64_t{0}](
                   std::int64_t perMille) mutable {
    if (!said)
      store.ProgressShow(1000, store.feltWorkMessage_);
    else if (*said != store.feltWorkMessage_)
      store.ProgressMessage(store.feltWorkMessage_);
    said = store.feltWorkMessage_;
    const std::int64_t done = std::clamp<std::int64_t>(store.feltWorksBegun_ - 1, 0, shares - 1);
    shown = std::max(shown, (done * 1000 + std::clamp<std::int64_t>(perMille, 0, 1000)) / shares);
    store.ProgressValue(shown);
  };
  h.progressEnd = [&store] { store.ProgressHide(); };
  store_.feltWork_ = &progress_.emplace(std::move(h));
}

CollectionStore::FeltWork::~FeltWork() {
  if (!progress_) return;
  store_.feltWork_ = nullptr;
  progress_->End();
}

CollectionStore::WorkProgress::WorkProgress(CollectionStore& store, std::string message) {
  if (store.feltWork_) {
    store.feltWorkMessage_ = std::move(message);
    ++store.feltWorksBegun_;
    progress_ = store.feltWork_;
  } else {
    progress_ = &own_.emplace(store.FeltProgressHooks(std::move(message)));
  }
}

Platform::FeltProgress::Hooks CollectionStore::WritingProgressHooks(std::string message, std::int64_t total) {
  Platform::FeltProgress::Hooks h;
  h.keepDrawn = [this] { KeepDrawn(); };
  h.progress = [this, message = std::move(message), total, shown = false](std::int64_t written) mutable {
    const std::string text =
        message + "\n" + std::to_string(written) + " of " + std::to_string(total) + " specimens written";
    if (shown) {
      ProgressMessage(text);
    } else {
      ProgressShow(total, text);
      shown = true;
    }
    ProgressValue(written);
  };
  h.progressEnd = [this] { ProgressHide(); };
  return h;
}

void CollectionStore::ProcessPasteString(const std::string& text) {
  SpecimenClipboard::Pasted pasted;
  {
    FlagScope busy(UpdateInProgress, true);
    // Every record ends with a form feed: their number is how far a long
    // paste has come.
    const auto records = std::max<std::int64_t>(std::count(text.begin(), text.end(), '\f'), 1);
    std::int64_t read = 0;
    Platform::FeltProgress progress(FeltProgressHooks("Pasting " + std::to_string(records) + " specimens"));
    // The collection computes its specimens under its own settings.
    pasted = SpecimenClipboard::Paste(
        text,
        [this, &read, &progress, records](std::shared_ptr<Specimen> s) {
          AddSpecimen(std::move(s));
          ++read;
          progress.Step([&] { return std::min<std::int64_t>(read * 1000 / records, 1000); });
          return std::string();
        },
        false);
  }
  // A paste that took nothing leaves the list as it was and says so.
  if (pasted.taken > 0) {
    EnableSaveAs = true;
    DeselectAll();
    if (LstId.LastIndex() >= 0) LstId.SetListIndex(LstId.LastIndex());
  }
  if (const std::string message = SpecimenClipboard::PasteMessage(pasted.taken, pasted.problems); !message.empty())
    ShowMessage(message);
}

// ---- Average of the selection ---------------------------------------------------

void CollectionStore::AppendAverage() {
  std::vector<const Specimen*> sel;
  for (std::int64_t r = 0; r < LstId.RowCount(); ++r)
    if (LstId.Selected(r))
      if (const Specimen* s = RowSpecimen(r)) sel.push_back(s);
  // An average needs two spectra; the button is only shown for two or more.
  if (sel.size() < 2) return;

  FlagScope selecting(Selection_In_Progress, true);
  auto avg = std::make_shared<Specimen>();
  DoubleArray sum(401), sumsq(401);
  for (std::int64_t p = 0; p <= 400; ++p) {
    avg->DataOriginal(p) = 0.0;
    avg->DataMin(p) = 9e99;
    avg->DataMax(p) = -9e99;
    avg->DataStdDev(p) = 0.0;
  }

  std::int64_t sumStart = 0, sumEnd = 0, sumInc = 0;
  const auto N = static_cast<std::int64_t>(sel.size());
  for (const Specimen* s : sel) {
    sumStart += s->DataStart;
    sumEnd += s->DataEnd;
    sumInc += s->DataInc;
  }
  std::int64_t start = SpecModule::TruncToInt64(static_cast<double>(sumStart) / static_cast<double>(N));
  std::int64_t end = SpecModule::TruncToInt64(static_cast<double>(sumEnd) / static_cast<double>(N));
  std::int64_t inc = SpecModule::TruncToInt64(static_cast<double>(sumInc) / static_cast<double>(N));
  std::int64_t n = inc != 0 ? SpecModule::TruncToInt64(static_cast<double>(end - start) / static_cast<double>(inc) + 1.0)
                            : 0;

  const std::int64_t firstType = sel.front()->Type;
  bool original = true;
  for (const Specimen* s : sel)
    original = original && s->Type == firstType && s->DataStart == start && s->DataEnd == end && s->DataInc == inc;
  // A common sampling that does not fit a spectrum's 401 values is averaged on
  // the grid instead.
  if (n < 1 || n > 401) original = false;
  // On the grid, only over the wavelengths every selected spectrum measured:
  // past a spectrum's own range its grid holds zeros nobody measured, which
  // would pull the mean down there.
  std::int64_t gridOffset = 0;
  if (!original) {
    const NmRange shared = SharedMeasuredRange(sel);
    if (shared.first > shared.last) {
      ShowMessage("The selected spectra share no wavelength that all of them were measured at: no average was "
                  "appended.");
      return;
    }
    start = shared.first;
    end = shared.last;
    inc = 1;
    n = end - start + 1;
    gridOffset = start - 380;
  }

  std::int64_t count = 0;
  DoubleArray scratch;  // the grids of a whole selection are read, not kept
  for (const Specimen* s : sel) {
    const DoubleArray& values = original ? s->DataOriginal : s->Data1nm.Values(scratch);
    for (std::int64_t m = 0; m < n; ++m) {
      const double x = values(m + gridOffset);
      avg->DataOriginal(m) = x + avg->DataOriginal(m);
      avg->DataMin(m) = std::min<double>(avg->DataMin(m), x);
      avg->DataMax(m) = std::max<double>(avg->DataMax(m), x);
      sum(m) = x + sum(m);
      const double sq = x * x;
      sumsq(m) = sq + sumsq(m);
    }
    ++count;
  }
  for (std::int64_t m = 0; m < n; ++m) {
    avg->DataOriginal(m) = avg->DataOriginal(m) / static_cast<double>(count);
    const double q = (sum(m) * sum(m)) / static_cast<double>(count);
    const double var = (sumsq(m) - q) / static_cast<double>(count - 1);
    // Equal values can round the variance a hair below zero: that is no spread.
    avg->DataStdDev(m) = var > 0.0 ? std::sqrt(var) : 0.0;
  }
  avg->DataStart = start;
  avg->DataEnd = end;
  avg->DataInc = inc;
  avg->NumData = n;
  avg->NMeasurements = count;
  avg->Id1 = "Untitled average";
  avg->Type = firstType;

  AddSpecimen(avg);
  UpdateSpectrumGraph();
}

// ---- Selected specimen display ------------------------------------------------

std::optional<SpecimenDisplay> CollectionStore::SelectedSpecimenDisplay() const {
  if (gnspec < 0) return std::nullopt;
  const std::int64_t row = LstId.ListIndex();
  if (row < 0) return std::nullopt;
  SpecimenDisplay d;
  d.index = LstId.StoreIndex(row);
  const std::shared_ptr<Specimen>& p = spec(d.index);  // an index naming nothing throws, as it must
  if (!p) throw NilObjectException("list row " + std::to_string(row) + " names no specimen");
  const Specimen& s = *p;
  d.description = Description;
  d.fields = {{"Id1", s.Id1},
              {"Id2", s.Id2},
              {"Id3", s.Id3},
              {"AcquireDate", s.AcquireDate},
              {"Material", s.Material},
              {"Manufacturer", s.Manufacturer},
              {"Model", s.Model},
              {"SerialNumber", s.SerialNumber},
              {"ProductionDate", s.ProductionDate},
              {"Originator", s.Originator},
              {"Note", s.Note},
              {"Surface", s.Surface},
              {"Instrument", s.Instrument},
              {"InstrSerNum", s.InstrSerNum},
              {"Filter", s.Filter},
              {"Geometry", s.Geometry},
              {"Aperture", s.Aperture},
              {"InstrIlluminant", s.InstrIlluminant},
              {"Backing", s.Backing},
              {"NMeasurements", std::to_string(s.NMeasurements)},
              {"AcquireNote", s.AcquireNote}};
  static const char* const kCaptions[] = {"Emissive-Light", "Emissive-Monitor", "Observer", "Reflective",
                                          "Transmissive"};
  if (s.Type >= 0 && s.Type <= 4) {
    d.typeKnown = true;
    d.typeCaption = kCaptions[s.Type];
    d.popTypeIndex = s.Type;
    d.reflectiveControlsVisible = s.Type == 3;
  }
  d.spotColor = s.SpotColor;
  d.drawWithSpecColor = s.DrawWithSpecColor;
  return d;
}

// ---- Chromaticity graph of the selection ---------------------------------------

void CollectionStore::UpdateChromaticityGraph() {
  if (!GraphChromaticityModel) return;
  G2DGroup group;
  G2DPoint point;
  GraphChromaticityModel->DeleteAllGroups();
  point.Size = 10;
  for (std::int64_t r = 0; r < LstId.RowCount(); ++r) {
    if (!LstId.Selected(r)) continue;
    const Specimen* s = RowSpecimen(r);
    if (!s) continue;
    // a*, b* of emissive and observer data mean something only against a
    // reference white, that is under relative colorimetry.
    if (s->Type == 3 || s->Type == 4 || RelCalculate) {
      point.X = s->astar;
      point.Y = s->bstar;
      point.FillColor = s->SpecColor;
      point.Name = s->Id1;
      group.AddPoint(point);
    }
  }
  group.Connect = false;
  GraphChromaticityModel->AddGroup(group);
  GraphChromaticityModel->NeedsRedrawing = true;
  RepaintChromaticityGraph();
}

// ---- Date check -------------------------------------------------------------------

namespace {

// Plain decimal digits only (leading zeros allowed); the value, or -1 when it
// is beyond any range a date piece can pass.
bool DigitsValue(const QString& piece, std::int64_t& value) {
  if (piece.isEmpty()) return false;
  std::int64_t v = 0;
  for (QChar c : piece) {
    if (c < u'0' || c > u'9') return false;
    if (v < 1000000000000LL) v = v * 10 + (c.unicode() - u'0');
  }
  value = v;
  return true;
}

QString Pad(std::int64_t v, int width) { return QString::number(v).rightJustified(width, u'0'); }

}  // namespace

bool CollectionStore::ParseDateISO8601(const QString& text, QString& out) {
  const QString datePart = text.left(10);
  const qsizetype n = datePart.size();
  QString timeText;
  if (text.size() > 10) {
    const QStringList fields = text.split(u' ');
    if (fields.size() > 1) timeText = fields[1];
  }
  auto finish = [&timeText, &out](const QString& date, bool ok) {
    // A blank between date and time keeps the result readable and lets it be
    // checked again as it stands.
    out = timeText.isEmpty() ? date : date + u' ' + timeText;
    return ok;
  };

  const bool hasDash = datePart.contains(u'-');
  const QStringList dash = datePart.split(u'-');
  auto piece = [&dash](int k) { return k - 1 < dash.size() ? dash[k - 1] : QString(); };
  QString y, m, d;
  switch (n) {
    case 4:
      y = text;
      m = d = QStringLiteral("0");
      break;
    case 6:
      if (hasDash) {
        y = piece(1);
        m = piece(2);
      } else {
        y = datePart.mid(0, 4);
        m = datePart.mid(4, 2);
      }
      d = QStringLiteral("0");
      break;
    case 7:
      if (!hasDash) return finish(datePart, false);
      y = piece(1);
      m = piece(2);
      d = QStringLiteral("0");
      break;
    case 8:
      if (hasDash) {
        y = piece(1);
        m = piece(2);
        d = piece(3);
      } else {
        y = datePart.mid(0, 4);
        m = datePart.mid(4, 2);
        d = datePart.mid(6, 2);
      }
      break;
    case 9:
    case 10:
      if (!hasDash) return finish(datePart, false);
      y = piece(1);
      m = piece(2);
      d = piece(3);
      break;
    default:
      return finish(datePart, false);
  }

  std::int64_t year = 0, month = 0, day = 0;
  if (!DigitsValue(y, year) || year <= 1000 || year >= 3000) return finish(datePart, false);
  QString norm = Pad(year, 4);
  if (!DigitsValue(m, month)) return finish(norm, false);
  if (month == 0) return finish(norm, true);
  if (month > 12) return finish(norm, false);
  norm += u'-' + Pad(month, 2);
  if (!DigitsValue(d, day)) return finish(norm, false);
  if (day == 0) return finish(norm, true);
  if (day > 31) return finish(norm, false);
  norm += u'-' + Pad(day, 2);
  return finish(norm, true);
}
