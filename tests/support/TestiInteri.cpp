/*
 * Walks every visible control whose parent is a container the program lays out itself and collects
 * messages of four kinds: a control outside its parent, a text that does not fit its room, a text
 * covered by a sibling, and cut grid headings. Rooms are measured with each control's font metrics
 * on the rectangles its style gives, so the results follow the font and style in use.
 */
#include "tests/support/TestiInteri.h"

#include "platform/ui/ChildWindow.h"
#include "platform/ui/FitText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTableView>

namespace {

QString nome(const QWidget* w, const QString& testo)
{
    // For example, a QLabel with text Nome gives: QLabel "Nome".
    return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), testo);
}

// True when `testo` drawn with `flags` in `spazio` needs no more room than it has.
bool entra(const QFontMetrics& fm, const QRect& spazio, int flags, const QString& testo)
{
    // With TextWordWrap the text wraps at the room's width, so a wrapped text fits when its height
    // fits. A single word longer than the width still comes out too wide.
    const QRect serve = fm.boundingRect(spazio, flags, testo);
    return serve.width() <= spazio.width() && serve.height() <= spazio.height();
}

QString testoDi(const QWidget* w)
{
    // A label that shows a picture has no text that could be cut.
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->pixmap().isNull() ? l->text() : QString();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

// What is cut in one control, or "" when nothing is.
QString taglio(QWidget* w)
{
    const QString testo = testoDi(w);
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w); l && !testo.isEmpty()) {
        // Uses the flags the label draws with, so a wrapping label is judged by the height of its
        // lines.
        const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        if (!entra(fm, l->contentsRect(), flags, testo))
            return nome(w, testo) + QStringLiteral(": text of %1x%2 px in a label of %3x%4")
                                        .arg(fm.horizontalAdvance(testo)).arg(fm.height())
                                        .arg(l->contentsRect().width()).arg(l->contentsRect().height());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !testo.isEmpty()) {
        // A command button's caption centred in its bevel, a check box's beside its box: on as many
        // lines as the room holds.
        QStyleOptionButton opzioni;
        opzioni.initFrom(b);
        opzioni.text = testo;
        const bool comando = qobject_cast<QPushButton*>(b);
        // A push button uses its contents rectangle and a check box its own. Any other button is
        // measured with the option button's rectangle.
        const QRect spazio = b->style()->subElementRect(comando                      ? QStyle::SE_PushButtonContents
                                                        : qobject_cast<QCheckBox*>(b) ? QStyle::SE_CheckBoxContents
                                                                                      : QStyle::SE_RadioButtonContents,
                                                        &opzioni, b);
        const int allineamento = comando ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
        // What is measured is the caption as ui::ShownCaption gives it, not the raw text.
        if (!entra(fm, spazio, allineamento | Qt::TextWordWrap, ui::ShownCaption(testo)))
            return nome(w, testo) + QStringLiteral(": caption does not fit in %1 in %2x%3 px")
                                        .arg(b->font().family()).arg(spazio.width()).arg(spazio.height());
    } else if (auto* g = qobject_cast<QGroupBox*>(w); g && !testo.isEmpty()) {
        // Room of two average characters is kept beside the title. In a 200 px box with 7 px
        // characters, a title may be up to 186 px wide.
        if (fm.horizontalAdvance(ui::ShownCaption(testo)) + 2 * fm.averageCharWidth() > g->width())
            return nome(w, testo) + QStringLiteral(": title wider than the frame");
    }
    return {};
}

