#pragma once
// The opening and the commit that the installation editor and the installation view share for one
// stored installation: its code file copied to the working copy Dati.$$$ (restored from Backup when
// it is missing), the window's code list opened on the copy, the installation's row of
// Installazioni with its customer data, PIN and receiver-keys mark, the PIN lock, and at the end
// the working copy committed over the code file (Old and Backup copies) or dropped.
//
//   apertura = std::make_unique<InstallazioneAperta>(*this, Lista, *dbgrdDati, *dialoghi);
//   if (!apertura->Apri(ID)) { Unload(); return; }          // both files missing: already told
//   apertura->MostraCliente({txtDati[0], ..., txtDati[11]});
//   if (apertura->PinRichiesto()) objPIN = apertura->ChiediPin(risposta, ...); else MostraDati();
//   ...
//   if (apertura->Salva(capSalva)) Unload();                // else the window goes on, on its copy
#include "codelist/DisposizioneCliente.h"
#include "core/CopiaLavoro.h"
#include "platform/dao/Dao.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class DialoghiCodici;
class GrigliaCodici;
class frmPIN;
struct ListaCodici;
namespace dao {
class Recordset;
}
namespace ui {
class ChildWindow;
}

class InstallazioneAperta {
public:
    InstallazioneAperta(ui::ChildWindow& finestra, ListaCodici& lista, GrigliaCodici& griglia, DialoghiCodici& dialoghi);
    ~InstallazioneAperta();

    // Makes the working copy of installation `id`, opens the list's recordsets on it and the
    // installation's row, and reads its PIN and receiver-keys mark; the list is left unmodified.
    // False when the code file and its backup are both missing: the critical box has been shown
    // and nothing was made.
    bool Apri(int32_t id);
    // The installation's ID, Nome, Indir, Num, Cap, Citta, Prov, Nominativo, Tel and Commenti.
    void MostraCliente(const CaselleCliente& caselle) const;
    // The installation's row of Installazioni (open from Apri until Rilascia).
    dao::Recordset& Riga() const { return *RsInst; }

    // With the database password on, a PIN other than the session's locks the codes.
    bool PinRichiesto() const;
    // The PIN window for the installation's PIN over the window, which it disables until the
    // window's answer `risposta` (connected before it shows). It opens with the focus in its PIN box.
    frmPIN* ChiediPin(const std::function<void(int16_t Modo, int16_t Blocco)>& risposta);

    // Commits the working copy (the code file to Old, the copy in its place, the new file to
    // Backup). A failure is shown; the window then goes on showing its working copy, reopened,
    // with its modified mark, and the box says that nothing was saved and asks to press `pulsante`
    // (a caption) again. A copy that cannot be reopened is named too and is never committed:
    // the window then takes no input but its close box until a later Salva reopens it; so does a
    // copy found missing (deleted by another program). True only when committed (a Backup copy
    // that failed is told, saying that the data were saved); the window then holds no list and
    // takes no input but its close box.
    bool Salva(const QString& pulsante);
    // As Salva, with the receiver-keys mark `tastiRx` stored in the installation's row together
    // with the codes. The installations' list is had first, alone (waiting for another program as
    // for any file): when it cannot be had or written, nothing is committed, the box says so and
    // asks to press `pulsante` again. When its commit fails after the codes', the box
    // says that the codes were saved and the mark was not; the window goes on, unmodified, on a
    // working copy of the saved codes, for `pulsante` to store the mark.
    bool Salva(const QString& tastiRx, const QString& pulsante);
    // Opens the working copy again after another commit of it failed (the memory write's), as Salva
    // does after its own: a copy that cannot be reopened is named and the window takes no input
    // but its close box. True when reopened.
    bool RiapriCopia();
    // Closes and deletes the working copy; the code file stays as it was.
    void Abbandona();
    // The window unloads: the row is let go.
    void Rilascia();

    QString PinInst;      // the PIN digest ("" none)
    QString TastiRxInst;  // the receiver-keys mark, trimmed ("X" the receiver's keys disabled)

private:
    bool salva(const QString& pulsante, const std::optional<QString>& tastiRx);
    std::unique_ptr<dao::Transazione> rigaConTasti(const QString& tastiRx, const QString& pulsante);
    void NienteSalvato(const std::exception& causa, const QString& pulsante);
    bool Riaperta(QString& errore);
    void Riapri();
    void TastiNonSalvati(QStringList cause, const QString& pulsante);
    void Confermata();

    int32_t id_ = 0;

    ui::ChildWindow& finestra_;
    ListaCodici& lista_;
    GrigliaCodici& griglia_;
    DialoghiCodici& dialoghi_;
    std::optional<CopiaLavoro> copia_;
    std::unique_ptr<dao::Recordset> RsInst;
};
