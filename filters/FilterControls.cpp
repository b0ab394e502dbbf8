/*
 * Builds combo boxes placed in twips, and reads or sets their choice by the first character of the
 * text alone.
 */
#include "filters/FilterControls.h"

#include "books/WindowParts.h"
#include "core/Utf8Text.h"
#include "core/dialogs/DialogLayout.h"

#include <QComboBox>

QComboBox* PlaceComboBox(QWidget* parent, int left, int top, int width, bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setGeometry(TwipsRect(left, top, width, 300));
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

std::string FirstCharacterOf(const QComboBox* combo) { return CharLeft(S(combo->currentText()), 1); }

void ChooseItemStartingWith(QComboBox* combo, const std::string& character)
{
    // The search runs upward and stops at the first hit, so the lowest index wins when several
    // items share the character.
    for (int i = 0; i < combo->count(); ++i) {
        if (CharLeft(S(combo->itemText(i)), 1) == character) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}
