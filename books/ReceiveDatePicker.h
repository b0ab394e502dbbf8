#pragma once
// The message manager picks a receive date with the date picker of the entry
// aids, which come later in the order of building. The program installs the
// picker at start (entryaids/EntryAidsInstall.h, called by app/main.cpp).
// Tests install their own answer.
#include <functional>
#include <string>

// (left, top in twips on the screen, the date text to start from) -> the chosen
// date "yyyy-mm-dd" (optionally with a time), or "" when closed without one.
using ReceiveDatePicker = std::function<std::string(float left, float top, const std::string& text)>;

// Installs the picker (an empty function: none). Returns the previous one.
ReceiveDatePicker SetReceiveDatePicker(ReceiveDatePicker picker);

// Asks the installed picker; without one the date stays as it was.
std::string PickReceiveDate(float left, float top, const std::string& text);
