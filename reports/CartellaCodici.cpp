#include "reports/CartellaCodici.h"
#include "reports/CartellaIntera.h"

#include "core/BasLingua.h"
#include "platform/Causa.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <iterator>
#include <xlsxwriter.h>

namespace {

// A column of the sheet: the code row's field written into it, its width (in digits of the
// standard font) and its alignment code 2 (left across, centred down) where it applies.
struct Colonna {
    const char* campo;
    double larghezza;
    bool allineata;          // the whole column, heading included, aligned across
    bool intestazioneACapo;  // the heading wraps
    bool intestazioneCentrataInAltezza;
};

constexpr Colonna colonne[] = {
    {"LocMem", 11.14, false, true, false},
    {"ChA", 4.14, true, true, true},
    {"ChB", 4.14, true, true, true},
    {"ChC", 4.14, true, true, true},
    {"ChD", 4.14, true, true, true},
    {"CodTrasm", 13.71, false, true, true},
    {"CodVirt", 2, true, false, true},
    {"CHG", 2, true, false, true},
    {"CogUte", 14.29, false, true, true},
    {"NomeUte", 14.29, false, true, true},
    {"Note", 14.29, false, true, false},
};
constexpr int NumeroColonne = std::size(colonne);
constexpr int RigaIntestazioni = 4;  // 0-based: row 5 of the sheet
constexpr int PrimaRigaCodici = 5;

QStringList intestazioni()
{
    return {capLocazioneMemoria, capChA.toUpper(), capChB.toUpper(), capChC.toUpper(), capChD.toUpper(),
            capCodiceTrasmettitore, QStringLiteral("V"), QStringLiteral("C"), capCognomeUtente, capNomeUtente,
            capInfoAggiuntive};
}

QByteArray utf8(const QString& testo) { return testo.toUtf8(); }

// The workbook being written, closed (and so written out) on every way out.
class Cartella {
public:
    Cartella(const QString& file, const QString& cartellaTemporanea, const QString& destinazione)
        : tmpdir_(QFile::encodeName(cartellaTemporanea)), destinazione_(destinazione)
    {
        lxw_workbook_options opzioni{};
        opzioni.tmpdir = tmpdir_.data();
        wb_ = workbook_new_opt(QFile::encodeName(file).constData(), &opzioni);
        if (!wb_)
            verifica(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    ~Cartella()
    {
        if (wb_)
            workbook_close(wb_);
    }
    Cartella(const Cartella&) = delete;
    Cartella& operator=(const Cartella&) = delete;

    lxw_workbook* wb() const { return wb_; }
    // Writes the workbook out. The library names only the step that failed: the system's reason
    // (a full disk, a file too large) is what the user is told, where there is one.
    void chiudi()
    {
        errno = 0;
        const lxw_error esito = workbook_close(wb_);
        const int sistema = errno;
        wb_ = nullptr;
        if (esito != LXW_NO_ERROR && sistema != 0)
            fallisce(platform::CausaSistema(sistema));
        verifica(esito);
    }
    void verifica(lxw_error esito) const
    {
        if (esito != LXW_NO_ERROR)
            fallisce(QString::fromUtf8(lxw_strerror(esito)));
    }

private:
    [[noreturn]] void fallisce(const QString& causa) const
    {
        throw os::FileError(QStringLiteral("'%1': %2").arg(destinazione_, causa));
    }

    QByteArray tmpdir_;
    QString destinazione_;
    lxw_workbook* wb_ = nullptr;
};

struct Formati {
    lxw_format* allineata = nullptr;               // the aligned columns' cells
    lxw_format* intestazione[NumeroColonne] = {};  // each heading cell
};

Formati creaFormati(lxw_workbook* wb)
{
    Formati f;
    f.allineata = workbook_add_format(wb);
    format_set_align(f.allineata, LXW_ALIGN_LEFT);
    for (int c = 0; c < NumeroColonne; ++c) {
        lxw_format* h = f.intestazione[c] = workbook_add_format(wb);
        format_set_bold(h);
        if (colonne[c].intestazioneACapo)
            format_set_text_wrap(h);
        if (colonne[c].intestazioneCentrataInAltezza)
            format_set_align(h, LXW_ALIGN_VERTICAL_CENTER);
        if (colonne[c].allineata)
            format_set_align(h, LXW_ALIGN_LEFT);
    }
    return f;
}

bool numerico(const QVariant& valore)
{
    switch (valore.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A value as its kind: a number, a text (never read as a formula) or, for Null, an empty cell.
lxw_error scriviValore(lxw_worksheet* ws, int riga, int colonna, const QVariant& valore, lxw_format* formato)
{
    if (valore.isNull())
        return worksheet_write_blank(ws, riga, colonna, formato);
    if (numerico(valore))
        return worksheet_write_number(ws, riga, colonna, valore.toDouble(), formato);
    return worksheet_write_string(ws, riga, colonna, utf8(valore.toString()).constData(), formato);
}

void scriviTitoli(const Cartella& cartella, lxw_worksheet* ws, const ClienteEsportato& c)
{
    const QString titoli[] = {c.ID + QStringLiteral(" - ") + c.Nome, c.Indir + QStringLiteral(" ") + c.Num,
                              c.Cap + QStringLiteral(" ") + c.Citta + QStringLiteral(" ") + c.Prov};
    for (int r = 0; r < 3; ++r)
        cartella.verifica(worksheet_merge_range(ws, r, 0, r, NumeroColonne - 1, utf8(titoli[r]).constData(), nullptr));
}

void scriviColonneEIntestazioni(const Cartella& cartella, lxw_worksheet* ws, const Formati& formati)
{
    const QStringList testi = intestazioni();
    for (int c = 0; c < NumeroColonne; ++c) {
        cartella.verifica(worksheet_set_column(ws, c, c, colonne[c].larghezza,
                                               colonne[c].allineata ? formati.allineata : nullptr));
        cartella.verifica(worksheet_write_string(ws, RigaIntestazioni, c, utf8(testi[c]).constData(),
                                                 formati.intestazione[c]));
    }
}

void scriviCodici(const Cartella& cartella, lxw_worksheet* ws, const Formati& formati, dao::Recordset& righe,
                  const std::function<void()>& rigaScritta)
{
    int riga = PrimaRigaCodici;
    for (righe.moveFirst(); !righe.eof(); righe.moveNext(), ++riga) {
        for (int c = 0; c < NumeroColonne; ++c)
            cartella.verifica(scriviValore(ws, riga, c, righe.value(QString::fromLatin1(colonne[c].campo)),
                                           colonne[c].allineata ? formati.allineata : nullptr));
        if (rigaScritta)
            rigaScritta();
    }
}

}  // namespace

ClienteEsportato ClienteEsportato::Da(const dao::Recordset& installazione)
{
    return {installazione.text("ID"),  installazione.text("Nome"),  installazione.text("Indir"),
            installazione.text("Num"), installazione.text("Cap"),   installazione.text("Citta"),
            installazione.text("Prov")};
}

QString NomeFoglioCodici()
{
    const QString parola = capParolaCodici.trimmed();
    return parola.left(1).toUpper() + parola.mid(1);
}

void ScriviCartellaCodici(const QString& percorso, const ClienteEsportato& cliente, dao::Recordset& righe,
                          const std::function<void()>& rigaScritta)
{
    // The library writes the whole file under a name of its own; only a complete workbook is then
    // put in place of the target, through a temporary file beside it and a rename.
    QTemporaryDir lavoro;
    if (!lavoro.isValid())
        os::failWithSystemError(percorso, errno);
    const QString scritto = lavoro.filePath(QStringLiteral("cartella.xlsx"));
    {
        Cartella cartella(scritto, lavoro.path(), percorso);
        lxw_worksheet* ws = workbook_add_worksheet(cartella.wb(), utf8(NomeFoglioCodici()).constData());
        if (!ws)
            cartella.verifica(LXW_ERROR_PARAMETER_VALIDATION);
        const Formati formati = creaFormati(cartella.wb());
        scriviTitoli(cartella, ws, cliente);
        scriviColonneEIntestazioni(cartella, ws, formati);
        scriviCodici(cartella, ws, formati, righe, rigaScritta);
        cartella.chiudi();
    }
    VerificaCartellaIntera(scritto, percorso);
    os::writeFileAtomic(percorso, os::readFile(scritto, percorso), {.companions = os::Companions::Leave});
}
