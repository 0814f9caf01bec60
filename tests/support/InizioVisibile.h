#pragma once
// What a box shows of a long value once it is drawn: its first character at the left edge.
#include <QLineEdit>
#include <string>

// "" when `casella` shows its value from the first character; otherwise what it shows instead.
inline std::string InizioNonVisibile(QLineEdit* casella)
{
    casella->grab();  // drawing it scrolls the value to where the cursor stands
    if (casella->cursorPosition() == 0 && casella->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 8)
        return {};
    return QStringLiteral("'%1' scrolled to position %2").arg(casella->text()).arg(casella->cursorPosition()).toStdString();
}
