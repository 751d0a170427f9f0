#include "exchange/text_import.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/app.h"
#include "collection/collection_store.h"
#include "colour/illuminant_table.h"
#include "colour/spec_module.h"
#include "exchange/cgats_text.h"
#include "exchange/data_rows.h"
#include "exchange/exchange_frame.h"
#include "platform/errors.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace TextExchange {

namespace {

using CgatsText::ConvertLine;

// Keywords, format names and type words are ASCII; letter case is ignored.
bool SameWord(QStringView a, QLatin1StringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

std::string GetQuotedString(const QString& line) { return CgatsText::GetQuotedString(line).toStdString(); }

QStringView Field(const QString& line, std::int64_t n) {
  if (n < 1) return {};
  qsizetype a = 0;
  for (std::int64_t k = 1; k < n; ++k) {
    const qsizetype t = line.indexOf(QLatin1Char('\t'), a);
    if (t < 0) return {};
    a = t + 1;
  }
  const qsizetype b = line.indexOf(QLatin1Char('\t'), a);
  return QStringView(line).mid(a, b < 0 ? -1 : b - a);
}

double Number(QStringView field) { return Platform::FileTextToNumber(field); }

std::int64_t Integer(QStringView field) { return Platform::TruncToInt64(Number(field)); }

// The quoted text of a field, a quote mark inside written doubled; the text
// after a lone quote mark when the field holds one; empty when it holds none.
std::string Identifier(QStringView field) { return CgatsText::QuotedOrRest(field).toStdString(); }

// A row ran into the end of the file; `started`: some of it was there (else
// the file ends where a row or END_DATA was due).
struct EndsInsideRow {
  bool started;
};

// The metadata keyword lines in force, copied into every specimen read after them.
struct Metadata {
  std::string Originator, AcquireDate, Manufacturer, ProductionDate, Material, Model, SerialNumber, Surface, Note,
      Instrument, InstrSerNum, Geometry, InstrIlluminant, Aperture, Filter, Backing, AcquireNote;
  std::int64_t NMeasurements = 0;
  std::optional<std::string> typeName;
  std::optional<std::string> illuminantName;

  void CopyInto(Specimen& s) const {
    s.AcquireDate = AcquireDate;
    s.AcquireNote = AcquireNote;
    s.Aperture = Aperture;
    s.Backing = Backing;
    s.Filter = Filter;
    s.Geometry = Geometry;
    s.Instrument = Instrument;
    s.InstrIlluminant = InstrIlluminant;
    s.InstrSerNum = InstrSerNum;
    s.Manufacturer = Manufacturer;
    s.Material = Material;
    s.Model = Model;
    s.NMeasurements = NMeasurements;
    s.Note = Note;
    s.Originator = Originator;
    s.ProductionDate = ProductionDate;
    s.SerialNumber = SerialNumber;
    s.Surface = Surface;
  }
};

class Reader {
 public:
  Reader(Exchange::ImportFrame& f, CgatsText::LineSource& lines, bool v5)
      : f_(f), w_(f.Window()), lines_(lines), v5_(v5) {
    f_.Watch(lines_);
  }

  void Run() {
    if (!PreScan()) {
      Message(kNoSpectralData);
      return;
    }
    try {
      lines_.Rewind();
      ReadLine();  // the product line, tested by the caller
      while (!lines_.AtEnd()) {
        // A row after a block's END_DATA, before any next BEGIN_DATA, is
        // none of a block's: unread, but said with its lines.
        // (Where the rows said outside end with one that goes on past a
        // BEGIN_DATA, the block is read from that row's first line, before
        // those lines are looked at again: they would be said once more, and
        // the source sent back to them, without end.)
        const bool passed = !refused_ && f_.PassRowsOutside(lines_, Path());
        if (f_.BlockHere()) [[unlikely]] {
          DataBlock(f_.RestSaidOn());
          continue;
        }
        if (passed) continue;
        const QString line = ConvertLine(ReadLine());
        if (lines_.LastLineCut()) f_.NoteLongLine(Path(), LineNumber());
        if (!formatMet_ && !blockMet_ && rowsBeforeFrom_ == 0 &&
            (line.startsWith(u'"') || Exchange::NumberLed(Field(line, 1)))) [[unlikely]]
          rowsBeforeFrom_ = LineNumber();
        if (!refused_) Keyword(line);
      }
    } catch (const EndsInsideRow& e) {
      // Where a row was due, the message also says how many of the rows
      // NUMBER_OF_SETS announced the file holds.
      // (Rows said to stand outside a block are none of those missing.)
      Exchange::DataRows::RowsPast outside;
      outside.rows = f_.RowsSaidOutside();
      if (e.started)
        Stopped(kEndsInsideRow);
      else
        Stopped(kEndsBeforeEndData, Exchange::ImportFrame::RowsEndedNote(QString::fromStdString(w_.wcollectionfile),
                                                                          true, made_, declaredTotal_, outside)
                                        .toStdString());
      return;
    } catch (const NilObjectException& e) {
      Stopped(kNilObjectOnLine, e.what());
      return;
    } catch (const OutOfBoundsException& e) {
      Stopped(kOutOfBoundsOnLine, e.what());
      return;
    } catch (const std::exception& e) {
      Stopped(kUnknownErrorOnLine, e.what());
      return;
    }
    // (A refused format leaves the rest of the file unread: of its rows it says nothing.)
    if (endedEarly_ && !refused_ && made_ < declaredTotal_) {
      // Where more than one NUMBER_OF_SETS line announced rows, the file
      // does not tell whether a later one counts a later block's rows or
      // the file's again: the note says what each announced, no total that
      // one of the two readings makes false.
      if (counts_.size() > 1)
        f_.Note(QStringLiteral("%1: END_DATA comes after %2 of the data rows that NUMBER_OF_SETS announced (%3).")
                    .arg(Path())
                    .arg(made_)
                    .arg(CountsSaid()));
      else
        f_.Note(Exchange::ImportFrame::RowsEndedNote(Path(), false, made_, declaredTotal_));
    }
    Recalculate();
    f_.Finish();
  }

 private:
  // ---- Lines ---------------------------------------------------------------------

  bool PreScan() {
    const QLatin1StringView word = v5_ ? QLatin1StringView("SPECTRAL_NM") : QLatin1StringView("SPECTRAL_START");
    // The line that names the spectrum must be followed by at least one more.
    lines_.Rewind();
    while (!lines_.AtEnd())
      if (lines_.ReadLine().contains(word, Qt::CaseInsensitive) && !lines_.AtEnd()) return true;
    return false;
  }

  QString ReadLine() { return lines_.ReadLine(); }

  std::int64_t LineNumber() const { return lines_.LineNumber(); }

  // The rows of a data block, or the names of a format section, gathered
  // as every reader of rows gathers its lines: a row may span lines, but a
  // line without fields is no part of one, and a data row's line whose first
  // field begins with a quote mark (the quoted identifier every row begins
  // with) begins the next row. Only a data block ends at END_DATA: a format
  // section short of its names takes in the lines after it as names.
  Exchange::RowLayout Layout(bool dataRows) const {
    auto layout = Exchange::RowLayout::Converted(expectedFields_);
    layout.spansLines = true;
    layout.quoteBeginsRow = dataRows;
    layout.wordsEndRows = dataRows;
    layout.endData = dataRows;
    if (dataRows) {
      layout.identifiers = std::max({id1Pos_, id2Pos_, id3Pos_});
      if (v5_ && nmPos_ >= 1) {
        layout.wavelengthField = nmPos_;
        layout.wavelengths = (expectedFields_ - nmPos_ + 1) / 2;
      } else if (v5_ && !formatMet_ && expectedFields_ >= 5 && (expectedFields_ - 3) % 2 == 0) [[unlikely]] {
        // Where the format section was lost, the rows are still laid out as
        // the version's writer lays them (three identifiers, then pairs):
        // they are gathered, and counted, by that, though none is read.
        layout.identifiers = 3;
        layout.wavelengthField = 4;
        layout.wavelengths = (expectedFields_ - 3) / 2;
      }
      // A version-3 row's fields after its identifiers are its sampling and
      // its values, each a number: a line of words there (the product line,
      // a word and a number) holds none of them.
      if (!v5_) {
        std::int64_t first = 0;
        for (const std::int64_t pos : {startPos_, endPos_, incPos_, valPos_})
          if (pos >= 1 && (first == 0 || pos < first)) first = pos;
        if (first > layout.identifiers) {
          layout.numbersFrom = first;
          layout.numbersTo = expectedFields_;
        }
      }
    }
    return layout;
  }

  QString Path() const { return QString::fromStdString(w_.wcollectionfile); }

  // What each NUMBER_OF_SETS line announced, with its line: "5 on line 2,
  // 5 on line 13".
  QString CountsSaid() const {
    QStringList parts;
    for (const auto& [line, count] : counts_) parts.append(QStringLiteral("%1 on line %2").arg(count).arg(line));
    return parts.join(QStringLiteral(", "));
  }

  // Whether a BEGIN_DATA line stands from the source's next line on: the
  // rows of a later block are the count's as well, so the count is said once
  // the blocks end. The source stays where it stands (a pass over the lines
  // before, as rare as an early END_DATA).
  bool BlockLater() {
    const std::int64_t at = LineNumber();
    bool found = false;
    while (!found && !lines_.AtEnd()) {
      const QStringView t = CgatsText::TrimBlanksTabs(QStringView(lines_.NextLine()));
      found = t.startsWith(u'B') || t.startsWith(u'b') ? SameWord(Field(ConvertLine(lines_.NextLine()), 1),
                                                                   QLatin1StringView("BEGIN_DATA"))
                                                        : false;
      if (found) break;
      lines_.Skip();
    }
    lines_.BackTo(at);
    return found;
  }

  // ---- Keyword lines -------------------------------------------------------------------

  void Keyword(const QString& line) {
    const QStringView k = Field(line, 1);
    auto text = [&](std::string& target) { target = GetQuotedString(line); };
    if (SameWord(k, QLatin1StringView("FILE_DESCRIPTOR"))) {
      w_.Description = GetQuotedString(line);
    } else if (SameWord(k, QLatin1StringView("NUMBER_OF_SETS"))) {
      // Slots are made as rows arrive; the declared total only bounds them.
      // Inside a data block the line is none of the header's: it is no
      // count, and named as a keyword line there.
      if (inBlock_) {
        f_.NoteKeywordLine(Path(), LineNumber(), QStringLiteral("NUMBER_OF_SETS"));
      } else {
        const std::int64_t before = declaredTotal_;
        f_.AddAnnouncedSets(declaredTotal_, Field(line, 2), Path());
        if (declaredTotal_ > before) counts_.emplace_back(LineNumber(), declaredTotal_ - before);
      }
    } else if (SameWord(k, QLatin1StringView("END_DATA"))) {
      inBlock_ = false;
    } else if (SameWord(k, QLatin1StringView("NUMBER_OF_FIELDS"))) {
      expectedFields_ = Integer(Field(line, 2));
    } else if (SameWord(k, QLatin1StringView("BEGIN_DATA_FORMAT"))) {
      Format();
    } else if (SameWord(k, QLatin1StringView("BEGIN_DATA"))) {
      // Rows before the file's first BEGIN_DATA, where no format section
      // came before them either (its BEGIN_DATA_FORMAT lost as well), stand
      // outside every block as where a format did: said with their lines,
      // as the version lays its rows out, never lost unsaid.
      if (!formatMet_ && !blockMet_ && rowsBeforeFrom_ > 0 && !refused_) [[unlikely]] {
        const std::int64_t at = LineNumber();
        f_.BeforeBlock(Layout(true));
        f_.PassRowsThrough(lines_, Path(), rowsBeforeFrom_ - 1, at - 1);
        lines_.BackTo(at);
      }
      // A row joined to BEGIN_DATA's line, which begins with its quoted
      // identifier as every row does: no row begins there, so it is not
      // read, but named, never lost unsaid. It is one of the rows announced.
      // Its lines after it (a version-5 row's lines of pairs, the rest of a
      // row spread over lines), up to the next quote-led line, are its own:
      // passed over with it, never named as a row; so are the quote-led
      // lines that complete it within its identifiers (a row split after
      // one of them), as the rows of a block are gathered. So is a
      // version-5 row's first pair there, a row that lost its identifier
      // line: its pairs are counted as after its identifiers. Another field
      // there begins no row, and is not read.
      const QStringView joinedId = Field(line, 2);
      // The line the next row's identifiers begin inside, after the rest of
      // the joined row, or 0.
      std::int64_t restOn = 0;
      // The fields of the joined row where it ends short, or -1.
      std::int64_t shortBefore = -1;
      double wavelength = 0, value = 0;
      // Whether a line break parted the joined pair's wavelength.
      bool wavelengthParted = false;
      // Whether a converted line is a pair whose wavelength rises from `from`.
      const auto pairAbove = [](const QString& pair, double from) {
        double nm = 0;
        return CgatsText::FieldCount(pair) - 1 == 2 && Exchange::WholeNumber(Field(pair, 1), nm) && nm > from;
      };
      // (Or that pair's wavelength alone, its value lost, where the line
      // after it is a pair whose wavelength rises from it: the row's next.
      // Or its value alone on the line after, a line break inside the pair,
      // and that pair on the line after that.)
      const auto wavelengthJoined = [&] {
        double next = 0;
        if (CgatsText::FieldCount(line) - 2 != 1 || lines_.AtEnd()) return false;
        const QString after = ConvertLine(lines_.NextLine());
        const std::int64_t afterFields = CgatsText::FieldCount(after) - 1;
        if (afterFields == 1 && Exchange::FieldNumber(Field(after, 1), next)) [[unlikely]] {
          const std::optional<QString> then = Exchange::ImportFrame::LineAfterNext(lines_, true);
          return then && pairAbove(*then, wavelength);
        }
        if (pairAbove(after, wavelength)) return true;
        // (Or the wavelength's rest on the line after, a line break inside
        // it, with the pair's value: the next pair's wavelength rises from
        // the two pieces as one.)
        double whole = 0;
        const QStringView piece = Field(after, 1);
        if (afterFields != 2 || piece.isEmpty() ||
            !std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.isDigit(); }) ||
            !Exchange::WholeNumber(Field(line, 2).toString() + piece.toString(), whole) ||
            !Exchange::FieldNumber(Field(after, 2), next))
          return false;
        const std::optional<QString> pair = Exchange::ImportFrame::LineAfterNext(lines_, true);
        wavelengthParted = pair && pairAbove(*pair, whole);
        return wavelengthParted;
      };
      // (Or the pair, its value quoted, or no number at all where the line
      // after is a pair whose wavelength rises from it: the row's, left out
      // with it.)
      const auto quotedValueJoined = [&] {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab >= 0 && Exchange::QuotedValuePair(QStringView(line).sliced(tab + 1), CgatsText::FieldCount(line) - 2))
          return true;
        return CgatsText::FieldCount(line) - 2 == 2 && !lines_.AtEnd() &&
               pairAbove(ConvertLine(lines_.NextLine()), wavelength);
      };
      const bool pairJoined =
          v5_ && nmPos_ >= 1 && Exchange::WholeNumber(joinedId, wavelength) &&
          (Exchange::FieldNumber(Field(line, 3), value) || wavelengthJoined() || quotedValueJoined());
      if (joinedId.startsWith(u'"') || pairJoined) {
        auto joined = Exchange::ImportFrame::NewSpecimen();
        if (!pairJoined) joined->Id1 = Identifier(joinedId);
        const std::int64_t at = LineNumber();
        const std::int64_t ids = std::max({id1Pos_, id2Pos_, id3Pos_});
        // (the keyword, and the TAB that ends the line)
        // (A wavelength's two pieces are one field.)
        std::int64_t have =
            CgatsText::FieldCount(line) - 2 + (pairJoined ? nmPos_ - 1 : 0) - (wavelengthParted ? 1 : 0);
        // Whether a converted line ends inside a quoted text (its last field
        // opens a quote mark it does not close): a line break parted that
        // text, whose rest begins the next line, a line of this row however
        // it begins.
        const auto endsOpen = [](QStringView t) {
          if (t.endsWith(u'\t')) t.chop(1);
          const QStringView last = t.mid(t.lastIndexOf(u'\t') + 1);
          return CgatsText::OpensQuote(last);
        };
        bool open = endsOpen(line);
        // A converted line's last field, before the TAB that ends it.
        const auto lastField = [](QStringView t) {
          if (t.endsWith(u'\t')) t.chop(1);
          return t.mid(t.lastIndexOf(u'\t') + 1).toString();
        };
        // Whether two pieces a line break parted are one number as written:
        // digits, and one decimal point at most between them.
        const auto onePiece = [](const QString& left, QStringView right) {
          qsizetype points = 0, digits = 0;
          for (const QStringView t : {QStringView(left), right})
            for (const QChar c : t) {
              if (c == u'.' || c == u',') ++points;
              else if (c.isDigit()) ++digits;
              else return false;
            }
          return digits > 0 && points <= 1;
        };
        QString lastValue = lastField(line);
        // (The line may go on past the joined row's fields with the next
        // row's quoted identifier, the line end between them lost: the
        // joined row, whole there, is named alone, and the lines after go on
        // with that row, named by this line as well.)
        if (!pairJoined && !open && have > expectedFields_ && expectedFields_ >= 1) [[unlikely]] {
          const QStringView nextId = Field(line, expectedFields_ + 2);
          if (nextId.startsWith(u'"')) {
            f_.LeaveOutOnBeginData(*joined, at, at);
            ++made_;
            joined = Exchange::ImportFrame::NewSpecimen();
            joined->Id1 = Identifier(nextId);
            have -= expectedFields_;
          }
        }
        // Lines of words were passed over since the row's last line.
        bool afterWords = false;
        // The wavelengths of the row's last two pair lines: once the row
        // holds its fields, a pair a step on from them is its own still (a
        // field put in among its lines, or a line break inside a value,
        // made the count tell it whole a pair early); the next row's
        // wavelengths begin lower.
        double lastNm = -1, beforeNm = -1;
        const auto stepOn = [&](QStringView lead, std::int64_t fields) {
          double nm = 0;
          return v5_ && nmPos_ >= 1 && fields == 2 && beforeNm >= 0 && Exchange::WholeNumber(lead, nm) &&
                 Exchange::StepOn(beforeNm, lastNm, nm);
        };
        // (Once it holds its fields, the lines after it are another row's,
        // one that lost its identifier line: the block's. Only the rest of
        // its last value goes on with it then, a line break inside that
        // value: a line of one number's piece that makes one number with it.)
        // (Past them too, where a line break inside a value before made the
        // count run over: the rest of its last value is its own all the same.)
        while (!lines_.AtEnd()) {
          const QString& next = lines_.NextLine();
          const bool holds = !open && have >= expectedFields_;
          // (An empty line is passed over as a line of words is: it may
          // stand where the next row's identifiers did.)
          if (CgatsText::HoldsNoField(next)) {
            if (holds) break;
            afterWords = true;
            lines_.Skip();
            continue;
          }
          const QString converted = ConvertLine(next);
          if (SameWord(Field(converted, 1), QLatin1StringView("END_DATA"))) break;
          const std::int64_t fields = CgatsText::FieldCount(converted) - 1;
          const QStringView lead = Field(converted, 1);
          // (Not past a line passed over: a value's rest follows its head.)
          const bool rest = fields == 1 && !afterWords && onePiece(lastValue, lead);
          // (A piece whose number, read as a wavelength, would not go on
          // from the row's last pair is the rest of its last value too:
          // wavelengths rise, and a pair that lost its value leaves a
          // wavelength above the last.)
          double pieceNm = 0;
          const bool lowPiece = rest && v5_ && nmPos_ >= 1 && lastNm >= 0 &&
                                Exchange::WholeNumber(lead, pieceNm) && pieceNm <= lastNm;
          const bool pairOn = holds && !rest && stepOn(lead, fields);
          if (holds && !rest && (!pairOn || have > expectedFields_)) break;
          // (Not a wavelength alone that the pairs after it rise from a
          // step at a time, as many as a row's pairs with it: the next row's
          // first, its identifier line and its value lost.)
          const auto beginsPairs = [&] {
            double from = 0;
            if (!v5_ || nmPos_ < 1 || fields != 1 || !Exchange::WholeNumber(lead, from)) return false;
            const std::int64_t pairs = Layout(true).wavelengths;
            const std::int64_t here = lines_.LineNumber();
            lines_.Skip();
            std::int64_t seen = 1;
            double step = 0;
            for (; seen < pairs && !lines_.AtEnd(); ++seen) {
              const QString pair = ConvertLine(lines_.NextLine());
              double nm = 0, value = 0;
              if (CgatsText::FieldCount(pair) - 1 != 2 || !Exchange::WholeNumber(Field(pair, 1), nm) ||
                  !Exchange::FieldNumber(Field(pair, 2), value) || nm <= from || (step > 0 && nm - from != step))
                break;
              step = nm - from;
              from = nm;
              lines_.Skip();
            }
            lines_.BackTo(here);
            return seen == pairs;
          };
          if (lowPiece && beginsPairs()) [[unlikely]]
            break;
          // (So is a line of one piece that begins with a decimal point, the
          // rest of the value before it wherever in the row: no wavelength
          // nor identifier begins so, and counted as a field it would end
          // the row a line early.)
          if ((holds && !pairOn) ||
              (!open && rest && (lead.startsWith(u'.') || lead.startsWith(u',') || lowPiece))) [[unlikely]] {
            lastValue += lead;
            lines_.Skip();
            continue;
          }
          // A line that begins with neither a number nor a quote mark (a word
          // and a number, free text) holds none of a row's fields: the row
          // goes on past it, without it, as a block's rows do.
          if (!open && !Exchange::NumberLed(lead) && !lead.startsWith(u'"') && !CgatsText::IsHeaderKeyword(lead)) {
            afterWords = true;
            lines_.Skip();
            continue;
          }
          // A header's keyword line among them holds none of its fields: no
          // row holds one. Passed over, and said as what it is.
          if (!open && fields < expectedFields_ && CgatsText::IsHeaderKeyword(Field(converted, 1))) [[unlikely]] {
            f_.NoteKeywordLine(Path(), LineNumber() + 1, Field(converted, 1).toString());
            lines_.Skip();
            continue;
          }
          // A quote-led line begins the next row's identifiers, but for a
          // pair whose wavelength is quoted, which the row holds.
          if (!open && CgatsText::TrimBlanksTabs(next).startsWith(u'"') && (have > ids || have + fields > expectedFields_) &&
              !Exchange::QuotedWavelengthPair(converted, fields))
            break;
          // A line that ends with the next row's identifiers (its line end
          // lost) ends this row inside it: the gatherer reads it on from
          // them, and passes over the rest of this row before them, which is
          // named with it. (Wherever a quote mark begins a field of it after
          // its first: a line break inside a value before may have made the
          // row's count one more, a field lost one fewer; the gatherer tells
          // where the next row begins.)
          // (So, where rows hold pairs, does one whose pair after the row's
          // last goes back from that last wavelength: the next row's, its
          // identifier line lost.)
          const auto pairsGoBack = [&] {
            const std::int64_t lacks = expectedFields_ - have;
            double rowNm = 0, nextNm = 0;
            return v5_ && nmPos_ >= 1 && lacks >= 2 && lacks % 2 == 0 &&
                   Exchange::WholeNumber(Field(converted, lacks - 1), rowNm) &&
                   Exchange::WholeNumber(Field(converted, lacks + 1), nextNm) && nextNm <= rowNm;
          };
          if (!open && have < expectedFields_ && have + fields > expectedFields_ &&
              (Exchange::QuoteAfterFirstField(converted) || pairsGoBack())) {
            restOn = LineNumber() + 1;
            break;
          }
          // So does a line after words that holds more than the row lacks:
          // it begins the next row, whose identifiers the words stand for.
          // (Not a pair a step on from the row's last two: the row's own, a
          // field put in among its lines having made it lack less.)
          // (So does a pair after words whose wavelength does not rise from
          // the row's last: a row's wavelengths rise.)
          // (Right after a line of the row too, where that wavelength has a
          // wavelength's digits: a shorter one may be the rest of one a line
          // break parted, its head read as the last value's.)
          double backNm = 0;
          if (!open &&
              ((afterWords && have + fields > expectedFields_ && !stepOn(lead, fields)) ||
               (v5_ && nmPos_ >= 1 && fields == 2 && lastNm >= 0 && Exchange::WholeNumber(lead, backNm) &&
                backNm <= lastNm &&
                (afterWords || lead.size() >= QString::number(static_cast<qint64>(lastNm)).size()))))
            break;
          // (A pair whose wavelength is below the row's last and shorter
          // than it holds a wavelength's rest, its head on the line before
          // (41, then 0 and its value): it tells no wavelength of the row.)
          double nm = 0;
          if (!open && fields >= 2 && Exchange::WholeNumber(lead, nm) &&
              !(lastNm >= 0 && nm <= lastNm && lead.size() < QString::number(static_cast<qint64>(lastNm)).size())) {
            beforeNm = lastNm;
            lastNm = nm;
          }
          have += open ? fields - 1 : fields;
          open = endsOpen(converted);
          lastValue = lastField(converted);
          afterWords = false;
          lines_.Skip();
        }
        f_.LeaveOutOnBeginData(*joined, at, restOn > 0 ? restOn : LineNumber());
        ++made_;
        // (Where it ends short, an END_DATA may come next, and its rest
        // after that: the block is told, and uses it only there.)
        if (restOn == 0 && have < expectedFields_) shortBefore = have;
      }
      DataBlock(restOn, shortBefore);
    } else if (SameWord(k, QLatin1StringView("ORIGINATOR"))) {
      text(meta_.Originator);
    } else if (SameWord(k, QLatin1StringView("CREATED"))) {
      text(meta_.AcquireDate);
    } else if (SameWord(k, QLatin1StringView("MANUFACTURER"))) {
      text(meta_.Manufacturer);
    } else if (SameWord(k, QLatin1StringView("PROD_DATE"))) {
      text(meta_.ProductionDate);
    } else if (SameWord(k, QLatin1StringView("MATERIAL"))) {
      text(meta_.Material);
    } else if (SameWord(k, QLatin1StringView("MODEL"))) {
      text(meta_.Model);
    } else if (SameWord(k, QLatin1StringView("SERIAL"))) {
      text(meta_.SerialNumber);
    } else if (SameWord(k, QLatin1StringView("SURFACE"))) {
      text(meta_.Surface);
    } else if (SameWord(k, QLatin1StringView("NOTE"))) {
      text(meta_.Note);
    } else if (SameWord(k, QLatin1StringView("INSTRUMENTATION"))) {
      text(meta_.Instrument);
    } else if (v5_ && SameWord(k, QLatin1StringView("INSTRUMENT_SERIAL_NUMBER"))) {
      text(meta_.InstrSerNum);
    } else if (SameWord(k, QLatin1StringView("MEASUREMENT_GEOMETRY"))) {
      text(meta_.Geometry);
    } else if (SameWord(k, QLatin1StringView("MEASUREMENT_SOURCE"))) {
      text(meta_.InstrIlluminant);
    } else if (SameWord(k, QLatin1StringView("MEASUREMENT_APERTURE"))) {
      text(meta_.Aperture);
    } else if (SameWord(k, QLatin1StringView("MEASUREMENT_FILTER"))) {
      text(meta_.Filter);
    } else if (SameWord(k, QLatin1StringView("SAMPLE_BACKING"))) {
      text(meta_.Backing);
    } else if (SameWord(k, QLatin1StringView("ACQUIRE_NOTE"))) {
      text(meta_.AcquireNote);
    } else if (SameWord(k, QLatin1StringView("NSAMPLES"))) {
      meta_.NMeasurements = Integer(Field(line, 2));
    } else if (SameWord(k, QLatin1StringView("SPECTRUM_TYPE"))) {
      meta_.typeName = GetQuotedString(line);
    } else if (v5_ && SameWord(k, QLatin1StringView("ILLUMINANT"))) {
      meta_.illuminantName = GetQuotedString(line);
    }
  }

  void Format() {
    // A line that begins with a quote mark or a number is a row's (its
    // quoted identifier, its values), never a name: a BEGIN_DATA_FORMAT
    // there holds no names, and the rows after it stand outside any block
    // (said as such). Read as names, the row would be lost unsaid, and the
    // block after it read by a format that names no column, every value 0.
    // So after a block, or after a format that a block is yet to follow;
    // before any, only where a field of it is a number (no name is: a
    // format may quote its names, "SAMPLE_ID1", which no column then reads),
    // the file's own BEGIN_DATA_FORMAT damaged and one put in among the
    // rows: the file then holds no format, as without that line.
    if (!lines_.AtEnd()) {
      const QStringView next = CgatsText::TrimBlanksTabs(QStringView(lines_.NextLine()));
      double v = 0;
      if (next.startsWith(u'"') || Exchange::FieldNumber(next.first(std::min<qsizetype>(next.size(), 64)), v)) {
        bool number = blockMet_ || formatMet_;
        // (Blanks part fields as TABs do.)
        for (qsizetype from = 0; !number && from < next.size();) {
          qsizetype to = from;
          while (to < next.size() && next[to] != u'\t' && next[to] != u' ') ++to;
          number = Exchange::NumberLed(next.sliced(from, to - from));
          from = to + 1;
        }
        if (number) return;
      }
    }
    // The names stand on the next line that holds any: where that line is a
    // header keyword's (END_DATA_FORMAT right after, the names joined to
    // BEGIN_DATA_FORMAT's own line), the section names no field, and is
    // refused as a count that does not fit. Gathered to NUMBER_OF_FIELDS
    // past it, the section would take the first row's fields as its names:
    // that row lost unsaid, and the keyword said as a line inside a block.
    {
      // (The source goes back only past blank lines, a pass over the lines
      // before: most sections have none.)
      const std::int64_t at = LineNumber();
      bool skipped = false;
      while (!lines_.AtEnd() && CgatsText::TrimBlanksTabs(QStringView(lines_.NextLine())).isEmpty()) {
        lines_.Skip();
        skipped = true;
      }
      const QStringView next = lines_.AtEnd() ? QStringView() : CgatsText::TrimBlanksTabs(QStringView(lines_.NextLine()));
      qsizetype word = 0;
      while (word < next.size() && next[word] != u'\t' && next[word] != u' ') ++word;
      const bool keyword = word > 0 && next.front().isLetter() && CgatsText::IsHeaderKeyword(next.first(word));
      Exchange::FormatSection none;
      none.beginLine = at;
      none.endLine = LineNumber() + 1;
      none.closed = SameWord(next.first(word), QLatin1StringView("END_DATA_FORMAT"));
      if (skipped) lines_.BackTo(at);
      if (keyword) {
        if (none.closed)
          Exchange::ImportFrame::Message(Exchange::FormatRefusal(Path(), none, expectedFields_));
        else
          Message(kFieldCountMismatch);
        refused_ = true;
        return;
      }
    }
    if (v5_)
      nmPos_ = -1;
    else
      valPos_ = 0;
    const Exchange::FormatSection section = Exchange::GatherFormat(f_, lines_, Path(), Layout(false), 1);
    // "#" starts no comment in these texts: a line of the section that
    // begins with it is named, never counted among the names unsaid.
    if (section.hashLine > 0) {
      Exchange::ImportFrame::Message(Exchange::FormatRefusal(Path(), section, expectedFields_));
      refused_ = true;
      return;
    }
    if (section.count == 0 || section.count != expectedFields_) {
      Message(kFieldCountMismatch);
      refused_ = true;
      return;
    }
    const CgatsText::SplitRow names(section.names);
    // A section of fewer names than NUMBER_OF_FIELDS, gathered to its count,
    // took in its own END_DATA_FORMAT (and the lines after) as names, or,
    // where that line is lost, the BEGIN_DATA after it: read so, every
    // column after the missing name would be read as the next one's (values
    // as wavelengths), so it is refused as a count that does not fit.
    // (Its length looked at first: most names are neither word.)
    for (std::int64_t k = 1; k <= names.Count(); ++k)
      if (const QStringView name = names(k);
          (name.size() == 15 && SameWord(name, QLatin1StringView("END_DATA_FORMAT"))) ||
          (name.size() == 10 && SameWord(name, QLatin1StringView("BEGIN_DATA")))) {
        Message(kFieldCountMismatch);
        refused_ = true;
        return;
      }
    // Before any format or block, a section that a number stands in (no
    // name is one) took in a row whose identifier line comes first, as the
    // line after a BEGIN_DATA_FORMAT put in among the rows does: the file
    // holds no format, as without that line (see above), and the lines after
    // it are read on.
    if (!blockMet_ && !formatMet_ && section.rowsLine > 0) [[unlikely]] {
      for (std::int64_t k = 1; k <= names.Count(); ++k)
        if (Exchange::NumberLed(names(k))) {
          lines_.BackTo(section.beginLine);
          return;
        }
    }
    for (std::int64_t k = 1; k <= expectedFields_; ++k) {
      const QStringView name = names(k);
      if (SameWord(name, QLatin1StringView("SAMPLE_ID1")))
        id1Pos_ = k;
      else if (SameWord(name, QLatin1StringView("SAMPLE_ID2")))
        id2Pos_ = k;
      else if (SameWord(name, QLatin1StringView("SAMPLE_ID3")))
        id3Pos_ = k;
      else if (v5_ && SameWord(name, QLatin1StringView("SPECTRAL_NM"))) {
        if (nmPos_ == -1) nmPos_ = k;
      } else if (!v5_ && SameWord(name, QLatin1StringView("SPECTRAL_START")))
        startPos_ = k;
      else if (!v5_ && SameWord(name, QLatin1StringView("SPECTRAL_END")))
        endPos_ = k;
      else if (!v5_ && SameWord(name, QLatin1StringView("SPECTRAL_INC")))
        incPos_ = k;
      else if (!v5_ && SameWord(name, QLatin1StringView("SPECTRAL_VAL"))) {
        if (valPos_ == 0) valPos_ = k;
      }
    }
    formatMet_ = true;
    if (!blockMet_) f_.BeforeBlock(Layout(true));
  }

  // ---- Data rows ----------------------------------------------------------------------

  // A data block from the source's next line on; `restSaidOn`: DataRows::
  // BeginsWithRestSaid; `shortBefore` (where not -1): DataRows::AfterShortRow.
  void DataBlock(std::int64_t restSaidOn = 0, std::int64_t shortBefore = -1) {
    blockMet_ = true;
    const std::int64_t announced = std::max<std::int64_t>(0, declaredTotal_ - made_);
    const std::int64_t keptBefore = f_.Made();
    const Exchange::RowLayout layout = Layout(true);
    Exchange::DataRows rows(f_, lines_, Path(), layout, announced);
    rows.CountsAfter(std::min(made_, declaredTotal_));
    rows.BeginsWithRestSaid(restSaidOn);
    if (shortBefore >= 0) rows.AfterShortRow(shortBefore);
    Exchange::DataRow row;  // each row's text and fields, in the room the last row's took
    // The field a row's quoted identifier stands in: SAMPLE_ID1's, or, where
    // the format names none, the first of its identifiers.
    const std::int64_t idField = id1Pos_ >= 1 ? id1Pos_ : layout.identifiers >= 1 ? 1 : 0;
    while (rows.Next(row)) {
      // Our exports end every data block with END_DATA on a line of its
      // own: a row that the end of the file reaches short of its fields is a
      // cut row, and the read stops there. One that holds its fields but
      // lacks its last line end may have its last number cut ("5.000000E-1"
      // to "5.0"): kept and said, as every reader says it (Take).
      // The message names the row by its own first line and identifier as
      // well as where the file ends, so the user can tell which one it was.
      if (row.Cut() && row.longLine == 0) {
        auto cut = Exchange::ImportFrame::NewSpecimen();
        cut->Id1 = Identifier(row.fields(id1Pos_));
        f_.LeaveOutCut(*cut, row.firstLine);
        throw EndsInsideRow{true};
      }
      // A line with no quoted identifier where a row holds one and no value
      // (a "#" line, which starts no comment here, a line of free text, a
      // heading of names), or a line alone short of a row that begins with a
      // word (the product line, a word and a number): no row begins with
      // it, and no row before it goes on with it. A short row's lines of
      // values are a row's, and it is left out as one; so is one too long to
      // read whole, whose identifier may lie past what was read.
      if (!row.InDoubt() && row.longLine == 0 && idField >= 1 && !row.fields(idField).contains(u'"') &&
          (!row.HoldsANumber() || (!row.whole && WordAlone(row)))) {
        rows.PassOver(row);
        continue;
      }
      // Fields beyond the announced ones are not read.
      row.fields.Truncate(expectedFields_);
      auto s = Exchange::ImportFrame::NewSpecimen();
      s->Id1 = Identifier(row.fields(id1Pos_));
      s->Id2 = Identifier(row.fields(id2Pos_));
      s->Id3 = Identifier(row.fields(id3Pos_));
      meta_.CopyInto(*s);
      if (meta_.typeName) {
        static const char* const kTypes[] = {"Emissive-light", "Emissive-monitor", "Observer", "Reflective",
                                             "Transmissive"};
        for (std::int64_t t = 0; t < 5; ++t)
          if (SameWord(QString::fromStdString(*meta_.typeName), QLatin1StringView(kTypes[t]))) s->Type = t;
      }
      // The source may stand a row further on: a failure names this row's line.
      rowLine_ = row.lastLine;
      Take(s, row);
      rowLine_ = 0;
      // Every row read, kept or left out, is one of those NUMBER_OF_SETS
      // announced.
      ++made_;
    }
    if (rows.Ended() == Exchange::DataRows::End::FileEnd && rows.Held() < announced) throw EndsInsideRow{false};
    // END_DATA before the rows NUMBER_OF_SETS announced: the rows that stand
    // after it are not read, and said so with their lines. Without rows
    // after it, a later block may hold the rest, as NUMBER_OF_SETS counts
    // the rows of every block: that is said only where the file's blocks
    // end short of the count (Run).
    // Where a next block begins right after those rows, the rows of the
    // blocks together are the count's: the rows are said as standing outside
    // a block, and the count once the blocks end.
    endedEarly_ = false;
    if (rows.Ended() == Exchange::DataRows::End::EndData && rows.Held() < announced) {
      const Exchange::DataRows::RowsPast past = rows.PastEndData();
      const bool blockNext = BlockLater();
      if (past.rows > 0 && !blockNext) {
        f_.Note(Exchange::ImportFrame::RowsEndedNote(Path(), false, made_, declaredTotal_, past));
      } else {
        if (past.rows > 0) f_.NoteRowsOutside(Path(), past);
        endedEarly_ = true;
      }
    }
    rows.NoteRowsUnread();
    inBlock_ = !rows.EndDataPassed();
    f_.AfterBlock(layout, rows);
    if (id1Pos_ == 0 && f_.Made() > keptBefore && !namelessNoted_) {
      // Read as the format reads, without names; but said, never left for
      // the user to find them gone.
      f_.Note(QStringLiteral("%1: its data format names no SAMPLE_ID1 column, so the specimens came in without names.")
                  .arg(Path()));
      namelessNoted_ = true;
    }
  }

  // Whether a row is one line whose first field begins with a word: no
  // number, no quoted identifier.
  static bool WordAlone(const Exchange::DataRow& row) {
    double v = 0;
    const QStringView first = row.fields(1);
    return row.firstLine == row.lastLine && !first.isEmpty() && !first.startsWith(u'"') &&
           !Exchange::FieldNumber(first, v);
  }

  // The row's spectrum into the specimen, which the frame then keeps with
  // its colour values under the collection's settings (absolute whatever
  // reference it uses elsewhere), or leaves out, naming the row with its
  // line and the reason, as paste leaves such a record out: a row short of
  // its fields, a spectral field without a number (read as 0 it would be a
  // value the file never held), a version-5 wavelength off the step of the
  // first two, a value that is not finite.
  void Take(const std::shared_ptr<Specimen>& s, const Exchange::DataRow& row) {
    Exchange::SpectralFields numbers(row);
    QString offStep;
    SamplingField notANumber;
    bool noCount = false;
    // The spectrum is read first: a version-5 format of more points than a
    // specimen holds ends the import, whole row or not.
    const Exchange::ImportFrame::ValueColumns values =
        v5_ ? Spectrum5(*s, numbers, offStep) : Spectrum3(*s, row, numbers, notANumber, noCount);
    if (v5_) TakeIlluminant();
    if (row.longLine > 0)
      f_.LeaveOutLongLine(*s, row.firstLine, row.longLine);
    else if (row.InDoubt())
      f_.LeaveOutLinesInDoubt(*s, row);
    else if (row.gathered > expectedFields_)
      // More fields than the format: a field put in before the last would
      // move every one after it a column on, which the file cannot tell
      // from one after the last, so the row is named, never read shifted.
      f_.LeaveOutMiscounted(*s, row.firstLine, row.gathered, expectedFields_);
    else if (!row.whole)
      f_.LeaveOutMiscounted(*s, row.firstLine, row.Count(), expectedFields_);
    else if (notANumber.pos > 0)
      f_.LeaveOutNotANumber(*s, row.LineOf(notANumber.pos), QStringLiteral("its %1").arg(notANumber.name),
                            row.fields(notANumber.pos));
    else if (noCount)
      LeaveOutWithoutCount(*s, row);
    else if (!numbers.AllNumbers())
      numbers.LeaveOut(f_, *s);
    else if (!offStep.isEmpty())
      f_.LeaveOut(*s, row.firstLine, offStep);
    else if (row.MaybeCut())
      f_.TakeMaybeCut(s, row, values);
    else
      f_.Take(s, row, values);
  }

  // Leaves out a version-3 row whose sampling gives no count of values a
  // spectrum holds, with that sampling's reason. Apart, as rare as it is.
  [[gnu::noinline]] void LeaveOutWithoutCount(Specimen& s, const Exchange::DataRow& row) {
    // Its value fields are spectral values all the same, unread: a file of
    // such rows holds spectra, just none that can be kept.
    if (valPos_ >= 1) s.NumData = std::clamp<std::int64_t>(expectedFields_ - valPos_ + 1, 0, s.DataOriginal.Count());
    f_.LeaveOut(s, row.firstLine,
                QString::fromStdString(
                    Specimen::SamplingProblem(s.DataStart, s.DataEnd, s.DataInc, 0, s.DataOriginal.Count())));
  }

  // Why a spectrum whose first two wavelengths are alike is none. Apart,
  // as rare as it is.
  [[gnu::noinline, gnu::cold]] static QString NoStep(const Specimen& s) {
    return QString::fromStdString(
        Specimen::SamplingProblem(s.DataStart, s.DataEnd, s.DataInc, s.NumData, s.DataOriginal.Count()));
  }

  // The row's spectrum: wavelength at p, its value at p + 1, the next
  // wavelength at p + 2 and so on, the sampling from the first two. A
  // wavelength off that step is said in `offStep`.
  Exchange::ImportFrame::ValueColumns Spectrum5(Specimen& s, Exchange::SpectralFields& numbers, QString& offStep) {
    if (nmPos_ < 1) return {};  // a format without wavelengths: no spectrum
    const std::int64_t p = nmPos_;
    const std::int64_t n = (expectedFields_ - p + 1) / 2;
    s.NumData = n > 0 ? n : 0;
    if (s.NumData > s.DataOriginal.Count())
      throw OutOfBoundsException(std::to_string(s.NumData) + " spectral points");
    const auto wavelength = [&](std::int64_t k) {
      return Platform::TruncToInt64(numbers.Wavelength(p + 2 * k, k));
    };
    s.DataStart = wavelength(0);
    // One point has no second wavelength: its step reads as 0 minus its
    // first, which the frame names.
    const std::int64_t second = s.NumData > 1 ? wavelength(1) : 0;
    s.DataInc = Platform::TruncToInt64(static_cast<double>(second) - static_cast<double>(s.DataStart));
    s.DataEnd = Platform::TruncToInt64(static_cast<double>(s.DataStart) +
                                       static_cast<double>(s.DataInc) * static_cast<double>(s.NumData - 1));
    for (std::int64_t k = 0, count = s.NumData; k < count; ++k) s.DataOriginal(k) = numbers.Value(p + 1 + 2 * k, k);
    // Two first wavelengths alike (fields that are no wavelengths, a row's
    // fields moved a column by a lost one) give no step: a specimen's step
    // of 0 would read as one without a spectrum, and be kept with values
    // at no wavelength.
    if (s.DataInc == 0 && s.NumData > 1) [[unlikely]]
      offStep = NoStep(s);
    // The sampling is the first two wavelengths': one off their step would
    // put its value at another wavelength than the file's.
    for (std::int64_t k = 2; k < s.NumData; ++k) {
      const double want = static_cast<double>(s.DataStart) + static_cast<double>(k) * static_cast<double>(s.DataInc);
      const std::int64_t got = wavelength(k);
      if (static_cast<double>(got) == want || !offStep.isEmpty()) continue;
      offStep = QStringLiteral("wavelength %1 of its spectrum is %2 nm where the step of its first two, %3 and %4 nm, "
                               "gives %5 nm")
                    .arg(k + 1)
                    .arg(got)
                    .arg(s.DataStart)
                    .arg(second)
                    .arg(want, 0, 'f', 0);
    }
    return {p + 1, 2};
  }

  // A version-3 sampling field (SPECTRAL_START, SPECTRAL_END, SPECTRAL_INC)
  // that holds no number: its place in the row (0: none) and its name.
  struct SamplingField {
    std::int64_t pos = 0;
    QLatin1StringView name;
  };

  // The row's sampling from its SPECTRAL_START, SPECTRAL_END and
  // SPECTRAL_INC fields, and its values from SPECTRAL_VAL on: read only
  // from a whole row whose sampling fields hold numbers (the first that
  // holds none is said in `notANumber`), since the fields of any other row
  // mean nothing. A sampling that gives no count of values that a spectrum
  // holds sets `noCount`, and no value is read.
  Exchange::ImportFrame::ValueColumns Spectrum3(Specimen& s, const Exchange::DataRow& row,
                                                Exchange::SpectralFields& numbers, SamplingField& notANumber,
                                                bool& noCount) {
    // A short row's value fields are spectral values all the same, unread.
    if (!row.whole) {
      if (valPos_ >= 1) s.NumData = std::clamp<std::int64_t>(row.Count() - valPos_ + 1, 0, s.DataOriginal.Count());
      return {};
    }
    const struct {
      std::int64_t pos;
      std::int64_t& into;
      QLatin1StringView name;
    } sampling[] = {{startPos_, s.DataStart, QLatin1StringView("SPECTRAL_START")},
                    {endPos_, s.DataEnd, QLatin1StringView("SPECTRAL_END")},
                    {incPos_, s.DataInc, QLatin1StringView("SPECTRAL_INC")}};
    for (const auto& f : sampling) {
      double v = 0;
      // A format without the name gives 0, as before any format named it.
      if (!Exchange::FieldNumber(row.fields(f.pos), v) && f.pos >= 1 && notANumber.pos == 0)
        notANumber = {f.pos, f.name};
      f.into = Platform::TruncToInt64(v);
    }
    if (notANumber.pos > 0) return {};
    const double q = (static_cast<double>(s.DataEnd) - static_cast<double>(s.DataStart)) /
                         static_cast<double>(s.DataInc) +
                     1.0;
    // A step of 0 gives no count, and a count past the values a spectrum
    // holds has no room for them: such a row (a damaged one whose fields
    // shifted by one among them) is left out for its sampling, as every
    // sampling that gives no grid values is, and the rows after it are read.
    if (!std::isfinite(q)) {
      noCount = true;
      return {};
    }
    s.NumData = Platform::TruncToInt64(q);
    if (s.NumData > s.DataOriginal.Count()) {
      noCount = true;
      return {};
    }
    if (valPos_ < 1) return {};
    // (Read once: the call for each value could change either, for all the
    // compiler knows, and would have both read again 401 times a row.)
    const std::int64_t from = valPos_, count = s.NumData;
    for (std::int64_t k = 0; k < count; ++k) s.DataOriginal(k) = numbers.Value(from + k, k);
    return {valPos_, 1};
  }

  // The collection takes the file's standard illuminant, with its table, so
  // the values it shows are computed under the illuminant it names.
  void TakeIlluminant() {
    std::int64_t index = App::CollIlluminant;
    if (meta_.illuminantName) {
      static const char* const kNames[] = {"A",  "C",  "D50", "D55", "D65", "D75", "E",   "F1",  "F2", "F3",
                                           "F4", "F5", "F6",  "F7",  "F8",  "F9",  "F10", "F11", "F12"};
      for (std::int64_t i = 0; i < 19; ++i)
        if (SameWord(QString::fromStdString(*meta_.illuminantName), QLatin1StringView(kNames[i]))) {
          index = i;
          break;
        }
    }
    if (index == w_.illuminantindex) return;
    w_.illuminantindex = index;
    const auto& table = ColorModule::gcillum;
    for (std::int64_t k = 0; k <= 400; ++k)
      w_.CurrentIlluminant(k) =
          (index >= 0 && index <= table.LastRow() && k <= table.LastColumn()) ? table(index, k) : 0.0;
    w_.UpdateObsIllum();
    illuminantChanged_ = made_ > 0;
  }

  // ---- Endings -------------------------------------------------------------------------

  static void Message(const std::string& text) { Exchange::ImportFrame::Message(QString::fromStdString(text)); }

  void Recalculate() {
    // Specimens read before the file named its illuminant follow it too.
    if (!illuminantChanged_) return;
    // Each keeps only its own values again, as the frame left it.
    for (std::int64_t i = 0; i < w_.spec.Count(); ++i)
      if (w_.spec(i)) {
        w_.ComputeSpecimenAbsolute(*w_.spec(i));
        w_.spec(i)->KeepOwnValuesOnly();
      }
    for (std::int64_t r = 0; r < w_.LstId.RowCount(); ++r)
      if (Specimen* s = w_.RowSpecimen(r)) w_.LstId.SetRowPicture(r, SpecModule::MakeColorBox(*s, w_.observerindex));
  }

  // An error ended the read: the specimens made before it stay, counted,
  // and nothing else of the finishing steps is taken. The message names the
  // line and, after a blank line, what was wrong, then the specimens left out.
  void Stopped(const char* prefix, const std::string& detail = {}) {
    Recalculate();
    // Rows read where the format names no spectral column hold no spectrum
    // however the reading ended: refused as a whole, as at the end of the
    // file, not kept as specimens without values.
    if (made_ > 0 && (v5_ ? nmPos_ < 1 : valPos_ < 1)) {
      f_.Finish();
      return;
    }
    f_.Stopped(QString::fromStdString(prefix + std::to_string(rowLine_ > 0 ? rowLine_ : LineNumber()) +
                                      (detail.empty() ? std::string() : "\n\n" + detail)));
  }

  Exchange::ImportFrame& f_;
  CollectionStore& w_;
  CgatsText::LineSource& lines_;
  const bool v5_;

  std::int64_t declaredTotal_ = 0;
  // The NUMBER_OF_SETS lines that announced rows: their lines and counts.
  std::vector<std::pair<std::int64_t, std::int64_t>> counts_;
  std::int64_t made_ = 0;  // rows read, the kept and the left out
  std::int64_t rowLine_ = 0;  // the last line of the row being read, 0 between rows
  std::int64_t expectedFields_ = 0;
  std::int64_t id1Pos_ = 0, id2Pos_ = 0, id3Pos_ = 0;
  bool namelessNoted_ = false;  // the note that the format names no SAMPLE_ID1 column was made
  std::int64_t nmPos_ = -1;                                 // version 5
  std::int64_t startPos_ = 0, endPos_ = 0, incPos_ = 0, valPos_ = 0;  // version 3
  Metadata meta_;
  bool refused_ = false;
  bool illuminantChanged_ = false;
  // The last data block ended at END_DATA before the rows announced, with
  // no row after it.
  bool endedEarly_ = false;
  bool blockMet_ = false;   // a BEGIN_DATA was read
  bool formatMet_ = false;  // a data format section was read
  // The first line before any format or block that a row may begin (a
  // quote mark or a number leads it), or 0.
  std::int64_t rowsBeforeFrom_ = 0;
  // The source stands inside a data block (its BEGIN_DATA read, its END_DATA
  // not yet), whose rows it has not read (a block that announces none).
  bool inBlock_ = false;
};

void ImportFile(Exchange::ImportFrame& f, const QString& path, bool v5) {
  // Read as the reader goes: a file that is not one of ours costs little.
  CgatsText::LineSource lines;
  QString error;
  if (!lines.Open(path, &error)) {
    Exchange::ImportFrame::Message(QString::fromLatin1(kUnknownErrorOnLine) + QStringLiteral("0\n\n") + error);
    return;
  }
  Reader(f, lines, v5).Run();
}

}  // namespace

void ImportQuorvel5(Exchange::ImportFrame& f, const QString& path) { ImportFile(f, path, true); }
void ImportQuorvel3(Exchange::ImportFrame& f, const QString& path) { ImportFile(f, path, false); }

void ImportQuorvel5Lines(Exchange::ImportFrame& f, const QStringList& lines) {
  CgatsText::LineSource source(lines);
  Reader(f, source, true).Run();
}

void ImportQuorvel3Lines(Exchange::ImportFrame& f, const QStringList& lines) {
  CgatsText::LineSource source(lines);
  Reader(f, source, false).Run();
}

}  // namespace TextExchange
