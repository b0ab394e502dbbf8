#include "mainwindow/MainLayout.h"

#include "core/SettingsFile.h"
#include "core/TrimBlanks.h"

#include <cfenv>
#include <cmath>
#include <algorithm>
#include <cstdlib>

int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value)); // the default mode rounds halves to even
}

std::optional<MainLayoutRects> LayoutMainWindow(int clientWidth, int clientHeight, int splitterLeft)
{
    const int W = clientWidth - 8;
    const int H = clientHeight;
    if (W < 319 || H < 274)
        return std::nullopt;
    const int S = splitterLeft;
    MainLayoutRects r;
    r.Picture4 = QRect(S, 26, 9, H - 50);
    r.Text3 = QRect(4, 26, S, 20);
    r.TreeView1 = QRect(4, 48, S, H - 92);
    // The date-range box, the pin under it and the status line keep clear of
    // the window's edges.
    r.Combo2 = QRect(4, H - 41, S, 20);
    if (W - S - 5 > 200)
        r.Picture1 = QRect(S + 8, 26, W - S - 5, H - 45);
    r.Command1 = QRect(6, H - 21, 21, 19);
    r.Text2 = QRect(28, H - 16, W - 24, 12);
    r.Line1Right = W + 10;
    return r;
}

int DraggedSplitterLeft(int currentLeft, double pointerX, double grabX, int clientWidth)
{
    int left = RoundEven(RoundEven(pointerX - grabX) + currentLeft);
    if (left < SplitterMinimum)
        left = SplitterMinimum;
    if (clientWidth < left + SplitterRightMargin)
        left = RoundEven(clientWidth - SplitterRightMargin);
    return left;
}

QRect PlaceMainWindow(QSize clientSize, QMargins frame, QRect available)
{
    const int horizontal = frame.left() + frame.right(), vertical = frame.top() + frame.bottom();
    const QSize size(std::min(clientSize.width(), available.width() - horizontal),
                     std::min(clientSize.height(), available.height() - vertical));
    const QRect outer(QPoint(0, 0), size.grownBy(frame));
    const QPoint corner = available.center() - outer.center();
    return QRect(corner + QPoint(frame.left(), frame.top()), size);
}

std::optional<int> StoredNumber(const std::string& stored)
{
    const std::string text{TrimSpaces(stored)};
    if (text.empty() || text == IniNoRecord)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value) || std::fabs(value) > 2e9)
        return std::nullopt;
    return RoundEven(value);
}

namespace {

std::optional<int> Within(std::optional<int> value, int above, int atMost)
{
    if (!value || *value <= above || *value > atMost)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> AcceptedWidthTwips(const std::string& stored, int screenWidthTwips)
{
    return Within(StoredNumber(stored), 9599, screenWidthTwips);
}

std::optional<int> AcceptedHeightTwips(const std::string& stored, int screenHeightTwips)
{
    return Within(StoredNumber(stored), 5399, screenHeightTwips);
}

std::optional<int> AcceptedSplitter(const std::string& stored, int clientWidth)
{
    return Within(StoredNumber(stored), 79, clientWidth - SplitterRightMargin);
}
