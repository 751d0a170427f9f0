#include "measure/chart_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/line_reader.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace ChartFile {

using Platform::SameText;

namespace {

const char* TypeText(ChartType type) {  // as the writers spell it
  switch (type) {
    case ChartType::Reflective: return "Reflective";
    case ChartType::Transmissive: return "transmissive";
    case ChartType::EmissiveMonitor: return "Emissive_monitor";
  }
  return "";
}

// A quoted value: the format has no escape, so a double quote inside would
// end the value early and a line break would split the record.
QString Quote(const QString& text) {
  QString s = Platform::CleanField(text);
  s.replace(QLatin1Char('"'), QLatin1Char('\''));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

// A view, and compared without a copy: the reader looks at every line of a
// file that may hold millions.
QStringView Keyword(const QString& line) {
  const qsizetype tab = line.indexOf(QLatin1Char('\t'));
  return tab < 0 ? QStringView(line) : QStringView(line).left(tab);
}

bool IsKey(QStringView keyword, const char* key) {
  return keyword.compare(QLatin1StringView(key), Qt::CaseInsensitive) == 0;
}

// A data row's cells in the order of the type's field names.
QStringList RowCells(const QString& line, ChartType type) {
  QStringList cells;
  cells << QuotedField(line, 1);
  switch (type) {
    case ChartType::Reflective:
      cells << QuotedField(line, 2);
      for (int n = 3; n <= 6; ++n) cells << TabField(line, n);
      break;
    case ChartType::Transmissive:
      for (int n = 2; n <= 5; ++n) cells << TabField(line, n);
      break;
    case ChartType::EmissiveMonitor:
      for (int n = 2; n <= 4; ++n) cells << TabField(line, n);
      break;
  }
  return cells;
}

// The text value of a keyword line the reader knows, and where it goes.
struct TextKey {
  const char* key;
  Key flag;
  QString Chart::*value;
  bool quoted;
};

constexpr std::array<TextKey, 9> kTextKeys{{
    {"CHART_NAME", kName, &Chart::Name, true},
    {"CHART_WIDTH", kWidth, &Chart::Width, false},
    {"CHART_HEIGHT", kHeight, &Chart::Height, false},
    {"UL_DESCRIPTION", kDescribeUL, &Chart::DescribeUL, true},
    {"UR_DESCRIPTION", kDescribeUR, &Chart::DescribeUR, true},
    {"LL_DESCRIPTION", kDescribeLL, &Chart::DescribeLL, true},
    {"LR_DESCRIPTION", kDescribeLR, &Chart::DescribeLR, true},
    {"MANUFACTURER", kManufacturer, &Chart::Manufacturer, true},
    {"MATERIAL", kMaterial, &Chart::Material, true},
}};

}  // namespace

const QStringList& FieldNames(ChartType type) {
  static const QStringList kReflective{"ID", "SURFACE", "PATCH_LEFT", "PATCH_TOP", "PATCH_WIDTH", "PATCH_HEIGHT"};
  static const QStringList kTransmissive{"ID", "PATCH_LEFT", "PATCH_TOP", "PATCH_WIDTH", "PATCH_HEIGHT"};
  static const QStringList kEmissiveMonitor{"ID", "RGB_R", "RGB_G", "RGB_B"};
  switch (type) {
    case ChartType::Reflective: return kReflective;
    case ChartType::Transmissive: return kTransmissive;
    case ChartType::EmissiveMonitor: break;
  }
  return kEmissiveMonitor;
}

int FieldCount(ChartType type) { return static_cast<int>(FieldNames(type).size()); }

QString WrongTypeMessage(ChartType type) {
  switch (type) {
    case ChartType::Reflective: return QString::fromLatin1(kNotReflective);
    case ChartType::Transmissive: return QString::fromLatin1(kNotTransmissive);
    case ChartType::EmissiveMonitor: break;
  }
  return QString::fromLatin1(kNotEmissiveMonitor);
}

QString TabField(const QString& line, int n) {
  if (n < 1) return {};
  qsizetype start = 0;
  for (int k = 1; k < n; ++k) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
    if (tab < 0) return {};
    start = tab + 1;
  }
  const qsizetype end = line.indexOf(QLatin1Char('\t'), start);
  return end < 0 ? line.mid(start) : line.mid(start, end - start);
}

QString QuotedField(const QString& line, int k) {
  if (k < 1) return {};
  qsizetype open = -1;
  for (int i = 0; i < 2 * k - 1; ++i) {
    open = line.indexOf(QLatin1Char('"'), open + 1);
    if (open < 0) return {};
  }
  const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
  return close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1);
}

