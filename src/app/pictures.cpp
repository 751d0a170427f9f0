#include "app/pictures.h"

#include <QHash>

// The pictures are compiled into the program: an installed program never
// depends on files beside it. The resource lives in a static library, so it
// is registered by hand before its first use.
static void InitResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(pictures);
    return true;
  }();
  (void)done;
}

namespace Pictures {

namespace {
Loader& CurrentLoader() {
  static Loader loader;
  return loader;
}
QHash<QString, QImage>& Cache() {
  static QHash<QString, QImage> cache;
  return cache;
}
QImage Get(const QString& fileName) {
  auto it = Cache().constFind(fileName);
  if (it != Cache().constEnd()) return it.value();
  const QImage img = CurrentLoader() ? CurrentLoader()(fileName) : LoadFromResources(fileName);
  if (!img.isNull()) Cache().insert(fileName, img);
  return img;
}
}  // namespace

void SetLoader(Loader loader) { CurrentLoader() = std::move(loader); }

QImage LoadFromResources(const QString& fileName) {
  InitResources();
  return QImage(QStringLiteral(":/pictures/") + fileName);
}

void ClearCache() { Cache().clear(); }

QIcon ProgramIcon() {
  InitResources();
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/quorvel-%1.png").arg(size));
  return icon;
}

#define QUORVEL_PICTURES(X)                                                                                   \
  X(ab_T25_255x255) X(spectrum_background) X(inspector_icon) X(edit_icon) X(edit_icon_active)                  \
  X(measure_specimen) X(measure_chart) X(define_chart) X(make_chart) X(graph2D_icon) X(light_icon)             \
  X(calculate_icon) X(difference_icon) X(search_icon) X(light_spectrum) X(specimen_icon)                       \
  X(specimen_icon_active) X(measure_icon) X(measure_icon_active) X(colorimetry_icon)                           \
  X(colorimetry_icon_active) X(list_icon) X(chromaticity_icon) X(graph_icon) X(transpose_icon) X(group2D_icon) \
  X(locus_icon) X(by_columns) X(by_rows) X(chart1D_icon) X(chart3D_icon)

#define QUORVEL_ACCESSOR(name) \
  QImage name() { return Get(QStringLiteral(#name ".png")); }
QUORVEL_PICTURES(QUORVEL_ACCESSOR)
#undef QUORVEL_ACCESSOR

const QStringList& FileNames() {
#define QUORVEL_NAME(name) QStringLiteral(#name ".png"),
  static const QStringList names = {QUORVEL_PICTURES(QUORVEL_NAME)};
#undef QUORVEL_NAME
  return names;
}

}  // namespace Pictures
