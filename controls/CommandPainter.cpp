/*
 * Redraws one button into an image in a single pass. PaintCommand fits the image to the model's
 * size and builds a ButtonPainter, whose Paint fills the face and hands over to the up, pressed or
 * disabled routine. That routine switches on the style number and lays down background, caption
 * and edges in an order where later layers cover earlier ones, then draws the picture. All steps
 * share one QPainter, which has to be closed while FocusFrame or BlitPicture touches pixels
 * directly and opened again afterwards. The caption look is kept in the model so that the picture
 * step can repeat the caption on top.
 */
#include "controls/CommandPainter.h"

#include "controls/CaptionText.h"
#include "controls/CommandModel.h"
#include "core/Drawing.h"

#include <QPainter>
#include <cmath>

namespace {

// An enabled button whose drawnState is neither of these two values gets the plain face and
// nothing else.
constexpr int kUp = 0;
constexpr int kPressed = 2;

// nearbyint follows the current rounding mode, by default ties to even: 0.5 gives 0, 1.5 gives 2
// and 2.5 gives 2.
int RoundEven(double v) { return int(std::nearbyint(v)); }

// After translation the red part sits in the low byte and blue in the third, the reverse of QRgb.
// The hex constants below are written in that order: 0x31B2FF means red 0xFF, green 0xB2, blue
// 0x31.
QRgb ToRgb(ColorRef c)
{
    const auto v = std::uint32_t(TranslateColour(c));
    return qRgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// One redraw of one button: the painter is ended and begun again around the
// per-pixel picture work.
class ButtonPainter {
public:
    ButtonPainter(QImage& surface, CommandModel& m)
        : surface_(surface), m_(m), c_(m.colours()), W_(m.width()), H_(m.height()), soft_(m.软斜角()) {}

    // Enabled is tested first, so a disabled button is drawn as disabled whatever its drawnState
    // says.
    void Paint()
    {
        surface_.fill(Qt::white);
        dc_.begin(&surface_);
        FillFrameRect(0, 0, W_, H_, c_.face, false);
        if (!m_.Enabled()) PaintDisabled();
        else if (m_.drawnState() == kUp) PaintUp();
        else if (m_.drawnState() == kPressed) PaintPressed();
        dc_.end();
    }

private:
    ColorRef Shift(ColorRef c, int k, bool proportional) const { return ShiftColour(c, k, proportional, soft_); }

    // Takes a width and height, while DrawBox takes the right and bottom edges, hence l + w and t
    // + h. An empty or negative size, as a small button gives after insets, draws nothing.
    void FillFrameRect(int l, int t, int w, int h, ColorRef c, bool frameOnly)
    {
        if (w <= 0 || h <= 0) return;
        if (frameOnly) DrawBox(dc_, l, t, l + w, t + h, kNoColour, PenSolid, c);
        else dc_.fillRect(l, t, w, h, ToQColor(c));
    }
    void Line(int x1, int y1, int x2, int y2, ColorRef c) { DrawLine(dc_, x1, y1, x2, y2, c, 1, PenSolid); }
    void Pixel(int x, int y, ColorRef c) { dc_.fillRect(x, y, 1, 1, ToQColor(c)); }

    // The pen is 2 wide and straddles the rectangle's edge, so the rectangle is inset by 1 to keep
    // the outline inside w x h. save and restore keep the pen, brush and hint from reaching later
    // drawing.
    void Ellipse(int l, int t, int w, int h, ColorRef outline, ColorRef fill)
    {
        dc_.save();
        dc_.setRenderHint(QPainter::Antialiasing, false);
        dc_.setPen(QPen(ToQColor(outline), 2));
        dc_.setBrush(ToQColor(fill));
        dc_.drawEllipse(QRect(l + 1, t + 1, w - 2, h - 2));
        dc_.restore();
    }

    // Left and top in colour1, right and bottom in colour2; the inner ring in
    // colour3 and colour4 unless outer-only.
    void Bevel(ColorRef c1, ColorRef c2, ColorRef c3, ColorRef c4, bool outerOnly)
    {
        Line(0, H_ - 1, 0, 0, c1);
        Line(0, 0, W_ - 1, 0, c1);
        Line(W_ - 1, 0, W_ - 1, H_ - 1, c2);
        Line(W_ - 1, H_ - 1, -1, H_ - 1, c2);
        if (outerOnly) return;
        Line(1, H_ - 2, 1, 1, c3);
        Line(1, 1, W_ - 2, 1, c3);
        Line(W_ - 2, 1, W_ - 2, H_ - 2, c4);
        Line(W_ - 2, H_ - 2, 0, H_ - 2, c4);
    }

    // The dotted focus rectangle, drawn by inverting every other pixel.
    void FocusFrame()
    {
        if (!m_.显示焦点框() || !m_.hasFocus()) return;
        const QRect r = m_.focusRect();
        if (r.width() <= 0 || r.height() <= 0) return;
        // The pixels are read and written on the image itself, so the painter must not be active
        // meanwhile. begin() starts with fresh painter state: no pen, brush or font set earlier
        // survives this call.
        dc_.end();
        auto invert = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= surface_.width() || y >= surface_.height()) return;
            // The XOR flips red, green and blue and leaves alpha alone: 0xFFF0F0F0 becomes
            // 0xFF0F0F0F. A second XOR would restore the pixel, so the loops below must visit a
            // pixel at most once.
            surface_.setPixel(x, y, surface_.pixel(x, y) ^ 0x00FFFFFF);
        };
        const int l = r.left(), t = r.top(), rr = l + r.width() - 1, b = t + r.height() - 1;
        // A frame one row high has t equal to b, and the test keeps that row from being inverted
        // twice.
        for (int x = l; x <= rr; x += 2) { invert(x, t); if (b != t) invert(x, b); }
        // The sides start at t + 2 because the top row already inverted (l, t), and stop before b
        // because the bottom row is done. The rr test does the same for a frame one column wide.
        for (int y = t + 2; y < b; y += 2) { invert(l, y); if (rr != l) invert(rr, y); }
        dc_.begin(&surface_);
    }

