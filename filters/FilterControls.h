#pragma once
// Controls both filter windows place the same way.
#include <string>

class QComboBox;
class QWidget;

// A drop-down list at a place in twips, 300 high; an editable one keeps what
// is typed out of its item list.
QComboBox* PlaceComboBox(QWidget* parent, int left, int top, int width, bool editable = false);

// The first character of the list's text: what a condition carries of the
// choice ("≈" of "≈ 包含有“关键词”").
std::string FirstCharacterOf(const QComboBox* combo);
// Chooses the first item that begins with `character`; none: the choice stays.
void ChooseItemStartingWith(QComboBox* combo, const std::string& character);
