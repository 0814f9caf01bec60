/*
 * Removes every non-digit from a line edit, moving its cursor back by the count removed.
 */
#include "platform/ui/SoloCifre.h"

#include <QLineEdit>

namespace ui {

bool TieniSoloCifre(QLineEdit* casella)
{
    const QString testo = casella->text();
    QString cifre;
    for (const QChar c : testo)
        if (c >= '0' && c <= '9')
            cifre += c;
    if (cifre.size() == testo.size())
        return false;
    // "12a3" with the cursor at 4 becomes "123" with it at 3.
    const int cursore = casella->cursorPosition() - int(testo.size() - cifre.size());
    casella->setText(cifre);
    casella->setCursorPosition(std::max(cursore, 0));
    return true;
}

}  // namespace ui