    // --- style 3 -----------------------------------------------------------
    void Style3Border()
    {
        FillFrameRect(0, 0, W_, H_, 0x733C00, true);
        // The four pixels lie diagonally inside the corners and soften the turn of the frame.
        for (auto [x, y] : {std::pair{1, 1}, {1, H_ - 2}, {W_ - 2, 1}, {W_ - 2, H_ - 2}}) Pixel(x, y, 0x7B4D10);
    }

    void Gradient(ColorRef base, bool pressed)
    {
        const float step = 25.0f / float(H_);
        for (int i = 1; i <= H_; ++i) {
            const int amount = RoundEven(-double(step * float(i)));
            const int y = pressed ? H_ - i : i;
            Line(0, y, W_, y, Shift(base, amount, true));
        }
    }

    void Style3Edges()
    {
        const ColorRef b = c_.brightFace;
        // Hover wins over focus and needs no setting, while the focus or default ring appears only
        // when 显示焦点框 is on. Both replace the plain edges entirely.
        if (m_.hovering() || (m_.显示焦点框() && (m_.hasFocus() || m_.isDefault()))) {
            const bool hover = m_.hovering();
            // The frame goes first because the lines after it overwrite its top row and add the
            // rows outside it.
            FillFrameRect(1, 2, W_ - 2, H_ - 4, hover ? 0x31B2FF : 0xE7AE8C, true);
            Line(2, H_ - 2, W_ - 2, H_ - 2, hover ? 0x0096E7 : 0xEF826B);
            Line(2, 1, W_ - 2, 1, hover ? 0xCEF3FF : 0xFFE7CE);
            Line(1, 2, W_ - 1, 2, hover ? 0x8CDBFF : 0xF7D7BD);
            Line(2, 3, 2, H_ - 3, hover ? 0x6BCBFF : 0xF0D1B5);
            Line(W_ - 3, 3, W_ - 3, H_ - 3, hover ? 0x6BCBFF : 0xF0D1B5);
            return;
        }
        // Without a ring, the bottom and right edges are darker than the face and the top edge
        // lighter, which makes the button look raised.
        Line(2, H_ - 2, W_ - 2, H_ - 2, Shift(b, -48, true));
        Line(1, H_ - 3, W_ - 2, H_ - 3, Shift(b, -32, true));
        Line(W_ - 2, 2, W_ - 2, H_ - 2, Shift(b, -36, true));
        Line(W_ - 3, 3, W_ - 3, H_ - 3, Shift(b, -24, true));
        Line(2, 1, W_ - 2, 1, Shift(b, 16, true));
        Line(1, 2, W_ - 2, 2, Shift(b, 10, true));
        Line(1, 2, 1, H_ - 2, Shift(b, -5, true));
        Line(2, 3, 2, H_ - 3, Shift(b, -10, true));
    }

