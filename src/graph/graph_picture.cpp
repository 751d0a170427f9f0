#include "graph/graph_picture.h"

#include <gif_lib.h>

#include <algorithm>

#include <QFileInfo>
#include <QHash>
#include <QImageWriter>
#include <vector>

#include "colour/spec_module.h"
#include "platform/atomic_save.h"

PictureFormat PictureFormatForName(const QString& path) {
  const std::string name = QFileInfo(path).fileName().toStdString();
  const std::int64_t dot = SpecModule::FindFileExtension(name);  // 1-based character position, 0: none
  if (dot <= 0) return PictureFormat::None;
  const QString ext = QFileInfo(path).fileName().mid(static_cast<int>(dot - 1)).toLower();
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jfif" || ext == ".jpe") return PictureFormat::Jpeg;
  if (ext == ".png") return PictureFormat::Png;
  if (ext == ".tif" || ext == ".tiff" || ext == ".jfx") return PictureFormat::Tiff;
  if (ext == ".gif") return PictureFormat::Gif;
  return PictureFormat::None;
}

QString NoPictureFormatMessage(const QString& path) {
  return QStringLiteral("The graph was not saved: \"%1\" does not end in .jpg, .png, .tif or .gif.")
      .arg(QFileInfo(path).fileName());
}

QString PictureSaveFilter() {
  return QStringLiteral(
      "JPEG (*.jpg *.jpeg *.jfif *.jpe);;PNG (*.png);;TIFF (*.tif *.tiff *.jfx);;GIF (*.gif)");
}

namespace {
QByteArray QtFormatName(PictureFormat f) {
  switch (f) {
    case PictureFormat::Jpeg:
      return "jpeg";
    case PictureFormat::Png:
      return "png";
    case PictureFormat::Tiff:
      return "tiff";
    default:
      return {};
  }
}

// The quantizer keeps five bits of each primary (a graph's white came back
// as 248, 248, 248): each palette entry takes instead the colour most of its
// pixels have, so the flat colours of a picture stay exactly as drawn and
// the palette holds only colours the picture has. Of colours that cover as
// many of its pixels, the entry takes the smallest (red, then green, then
// blue): the counts come in the hash's order, which changes from process to
// process, and the same picture must give the same file.
void KeepCommonestColours(const QImage& rgb, const std::vector<GifByteType>& index,
                          std::vector<GifColorType>& palette) {
  QHash<quint64, std::size_t> counts;  // entry and colour -> pixels
  // Counted by runs: a graph is mostly long stretches of one colour.
  quint64 last = ~quint64{0};
  std::size_t run = 0;
  const int w = rgb.width();
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* row = rgb.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const quint64 colour = (quint64(row[3 * x]) << 16) | (quint64(row[3 * x + 1]) << 8) | row[3 * x + 2];
      const quint64 key = (quint64(index[static_cast<size_t>(y) * w + x]) << 24) | colour;
      if (key == last) {
        ++run;
        continue;
      }
      if (run != 0) counts[last] += run;
      last = key;
      run = 1;
    }
  }
  if (run != 0) counts[last] += run;
  std::vector<std::size_t> most(palette.size(), 0);
  std::vector<quint64> chosen(palette.size(), 0);
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    const auto entry = static_cast<size_t>(it.key() >> 24);
    const quint64 c = it.key() & 0xFFFFFF;
    if (entry >= palette.size() || it.value() < most[entry] || (it.value() == most[entry] && c >= chosen[entry]))
      continue;
    most[entry] = it.value();
    chosen[entry] = c;
    palette[entry] = GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                  static_cast<GifByteType>(c)};
  }
}

int WriteToDevice(GifFileType* gif, const GifByteType* data, int length) {
  auto* device = static_cast<QIODevice*>(gif->UserData);
  return static_cast<int>(device->write(reinterpret_cast<const char*>(data), length));
}
}  // namespace

