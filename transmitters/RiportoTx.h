#pragma once
// Carrying a programmed transmitter into the archive: a replacement (the new code takes the old
// one's place, which is kept as the replaced code, with a line in the logs) or a virtual code
// that lost its mark once programmed. Each code file changes in one transaction; a file that
// cannot be changed is passed over and named at the end with its cause, the others are still carried.
#include "platform/dao/Dao.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace ui {
class ChildWindow;
}

// The log line of a replacement: both codes right-aligned in 9 characters around " --> ".
QString RigaSostituzione(int32_t vecchio, int32_t nuovo);
// One line appended to Archivi/SostLog<ID>.txt, or to Archivi/SostLog_Man.txt.
void LogSostituzione(int32_t nuovo, int32_t vecchio, int32_t id);
void LogSostituzioneMan(int32_t nuovo, int32_t vecchio);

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

// Every row of the old code in every 24LC64 installation, one log line for each file changed.
NonAggiornate SostituisciInTutte(int32_t nuovo, int32_t vecchio);
// The first row marked U_Man with the old code text in every 24LC64 installation (the installers'
// list carried), one log line for each file changed. `avanza` runs after each installation.
NonAggiornate SostituisciManInTutte(int32_t nuovo, const QString& vecchio, const std::function<void(int)>& inizia,
                                    const std::function<void()>& avanza);
// The virtual mark of the code in every installation, of either memory type.
NonAggiornate TogliCodVirt(int32_t codice);
// The installers' list DatiMan.pgm in place, when it exists: the first row of the old code takes
// the new one (with a line in SostLog_Man.txt when `registra`); true when a row changed.
bool SostituisciInManutentori(int32_t nuovo, int32_t vecchio, bool registra);
// The installers' list DatiMan.pgm in place: the first row of the code marked virtual loses the mark.
void TogliCodVirtManutentori(int32_t codice);

// Names the installations a carrying left as they were (nothing when there are none).
void MostraNonAggiornate(const NonAggiornate& falliti);