    void Style3PressedEdges()
    {
        // This is the same base colour PaintPressed gives the gradient, so the edge shades stay
        // relative to the pressed face. The light is turned round: top and left are darker than
        // the base, bottom and right lighter.
        const ColorRef base = Shift(c_.brightFace, -32, true);
        Line(2, H_ - 2, W_ - 2, H_ - 2, Shift(base, 16, true));
        Line(1, H_ - 3, W_ - 2, H_ - 3, Shift(base, 10, true));
        Line(W_ - 2, 2, W_ - 2, H_ - 2, Shift(base, 5, true));
        Line(W_ - 3, 3, W_ - 3, H_ - 3, c_.brightFace);
        Line(2, 1, W_ - 2, 1, Shift(base, -32, true));
        Line(1, 2, W_ - 2, 2, Shift(base, -24, true));
        Line(1, 2, 1, H_ - 2, Shift(base, -32, true));
        Line(2, 2, 2, H_ - 2, Shift(base, -22, true));
    }

    // --- states ---------------------------------------------------------------
    void PaintUp()
    {
        // The look number picks the caption colour in Caption: 0 for the normal text colour, 1 for
        // the hover colour.
        const int look = m_.hovering() ? 1 : 0;
        const bool hover = m_.hovering();
        switch (m_.按钮类型()) {
        case 3:
            Gradient(c_.brightFace, false);
            Caption(look);
            Style3Border();
            Style3Edges();
            break;
        case 7:
            Caption(look);
            Bevel(c_.highlight, c_.shadow, 0, 0, true);
            FocusFrame();
            break;
        case 8:
            Caption(look);
            if (hover) Bevel(c_.highlight, c_.shadow, 0, 0, true);
            FocusFrame();
            break;
        case 12:
            Caption(look);
            if (hover) Bevel(c_.highlight, c_.darkShadow, c_.light, c_.shadow, false);
            FocusFrame();
            break;
        case 9:
            // Starting at (1, 1) with the full size runs one pixel past the right and bottom,
            // where the image clips it. Row 0 and column 0 are left to the frame drawn after the
            // caption.
            if (hover) FillFrameRect(1, 1, W_, H_, c_.selectFill, false);
            Caption(look);
            if (hover) FillFrameRect(0, 0, W_, H_, c_.select, true);
            FocusFrame();
            break;
        case 13:
            // Without hover the outline has the face colour, so the ellipse does not show against
            // the background.
            Ellipse(0, 0, W_, H_, hover ? c_.shadow : c_.face, c_.face);
            Caption(look);
            break;
        // Style numbers not listed get no caption here, only the picture. The pressed and disabled
        // routines do the same.
        default: break;
        }
        Picture(0);
    }

