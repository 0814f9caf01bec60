#pragma once
// Writing a code list into the memory in the programmer, then storing it in the archive:
//   - SALVA of the memory window: the installation number, the receiver-keys mark, the rows
//     changed since the reading (DaAggior), the header, and the old tail emptied; a chosen
//     virtual code is first reserved on the key;
//   - SALVA SU Quorix of the installation editor: the PIN checked, then the number, the mark,
//     the header and every row into whatever memory of the installation's type, the tail emptied.
// A complete write stamps the installation (AggiornaDataMod), commits the working copy (previous
// archive file to Old, the new one to Backup), says "DATI TRASFERITI" and unloads the window.
// From the first block sent to the memory, an archive step that fails (a full disk, the archive held
// by another program) leaves memory and archive different: the user is told which file, why, what
// the memory took (the whole list, a part, or the installation number and receiver-keys mark alone)
// and that the archive did not; the window stays open on its working copy and SALVA, pressed again
// once the cause is removed, completes both. A working copy that another program deleted during the
// write cannot be stored: once the memory holds the whole list, the box names the missing copy and
// says that the memory was written, the archive not, and that the memory read again gives the codes
// back; nothing is stamped and the window, which has no list left, unloads. The editor's PIN, stored
// before anything goes into the memory, stops the write with nothing done when the archive cannot
// take it.
//
// The memory window writes only into the memory it read: the same type, the same installation
// number (a converted list goes into a new memory, protected by the question about a memory that
// holds codes).
//
// A write is complete only when the programmer took every block it was sent and the number was
// echoed back. Otherwise (a block given up with Ignore or Abort, an unconfirmed number, a stop
// from the progress window) the user is told that the write stopped and which blocks the memory
// refused (a block only left unsent by a stop is no error), nothing is stamped or
// committed, the window stays open on its working copy, and only the rows the memory took lose
// their DaAggior mark, so that the next SALVA sends the rest.
#include "codelist/GrigliaCodici.h"
#include "codelist/ListaCodici.h"
#include "link/ComandiMemoria.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ui {
class ChildWindow;
}
class frmPIN;
class SessioneProgresso;

// The virtual-code key of a memory window: the key seen at reading and its working copy Key.$$$
// (table Codici in Codice order), open while IdKey > 0.
struct ChiaveLavoro {
    int32_t IdKey = 0;
    std::shared_ptr<dao::Database> DbKey;
    std::unique_ptr<dao::Recordset> RsKey;

    // The key now in the programmer: its ID, 0 none, -1 no reply.
    int32_t InProgrammatore() const;
    // Reserves a code chosen in the working copy; false when the key did not (the row is then emptied).
    bool ConfermaCodVirt(const QString& codice);
    // Opens the working copy: copied afresh from Key<ID>.pgm, or the copy on disk when there is one
    // and `daArchivio` is false (a SALVA that stopped before or after putting it in place).
    void ApriCopia(bool daArchivio);
    // Opens the working copy when it is closed (see ApriCopia(false)): every use of the copy after a
    // SALVA calls it first. A copy that SALVA put in place is copied afresh only then, so that a disk
    // still full does not close the window when SALVA's later steps fail.
    void Riapri();
    // Closes the working copy and puts it in place of Key<ID>.pgm, keeping the codes programmed
    // meanwhile in Key<ID>.pgm; nothing when an earlier SALVA put it in place and it was not opened since.
    // When it fails before the copy took the file's place, the copy is open again as it was and the
    // error is thrown.
    void Salva();

private:
    void RiapriDopoErrore() noexcept;
    void TieniProgrammati();
    bool CopiaSuDisco() const;
};

// A row whose virtual code the key did not reserve: emptied (no code, no channel, not virtual),
// its texts kept behind a "*".
void SvuotaRigaRifiutata(dao::Recordset& rs);

// The memory window's state that SALVA uses.
struct StatoMemoria {
    int32_t ID = 0;
    int16_t TipoMemPalm = 0;
    QString StripPalm;
    QString TastiRxPalm;  // "X" the receiver's own keys disabled
    int16_t NumLoc = 0;   // the header the reading found
    int16_t NumCod = 0;
    bool Convertito = false;  // converted to 24LC64: a new memory is expected
};

