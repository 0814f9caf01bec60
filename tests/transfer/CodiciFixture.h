#pragma once
// Code lists for the transfer tests: rows written into a copy of the shipped template, read back
// as the tests compare them, and a plain window that carries a code grid.
#include "core/Archivi.h"
#include "platform/os/Files.h"
#include "platform/ui/ChildWindow.h"
#include "tests/support/DataFolder.h"
#include "codelist/GrigliaCodici.h"
#include "codes/DialoghiCodici.h"

#include <QLabel>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

// One row of table Codici; channels as a four-letter pattern ("X X ", "----" is taken as four blanks).
struct Riga {
    Riga(int loc_ = 0, QString cod_ = {}, QString canali_ = QStringLiteral("    "), QString cog_ = {}, QString nome_ = {},
         QString note_ = {}, int contatore_ = 0, bool daAggior_ = false, QString virt_ = {}, QString chg_ = {},
         QString codiceChg_ = {}, QString uman_ = {})
        : loc(loc_), cod(std::move(cod_)), canali(std::move(canali_)), cog(std::move(cog_)), nome(std::move(nome_)),
          note(std::move(note_)), contatore(contatore_), daAggior(daAggior_), virt(std::move(virt_)), chg(std::move(chg_)),
          codiceChg(std::move(codiceChg_)), uman(std::move(uman_))
    {
    }
    int loc = 0;
    QString cod;
    QString canali = QStringLiteral("    ");
    QString cog, nome, note;
    int contatore = 0;
    bool daAggior = false;
    QString virt, chg, codiceChg, uman;

    bool operator==(const Riga&) const = default;
};

inline void PrintTo(const Riga& r, std::ostream* os)
{
    *os << "{" << r.loc << " '" << r.cod.toStdString() << "' [" << r.canali.toStdString() << "] " << r.cog.toStdString()
        << "/" << r.nome.toStdString() << "/" << r.note.toStdString() << " cnt=" << r.contatore << " agg=" << r.daAggior
        << " V=" << r.virt.toStdString() << " C=" << r.chg.toStdString() << ":" << r.codiceChg.toStdString()
        << " U=" << r.uman.toStdString() << "}";
}

// A code database at `path` made from the shipped template, holding `righe`.
inline void ScriviCodici(const QString& path, const std::vector<Riga>& righe)
{
    os::removeIfPresent(path);
    os::copyFile(DataFolder::shippedTemplate(QStringLiteral("Dati.pgm")), path);
    auto db = dao::Database::open(path);
    AggiornaCampiCHG(*db);
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Codici"));
    db->execute(QStringLiteral("BEGIN"));  // one write to disk for the whole list
    for (const Riga& r : righe) {
        rs->addNew();
        rs->setValue("LocMem", r.loc);
        for (int c = 0; c < 4; ++c)
            rs->setValue(c + 1, r.canali.at(c) == 'X' ? QStringLiteral("X") : QStringLiteral(" "));
        rs->setValue("CodTrasm", r.cod);
        rs->setValue("CogUte", r.cog);
        rs->setValue("NomeUte", r.nome);
        rs->setValue("Note", r.note);
        rs->setValue("Contatore", r.contatore);
        rs->setValue("DaAggior", r.daAggior);
        rs->setValue("CodVirt", r.virt);
        rs->setValue("CHG", r.chg);
        rs->setValue("CodiceCHG", r.codiceChg);
        rs->setValue("U_Man", r.uman.isEmpty() ? QVariant() : QVariant(r.uman));  // "X" or nothing
        rs->update();
    }
    db->execute(QStringLiteral("COMMIT"));
}

// The rows of a code database in LocMem order (channels "X" or blank, whatever off was stored as).
inline std::vector<Riga> LeggiCodici(dao::Database& db)
{
    std::vector<Riga> out;
    auto rs = db.openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY LocMem"), {}, dao::RecordsetType::Snapshot);
    for (; !rs->eof(); rs->moveNext()) {
        Riga r;
        r.loc = rs->value("LocMem").toInt();
        r.canali.clear();
        for (int c = 1; c <= 4; ++c)
            r.canali += rs->text(rs->fieldName(c)) == QLatin1String("X") ? 'X' : ' ';
        r.cod = rs->text("CodTrasm");
        r.cog = rs->text("CogUte");
        r.nome = rs->text("NomeUte");
        r.note = rs->text("Note");
        r.contatore = rs->value("Contatore").toInt();
        r.daAggior = rs->value("DaAggior").toInt() != 0;
        r.virt = rs->text("CodVirt");
        r.chg = rs->text("CHG");
        r.codiceChg = rs->text("CodiceCHG");
        r.uman = rs->text("U_Man");
        out.push_back(r);
    }
    return out;
}

inline std::vector<Riga> LeggiCodici(const QString& path)
{
    auto db = dao::Database::open(path);
    auto righe = LeggiCodici(*db);
    db->close();
    return righe;
}

// Makes a code file larger without a row more: free pages at its end. A copy of the file then
// outgrows a file size limit (a full disk) that the changes of its rows stay within.
inline void Gonfia(const QString& path)
{
    auto db = dao::Database::open(path);
    db->execute("CREATE TABLE Riempimento (x)");
    db->execute("INSERT INTO Riempimento VALUES (randomblob(200000))");
    db->execute("DROP TABLE Riempimento");
    db->close();
}

// `n` rows with codes 1000+loc on channel A and no other data.
inline std::vector<Riga> RigheSemplici(int n)
{
    std::vector<Riga> righe;
    for (int loc = 1; loc <= n; ++loc)
        righe.push_back({loc, QString::number(1000 + loc), QStringLiteral("X   ")});
    return righe;
}

// A window of the designed size with a code grid over its own list, its hidden notice label and
// its code-list dialogs, shown.
class FinestraCodici : public ui::ChildWindow {
public:
    explicit FinestraCodici(const QString& fileLavoro, int16_t tipoMem,
                            RegoleGriglia regole = RegoleGriglia::MemoriaPalmare())
    {
        setSizeTwips(10065, 7290);
        Lista.Apri(fileLavoro, tipoMem, tipoMem == 1 ? 300 : 1000);
        dbgrdDati = ui::AtTwips(new GrigliaCodici(this, Lista, std::move(regole)), 0, 2160, 9975, 4455);
        lblMessage = ui::AtTwips(new QLabel(this), 8880, 6720, 615, 615);
        lblMessage->hide();
        dbgrdDati->Avviso = lblMessage;
        dbgrdDati->Collega();
        dialoghi = new DialoghiCodici(*this, *dbgrdDati, Lista);
    }
    ~FinestraCodici() override { Lista.Chiudi(); }

    ListaCodici Lista;
    GrigliaCodici* dbgrdDati = nullptr;
    QLabel* lblMessage = nullptr;
    DialoghiCodici* dialoghi = nullptr;
};