    void PaintPressed()
    {
        switch (m_.按钮类型()) {
        case 3:
            Gradient(Shift(c_.brightFace, -32, true), true);
            Caption(2);
            Style3Border();
            Style3PressedEdges();
            break;
        case 7:
        // Both styles share this branch, so style 8, flat until hovered, shows its sunken bevel
        // whenever it is pressed. The sunken look is the raised bevel with its two colours
        // exchanged.
        case 8:
            Caption(2);
            Bevel(c_.shadow, c_.highlight, 0, 0, true);
            FocusFrame();
            break;
        case 12:
            Caption(2);
            Bevel(c_.darkShadow, c_.highlight, c_.shadow, c_.light, false);
            FocusFrame();
            break;
        case 9:
            // Pressed without hover, as when the pointer has moved off, keeps the face colour and
            // gets only the frame.
            if (m_.hovering())
                FillFrameRect(0, 0, W_, H_, m_.色彩配置() == 2 ? ShiftColour(c_.selectFill, -32, false, soft_) : TintColour(c_.select, 128), false);
            Caption(2);
            FillFrameRect(0, 0, W_, H_, c_.select, true);
            FocusFrame();
            break;
        case 13:
            Ellipse(0, 0, W_, H_, c_.darkShadow, Shift(c_.face, -32, false));
            Caption(2);
            break;
        default: break;
        }
        Picture(1);
    }

    void PaintDisabled()
    {
        switch (m_.按钮类型()) {
        case 3: {
            const ColorRef b = c_.brightFace;
            FillFrameRect(0, 0, W_, H_, Shift(b, -24, true), false);
            Caption(5);
            FillFrameRect(0, 0, W_, H_, Shift(b, -84, true), true);
            for (auto [x, y] : {std::pair{1, 1}, {1, H_ - 2}, {W_ - 2, 1}, {W_ - 2, H_ - 2}}) Pixel(x, y, Shift(b, -72, true));
            break;
        }
        case 7:
            Caption(3);
            Bevel(c_.highlight, c_.shadow, 0, 0, true);
            break;
        // These styles show no edge or ellipse while disabled, just the etched caption.
        case 8: case 12: case 13: Caption(3); break;
        case 9: Caption(4); break;
        default: break;
        }
        Picture(2);
    }

    // --- caption ----------------------------------------------------------
    void Text(const QRect& r, ColorRef colour)
    {
        // Remembered for Caption's fallback branch, which redraws in the last colour used.
        lastTextColour_ = colour;
        const QFont& f = m_.Font();
        // Qt gives a point size of -1 for a font set in pixels; such a font is drawn at 9 points.
        const FontPair fonts = SelectNewFont(dc_, f.pointSizeF() > 0 ? f.pointSizeF() : 9, f.family().toStdString(),
                                             f.bold(), f.italic(), f.underline(), f.strikeOut(), 0);
        DrawCaptionText(dc_, r, m_.Caption(), ToQColor(colour));
        RestoreFont(dc_, fonts);
    }

    // Draws offset copies in shades of the background, and must run before the main text, which
    // then covers their middle. Effect 1 puts a darker copy at (1, 1) and a lighter one at (-1,
    // -1), effect 2 exchanges the two shades, and from 3 up only the darker copy at (1, 1) is
    // drawn.
    void CaptionEffect(const QRect& r)
    {
        const int fx = m_.特殊效果();
        if (fx <= 0) return;
        const int style = m_.按钮类型();
        // The shades are derived from the colour actually behind the caption, which for a hovered
        // style 9 button is the selection fill unless 色彩配置 is 2.
        ColorRef base = c_.face;
        if (style == 3 || style == 4 || style == 14) base = c_.brightFace;
        else if (m_.drawnState() == 0 && m_.hovering() && m_.色彩配置() != 2 && style == 9) base = c_.selectFill;
        Text(r.translated(1, 1), ShiftColour(base, fx == 2 ? 40 : -40, false, soft_));
        if (fx < 3) Text(r.translated(-1, -1), ShiftColour(base, fx == 2 ? -40 : 40, false, soft_));
    }

