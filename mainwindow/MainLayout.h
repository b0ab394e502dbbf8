#pragma once
// The main window's pixel layout as pure geometry: where every control of the
// client area goes for a client size and a splitter position, how far the
// splitter may be dragged, and which stored window sizes are accepted.
#include "core/Twips.h"
#include <QMargins>
#include <QRect>

#include <optional>
#include <string>

// Halves round to the even neighbour throughout the window's layout.
int RoundEven(double value);

// The window as designed, before the settings file changes it (pixels).
inline constexpr int DesignedWidthTwips = 10590;
inline constexpr int DesignedHeightTwips = 6270;
inline constexpr int DesignedSplitter = 160;
inline constexpr int MinimumWindowWidth = 466;
inline constexpr int MinimumWindowHeight = 420;

// The splitter's limits: 80 from the left, 260 from the right edge.
inline constexpr int SplitterMinimum = 80;
inline constexpr int SplitterRightMargin = 260;

struct MainLayoutRects {
    QRect Picture4;  // splitter
    QRect Text3;     // tree search box
    QRect TreeView1;
    QRect Combo2;
    std::optional<QRect> Picture1; // the page view; kept where it was when too narrow
    QRect Command1;  // always-on-top pin
    QRect Text2;     // status line
    int Line1Right = 0; // the top rule runs from x 0 to here
};

// nullopt when nothing moves: W = client width − 8 below 319 or H below 274.
std::optional<MainLayoutRects> LayoutMainWindow(int clientWidth, int clientHeight, int splitterLeft);

// Where a splitter drag puts the splitter: the pointer's offset from where it
// was grabbed added to the current left edge, then at least 80, and at most
// client width − 260 (applied last).
int DraggedSplitterLeft(int currentLeft, double pointerX, double grabX, int clientWidth);

// The window size and splitter stored in the 窗口 section, when acceptable.
// The text must read as a number (rounded); width > 9599 and height > 5399
// twips, neither beyond the screen; the splitter > 79 and at most client
// width − 260 pixels.
std::optional<int> AcceptedWidthTwips(const std::string& stored, int screenWidthTwips);
std::optional<int> AcceptedHeightTwips(const std::string& stored, int screenHeightTwips);
std::optional<int> AcceptedSplitter(const std::string& stored, int clientWidth);

// The frame the window system puts around the window (title bar and borders),
// assumed while it has not told its own.
inline constexpr QMargins AssumedWindowFrame{4, 30, 4, 4};

// Where the window's client area goes: its size cut so that the window, frame
// included, fits the screen's available area (what the desktop's panels leave
// free), and the window centred in that area.
QRect PlaceMainWindow(QSize clientSize, QMargins frame, QRect available);

// A stored value as a whole number: blanks trimmed, a decimal number rounded
// to even; nullopt for an empty value, "INI无记录" or anything else.
std::optional<int> StoredNumber(const std::string& stored);
