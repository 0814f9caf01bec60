/*
 * Fits captions to their controls by measuring text with the control's own font metrics: a
 * too-wide button caption is packed into newline-joined lines, and a label grows leftward.
 */
#include "platform/ui/Didascalie.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>

namespace ui {

namespace {

// Room the button's frame and bevel leave for the text on each side (pixels).
constexpr int MargineTesto = 4;

QString senzaTastoAccesso(QString testo)
{
    // Hides each doubled ampersand first, so removing the single ones keeps it: "&&A" measures as
    // "&A".
    testo.replace(QLatin1String("&&"), QLatin1String("\x01"));
    testo.remove(QLatin1Char('&'));
    return testo.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

}  // namespace

void SetButtonCaption(QAbstractButton* button, const QString& caption)
{
    const QFontMetrics metrica(button->font());
    const int spazio = button->width() - 2 * MargineTesto;
    const auto larghezza = [&](const QString& riga) { return metrica.horizontalAdvance(senzaTastoAccesso(riga)); };
    const QString testo = caption.trimmed();
    if (larghezza(testo) <= spazio) {
        button->setText(testo);
        return;
    }
    QStringList righe;
    for (const QString& parola : testo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word joins the last line while the joined line fits, else opens a new one; a lone word
        // wider than the room still stands alone.
        if (!righe.isEmpty() && larghezza(righe.back() + QLatin1Char(' ') + parola) <= spazio)
            righe.back() += QLatin1Char(' ') + parola;
        else
            righe << parola;
    }
    button->setText(righe.join(QLatin1Char('\n')));
}

void FitLabelLeftward(QLabel* label)
{
    const int testo = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 1;
    const int manca = testo - label->contentsRect().width();
    // Moving only the left edge keeps the right edge fixed.
    if (manca > 0)
        label->setGeometry(label->geometry().adjusted(-manca, 0, 0, 0));
}

}  // namespace ui
