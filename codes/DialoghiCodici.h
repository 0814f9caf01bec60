#pragma once
// The code-list dialogs a window opens over its code grid and its list, with the handling of their
// Chiudi: adding codes (frmAddCod), deleting codes (frmElimCod), importing codes from another
// installation (frmImpCod), the compressed view (frmVisualComp), and, from the grid's clicks, the
// single-code dialog (frmMemCod, on a free location) and the replaced-code window (frmOldTx).
// Each opens as a new instance, placed over the window, which takes no input until the dialog's
// Chiudi. A change the dialog reports (Chiudi with 1, frmImpCod's Aggiorna) refreshes the grid:
// modified mark, requery, free locations. The add, delete and import dialogs can change the number
// or order of the rows, so opening one empties the grid's column clipboard.
//
// Errors while handling an answer are shown; after the add or delete dialog the window then
// closes (its list may be half refreshed), after the others it stays.
//
//   dialoghi = new DialoghiCodici(*this, *dbgrdDati, Lista);    // once the grid exists
//   connect(cmdAddCod, &QPushButton::clicked, this, [this] { dialoghi->ApriAddCod(chiave); });
//   ...
//   void Form_Unload(ui::CloseReason) override { dialoghi->Scollega(); }
#include "core/IntestazioneInstallazione.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

class GrigliaCodici;
class ListaCodici;
class frmAddCod;
class frmElimCod;
class frmImpCod;
class frmMemCod;
class frmOldTx;
class frmVisualComp;
namespace dao {
class Recordset;
}
namespace ui {
class ChildWindow;
}

// The virtual-code key the add-codes dialog may take codes from; IdKey below 1: none.
struct ChiaveAggiunta {
    int32_t IdKey = -1;
    QString Etichetta;
    int32_t CodVirtDa = -1, CodVirtA = -1;
};

class DialoghiCodici : public QObject {
    Q_OBJECT
public:
    // Made by the window (its child) once its grid exists; connects the grid's clicks.
    DialoghiCodici(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista);
    ~DialoghiCodici() override;

    void ApriAddCod(const ChiaveAggiunta& chiave = {});
    void ApriElimCod();
    // idScar: the installation being edited, never offered as a source.
    void ApriImpCod(int32_t idScar);
    // Nothing opens for a list without rows.
    void ApriVisualComp(const IntestazioneInstallazione& installazione);
    void ApriMemCod(int16_t locMem);
    void ApriOldTx(const QString& codiceCHG);

    // The window is unloading: no dialog reports to it any more.
    void Scollega();
    // The list is about to close: the rows lent to the compressed view are given back.
    void RilasciaLista();

    QPointer<frmAddCod> objAddCod;
    QPointer<frmElimCod> objElimCod;
    QPointer<frmImpCod> objImpCod;
    QPointer<frmVisualComp> objVisualComp;
    QPointer<frmMemCod> objMemCod;
    QPointer<frmOldTx> objOldTx;

Q_SIGNALS:
    // The add-codes dialog added codes and the grid shows them (the key's codes it took are marked).
    void CodiciAggiunti();

private:
    // The window takes no input until the dialog just shown reports its Chiudi.
    void Attendi();
    // The grid refreshed after a reported change; a failure is shown and the window stays.
    void Aggiorna();
    // The same, but a failure closes the window.
    void AggiornaOChiudi();

    ui::ChildWindow& finestra_;
    GrigliaCodici& griglia_;
    ListaCodici& lista_;
    std::unique_ptr<dao::Recordset> indice_;  // the rows lent to the compressed view while it is open
};
