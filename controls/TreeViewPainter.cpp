#include "controls/TreeViewPainter.h"

#include "controls/TreeViewModel.h"
#include "core/Drawing.h"

#include <QPainter>

namespace {

constexpr ColorRef kSelectedFill = Rgb(199, 227, 225);
constexpr ColorRef kSelectedBorder = Rgb(51, 153, 254);
constexpr ColorRef kHoverFill = Rgb(222, 237, 197);
constexpr ColorRef kMarkFill = Rgb(192, 192, 0);
constexpr ColorRef kLineColour = Rgb(170, 170, 170);
constexpr ColorRef kBorder = Rgb(0, 0, 192);

class TreePainter : public TreeWalkVisitor {
public:
    TreePainter(QPainter& dc, const TreeViewModel& m) : dc_(dc), m_(m), e_(-2 * m.horizontalBar().value) {}

    void Clear(int bottom) override
    {
        DrawBox(dc_, 0, 0, dc_.device()->width(), bottom + 30, Rgb(255, 255, 255), PenNull, 0);
    }

    void Row(int node, int y, int right, int labelX) override
    {
        if (node == m_.X_选中()) DrawBox(dc_, 2, y - 2, right, y + 14, kSelectedFill, PenSolid, kSelectedBorder);
        else if (node == m_.hoverNode()) DrawBox(dc_, 2, y - 1, right, y + 13, kHoverFill, PenNull, 0);
        else if (m_.X_选则(node)) DrawBox(dc_, 2, y - 1, right, y + 13, kMarkFill, PenNull, 0);
        dc_.setPen(Qt::black);
        DrawFontText(dc_, labelX, y, m_.Label(node), 9, "宋体", false, false, false, false, 0);
        const int level = m_.J_级别(node);
        if (level < 1) return;
        const int tx = labelX;
        const bool deeper = node > 0 && level > m_.J_级别(node - 1);
        DrawLine(dc_, tx - 15, deeper ? y - 4 : y - 9, tx - 15, y + 6, kLineColour, 1, PenSolid);
        DrawLine(dc_, tx - 15, y + 6, tx - 2, y + 6, kLineColour, 1, PenSolid);
        for (int n = level - 1; n >= 1; --n) DrawLine(dc_, n * 25 + 5 + e_, y - 9, n * 25 + 5 + e_, y + 7, kLineColour, 1, PenSolid);
    }

    void Box(int node, int y) override
    {
        const int level = m_.J_级别(node);
        const int X = level * 25 + 20 + e_;
        const int left = level == 0 ? X - 13 : X - 19;
        DrawBox(dc_, left, y - 13, left + 9, y - 4, kSelectedFill, PenSolid, kSelectedBorder);
        DrawLine(dc_, left + 1, y - 9, left + 8, y - 9, 0, 1, PenSolid);
        if (!m_.IsExpanded(node)) DrawLine(dc_, left + 4, y - 12, left + 4, y - 5, 0, 1, PenSolid);
    }

private:
    QPainter& dc_;
    const TreeViewModel& m_;
    const int e_;
};

}  // namespace

void PaintTreeView(QImage& image, TreeViewModel& model)
{
    if (image.isNull()) return;
    QPainter dc(&image);
    TreePainter painter(dc, model);
    model.Walk(&painter);
    DrawBox(dc, 0, 0, image.width(), image.height(), kNoColour, PenSolid, kBorder);
}
