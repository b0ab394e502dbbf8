#pragma once
// The main window's own commands: undo and redo, help, the about box and the
// calculator, and the checks it runs in front of commands whose windows come
// from elsewhere (the print guard, committing the cell before the entry
// editor opens).
class Form1;

void InstallShellCommands(Form1& window);

// The calculator program in the program folder, and what is said when it is
// missing or does not start.
inline constexpr const char* CalculatorFileName = "计算器.exe";
inline constexpr const char* CalculatorMissingText = "计算器软件丢失，请将这软件放到与记簿的同一文件夹里";
inline constexpr const char* NothingToPrintText = "一条帐目都没有，你要打印什么啊？";
inline constexpr const char* NothingToPrintTitle = "没有帐目";
