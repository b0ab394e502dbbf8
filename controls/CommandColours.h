#pragma once
// The colour arithmetic of the Command button and the colour set that each of
// its colour schemes gives.
#include "core/Colours.h"

// Moves every channel by k (k halved toward zero on a soft bevel); when
// proportional, blue moves by blue * k / 192 instead. Channels stay in 0..255.
ColorRef ShiftColour(ColorRef c, int k, bool proportional, bool soft);
// Blends toward white: each channel becomes k + (255 - k) * ch / 255.
ColorRef TintColour(ColorRef c, int k);

struct CommandColourSet {
    ColorRef face = 0, light = 0, highlight = 0, shadow = 0, darkShadow = 0;
    ColorRef text = 0, hoverText = 0, select = 0, selectFill = 0, mask = 0, brightFace = 0;
};

struct CommandColourInputs {
    int scheme = 1;            // 色彩配置: 2 own colours, 3 fixed grey, 4 parent's, else system
    int style = 3;             // 按钮类型
    bool soft = false;         // 软斜角
    ColorRef backColour = 0;   // 背景色 (the hover face while hovering in scheme 2)
    ColorRef foreColour = 0;   // 前景色
    ColorRef hoverForeColour = 0;
    ColorRef maskColour = 0xC0C0C0;
    ColorRef parentBack = SystemColour(SysButtonFace);
    ColorRef parentText = SystemColour(SysButtonText);
};

CommandColourSet ComputeCommandColours(const CommandColourInputs& in);
