#pragma once
// A limit on what the user types into a one-line box, not on what the program
// puts there: typing, pasting and dropping cannot make the text longer than
// `characters` (or than it already is, when the program put a longer text
// there), while a text set by the program is shown whole.
class QLineEdit;

void LimitTypedLength(QLineEdit* box, int characters);