// ---- writing ------------------------------------------------------------------------

QStringList Lines(const Chart& chart) {
  const ChartType type = chart.Type;
  const bool emissive = type == ChartType::EmissiveMonitor;
  auto key = [](const char* k, const QString& value) { return QLatin1String(k) + QLatin1Char('\t') + value; };
  QStringList lines;
  lines << QStringLiteral("Quorvel 5 Chart");
  lines << key("CHART_TYPE", Quote(QString::fromLatin1(TypeText(type))));
  lines << key("CHART_NAME", Quote(chart.Name));
  if (!emissive) {
    const bool cm = chart.ChartUnits == Units::Centimetres;
    const QString units = type == ChartType::Reflective ? (cm ? QStringLiteral("CM") : QStringLiteral("IN"))
                                                        : (cm ? QStringLiteral("cm") : QStringLiteral("in"));
    lines << key("CHART_UNITS", Quote(units));
    lines << key("CHART_WIDTH", Platform::CleanField(chart.Width));
    lines << key("CHART_HEIGHT", Platform::CleanField(chart.Height));
    lines << key("UL_DESCRIPTION", Quote(chart.DescribeUL));
    lines << key("UR_DESCRIPTION", Quote(chart.DescribeUR));
    lines << key("LL_DESCRIPTION", Quote(chart.DescribeLL));
    lines << key("LR_DESCRIPTION", Quote(chart.DescribeLR));
    lines << key("MANUFACTURER", Quote(chart.Manufacturer));
    lines << key("MATERIAL", Quote(chart.Material));
  }
  lines << QStringLiteral("#") << QStringLiteral("BEGIN_DATA_FORMAT");
  lines << FieldNames(type).join(QLatin1Char('\t'));
  lines << QStringLiteral("END_DATA_FORMAT") << QStringLiteral("#");
  lines << key("NUMBER_OF_SETS", Platform::IntToText(static_cast<std::int64_t>(chart.Rows.size())));
  lines << QStringLiteral("BEGIN_DATA");
  const int fields = FieldCount(type);
  // ID, and the reflective SURFACE, are quoted; the rest stand as they are.
  const int quoted = type == ChartType::Reflective ? 2 : 1;
  for (const QStringList& row : chart.Rows) {
    QString line;
    for (int c = 0; c < fields; ++c) {
      const QString cell = c < row.size() ? row[c] : QString();
      if (c > 0) line += QLatin1Char('\t');
      line += c < quoted ? Quote(cell) : Platform::CleanField(cell);
    }
    lines << line;
  }
  lines << QStringLiteral("END_DATA");
  return lines;
}

QByteArray Bytes(const Chart& chart) {
  return Platform::EncodeText(Lines(chart).join(QLatin1Char('\n')) + QLatin1Char('\n'), Platform::LineEnd::CrLf);
}

bool WriteFile(const QString& path, const Chart& chart, QString* error) {
  return Platform::WriteTextLines(path, Lines(chart), Platform::LineEnd::CrLf, error);
}

// ---- reading ------------------------------------------------------------------------

namespace {

ReadResult Refused(ReadStatus status, const QString& message) {
  ReadResult r;
  r.status = status;
  r.message = message;
  return r;
}

// A value as a message shows it: a damaged file can hold a line of a megabyte.
QString Shown(const QString& text) {
  constexpr qsizetype kLongest = 40;
  return text.size() <= kLongest ? text : text.left(kLongest) + QChar(0x2026);
}

// The cells of a row that hold the patch rectangle (none for the monitor).
int FirstRectCell(ChartType type) {
  switch (type) {
    case ChartType::Reflective: return 2;
    case ChartType::Transmissive: return 1;
    case ChartType::EmissiveMonitor: break;
  }
  return -1;
}

bool IsFileNumber(const QString& text) { return Platform::IsNumeric(text, Platform::NumberReading::DotOrComma); }

}  // namespace

bool IsChartSize(const QString& text) {
  const double v = Platform::FileTextToNumber(text);
  return IsFileNumber(text) && v > 0 && std::isfinite(v);
}

QString SizeFaultText(const QString& value, bool width) {
  return QStringLiteral("is \"%1\"; the chart's %2 must be a number greater than 0.")
      .arg(Shown(value), width ? QStringLiteral("width") : QStringLiteral("height"));
}

