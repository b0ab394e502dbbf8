#pragma once
// The main window's own commands: undo and redo, help, the about box and the
// calculator, and the checks it runs in front of commands whose windows come
// from elsewhere (the print guard, committing the cell before the entry
// editor opens).
class Form1;

void InstallShellCommands(Form1& window);

#include <string>
#include <vector>

// The calculator program in the program folder, the desktop's calculators
// looked for on the PATH when the folder has none, and what is said when
// none is there or none starts.
inline constexpr const char* CalculatorFileName = "计算器.exe";
inline constexpr const char* DesktopCalculators[] = {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk",
                                                     "xcalc"};
inline constexpr const char* CalculatorMissingText = "计算器软件丢失，请将这软件放到与记簿的同一文件夹里";

// The calculators to try, in order: the program folder's own when it is
// there, then the first desktop calculator found on the PATH.
std::vector<std::string> CalculatorCandidates(const std::string& programFolder);

inline constexpr const char* NothingToPrintText = "一条帐目都没有，你要打印什么啊？";
inline constexpr const char* NothingToPrintTitle = "没有帐目";
