#pragma once
// The program's pictures: PNG files compiled into the program as resources,
// each loaded by its accessor on first use and shared afterwards. A picture that cannot be
// loaded gives an empty image, and the next call tries again.
#include <QIcon>
#include <QImage>
#include <QString>
#include <functional>

namespace Pictures {

// Where pictures come from: by default the program's resources. Tests replace it.
using Loader = std::function<QImage(const QString& fileName)>;
void SetLoader(Loader loader);  // an empty loader restores the default
QImage LoadFromResources(const QString& fileName);
// Forgets every loaded picture (tests only).
void ClearCache();

// The program's icon at every size the desktop entry installs (16 to 256 px),
// compiled in like the pictures: every window shows it in its title bar and
// the task switcher whether or not the icon theme has it.
QIcon ProgramIcon();

// The 31 file names, in the order of the accessors below.
const QStringList& FileNames();

QImage ab_T25_255x255();
QImage spectrum_background();
QImage inspector_icon();
QImage edit_icon();
QImage edit_icon_active();
QImage measure_specimen();
QImage measure_chart();
QImage define_chart();
QImage make_chart();
QImage graph2D_icon();
QImage light_icon();
QImage calculate_icon();
QImage difference_icon();
QImage search_icon();
QImage light_spectrum();
QImage specimen_icon();
QImage specimen_icon_active();
QImage measure_icon();
QImage measure_icon_active();
QImage colorimetry_icon();
QImage colorimetry_icon_active();
QImage list_icon();
QImage chromaticity_icon();
QImage graph_icon();
QImage transpose_icon();
QImage group2D_icon();
QImage locus_icon();
QImage by_columns();
QImage by_rows();
QImage chart1D_icon();
QImage chart3D_icon();

}  // namespace Pictures
