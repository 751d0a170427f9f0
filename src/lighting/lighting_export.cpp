#include "lighting/lighting_export.h"

#include "platform/number_format.h"
#include "platform/text.h"

namespace LightingExport {
namespace {

QString F(double v, const char16_t* mask) { return Platform::Format(v, QStringView(mask)); }

// Between quotes, with the separators of the format made spaces and a quote
// mark inside doubled, so every row reads back as one row of the same fields.
QString Quoted(const std::string& text) { return QString::fromStdString(Platform::QuotedText(text, "\t\r\n\f")); }

}  // namespace

QStringList FieldNames(bool includePatches) {
  QStringList names{QStringLiteral("SAMPLE_ID1"), QStringLiteral("SAMPLE_ID2"), QStringLiteral("SAMPLE_ID3"),
                    QStringLiteral("CCT"),        QStringLiteral("CRI"),        QStringLiteral("CRI-14"),
                    QStringLiteral("CQS")};
  if (!includePatches) return names;
  for (int n = 1; n <= Lighting::kCriSamples; ++n) {
    const QString two = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("TC") + two << QStringLiteral("dE_TC") + two;
  }
  for (int m = 1; m <= Lighting::kCqsSamples; ++m)
    names << QStringLiteral("VS%1").arg(m) << QStringLiteral("dE_VS%1").arg(m);
  return names;
}

QStringList Lines(const Lighting::LightingStore& s, bool includePatches) {
  const QStringList names = FieldNames(includePatches);
  QStringList lines;
  lines << QStringLiteral("Quorvel 5 CRI/CQS");
  lines << QStringLiteral("NUMBER_OF_SETS\t") + Platform::IntToText(s.LightCount());
  lines << QStringLiteral("NUMBER_OF_FIELDS\t") + Platform::IntToText(names.size());
  lines << QStringLiteral("BEGIN_DATA_FORMAT") << names.join(u'\t') << QStringLiteral("END_DATA_FORMAT")
        << QStringLiteral("BEGIN_DATA");
  for (std::int64_t i = 0; i < s.LightCount(); ++i) {
    const std::shared_ptr<Specimen>& spec = s.cri_spec(i);
    const Specimen blank;
    const Specimen& sp = spec ? *spec : blank;
    QStringList f{Quoted(sp.Id1), Quoted(sp.Id2), Quoted(sp.Id3)};
    if (s.Rated(i)) {
      f << F(s.cct(i), u"#####") << F(s.cri8(i), u"###") << F(s.cri14(i), u"###") << F(s.Qa(i), u"###");
      if (includePatches) {
        for (int j = 0; j < Lighting::kCriSamples; ++j)
          f << F(s.cri_r(i)[j], u"-###") << F(s.CRIdEab(i)[j], u"##0.0");
        for (int j = 0; j < Lighting::kCqsSamples; ++j) f << F(s.Q(i)[j], u"-###") << F(s.CQSdEab(i)[j], u"##0.0");
      }
    } else {
      // A source that cannot be rated has no ratings: its fields stay empty
      // rather than hold zeros that read as results. A temperature found
      // (the reason) is written all the same.
      f << (s.CctFound(i) ? F(s.cct(i), u"#####") : QString());
      for (qsizetype n = f.size(); n < names.size(); ++n) f << QString();
    }
    lines << f.join(u'\t');
  }
  lines << QStringLiteral("END_DATA");
  return lines;
}

bool Write(const QString& path, const Lighting::LightingStore& store, bool includePatches, QString* error) {
  return Platform::WriteTextLines(path, Lines(store, includePatches), Platform::LineEnd::CrLf, error);
}

}  // namespace LightingExport
