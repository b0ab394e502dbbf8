#include "controls/ControlPicture.h"

#include "core/MessageBoxes.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kHimetricPerPixel = 2540.0 / 96.0; // 15 twips a pixel

int toHimetric(int pixels) { return int(std::lround(pixels * kHimetricPerPixel)); }

int toPixels(int himetric) { return int(std::lround(himetric / 1.76 / 15.0)); }

// The distance between two edges of a header's frame. The edges are whatever
// the file says, so the difference is taken wide and a frame wider than an
// int reads as the widest: a crafted header can neither overflow nor pass
// for a small or negative picture.
int FrameExtent(qint32 from, qint32 to)
{
    const qint64 extent = std::llabs(qint64(to) - qint64(from));
    return int(std::min<qint64>(extent, std::numeric_limits<int>::max()));
}

// Metafile headers: placeable WMF, plain WMF and EMF. The size comes from the
// header; a header too short to hold it reads as unreadable.
bool readMetafileHeader(const QByteArray& head, ControlPicture& picture)
{
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const auto i16 = [&](int at) { return qFromLittleEndian<qint16>(head.constData() + at); };
    const auto i32 = [&](int at) { return qFromLittleEndian<qint32>(head.constData() + at); };
    if (head.size() >= 22 && qFromLittleEndian<quint32>(head.constData()) == 0x9AC6CDD7u) {
        const int unitsPerInch = u16(14) ? u16(14) : 1440;
        picture = ControlPicture::metafile(PictureType::Metafile,
                                           int(std::lround(FrameExtent(i16(6), i16(10)) * 2540.0 / unitsPerInch)),
                                           int(std::lround(FrameExtent(i16(8), i16(12)) * 2540.0 / unitsPerInch)));
        return true;
    }
    if (head.size() >= 18 && (u16(0) == 1 || u16(0) == 2) && u16(2) == 9) {
        picture = ControlPicture::metafile(PictureType::Metafile, 0, 0);
        return true;
    }
    if (head.size() >= 44 && qFromLittleEndian<quint32>(head.constData()) == 1 && head.mid(40, 4) == " EMF") {
        // rclFrame, in 0.01 mm
        picture = ControlPicture::metafile(PictureType::EnhancedMetafile, FrameExtent(i32(24), i32(32)),
                                           FrameExtent(i32(28), i32(36)));
        return true;
    }
    return false;
}

} // namespace

QSize ControlPicture::pixelSize() const
{
    return QSize(toPixels(himetricWidth), toPixels(himetricHeight));
}

ControlPicture ControlPicture::empty()
{
    ControlPicture p;
    p.present = true;
    return p;
}

ControlPicture ControlPicture::fromImage(const QImage& image, PictureType type)
{
    ControlPicture p;
    if (image.isNull())
        return empty();
    p.present = true;
    p.type = type;
    p.image = image;
    p.himetricWidth = toHimetric(image.width());
    p.himetricHeight = toHimetric(image.height());
    return p;
}

ControlPicture ControlPicture::metafile(PictureType type, int himetricWidth, int himetricHeight)
{
    ControlPicture p;
    p.present = true;
    p.type = type;
    p.himetricWidth = himetricWidth;
    p.himetricHeight = himetricHeight;
    return p;
}

bool LoadControlPicture(const QString& path, ControlPicture& picture)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(64);
    file.close();
    if (readMetafileHeader(head, picture))
        return true;
    QImageReader reader(path);
    const bool icon = reader.format() == "ico" || reader.format() == "cur";
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    picture = ControlPicture::fromImage(image, icon ? PictureType::Icon : PictureType::Bitmap);
    return true;
}

ControlPicture AcceptControlPicture(const ControlPicture& picture)
{
    if (!picture.isMetafile())
        return picture;
    ShowMessage(kPictureRefusedText);
    return ControlPicture::empty();
}

ControlPicture AcceptControlPictureFile(const QString& path)
{
    ControlPicture picture;
    if (!LoadControlPicture(path, picture)) {
        ShowMessage(kPictureRefusedText);
        return ControlPicture::empty();
    }
    return AcceptControlPicture(picture);
}
