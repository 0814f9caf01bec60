#pragma once
// No caption is ever cut, in any language. The windows keep their controls at their designed
// places (twips, measured for a narrower font); a text that does not fit there is given room:
//
// - a command button whose caption does not fit on one line wraps it over two or three lines
//   (the program's style, installed by SetProgramFont, draws it so);
// - a label, check box or option button whose text is wider than the control grows into the free
//   room beside it (a right-aligned label to the left, a left-aligned one to the right, a centred
//   one both ways), never over another control nor out of its window; a label that still does
//   not fit wraps its words, growing downwards when it needs more lines.
//
// ChildWindow fits its texts when it is shown and whenever a text of its changes; a control the
// program moves keeps its new place as its designed place from then on.
#include <QFont>
#include <QList>
#include <QStringList>
#include <QString>

class QHeaderView;
class QTableView;
class QWidget;

namespace ui {

// Fits every label, check box, option button and command button inside `form`. Where growing and
// wrapping leave a text too wide (a single long word), it takes the narrow face of the font.
void FitTexts(QWidget* form);

// Grid headings that do not fit their column on one line wrap over up to `lines` lines.
void WrapHeadings(QHeaderView* header, int lines = 2);
// The narrowest column (px) that shows `heading` in `font` on at most `lines` lines of `header`.
int HeadingWidth(const QHeaderView* header, const QString& heading, const QFont& font, int lines = 2);

// Sizes a grid's columns to fit its width: each as wide as its widest content (`widest`, one text
// per column) and its heading on at most two lines; the room left goes to the `growing` columns
// (a vertical scroll bar kept in reserve).
void FitColumns(QTableView* grid, const QStringList& widest, const QList<int>& growing);

// The narrow face of `font`, for a text that has no room in the regular one.
QFont NarrowFont(QFont font);

// The caption as it is shown: "&" marks dropped, "&&" shown as "&".
QString ShownCaption(const QString& caption);

// Installs the program's style over the platform's one (wrapping button captions).
void InstallProgramStyle();

}  // namespace ui