// The installation editor's state that its write uses.
struct StatoEditor {
    int32_t ID = 0;
    int16_t MemType = 0;
    QString Strip;
    QString TastiRx;      // "X" or ""
    QString PinArchivio;  // the editor's copy of the installation's PIN ("" none)
    QString PinMemoria;   // the memory's PIN as the last write attempt read it
};

enum class EsitoScrittura {
    Completata,     // written and committed; the window has been unloaded
    NonCompletata,  // something was not written: the user was told; the window stays open
    Fermata,        // stopped before anything was written (a question, a check, a cancel)
    AttesaPin,      // the PIN window is open; the write runs again after a correct PIN
    Errore,         // a run-time error, shown; the window has been unloaded
    NonArchiviata,  // the memory holds the list or a part of it, the archive could not take it
                    // (told); the window stays, its working copies opened again for the next SALVA
};

// True when the installation's row was found and stamped: DataMod today, TipoMem, no maintenance due.
bool AggiornaDataMod(int32_t id, int16_t tipoMem);

class ScritturaMemoria {
public:
    // The window the write runs for, its grid, its code list, its question about a block the
    // memory did not take and what opens its working copy again after NonArchiviata (the window
    // may do that itself once the write returns).
    ScritturaMemoria(ui::ChildWindow& finestra, GrigliaCodici& griglia, ListaCodici& lista, DomandaBlocco domanda,
                     std::function<void()> riapriCopia = {});

    // `pulsante` is the caption of the button that runs the write: a box that asks for it to be
    // pressed again names it.
    EsitoScrittura SalvaPalm(StatoMemoria& stato, ChiaveLavoro& chiave, const QString& pulsante);  // frmDatiPalm.cmdSalva_Click
    // frmDownLoad.cmdSalva_Click. After AttesaPin the PIN window runs it again with the same state:
    // the editor keeps this object and its state as members while it is open.
    EsitoScrittura SalvaSuPalmare(StatoEditor& stato, const QString& pulsante);

    QPointer<frmPIN> objPIN;  // the editor's PIN window while it is open

private:
    struct Mancanti;  // what a write has not (yet) put into the memory

    EsitoScrittura salvaPalm(StatoMemoria& stato, ChiaveLavoro& chiave);
    EsitoScrittura salvaSuPalmare(StatoEditor& stato);
    bool canaliPresenti();
    // The memory in the programmer is of the expected type, carries the number read (when not 0)
    // and the key of the reading is attached (with a key); Retry/Cancel boxes until it is.
    bool tipoMemoria(int16_t atteso, const ChiaveLavoro* chiave, int32_t numeroLetto);
    bool memoriaVuotaOConfermata(int16_t& numLoc);
    void svuotaCoda(SessioneProgresso& sessione, int righe, int vecchie, int16_t tipo, Mancanti& mancanti);
    void scriviIntestazione(int32_t id, const QString& tastiRx, Mancanti& mancanti);
    void scriviTastiRxInArchivio(int32_t id, const QString& tastiRx);
    void scriviTestata(dao::Recordset& righe, const QString& strip, Mancanti& mancanti);
    EsitoScrittura concludi(SessioneProgresso& sessione, int32_t id, int16_t tipo, Mancanti& mancanti,
                            ChiaveLavoro* chiave);
    bool memoriaScritta(const Mancanti& mancanti, const SessioneProgresso& sessione);
    void archivia(int32_t id, int16_t tipo);
    EsitoScrittura erroreInScrittura(const platform::Error& e);
    EsitoScrittura archivioNonAggiornato(const platform::Error& e);
    void AnnullaScrittura(const Mancanti& mancanti);
    void aperturaPin(StatoEditor& stato);
    bool pinArchiviato(int32_t id, const QString& pin);
    EsitoScrittura errore(const std::exception& e, const QString& esito = {});

    ui::ChildWindow& finestra_;
    GrigliaCodici& griglia_;
    ListaCodici& lista_;
    DomandaBlocco domanda_;
    std::function<void()> riapriCopia_;
    // What the memory holds of this write that the archive does not (yet): the installation
    // number and the receiver-keys mark alone, a part of the list, or the whole list.
    enum class SoloInMemoria { Niente, Intestazione, Parte, Lista };
    SoloInMemoria soloInMemoria_ = SoloInMemoria::Niente;
    QString pulsante_;  // the name of the button that runs the write, without its access key
};
