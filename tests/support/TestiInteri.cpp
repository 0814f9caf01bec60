#include "tests/support/TestiInteri.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>

namespace {

QString senzaTastoAccesso(QString testo) { return testo.remove(QLatin1Char('&')); }

// The widest line and the height of the lines of a text in a font.
QSize misura(const QFontMetrics& fm, const QString& testo)
{
    const QStringList righe = testo.split(QLatin1Char('\n'));
    int larghezza = 0;
    for (const QString& riga : righe)
        larghezza = std::max(larghezza, fm.horizontalAdvance(riga));
    return {larghezza, int(righe.size()) * fm.lineSpacing()};
}

QString nome(const QWidget* w, const QString& testo)
{
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), testo);
}

}  // namespace

QStringList TestiTagliati(const QWidget* finestra)
{
    QStringList tagliati;
    const QRect area = finestra->rect();
    for (const QWidget* w : finestra->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(finestra) || w->isWindow())
            continue;
        const QRect dove(w->mapTo(finestra, QPoint(0, 0)), w->size());
        if (w->parentWidget() == finestra && !area.contains(dove))
            tagliati << nome(w, QStringLiteral("outside the client area"));
        if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty()) {
            const QRect spazio = l->contentsRect();
            const QSize serve = l->wordWrap()
                                    ? l->fontMetrics().boundingRect(spazio, Qt::TextWordWrap, l->text()).size()
                                    : misura(l->fontMetrics(), l->text());
            if (serve.width() > spazio.width() || serve.height() > spazio.height())
                tagliati << nome(w, l->text());
            // The part of the label the text takes must not lie under another control.
            const QRect testo = QStyle::alignedRect(l->layoutDirection(), l->alignment(), serve.boundedTo(spazio.size()),
                                                    spazio.translated(l->pos()));
            for (const QWidget* altro : l->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (altro != l && altro->isVisibleTo(finestra) && !qobject_cast<const QLabel*>(altro) &&
                    altro->geometry().intersects(testo))
                    tagliati << nome(w, l->text() + QStringLiteral(" under ") + nome(altro, QString()));
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty()) {
            const bool casella = qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
            const int margine = casella ? 22 : 8;  // the indicator, or the button's bevel
            const QSize serve = misura(b->fontMetrics(), senzaTastoAccesso(b->text()));
            if (serve.width() + margine > b->width() || serve.height() + (casella ? 0 : 4) > b->height())
                tagliati << nome(w, b->text());
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w); g && !g->title().isEmpty()) {
            if (g->fontMetrics().horizontalAdvance(senzaTastoAccesso(g->title())) + 16 > g->width())
                tagliati << nome(w, g->title());
        } else if (const auto* t = qobject_cast<const QTableView*>(w)) {
            const QHeaderView* h = t->horizontalHeader();
            const int margine = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 4;
            for (int c = 0; t->model() && c < t->model()->columnCount(); ++c) {
                const QString testo = t->model()->headerData(c, Qt::Horizontal).toString();
                if (!h->isSectionHidden(c) && h->fontMetrics().horizontalAdvance(testo) + margine > h->sectionSize(c))
                    tagliati << nome(w, testo);
            }
        }
    }
    return tagliati;
}
