#pragma once
// A picture as the drawn controls hold one: its type, its size in HIMETRIC
// units (0.01 mm) and its pixels. "None" (no picture object at all) and
// "empty" (an object of no type and zero size, what a refused picture leaves)
// are different states.
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>

enum class PictureType { None = 0, Bitmap = 1, Metafile = 2, Icon = 3, EnhancedMetafile = 4 };

struct ControlPicture {
    bool present = false;           // false: no picture at all
    PictureType type = PictureType::None;
    int himetricWidth = 0;
    int himetricHeight = 0;
    QImage image;                   // null for metafiles and the empty picture

    bool isNone() const { return !present; }
    bool isMetafile() const { return type == PictureType::Metafile || type == PictureType::EnhancedMetafile; }
    // Pixels at 15 twips a pixel: HIMETRIC / 1.76 gives twips.
    QSize pixelSize() const;

    static ControlPicture empty();
    static ControlPicture fromImage(const QImage& image, PictureType type = PictureType::Bitmap);
    // A metafile stand-in of that size, as a file of that kind loads.
    static ControlPicture metafile(PictureType type, int himetricWidth, int himetricHeight);
};
Q_DECLARE_METATYPE(ControlPicture)

inline constexpr const char* kPictureRefusedText = "不支持这个文件";

// Reads a picture file: bitmaps, icons and the image formats Qt reads become
// pictures; a metafile (.wmf, .emf) keeps its type and size but no pixels.
// A file that cannot be read gives false.
bool LoadControlPicture(const QString& path, ControlPicture& picture);

// What a control's picture property stores for a picture it is given: a
// metafile or enhanced metafile is refused with the message "不支持这个文件"
// and the empty picture takes its place.
ControlPicture AcceptControlPicture(const ControlPicture& picture);

// Loads a file for a picture property: a file that cannot be read is refused
// like a metafile.
ControlPicture AcceptControlPictureFile(const QString& path);