    void Caption(int look)
    {
        // Stored so that Picture can read it back and repeat this same look.
        m_.setCaptionState(look);
        const QRect up = m_.captionRect(), down = m_.pressedCaptionRect();
        switch (look) {
        case 0: CaptionEffect(up); Text(up, c_.text); break;
        case 1: CaptionEffect(up); Text(up, c_.hoverText); break;
        case 2: CaptionEffect(down); Text(down, c_.hoverText); break;
        // The highlight copy lies in the pressed rectangle and the shadow copy over it, which
        // gives the etched look of a disabled caption.
        case 3: Text(down, c_.highlight); Text(up, c_.shadow); break;
        case 4: Text(up, c_.shadow); break;
        case 5: Text(up, Shift(c_.brightFace, -104, true)); break;
        case 6: Text(down, c_.highlight); Text(up, c_.face); break;
        case 7: Text(down, ShiftColour(c_.shadow, -50, false, soft_)); Text(up, c_.highlight); break;
        default: Text(up, lastTextColour_); break;
        }
    }

    // --- picture ----------------------------------------------------------
    void Blit(int dx, int dy, const ControlPicture& pic, ColorRef paint = kNoColour, bool darkOnly = false,
              bool grey = false, bool blend = false)
    {
        // BlitPicture writes scan lines of the surface, so the painter is closed around the call
        // and has fresh state after it.
        dc_.end();
        BlitPicture(surface_, m_.pictureLeft() + dx, m_.pictureTop() + dy, m_.pictureWidth(), m_.pictureHeight(), pic,
                    c_.mask, paint, darkOnly, grey, blend);
        dc_.begin(&surface_);
    }

    // The picture's counterpart of CaptionEffect: one-colour silhouettes one pixel either side of
    // offset, drawn before the picture that covers them. Offset -1 is passed just for the hovered
    // style 9 button, so it also tells that the selection fill is the background.
    void PictureEffect(int offset, const ControlPicture& pic)
    {
        const int fx = m_.特殊效果();
        if (fx <= 0) return;
        ColorRef base = c_.face;
        if (m_.按钮类型() == 3) base = c_.brightFace;
        else if (offset == -1 && m_.色彩配置() != 2) base = c_.selectFill;
        Blit(offset + 1, offset + 1, pic, ShiftColour(base, fx == 2 ? 40 : -40, false, soft_));
        if (fx <= 2) Blit(offset - 1, offset - 1, pic, ShiftColour(base, fx == 2 ? -40 : 40, false, soft_));
    }

    // State is 0 for up, 1 for pressed and 2 for disabled.
    void Picture(int state)
    {
        const ControlPicture& normal = m_.正常图();
        const ControlPicture& over = m_.之上图();
        // Without a normal picture nothing is drawn, even if a hover picture is set. An empty
        // picture does get past this test, and BlitPicture then skips it for its null image.
        if (normal.isNone()) return;
        const int style = m_.按钮类型();
        const bool hover = m_.hovering();
        if (state == 0) {
            if (!hover) {
                PictureEffect(0, normal);
                // If 使用黑白图 is on, grey takes precedence over the style 9 blend, because
                // BlitPicture tests it first.
                Blit(0, 0, normal, kNoColour, false, m_.使用黑白图(), style == 9);
            } else if (style == 9) {
                PictureEffect(-1, normal);
                // The lifted look: a silhouette in the shadow colour at (1, 1), then the picture
                // itself at (-1, -1).
                Blit(1, 1, normal, c_.shadow);
                Blit(-1, -1, normal);
            } else if (!over.isNone()) {
                PictureEffect(0, over);
                Blit(0, 0, over);
            } else {
                PictureEffect(0, normal);
                Blit(0, 0, normal);
            }
        } else if (state == 1) {
            // A hover picture stays in place when pressed, as do styles 5 and 9; otherwise the
            // picture moves by (1, 1) to follow the press.
            if (!over.isNone() && style != 9) {
                Blit(0, 0, over);
            } else if (style == 5 || style == 9) {
                PictureEffect(0, normal);
                Blit(0, 0, normal);
            } else {
                PictureEffect(1, normal);
                Blit(1, 1, normal);
            }
        } else {
            if (style == 5 || style == 6 || style == 9) {
                Blit(0, 0, normal, style == 9 ? ShiftColour(c_.shadow, 13, false, soft_) : c_.shadow, true);
            } else if (style == 3) {
                Blit(1, 1, normal, kNoColour, false, true);
            } else {
                // Highlight first and shadow over it, one pixel up and left, etches the picture
                // like caption look 3.
                Blit(1, 1, normal, c_.highlight, true);
                Blit(0, 0, normal, c_.shadow, true);
            }
        }
        // The picture was drawn over the caption, so in this position the caption is drawn again
        // on top.
        if (m_.图的位置() == 4) Caption(m_.captionState());
    }

