#pragma once
// The code-list dialogs a window opens over its code grid and its list. The grid's clicks open
// the single-code dialog (frmMemCod, on a free location) and the replaced-code window (frmOldTx);
// while one is open the window takes no input, and a change the dialog made refreshes the grid.
#include <QObject>
#include <QPointer>
#include <cstdint>

class GrigliaCodici;
class ListaCodici;
class frmMemCod;
class frmOldTx;
namespace ui {
class ChildWindow;
}

class DialoghiCodici : public QObject {
    Q_OBJECT
public:
    // Made by the window (its child) once its grid exists; connects the grid's clicks.
    DialoghiCodici(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista);

    void ApriMemCod(int16_t locMem);
    void ApriOldTx(const QString& codiceCHG);

    QPointer<frmMemCod> objMemCod;
    QPointer<frmOldTx> objOldTx;

private:
    ui::ChildWindow& finestra_;
    GrigliaCodici& griglia_;
    ListaCodici& lista_;
};
