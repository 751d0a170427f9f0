#pragma once
// Writing a graph picture to a file in the format its name's extension
// chooses: JPEG, PNG and TIFF through QImageWriter, GIF through giflib with
// the picture quantised to a 256-colour palette. Every write is atomic.
#include <QImage>
#include <QString>

#include "platform/atomic_save.h"

class QIODevice;

enum class PictureFormat { None, Jpeg, Png, Tiff, Gif };

// By the extension of the file's name (not its folder), compared without
// regard to case: .jpg .jpeg .jfif .jpe, .png, .tif .tiff .jfx, .gif.
PictureFormat PictureFormatForName(const QString& path);

// What a save refused for its name says: the name chooses the format, so a
// name without one of the four extensions writes nothing.
QString NoPictureFormatMessage(const QString& path);

// The name filter of a save dialog offering the four formats.
QString PictureSaveFilter();

// Whether this platform can write the format.
bool CanWritePictureFormat(PictureFormat format);

// Writes the picture; an empty reason on success, otherwise why it failed
// and what the save left (the old file, if any, is left whole unless the
// failure came after it was replaced). dpi is stored where the format has
// a resolution.
Platform::SaveFailure WritePicture(const QImage& picture, const QString& path, PictureFormat format, int dpi);

// The GIF writer: the picture's colours when it has at most 256, otherwise a
// median-cut palette of 256. Empty text on success.
QString WriteGif(const QImage& picture, QIODevice& device);
