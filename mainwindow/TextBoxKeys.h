#pragma once
// The keys every text box keeps for its own text (select all, copy, cut,
// paste, undo), and which boxes take typing: in such a box these keys edit
// the text, not the book's entries.
class QKeyEvent;
class QWidget;

bool TakesTyping(const QWidget& widget);
// A box that shows text to be selected, whether or not it takes typing now.
bool IsTextBox(const QWidget& widget);
bool IsTextEditingKey(const QKeyEvent& key);
