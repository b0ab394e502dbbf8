/*
 * Gives the user's text for a WorkbookProblem, an empty one for None; the texts are complete
 * sentences that can be shown as they are.
 */
#include "mainwindow/workbook/WorkbookProblem.h"

std::string WorkbookProblemText(WorkbookProblem problem)
{
    switch (problem) {
    case WorkbookProblem::None:
        return {};
    case WorkbookProblem::Unreadable:
        return "文件不存在或者无法读取。";
    case WorkbookProblem::NotCompoundFile:
        return "此文件不是 Microsoft Excel 97-2000 工作簿文件。";
    case WorkbookProblem::NoWorkbook:
        return "此文件中没有 Excel 工作簿。";
    case WorkbookProblem::NotBiff8:
        return "此工作簿是旧版 Excel 的格式，请另存为 Microsoft Excel 97-2000 工作簿后再输入。";
    case WorkbookProblem::Damaged:
        return "此工作簿文件已损坏或者不完整。";
    case WorkbookProblem::Encrypted:
        return "此工作簿设有密码，请先取消密码保护后再输入。";
    case WorkbookProblem::NoSheet:
        // The sheet's name is part of this text, not taken from the reading, so it fits a reading
        // that asked for this very name.
        return "此工作簿中没有名为“电脑记簿8”的工作表。";
    case WorkbookProblem::BeyondLimits:
        return "工作表超出了 Excel 97-2000 的行数或列数范围。";
    case WorkbookProblem::TooLarge:
        return "工作簿太大，无法读取。";
    case WorkbookProblem::Formula:
        return "工作表中含有公式，请把公式转换为数值后再输入。";
    case WorkbookProblem::Merged:
        return "工作表中含有合并的单元格，请取消合并后再输入。";
    }
    return {};
}