RectFault CheckPatchRect(const QString& left, const QString& top, const QString& width, const QString& height) {
  const QString* cells[] = {&left, &top, &width, &height};
  for (int c = RectFault::kLeft; c <= RectFault::kHeight; ++c) {
    const QString& text = *cells[c];
    if (!IsFileNumber(text)) return {c, true};
    const double v = Platform::FileTextToNumber(text);
    if (c >= RectFault::kWidth && (!(v > 0) || !std::isfinite(v))) return {c, false};
  }
  return {};
}

QString RectFaultText(const RectFault& fault, const QString& value) {
  if (fault.notANumber) return QStringLiteral("is \"%1\", not a number.").arg(Shown(value));
  return QStringLiteral("is \"%1\"; a patch's %2 must be a number greater than 0.")
      .arg(Shown(value), fault.cell == RectFault::kWidth ? QStringLiteral("width") : QStringLiteral("height"));
}

ReadResult Read(QIODevice& in, ChartType type, Reader who, const QString& fileName) {
  Platform::LineReader reader(in, kMaxLineBytes);
  // A damaged file: what it is, then where and what was wrong.
  const auto damaged = [&](const QString& what) {
    const QString where = (fileName.isEmpty() ? QStringLiteral("Line ") : fileName + QStringLiteral(", line ")) +
                          QString::number(reader.LineNumber());
    return Refused(ReadStatus::NotAChart,
                   QString::fromLatin1(kDamaged) + QStringLiteral("\n\n") + where + QStringLiteral(": ") + what);
  };
  const QString tooLong = QStringLiteral("the line is longer than any line of a chart file.");

  QString line;
  const bool haveTag = reader.Next(line);
  if (!haveTag || reader.Cut() ||
      (!SameText(line, QLatin1String("QUORVEL 5 CHART")) && !SameText(line, QLatin1String("QUORVEL 3 CHART"))))
    return Refused(ReadStatus::NotAChart, QString::fromLatin1(kNotAChart));
  if (!reader.Next(line)) line.clear();
  if (reader.Cut()) return damaged(tooLong);
  static const char* const kTypeKeys[] = {"REFLECTIVE", "TRANSMISSIVE", "EMISSIVE_MONITOR"};
  if (!SameText(QuotedField(line), QLatin1String(kTypeKeys[static_cast<int>(type)])))
    return Refused(ReadStatus::WrongType, WrongTypeMessage(type));

  ReadResult result;
  Chart& chart = result.chart;
  chart.Type = type;
  const bool emissive = type == ChartType::EmissiveMonitor;
  // Only the Measuring reader judges what the file holds; the monitor chart
  // has no size and no rectangles to judge.
  const bool measuring = who == Reader::Measuring;
  const bool checked = measuring && !emissive;
  const int firstRect = FirstRectCell(type);
  const QStringList& names = FieldNames(type);
  const QString most = Platform::IntToText(kMaxRows);

  // A row block ends at its END_DATA line; a file that ends inside one, or
  // before any, lost its end.
  bool blockOpen = false;
  while (reader.Next(line)) {
    if (reader.Cut()) return damaged(tooLong);
    const QStringView keyword = Keyword(line);
    if (IsKey(keyword, "END_DATA")) {
      blockOpen = false;
    } else if (IsKey(keyword, "BEGIN_DATA")) {
      chart.Held |= kRowBlock;
      blockOpen = true;
      // A chart is measured in the order of one block: a second block
      // stands in place of the first, its rows from the first patch on. The
      // definition windows, where a chart is mended, keep every block's rows.
      if (measuring) chart.Rows.clear();
      // The Measuring reader's count limits the block, which without one
      // takes no row; for the definition windows a block takes at least its
      // first row. A display chart may count 0 patches: its block still takes
      // the line after BEGIN_DATA as a row, and no patch is made of it.
      const bool counted = chart.Holds(kCount);
      const bool none = measuring && counted && chart.Count == 0;
      const std::int64_t limit =
          measuring ? (counted ? std::max<std::int64_t>(chart.Count, 1) : 0) : std::max<std::int64_t>(chart.Count, 1);
      std::int64_t taken = 0;
      bool lastRowWhole = true;  // the row read last ended with its line end
      while (taken < limit) {
        const bool more = reader.Next(line);
        if (more && reader.Cut()) return damaged(tooLong);
        const bool ended = !more || IsKey(Keyword(line), "END_DATA");
        if (ended) {
          // A count the rows fall short of: the file lost its end or was
          // edited by hand, and its chart is not the one it announces. A
          // file cut inside a row holds one row fewer whole.
          if (measuring && counted && !none)
            return damaged(QStringLiteral("NUMBER_OF_SETS announces %1 patches, but %2 after %3.")
                               .arg(Platform::IntToText(chart.Count),
                                    more ? QStringLiteral("END_DATA comes") : QStringLiteral("the file ends"),
                                    Platform::IntToText(more || lastRowWhole ? taken : taken - 1)));
          if (more) blockOpen = false;
          break;  // END_DATA read: the next line is the block's successor
        }
        if (static_cast<std::int64_t>(chart.Rows.size()) >= kMaxRows)
          return damaged(QStringLiteral("the chart has more than %1 patches, more than a chart can hold.").arg(most));
        lastRowWhole = reader.Ended();
        QStringList cells = RowCells(line, type);
        if (checked) {
          const RectFault fault =
              CheckPatchRect(cells[firstRect], cells[firstRect + 1], cells[firstRect + 2], cells[firstRect + 3]);
          if (fault) {
            const int c = firstRect + fault.cell;
            return damaged(QStringLiteral("%1 of patch \"%2\" %3")
                               .arg(names[c], Shown(cells[0]), RectFaultText(fault, cells[c])));
          }
        }
        if (!none) chart.Rows.push_back(std::move(cells));
        ++taken;
      }
    } else if (IsKey(keyword, "NUMBER_OF_SETS")) {
      chart.Held |= kCount;
      const QString count = TabField(line, 2);
      chart.Count = Platform::TruncToInt64(Platform::FileTextToNumber(count));
      // Every reflective and transmissive chart written holds a patch: a
      // count below 1 is no count the rows after it could be read by. A
      // display chart of 0 patches opens and measures none; a count there
      // that is no number is not read as 0.
      if (measuring && !emissive && chart.Count < 1)
        return damaged(
            QStringLiteral("NUMBER_OF_SETS is \"%1\"; a chart holds at least one patch.").arg(Shown(count)));
      if (measuring && emissive && (!IsFileNumber(count) || chart.Count < 0))
        return damaged(QStringLiteral("NUMBER_OF_SETS is \"%1\"; a display chart holds 0 patches or more.")
                           .arg(Shown(count)));
      if (measuring && chart.Count > kMaxRows)
        return damaged(QStringLiteral("NUMBER_OF_SETS is %1, more patches than a chart can hold (%2).")
                           .arg(Shown(count), most));
    } else if (IsKey(keyword, "CHART_NAME")) {
      chart.Held |= kName;
      chart.Name = QuotedField(line);
    } else if (emissive) {
      continue;  // the emissive-monitor reader knows no further keyword
    } else if (IsKey(keyword, "CHART_UNITS")) {
      chart.Held |= kUnits;
      chart.ChartUnits = SameText(QuotedField(line), QLatin1String("CM")) ? Units::Centimetres : Units::Inches;
    } else {
      for (const TextKey& k : kTextKeys) {
        if (!IsKey(keyword, k.key)) continue;
        chart.Held |= k.flag;
        chart.*k.value = k.quoted ? QuotedField(line) : TabField(line, 2);
        if (checked && (k.flag == kWidth || k.flag == kHeight) && !IsChartSize(chart.*k.value))
          return damaged(QLatin1String(k.key) + QLatin1Char(' ') + SizeFaultText(chart.*k.value, k.flag == kWidth));
        break;
      }
    }
  }
  if (!reader.Good()) return Refused(ReadStatus::CannotOpen, QString::fromLatin1(kCannotOpen));
  if (measuring && !chart.Holds(kRowBlock)) return damaged(QStringLiteral("the file ends before its BEGIN_DATA line."));
  if (measuring && blockOpen) return damaged(QStringLiteral("the file ends before the END_DATA line of its patches."));
  return result;
}

ReadResult Read(const QByteArray& bytes, ChartType type, Reader reader) {
  QByteArray copy = bytes;  // shares the bytes; QBuffer wants a non-const array
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return Read(buffer, type, reader);
}

ReadResult ReadFile(const QString& path, ChartType type, Reader reader) {
  QFile file(path);
  // A folder opens on some systems; it is no file to read.
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
    return Refused(ReadStatus::CannotOpen, QString::fromLatin1(kCannotOpen));
  return Read(file, type, reader, QFileInfo(path).fileName());
}

}  // namespace ChartFile
