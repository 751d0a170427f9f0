// SPDX-License-Identifier: MIT
#include "exchange/spectral_part.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "colour/specimen.h"
#include "platform/number_format.h"

namespace Exchange {

namespace {
constexpr std::int64_t kMaxValues = Specimen::kMaxValues;
using Platform::TruncToInt64;
}  // namespace

SpectralPart PartThatFits(std::int64_t first, std::int64_t last, std::int64_t inc, std::int64_t values) {
  SpectralPart p;
  p.count = values;
  p.start = first;
  p.end = last;
  if (values <= kMaxValues) return p;
  // Values that run down, keep no step or miss 380 to 780 nm: the first that fit.
  p.count = kMaxValues;
  // In floating point: the wavelengths of a damaged file can be any number,
  // and whole numbers of nm come out exact.
  const double f = static_cast<double>(first), i = static_cast<double>(inc);
  if (inc > 0) {
    const double skip = f < 380 ? std::ceil((380 - f) / i) : 0;
    const double from = f + skip * i;
    const double upTo780 = from <= 780 ? std::floor((780 - from) / i) + 1 : 0;
    const double count = std::min({static_cast<double>(values) - skip, upTo780, static_cast<double>(kMaxValues)});
    if (count >= 1) {
      p.skip = TruncToInt64(skip);
      p.count = TruncToInt64(count);
    }
  }
  p.start = TruncToInt64(f + static_cast<double>(p.skip) * i);
  p.end = TruncToInt64(static_cast<double>(p.start) + static_cast<double>(p.count - 1) * i);
  return p;
}

QString SpectralPart::CutNote(const QString& where, const QString& rows, std::int64_t first, std::int64_t last,
                              std::int64_t inc) const {
  QStringList leftOut;
  const auto step = [inc](std::int64_t nm, double by) {
    return TruncToInt64(static_cast<double>(nm) + by * static_cast<double>(inc));
  };
  if (skip > 0) leftOut << QStringLiteral("%1 to %2 nm").arg(first).arg(step(start, -1));
  if (end != last) leftOut << QStringLiteral("%1 to %2 nm").arg(step(end, 1)).arg(last);
  // One multi-argument pass: a file name holding "%3" stays as it is.
  const QString head = QStringLiteral("%1: %2 from %3 to %4 nm hold more than the %5 values a spectrum holds: ")
                           .arg(where, rows, QString::number(first), QString::number(last),
                                QString::number(kMaxValues));
  // Values without a step have no wavelengths of their own to name.
  if (leftOut.isEmpty()) return head + QStringLiteral("the first %1 were kept, the rest left out.").arg(count);
  return head + QStringLiteral("%1 to %2 nm was kept, %3 left out.")
                    .arg(QString::number(start), QString::number(end), leftOut.join(QStringLiteral(" and ")));
}

}  // namespace Exchange
