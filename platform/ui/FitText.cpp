#include "platform/ui/FitText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTableView>
#include <algorithm>

namespace ui {

namespace {

constexpr int Gap = 2;  // px kept free between a grown control and its neighbour
const char* const DesignedRect = "quorixDesignedRect";
const char* const FittedRect = "quorixFittedRect";
const char* const WrappedByFit = "quorixWrappedByFit";

// Draws a caption that does not fit on one line over several: a command button's centred, a
// check box's or an option button's beside its box.
class ProgramStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        const bool caption = element == CE_PushButtonLabel || element == CE_CheckBoxLabel || element == CE_RadioButtonLabel;
        if (caption && button && button->icon.isNull() &&
            button->fontMetrics.horizontalAdvance(ShownCaption(button->text)) > button->rect.width()) {
            int flags = Qt::TextWordWrap | Qt::TextShowMnemonic |
                        (element == CE_PushButtonLabel ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter));
            if (!proxy()->styleHint(SH_UnderlineShortcut, button, widget))
                flags |= Qt::TextHideMnemonic;
            proxy()->drawItemText(painter, button->rect, flags, button->palette, button->state & State_Enabled,
                                  button->text, element == CE_PushButtonLabel ? QPalette::ButtonText : QPalette::WindowText);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

bool isTextControl(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() && label->pixmap().isNull();
    return qobject_cast<const QAbstractButton*>(w) && !static_cast<const QAbstractButton*>(w)->text().isEmpty();
}

QFont narrowFont(const QWidget* w)
{
    return NarrowFont(w->parentWidget() ? w->parentWidget()->font() : QApplication::font());
}

void useNarrowFont(QWidget* w, bool narrow)
{
    if (narrow)
        w->setFont(narrowFont(w));
    else
        w->setFont(QFont());  // the parent's font again
}

// Where a button draws its caption, and how.
QRect captionRoom(QAbstractButton* button, int& flags)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    flags = Qt::TextWordWrap | Qt::AlignCenter;
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
        element = qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;
    }
    return button->style()->subElementRect(element, &option, button);
}

// The caption fits its room on as many lines as the room holds (three in a command button's).
bool captionFits(QAbstractButton* button)
{
    int flags = 0;
    const QRect room = captionRoom(button, flags);
    const QFontMetrics fm = button->fontMetrics();
    const QRect needed = fm.boundingRect(room, flags, ShownCaption(button->text()));
    return needed.width() <= room.width() && needed.height() <= room.height();
}

// The width the control needs to show its text on one line.
int neededWidth(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QMargins m = label->contentsMargins();
        const int indent = label->indent() > 0 ? label->indent() : 0;
        const int text = label->fontMetrics().boundingRect(QRect(0, 0, 1 << 20, 1 << 10), Qt::AlignLeft, label->text()).width();
        return text + m.left() + m.right() + 2 * label->margin() + indent;
    }
    return w->sizeHint().width();
}

// The room from `designed` to the nearest neighbour (or the parent's edge) on each side, along
// the row the control lies in (left, right) and the column below it (bottom).
struct Room {
    int left, right, bottom;
};

Room freeRoom(QWidget* w, const QRect& designed)
{
    const QRect area = w->parentWidget()->contentsRect();
    Room room{area.left(), area.right(), area.bottom()};
    for (QObject* o : w->parentWidget()->children()) {
        auto* other = qobject_cast<QWidget*>(o);
        if (!other || other == w || other->isWindow() || other->geometry().contains(designed))
            continue;  // a frame drawn around the control is no limit
        const QRect g = other->geometry();
        const bool sameRow = g.top() <= designed.bottom() && g.bottom() >= designed.top();
        if (sameRow && g.left() < designed.left())
            room.left = std::max(room.left, g.right() + 1 + Gap);
        if (sameRow && g.right() > designed.right())
            room.right = std::min(room.right, g.left() - 1 - Gap);
        const bool sameColumn = g.left() <= designed.right() && g.right() >= designed.left();
        if (sameColumn && g.top() > designed.top() && g.bottom() > designed.bottom())
            room.bottom = std::min(room.bottom, g.top() - 1 - Gap);
    }
    return room;
}

// Widens `r` to `width` within [room.left, room.right]: first away from the edge the text is
// aligned to (a right-aligned label to the left), then, when that side has no more room, on the
// other side; a centred one both ways.
QRect widened(const QRect& r, int width, Qt::Alignment alignment, const Room& room)
{
    int missing = std::min(width, room.right - room.left + 1) - r.width();
    if (missing <= 0)
        return r;  // no need, or no room (a neighbour may even overlap the designed place)
    QRect g = r;
    if (alignment & Qt::AlignHCenter) {
        g.setLeft(r.left() - missing / 2);
        g.setWidth(r.width() + missing);
        if (g.left() < room.left)
            g.moveLeft(room.left);
        if (g.right() > room.right)
            g.moveRight(room.right);
        return g;
    }
    const bool toTheLeft = alignment & Qt::AlignRight;
    const int first = std::clamp(toTheLeft ? r.left() - room.left : room.right - r.right(), 0, missing);
    missing -= first;
    const int second = std::clamp(toTheLeft ? room.right - r.right() : r.left() - room.left, 0, missing);
    g.setLeft(r.left() - (toTheLeft ? first : second));
    g.setRight(r.right() + (toTheLeft ? second : first));
    return g;
}

Qt::Alignment alignmentOf(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    return Qt::AlignLeft;  // a check box or an option button grows away from its box
}

const char* const NarrowedByFit = "quorixNarrowedByFit";

