/*
 * Wraps, measures and draws captions using estimated character widths instead of font metrics.
 * LayoutCaptionText strips the "&" marks, splits the text into lines and records where the
 * underline falls; measuring and drawing both go through it, so they agree when given the same box
 * width and pixel height. CaptionAccessKey reads the raw caption on its own.
 */
#include "controls/CaptionText.h"

#include "core/Drawing.h"

#include <QPainter>
#include <algorithm>

namespace {

// ASCII takes half the height, the rest all of it: at 12 pixels "A" is 6 wide, "中" 12.
int CharWidth(QChar c, int pixelHeight) { return c.unicode() < 0x80 ? pixelHeight / 2 : pixelHeight; }

int WidthOf(const QString& s, int pixelHeight)
{
    // A surrogate pair counts once, through its high half.
    int w = 0;
    for (QChar c : s)
        if (!c.isLowSurrogate()) w += CharWidth(c, pixelHeight);
    return w;
}

bool BreaksAfter(QChar c) { return c == u' ' || c.unicode() >= 0x2E80; }

}  // namespace

int CaptionLayout::width() const
{
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

CaptionLayout LayoutCaptionText(std::string_view caption, int boxWidth, int pixelHeight)
{
    CaptionLayout layout;
    layout.lineHeight = pixelHeight;
    const QString raw = QString::fromUtf8(caption.data(), qsizetype(caption.size()));
    // Prefix processing: the text to show and where the underline goes.
    QString text;
    int underline = -1;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == u'&') {
            if (i + 1 < raw.size() && raw[i + 1] == u'&') { text += u'&'; ++i; continue; }
            // Only the first single "&" sets the underline, as an index into the stripped text:
            // "A&&B(&C)" becomes "A&B(C)" with underline 4. A lone "&" at the end is dropped.
            if (i + 1 < raw.size() && underline < 0) underline = int(text.size());
            continue;
        }
        text += raw[i];
    }
    // Lines: explicit breaks, then word wrapping to the box width.
    QString line;
    int lineStart = 0, lastBreak = -1;
    auto pushLine = [&](const QString& s, int start) {
        QString shown = s;
        while (shown.endsWith(u' ')) shown.chop(1);
        // Tested against the uncut line, since start counts positions in the whole text, blanks
        // included.
        if (underline >= start && underline < start + int(s.size())) {
            layout.underlineLine = int(layout.lines.size());
            layout.underlineChar = underline - start;
        }
        layout.lines.push_back(shown);
        layout.widths.push_back(WidthOf(shown, pixelHeight));
    };
    for (int i = 0; i < int(text.size()); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            pushLine(line, lineStart);
            // CR followed by LF is one break, not two.
            if (c == u'\r' && i + 1 < int(text.size()) && text[i + 1] == u'\n') ++i;
            line.clear();
            lineStart = i + 1;
            lastBreak = -1;
            continue;
        }
        line += c;
        // A word without a break point may overflow. A blank never triggers the wrap, as trailing
        // blanks are cut: at 12 pixels in a box of 30, "AB CD EF" wraps on reaching "E", giving
        // "AB CD" and "EF".
        if (WidthOf(line, pixelHeight) > boxWidth && lastBreak >= 0 && c != u' ') {
            const int keep = lastBreak + 1;
            pushLine(line.left(keep), lineStart);
            line = line.mid(keep);
            while (line.startsWith(u' ')) { line.remove(0, 1); ++lineStart; }
            // Together with the blanks removed above, this keeps lineStart on the line's first
            // character in the text.
            lineStart += keep;
            lastBreak = -1;
            for (int k = 0; k < int(line.size()) - 1; ++k)
                if (BreaksAfter(line[k])) lastBreak = k;
        }
        if (BreaksAfter(c)) lastBreak = int(line.size()) - 1;
    }
    // An empty caption gives no lines, while one ending in a line break gets an empty last line.
    if (!line.isEmpty() || !layout.lines.empty()) pushLine(line, lineStart);
    return layout;
}

QRect MeasureCaption(std::string_view caption, const QRect& box, int pixelHeight)
{
    const CaptionLayout layout = LayoutCaptionText(caption, box.width(), pixelHeight);
    return QRect(box.left(), box.top(), layout.width(), layout.height());
}

void DrawCaptionText(QPainter& dc, const QRect& box, std::string_view caption, const QColor& colour)
{
    // pixelSize() is -1 for a font set in points.
    const int pixel = dc.font().pixelSize() > 0 ? dc.font().pixelSize() : 12;
    const CaptionLayout layout = LayoutCaptionText(caption, box.width(), pixel);
    const QPen saved = dc.pen();
    dc.setPen(colour);
    int y = box.top();
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const int x = box.left() + (box.width() - layout.widths[i]) / 2;
        const QByteArray utf8 = layout.lines[i].toUtf8();
        DrawCellText(dc, x, y, std::string_view(utf8.constData(), std::size_t(utf8.size())));
        if (int(i) == layout.underlineLine) {
            const QString& s = layout.lines[i];
            const int from = x + WidthOf(s.left(layout.underlineChar), pixel);
            // An access key on a trailing blank was cut from the line, so its underline has no
            // width.
            const int w = layout.underlineChar < s.size() ? CharWidth(s[layout.underlineChar], pixel) : 0;
            dc.fillRect(from, y + pixel - 1, w, 1, colour);
        }
        y += layout.lineHeight;
    }
    dc.setPen(saved);
}

char32_t CaptionAccessKey(std::string_view caption)
{
    const QString s = QString::fromUtf8(caption.data(), qsizetype(caption.size()));
    if (s.size() < 2) return 0;
    qsizetype amp = s.indexOf(u'&');
    if (amp < 0 || amp == s.size() - 1) return 0;
    if (s[amp + 1] == u'&') {
        // Resumes past the "&&" pair: in "A&&B&C" the search goes from 3, finds "&" at 4 and
        // yields "c".
        amp = s.indexOf(u'&', amp + 2);
        if (amp < 0 || amp == s.size() - 1) return 0;
        if (s[amp + 1] == u'&') return 0;
    }
    return char32_t(s[amp + 1].toLower().unicode());
}
