/*
 * Converts line breaks between the book's CR LF, a box's LF and the blanks of a list cell.
 */
#include "customers/LineBreaks.h"

std::string StoredLines(const QString& boxText)
{
    QString text = boxText;
    // Existing pairs are folded first; otherwise "a\r\nb" would become "a\r\r\nb" in the next
    // step.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

QString BoxLines(const std::string& stored)
{
    QString text = QString::fromStdString(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string OneLine(std::string text)
{
    // Pairs go first, so a CR LF gives one blank, not two.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, " ");
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}
