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
    QString nonAnnotato;  // when it may be taken later: the note's file and cause, if it could not be written down
    QString nonTolto;     // when it reached every file: the note's file and cause, if it could not be taken off
};

// Follows a carrying over the installations: `inizia` with their number, `avanza` after each.
struct AvanzamentoRiporto {
    std::function<void(int)> inizia;
    std::function<void()> avanza;
};

// `ripresa`: a carrying that may have been cut off is finished. Every file is opened (not only
// those the scan finds holding the old code), and a file already changed gets the log line it
// lacks, once. A code file found missing is first restored from its Backup copy, as its opening
// would: else that copy would bring the old code back.

// Every row of the old code in every 24LC64 installation, one log line for each file changed.
EsitoRiporto SostituisciInTutte(int32_t nuovo, int32_t vecchio, bool ripresa = false, const AvanzamentoRiporto& avanzamento = {});
// The first row marked U_Man with the old code text in every 24LC64 installation (the installers'
// list carried), one log line for each file changed.
EsitoRiporto SostituisciManInTutte(int32_t nuovo, const QString& vecchio, bool ripresa = false,
                                   const AvanzamentoRiporto& avanzamento = {});
// The virtual mark of the code in every installation, of either memory type.
EsitoRiporto TogliCodVirt(int32_t codice, const AvanzamentoRiporto& avanzamento = {});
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

// The note of what is written down (Archivi/RiportoTx.inf), read as outside input: the
// transmitters in the order they were programmed, and the lines that name none (a line damaged or
// cut short), as they stand. None there: nothing written down.
struct NotaTx {
    QList<TxInSospeso> annotati;
    QStringList scartate;
};
bool NotaTxPresente();
// Throws, naming the note with the cause, when it is there and cannot be read.
NotaTx LeggiNotaTx();
QList<TxInSospeso> TxInSospesoAnnotati();

// Written down before the first file changes. Throws when the note cannot be read or written: it
// is then as it was (never replaced by one that lacks what it held).
void AnnotaInSospeso(const TxInSospeso& tx);
// Never throws: a transmitter that stays written down is finished again later, which changes nothing.
// The note's file and cause when it could not be taken off; empty when it was.
QString TogliInSospeso(const TxInSospeso& tx);

// The archive's part of the carrying (not the window's working copy), in its files' order; once no
// file that may take it later is left out, it is taken off; until then it stays written down.
EsitoRiporto RiportaNellArchivio(const TxInSospeso& tx, bool ripresa, const AvanzamentoRiporto& avanzamento = {});

// Names the files a carrying left out (nothing when there are none): with what holds the change and
// how it is finished, when they may take it later.
void MostraEsitoRiporto(const TxInSospeso& tx, const EsitoRiporto& esito);

// The working copy of the window a transmitter is programmed from, with its memory type as the
// window keeps it (1 24LC16, 2 24LC64, TipoCopiaManutentori the installers' list).
constexpr int16_t TipoCopiaManutentori = 3;
struct CopiaAperta {
    dao::Database* db = nullptr;
    int16_t tipoMem = 0;
    std::function<void()> cambiata;  // once it took a change, before anything is said: the window shows it
};
// The change `tx` makes in an archive file of the copy's kind, made in the copy too (one
// transaction): its window's SALVA then keeps it. True when a row changed.
bool RiportaNellaCopia(const TxInSospeso& tx, const CopiaAperta& copia);

// How the carryings written down went when finished.
struct EsitoCompletamento {
    bool manutentori = true;      // false: one may still leave DatiMan.pgm out
    QList<TxInSospeso> rimasti;   // those still written down, in order
    // What the carryings tried left out, one paragraph each: what holds the change, what does not
    // with the cause (the way on apart).
    QStringList incompleti;
    QString notaNonAggiornata;    // the note's file and cause, when it still names one carried everywhere
};
struct OpzioniCompletamento {
    bool diciCompletati = true;           // those finished, said in one box
    bool diciIncompleti = true;           // false: left to the caller's box (MostraIncompleti)
    ui::ChildWindow* finestra = nullptr;  // over which the progress shows (the main window's area when none)
    CopiaAperta copia = {};               // an open window's working copy, which takes each change too
};
// Finishes every carrying written down, in the order they were programmed: one that concerns a code
// of an earlier one still left short waits for it. Lines of the note that name no transmitter are
// said and dropped. A note that cannot be read throws, saying that nothing was carried.
EsitoCompletamento CompletaTxInSospeso(const OpzioniCompletamento& opzioni = {});
// One box for what the finishing left out, with the way to finish it, or, when given, the refusal
// of the programming that was to follow; nothing when there is nothing to say.
void MostraIncompleti(const EsitoCompletamento& completamento, const QString& rifiuto = {});

// Why a transmitter of code `codice` may not be programmed now, in the user's words; empty when it
// may. Not when a carrying still written down concerns that code (as its old or its new code): the
// later one would be undone by the earlier one's finishing; nor when the note cannot take it (known
// before the programmer programs, by writing as much beside it, changing nothing).
QString MotivoPerNonProgrammare(int32_t codice);