    QImage& surface_;
    CommandModel& m_;
    const CommandColourSet c_;
    const int W_, H_;
    const bool soft_;
    // Active from Paint's begin to its end except inside FocusFrame and Blit, which must leave it
    // open for the next step.
    QPainter dc_;
    ColorRef lastTextColour_ = 0;
};

}  // namespace

// A model without area leaves the surface as it was. A surface of the right size is reused in its
// own format, and since BlitPicture reads its rows as QRgb, callers must pass a 32-bit image.
void PaintCommand(QImage& surface, CommandModel& model)
{
    if (model.width() <= 0 || model.height() <= 0) return;
    if (surface.size() != QSize(model.width(), model.height()))
        surface = QImage(model.width(), model.height(), QImage::Format_RGB32);
    ButtonPainter(surface, model).Paint();
}

void BlitPicture(QImage& surface, int x, int y, int w, int h, const ControlPicture& picture,
                 ColorRef transparent, ColorRef paint, bool darkOnly, bool grey, bool blend)
{
    if (w <= 0 || h <= 0 || picture.image.isNull()) return;
    // The picture on a bitmap of its own, its clear parts in the transparent colour.
    QImage rendered(w, h, QImage::Format_RGB32);
    rendered.fill(ToRgb(transparent));
    {
        QPainter p(&rendered);
        // No target size is given, so a picture larger than w x h is cut off and a smaller one
        // leaves the rest in the transparent colour, to be skipped below.
        p.drawImage(0, 0, picture.image);
    }
    // Alpha is masked off here and in the comparison, so only the colour decides. Picture pixels
    // that happen to have this colour are skipped too.
    const QRgb clear = ToRgb(transparent) & 0xFFFFFF;
    const QRgb paintRgb = paint >= 0 ? ToRgb(paint) : 0;
    for (int py = 0; py < h; ++py) {
        const int sy = y + py;
        // Clipped row by row and column by column, since effects and offsets can push the picture
        // past the surface's edges.
        if (sy < 0 || sy >= surface.height()) continue;
        const QRgb* src = reinterpret_cast<const QRgb*>(rendered.constScanLine(py));
        QRgb* dst = reinterpret_cast<QRgb*>(surface.scanLine(sy));
        for (int px = 0; px < w; ++px) {
            const int sx = x + px;
            if (sx < 0 || sx >= surface.width()) continue;
            const QRgb pic = src[px];
            if ((pic & 0xFFFFFF) == clear) continue;
            const int r = qRed(pic), g = qGreen(pic), b = qBlue(pic);
            if (paint >= 0) {
                // 384 is three times 128: a grey of 128 is still painted, one of 129 sums to 387
                // and leaves the surface pixel as it was.
                if (!darkOnly || r + g + b <= 384) dst[sx] = paintRgb;
            } else if (grey) {
                // The red share is rounded on its own before the sum. For (108, 12, 20) that is
                // 7.08 + 32 + 2.2 = 41.28, so 41, where rounding once at the end would give 42.
                const int v = int(std::nearbyint(0.59 * g + std::nearbyint(0.3 * r) + 0.11 * b));
                dst[sx] = qRgb(v, v, v);
            } else if (blend) {
                const QRgb s = dst[sx];
                // Integer division cuts off the fraction: surface 240 under picture 0 gives 80.
                dst[sx] = qRgb((qRed(s) + 2 * r) / 3, (qGreen(s) + 2 * g) / 3, (qBlue(s) + 2 * b) / 3);
            } else {
                dst[sx] = pic;
            }
        }
    }
}
