/*
 * Builds the progress bar's picture in memory, pixel by pixel. The first call creates one image,
 * fills it with the corner colour and lets the painters overwrite their own regions, which do not
 * overlap. Later calls return that same image.
 */
#include "controls/ProgressBarSkin.h"

namespace {

QRgb mix(QRgb a, QRgb b, double t)
{
    // Adding 0.5 before the cut to int rounds to the nearest value: 173 to 146 at t = 0.5 gives
    // 159.5, stored as 160.
    auto channel = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
    return qRgb(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)), channel(qBlue(a), qBlue(b)));
}

void paintEdgeColumn(QImage& skin)
{
    skin.setPixel(0, 0, qRgb(221, 221, 221));
    for (int y = 1; y <= 15; ++y)
        skin.setPixel(0, y, mix(qRgb(173, 173, 173), qRgb(146, 146, 146), (y - 1) / 14.0));
    skin.setPixel(0, 16, qRgb(215, 215, 215));
}

void paintTrackColumn(QImage& skin)
{
    skin.setPixel(1, 0, 0xFFB2B2B2);
    skin.setPixel(1, 1, 0xFFEEEEEE);
    for (int y = 2; y <= 14; ++y)
        skin.setPixel(1, y, mix(0xFFF9F9F9, 0xFFBDBDBD, (y - 2) / 12.0));
    skin.setPixel(1, 15, 0xFFDEDEDE);
    skin.setPixel(1, 16, 0xFF8C8C8C);
}

// Pale highlight on top, a middle band, saturated green in the lower half.
void paintGreenBar(QImage& skin)
{
    // y serves as offset in the bar and as pixel row, which holds only while kGreenBar starts at
    // row 0.
    const QRect r = ProgressSkin::kGreenBar;
    for (int y = 0; y < r.height(); ++y) {
        QRgb c;
        if (y < 4)
            c = 0xFFCDFFCD;
        else if (y < 7)
            c = 0xFF9CEDAB;
        else
            c = mix(0xFF00CF27, 0xFF1CE032, (y - 7) / 7.0);
        for (int x = r.left(); x <= r.right(); ++x)
            skin.setPixel(x, y, c);
    }
}

void paintSquare(QImage& skin, const QRect& r, QRgb colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            skin.setPixel(x, y, colour);
    // The corners go last, or the fill would cover them again.
    for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        skin.setPixel(corner, ProgressSkin::kCornerColour);
}

QImage makeSkin()
{
    QImage skin(38, 17, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and gaps such as column 2 are not painted later.
    skin.fill(ProgressSkin::kCornerColour);
    paintEdgeColumn(skin);
    paintTrackColumn(skin);
    paintGreenBar(skin);
    paintSquare(skin, ProgressSkin::kLitSquare, ProgressSkin::kLitColour);
    paintSquare(skin, ProgressSkin::kUnlitSquare, ProgressSkin::kUnlitColour);
    return skin;
}

} // namespace

const QImage& ProgressBarSkin()
{
    static const QImage skin = makeSkin();
    return skin;
}