// A command button keeps its place: its caption wraps (the style) or, when a word is too long
// for it, takes the narrow face.
void fitButton(QAbstractButton* button)
{
    if (button->property(NarrowedByFit).toBool()) {
        useNarrowFont(button, false);
        button->setProperty(NarrowedByFit, false);
    }
    if (!captionFits(button)) {
        useNarrowFont(button, true);
        button->setProperty(NarrowedByFit, true);
    }
}

// Grows the control as far as its text needs and its neighbours allow; true when the text fits.
bool grow(QWidget* w, const QRect& designed, QRect& g)
{
    g = widened(designed, neededWidth(w), alignmentOf(w), freeRoom(w, designed));
    return neededWidth(w) <= g.width();
}

// Wraps a label's words within `g`, growing it downwards; true when every line fits.
bool wrap(QLabel* label, const QRect& designed, QRect& g)
{
    label->setWordWrap(true);
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, g.width(), 1 << 20), Qt::TextWordWrap, label->text());
    const int height = label->heightForWidth(g.width());
    if (height > g.height())
        g.setBottom(std::min(freeRoom(label, designed).bottom, g.top() + height - 1));
    return needed.width() <= g.width() && height <= g.height();  // a single long word does not wrap
}

void fit(QWidget* w)
{
    const QRect fitted = w->property(FittedRect).toRect();
    if (!w->property(DesignedRect).isValid() || w->geometry() != fitted)
        w->setProperty(DesignedRect, w->geometry());  // first fit, or the program moved it since
    const QRect designed = w->property(DesignedRect).toRect();
    auto* label = qobject_cast<QLabel*>(w);
    if (w->property(WrappedByFit).toBool()) {
        label->setWordWrap(false);
        w->setProperty(WrappedByFit, false);
    }
    if (w->property(NarrowedByFit).toBool()) {
        useNarrowFont(w, false);
        w->setProperty(NarrowedByFit, false);
    }
    QRect g = designed;
    if (label && label->wordWrap()) {
        wrap(label, designed, g);  // a label the window wraps itself
    } else if (!grow(w, designed, g)) {
        // In turn: wrapping the words (a label), the narrow face, both.
        bool fits = label && wrap(label, designed, g);
        if (label && !fits) {
            label->setWordWrap(false);
            g = designed;
        }
        if (!fits) {
            useNarrowFont(w, true);
            w->setProperty(NarrowedByFit, true);
            fits = grow(w, designed, g);
        }
        if (label && !fits)
            wrap(label, designed, g);
        if (label)
            label->setProperty(WrappedByFit, label->wordWrap());
    }
    if (g != w->geometry())
        w->setGeometry(g);
    w->setProperty(FittedRect, g);
    // A check box or option button that grew no further wraps its text (the style), or narrows it.
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !captionFits(button) &&
                                                           !w->property(NarrowedByFit).toBool()) {
        useNarrowFont(w, true);
        w->setProperty(NarrowedByFit, true);
    }
}

}  // namespace

QFont NarrowFont(QFont font)
{
    font.setFamily(QStringLiteral("Liberation Sans Narrow"));
    return font;
}

QString ShownCaption(const QString& caption)
{
    QString shown;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;  // "&x" shows x, "&&" shows "&"
        shown += caption[i];
    }
    return shown;
}

void FitTexts(QWidget* form)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!isTextControl(w) || w->isWindow())
            continue;
        if (auto* button = qobject_cast<QPushButton*>(w))
            fitButton(button);
        else
            fit(w);
    }
}

// The height of one line of laid-out text (a little more than the font's line spacing).
int lineHeight(const QFontMetrics& fm)
{
    return fm.boundingRect(QRect(0, 0, 1 << 20, 1 << 10), Qt::TextWordWrap, QStringLiteral("Xg")).height();
}

void WrapHeadings(QHeaderView* header, int lines)
{
    header->setDefaultAlignment(Qt::AlignCenter | Qt::AlignmentFlag(Qt::TextWordWrap));
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QFont bold = header->font();
    bold.setBold(true);  // headings may be bold
    header->setFixedHeight(std::max(header->minimumHeight(), lines * lineHeight(QFontMetrics(bold)) + 2 * margin));
}

int HeadingWidth(const QHeaderView* header, const QString& heading, const QFont& font, int lines)
{
    const QFontMetrics fm(font);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int oneLine = fm.horizontalAdvance(heading);
    int width = 0;
    for (const QString& word : heading.split(QLatin1Char(' ')))
        width = std::max(width, fm.horizontalAdvance(word));
    while (width < oneLine &&
           fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, heading).height() > lines * lineHeight(fm))
        ++width;
    return width + 2 * margin + 2;
}

void InstallProgramStyle()
{
    if (!dynamic_cast<ProgramStyle*>(QApplication::style()))
        QApplication::setStyle(new ProgramStyle);
}

void FitColumns(QTableView* grid, const QStringList& widest, const QList<int>& growing)
{
    QAbstractItemModel* model = grid->model();
    if (!model)
        return;
    QHeaderView* header = grid->horizontalHeader();
    header->setHighlightSections(false);  // a heading turned bold for the current row would outgrow its width
    WrapHeadings(header);
    const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 6;
    const int columns = model->columnCount();
    QList<int> widths;
    int used = 0;
    for (int c = 0; c < columns; ++c) {
        const QString heading = model->headerData(c, Qt::Horizontal).toString();
        widths << std::max(grid->fontMetrics().horizontalAdvance(widest.value(c)) + padding,
                           HeadingWidth(header, heading, header->font()));
        used += widths.back();
    }
    const int room = grid->width() - 2 * grid->frameWidth() -
                     grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    const int left = std::max(0, room - used);
    for (int i = 0; i < growing.size(); ++i)
        if (growing[i] < columns)
            widths[growing[i]] += left / growing.size() + (i == growing.size() - 1 ? left % growing.size() : 0);
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, widths[c]);
}

}  // namespace ui
