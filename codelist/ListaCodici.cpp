/*
 * Opens a window's working copy and two recordsets over Codici: an editable dynaset in LocMem
 * order that the grid shows, and a snapshot in CodTrasm order used for counting. Apri must run
 * first; Chiudi drops both recordsets before closing the database. The free-location count and the
 * code tests rest on ValNumero reading a code's leading number.
 */
#include "codelist/ListaCodici.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "platform/ui/MsgBox.h"

namespace {
const QString PerLocMem = QStringLiteral("SELECT * FROM Codici ORDER BY LocMem");
const QString PerCodTrasm = QStringLiteral("SELECT * FROM Codici ORDER BY CodTrasm");
}  // namespace

void ListaCodici::Apri(const QString& fileLavoro, int16_t tipoMem, int16_t maxLoc)
{
    FileLavoro = fileLavoro;
    TipoMem = tipoMem;
    MaxLoc = maxLoc;
    DbLavoro = dao::Database::open(FileLavoro);
    ApriRecordset();
}

void ListaCodici::ApriRecordset()
{
    RsLocMem = DbLavoro->openRecordset(PerLocMem, {}, dao::RecordsetType::Dynaset);
    RsCodTrasm = DbLavoro->openRecordset(PerCodTrasm, {}, dao::RecordsetType::Snapshot);
}

void ListaCodici::Chiudi()
{
    // The recordsets are released before the database they were opened on is closed.
    RsLocMem.reset();
    RsCodTrasm.reset();
    if (DbLavoro)
        DbLavoro->close();
    DbLavoro.reset();
}

void ListaCodici::Requery()
{
    // Both are requeried so that LocazioniLibere counts from the snapshot as edited.
    RsLocMem->requery();
    RsCodTrasm->requery();
}

int ListaCodici::LocazioniLibere()
{
    const int righe = RsCodTrasm->recordCount();
    if (righe == 0)
        return MaxLoc;
    // Locations without a row count as free: MaxLoc 1000, 400 rows, 30 of them free gives 1000 −
    // 400 + 30 = 630.
    return MaxLoc - righe + ContaLocLibere(*RsCodTrasm);
}

double ValNumero(const QString& testo)
{
    const QString t = testo.trimmed();
    int fine = 0;
    if (fine < t.size() && (t[fine] == '+' || t[fine] == '-'))
        ++fine;
    // Only ASCII digits after an optional sign are kept, so " 12a" reads 12, "-5" reads −5 and
    // "3.7" reads 3.
    while (fine < t.size() && t[fine].isDigit() && t[fine].unicode() < 128)
        ++fine;
    return t.left(fine).toDouble();  // "" and a lone sign give 0
}

// "0", "-5" and "" are free; "12" is not.
bool LocazioneLibera(const QString& codTrasm) { return !(ValNumero(codTrasm) > 0); }

int16_t ContaLocLibere(dao::Recordset& rs)
{
    int16_t libere = 0;
    if (rs.recordCount() == 0)
        return 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (LocazioneLibera(rs.text(QStringLiteral("CodTrasm"))))
            ++libere;
    return libere;
}

int16_t PrimoCodSenzaCanali(dao::Database& db)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT * FROM Codici WHERE CodTrasm<>? ORDER BY LocMem"), {CodiceVuoto},
                               dao::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext()) {
        bool canale = false;
        // A channel counts only when its text is exactly "X".
        for (const char* ch : {"ChA", "ChB", "ChC", "ChD"})
            canale = canale || rs->text(QLatin1String(ch)) == QLatin1String("X");
        if (!canale)
            return int16_t(rs->value(QStringLiteral("LocMem")).toInt());
    }
    return 0;
}

bool ListaCodici::AbbandonoConfermato() const
{
    // Any answer other than No counts as agreement to drop the changes.
    return !Modificato || ui::MsgBox(msgAnnullaCambiamenti, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::No;
}

void ListaCodici::AbbandonaAllaChiusura(ui::CloseReason motivo, const std::function<void()>& abbandona)
{
    if (motivo == ui::CloseReason::Program)
        return;
    try {
        abbandona();
    } catch (...) {  // closing goes on whatever the files say
    }
}
