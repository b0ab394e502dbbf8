#pragma once
// The customer manager's own pictures, drawn by the program: one for each of
// the nine toolbar buttons and the 15 customer icons (a figure in 15 colours).
#include <QImage>

inline constexpr int CustomerIconCount = 15;

QImage CustomerToolPicture(int button); // 0..8: 新建 打开 信息 复制 更名 打印 删除 统计 帮助
QImage CustomerIcon(int index);         // 0..14
