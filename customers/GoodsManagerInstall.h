#pragma once
// Gives the main window's 物品管理 command (menu 物品, toolbar button 3) its
// handler: the goods manager over the main window.
class Form1;

void InstallGoodsManager(Form1& form);