bool CanWritePictureFormat(PictureFormat format) {
  if (format == PictureFormat::Gif) return true;  // giflib is linked in
  if (format == PictureFormat::None) return false;
  return QImageWriter::supportedImageFormats().contains(QtFormatName(format));
}

QString WriteGif(const QImage& picture, QIODevice& device) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  const int w = rgb.width(), h = rgb.height();
  if (w <= 0 || h <= 0) return QStringLiteral("the picture is empty");
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<GifByteType> index(n);
  std::vector<GifColorType> palette;

  // Graphs are mostly a handful of flat colours: keep them exactly when they fit.
  QHash<quint32, int> seen;
  bool fits = true;
  for (int y = 0; y < h && fits; ++y) {
    const uchar* row = rgb.constScanLine(y);
    for (int x = 0; x < w; ++x) {
      const quint32 key = (quint32(row[3 * x]) << 16) | (quint32(row[3 * x + 1]) << 8) | row[3 * x + 2];
      auto it = seen.constFind(key);
      int k;
      if (it == seen.constEnd()) {
        if (seen.size() == 256) {
          fits = false;
          break;
        }
        k = static_cast<int>(seen.size());
        seen.insert(key, k);
        palette.push_back(GifColorType{row[3 * x], row[3 * x + 1], row[3 * x + 2]});
      } else {
        k = it.value();
      }
      index[static_cast<size_t>(y) * w + x] = static_cast<GifByteType>(k);
    }
  }
  if (!fits) {
    std::vector<GifByteType> r(n), g(n), b(n);
    for (int y = 0; y < h; ++y) {
      const uchar* row = rgb.constScanLine(y);
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        r[i] = row[3 * x];
        g[i] = row[3 * x + 1];
        b[i] = row[3 * x + 2];
      }
    }
    int size = 256;
    palette.assign(256, GifColorType{0, 0, 0});
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, r.data(), g.data(), b.data(),
                          index.data(), palette.data()) == GIF_ERROR)
      return QStringLiteral("the picture could not be reduced to 256 colours");
    palette.resize(static_cast<size_t>(std::clamp(size, 1, 256)));
    KeepCommonestColours(rgb, index, palette);
  }
  // A GIF palette holds a power of two entries.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
  palette.resize(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});

  int error = 0;
  GifFileType* gif = EGifOpen(&device, WriteToDevice, &error);
  if (!gif) return QString::fromUtf8(GifErrorString(error));
  ColorMapObject* map = GifMakeMapObject(1 << bits, palette.data());
  bool ok = map && EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < h; ++y)
    ok = EGifPutLine(gif, index.data() + static_cast<size_t>(y) * w, w) == GIF_OK;
  const int lastError = gif->Error;
  GifFreeMapObject(map);
  int closeError = 0;
  const bool closed = EGifCloseFile(gif, &closeError) == GIF_OK;
  if (!ok) return QString::fromUtf8(GifErrorString(lastError));
  if (!closed) return QString::fromUtf8(GifErrorString(closeError));
  return {};
}

Platform::SaveFailure WritePicture(const QImage& picture, const QString& path, PictureFormat format, int dpi) {
  Platform::SaveFailure failure;
  const bool saved = Platform::SaveFileAtomically(
      path,
      [&](QIODevice& file) -> QString {
        if (format == PictureFormat::None) return QStringLiteral("the name has no picture extension");
        if (picture.isNull()) return QStringLiteral("there is no picture to write");
        if (format == PictureFormat::Gif) return WriteGif(picture, file);
        QImage out = picture;
        if (dpi > 0) {
          const int dpm = static_cast<int>(dpi / 0.0254 + 0.5);
          out.setDotsPerMeterX(dpm);
          out.setDotsPerMeterY(dpm);
        }
        QImageWriter writer(&file, QtFormatName(format));
        if (format == PictureFormat::Jpeg) writer.setQuality(100);
        if (!writer.write(out)) return writer.errorString();
        return {};
      },
      &failure);
  return saved ? Platform::SaveFailure{} : failure;
}
