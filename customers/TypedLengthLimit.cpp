#include "customers/TypedLengthLimit.h"

#include <QLineEdit>

#include <algorithm>

namespace {

// An edit of the user (typing, pasting, dropping; the box reports those
// apart from the program's texts) that makes the text too long is taken back.
class TypedLength : public QObject {
public:
    TypedLength(QLineEdit* box, int characters) : QObject(box), limit_(characters), before_(box->text())
    {
        // The box reports the user's edit before the change of text, so
        // `before_` still holds the text the edit started from.
        connect(box, &QLineEdit::textEdited, this, [this, box](const QString& text) {
            if (text.size() <= std::max<qsizetype>(limit_, before_.size()))
                return;
            const int cursor = box->cursorPosition() - int(text.size() - before_.size());
            box->setText(before_);
            box->setCursorPosition(std::max(cursor, 0));
        });
        connect(box, &QLineEdit::textChanged, this, [this, box] { before_ = box->text(); });
    }

private:
    int limit_;
    QString before_;
};

} // namespace

void LimitTypedLength(QLineEdit* box, int characters)
{
    new TypedLength(box, characters);
}
