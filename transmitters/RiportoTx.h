#pragma once
// Carrying a programmed transmitter into the archive: a replacement (the new code takes the old
// one's place, which is kept as the replaced code, with a line in the logs) or a virtual code
// that lost its mark once programmed. Each code file changes in one transaction; a file that
// cannot be changed is passed over and named at the end with its cause, the others are still carried.
//
// A transmitter once programmed is written down (Archivi/RiportoTx.inf) before any file changes,
// and taken off only once every file that may hold its code has taken it: a carrying cut off by
// a stop of the program, or by a file another program held, is finished at the next start and at
// the installers' list's next save, whose carrying would otherwise bring the old code back.
#include "platform/dao/Dao.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace ui {
class ChildWindow;
}

// The code of a CodTrasm text: its leading decimal digits, 0 when there are none.
int32_t CodiceDi(const QString& codTrasm);

// The log line of a replacement: both codes right-aligned in 9 characters around " --> ".
QString RigaSostituzione(int32_t vecchio, int32_t nuovo);
// One line appended to Archivi/SostLog<ID>.txt, or to Archivi/SostLog_Man.txt; `seManca`: only when
// the log does not hold it yet (a carrying finished after a stop that may have come between a
// file's change and its line).
void LogSostituzione(int32_t nuovo, int32_t vecchio, int32_t id, bool seManca = false);
void LogSostituzioneMan(int32_t nuovo, int32_t vecchio, bool seManca = false);

// In one code database: every row holding `vecchio` takes `nuovo` (CodiceCHG the old code, CHG
// "+", Contatore 0); the rows changed.
int SostituisciRighe(dao::Database& db, int32_t nuovo, const QString& vecchio);
// The same on the current row of a recordset over Codici; CodiceCHG is the row's previous code.
void SostituisciRigaCorrente(dao::Recordset& rs, int32_t nuovo);
// In one code database: the rows holding `codice` marked virtual lose the mark; the rows changed.
int TogliMarcaVirtuale(dao::Database& db, int32_t codice);

// The installations whose code file exists but could not be changed, in ID order: for each, its
// file and the cause, in the user's language.
using NonAggiornate = QStringList;

// How a carrying went.
struct EsitoRiporto {
    QStringList aggiornati;  // the names of the files that hold the change
    NonAggiornate falliti;   // the files that could not take it, with the cause
    bool daRiprendere = false;        // one of them may take it later: not a damaged file
    bool manutentoriFallito = false;  // DatiMan.pgm among them
};

// `ripresa`: a carrying that may have been cut off is finished. Every file is opened (not only
// those the scan finds holding the old code), and a file already changed gets the log line it
// lacks, once.

// Every row of the old code in every 24LC64 installation, one log line for each file changed.
EsitoRiporto SostituisciInTutte(int32_t nuovo, int32_t vecchio, bool ripresa = false);
// The first row marked U_Man with the old code text in every 24LC64 installation (the installers'
// list carried), one log line for each file changed. `avanza` runs after each installation.
EsitoRiporto SostituisciManInTutte(int32_t nuovo, const QString& vecchio, const std::function<void(int)>& inizia,
                                   const std::function<void()>& avanza, bool ripresa = false);
// The virtual mark of the code in every installation, of either memory type.
EsitoRiporto TogliCodVirt(int32_t codice);
// The installers' list DatiMan.pgm in place, when it exists: the first row of the old code takes
// the new one; true when a row changed (on a `ripresa`, also when the file already holds the
// replacement).
bool SostituisciInManutentori(int32_t nuovo, int32_t vecchio, bool ripresa = false);
// The installers' list DatiMan.pgm in place: the first row of the code marked virtual loses the mark.
bool TogliCodVirtManutentori(int32_t codice);

// A programmed transmitter whose carrying into the archive files may not have ended.
struct TxInSospeso {
    enum class Tipo { Sostituzione, Virtuale };
    Tipo tipo = Tipo::Sostituzione;
    bool daLista = false;  // started from the installers' list (its rules of carrying)
    QString vecchio;       // the replaced code's CodTrasm text, or the virtual code
    int32_t nuovo = 0;     // the new code of a replacement
    bool operator==(const TxInSospeso&) const = default;
};

// Written down before the first file changes: a file that cannot take it leaves it in the log and
// the carrying goes on. Neither call throws.
void AnnotaInSospeso(const TxInSospeso& tx);
void TogliInSospeso(const TxInSospeso& tx);
// What is written down, in the order the transmitters were programmed.
QList<TxInSospeso> TxInSospesoAnnotati();

// The archive's part of the carrying (not the window's working copy), in its files' order; once no
// file that may take it later is left out, it is taken off. `inizia` and `avanza` follow a
// replacement from the installers' list over the installations.
EsitoRiporto RiportaNellArchivio(const TxInSospeso& tx, bool ripresa, const std::function<void(int)>& inizia = {},
                                 const std::function<void()>& avanza = {});

// Names the files a carrying left out (nothing when there are none): with what holds the change and
// how it is finished, when they may take it later.
void MostraEsitoRiporto(const TxInSospeso& tx, const EsitoRiporto& esito);

// Finishes every carrying written down, in order. Each that reached every file is said at the start
// (`allAvvio`) in one box; one that did not is named with its files. False when one still leaves
// DatiMan.pgm out: the list's carrying would bring its old code back.
bool CompletaTxInSospeso(bool allAvvio);