// What is cut in a grid's headings: a heading that does not fit its column in two lines, or
// columns wider together than the grid.
QStringList tagliIntestazioni(QTableView* griglia)
{
    QStringList tagli;
    QHeaderView* h = griglia->horizontalHeader();
    // With no model or a hidden header, there is nothing to check.
    if (!griglia->model() || !h->isVisible())
        return tagli;
    const int margine = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    for (int c = 0; c < h->count(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const QString testo = griglia->model()->headerData(c, Qt::Horizontal).toString();
        const QVariant carattere = griglia->model()->headerData(c, Qt::Horizontal, Qt::FontRole);
        // A heading may have its own font through FontRole. Otherwise the header's font is used.
        const QFontMetrics fm(carattere.isValid() ? carattere.value<QFont>() : h->font());
        // The margin comes off both sides: a 100 px section with a 4 px margin leaves 92 px.
        const QRect spazio(0, 0, h->sectionSize(c) - 2 * margine, h->height() - 2);
        if (!entra(fm, spazio, Qt::AlignCenter | Qt::TextWordWrap, testo))
            tagli << QStringLiteral("heading \"%1\" of %2x%3 px cut in a room of %4x%5 px")
                         .arg(testo)
                         .arg(fm.boundingRect(spazio, Qt::AlignCenter | Qt::TextWordWrap, testo).width())
                         .arg(fm.boundingRect(spazio, Qt::AlignCenter | Qt::TextWordWrap, testo).height())
                         .arg(spazio.width()).arg(spazio.height());
    }
    // length() is the total width of the sections. If it is wider than the viewport, the grid
    // scrolls sideways.
    if (h->length() > griglia->viewport()->width())
        tagli << QStringLiteral("columns %1 px wide in a grid of %2 px").arg(h->length()).arg(griglia->viewport()->width());
    return tagli;
}

// Controls the program places itself: the window's own, and those inside its frames and group boxes.
bool contenitore(const QWidget* w)
{
    // The class must match exactly. A subclass of QWidget or QFrame, other than a group box or a
    // ChildWindow, does not count, so its children are not checked.
    return w->metaObject() == &QWidget::staticMetaObject || w->metaObject() == &QFrame::staticMetaObject ||
           qobject_cast<const QGroupBox*>(w) || qobject_cast<const ui::ChildWindow*>(w);
}

// The place (in its parent) where a label, check box or option button draws its text.
QRect postoDelTesto(QWidget* w)
{
    // The text's rectangle is moved into the parent's coordinates so that it can be compared with
    // the siblings' geometry.
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->fontMetrics()
            .boundingRect(l->contentsRect(), int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text())
            .translated(w->pos());
    QStyleOptionButton opzioni;
    opzioni.initFrom(w);
    const auto elemento = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
    return w->style()->subElementRect(elemento, &opzioni, w).translated(w->pos());
}

// A text covered by another control of its parent (a frame drawn around it aside).
QString coperto(QWidget* w)
{
    if (!(qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) ||
        testoDi(w).isEmpty())
        return {};
    const QRect testo = postoDelTesto(w);
    for (QObject* o : w->parentWidget()->children()) {
        auto* altro = qobject_cast<QWidget*>(o);
        // Skips a sibling that holds the whole control (a frame around it), as well as hidden
        // siblings and windows. Only the first sibling that covers the text is reported.
        if (!altro || altro == w || altro->isWindow() || !altro->isVisibleTo(w->parentWidget()) ||
            altro->geometry().contains(w->geometry()))
            continue;
        if (altro->geometry().intersects(testo))
            return nome(w, testoDi(w)) + QStringLiteral(": text at %1,%2 %3x%4 under ")
                                             .arg(testo.x()).arg(testo.y()).arg(testo.width()).arg(testo.height()) +
                   nome(altro, testoDi(altro)) + QStringLiteral(" at %1,%2 %3x%4")
                                                     .arg(altro->x()).arg(altro->y()).arg(altro->width()).arg(altro->height());
    }
    return {};
}

}  // namespace

QStringList TestiTagliati(QWidget* finestra)
{
    QStringList tagli;
    for (QWidget* w : finestra->findChildren<QWidget*>()) {
        // Dialogs, hidden controls and children of controls that are not containers are left out.
        if (w->isWindow() || !w->isVisibleTo(finestra) || !contenitore(w->parentWidget()))
            continue;
        // Both rectangles are in the parent's coordinates. In a 300x200 parent, a control at
        // 250,10 that is 80 px wide ends at 330, so it is outside.
        if (!w->parentWidget()->rect().contains(w->geometry()))
            tagli << nome(w, testoDi(w)) + QStringLiteral(": outside at %1,%2 %3x%4 (room %5x%6)")
                                                .arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height())
                                                .arg(w->parentWidget()->width()).arg(w->parentWidget()->height());
        if (const QString t = taglio(w); !t.isEmpty())
            tagli << t;
        if (const QString t = coperto(w); !t.isEmpty())
            tagli << t;
        // One grid can add several entries.
        if (auto* griglia = qobject_cast<QTableView*>(w))
            tagli << tagliIntestazioni(griglia);
    }
    return tagli;
}
