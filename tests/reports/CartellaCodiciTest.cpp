// The workbook of an installation's codes, read back as a spreadsheet program reads it: the sheet
// and its layout in each language, the rows in location order with their kinds of value, the
// title rows from the installation's row, and the file at the target replaced only by a whole
// workbook.
#include "reports/CartellaCodici.h"
#include "reports/CartellaIntera.h"
#include "platform/os/Files.h"
#include "core/BasLingua.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/Xlsx.h"
#include "tests/transfer/ArchivioFixture.h"
#include "tests/transfer/CodiciFixture.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Each test writes code rows into the working archive, opens them ordered by LocMem as a snapshot,
// passes the recordset to ScriviCartellaCodici, and reads the written file back with CartellaXlsx.
class CartellaCodiciTest : public ArchivioTest {
protected:
    // Writes the workbook of `righe` at `destinazione`, counting the rows reported written.
    void esporta(const std::vector<Riga>& righe, const QString& destinazione, const ClienteEsportato& c = cliente)
    {
        // The archive is filled before it is opened, so the recordset sees exactly these rows.
        ScriviCodici(lavoro(), righe);
        auto db = dao::Database::open(lavoro());
        // Ordering by LocMem gives the location order that the sheet's rows 6 onward are expected
        // to keep.
        auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem", {}, dao::RecordsetType::Snapshot);
        // The callback adds one to scritte for each row the export reports; four rows, free
        // locations included, give 4.
        ScriviCartellaCodici(destinazione, c, *rs, [this] { ++scritte; });
        // The recordset is released before its database is closed.
        rs.reset();
        db->close();
    }
    // As esporta into file(), after `sql` has changed the list (values the fixture cannot write).
    void esportaDopo(const std::vector<Riga>& righe, const QString& sql, const QVariantList& valori)
    {
        ScriviCodici(lavoro(), righe);
        auto db = dao::Database::open(lavoro());
        // The statement runs on the opened archive before the recordset is read, so values the
        // fixture cannot write, such as NULL, reach the export.
        db->execute(sql, valori);
        auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem", {}, dao::RecordsetType::Snapshot);
        ScriviCartellaCodici(file(), cliente, *rs);
        rs.reset();
        db->close();
    }
    QString lavoro() const { return dati.archivi("Dati.$$$"); }
    QString file() const { return dati.path("Rossi.xlsx"); }

    // The title rows are built from this record: "42 - Condominio Aurora", "via Roma 12" and
    // "20100 Milano MI".
    static inline const ClienteEsportato cliente{"42", "Condominio Aurora", "via Roma", "12", "20100", "Milano", "MI"};
    // Only esporta counts rows; esportaDopo passes no callback, so scritte stays 0 there.
    int scritte = 0;
};

// Each column's width and the alignment of its heading, its cells and the whole column.
struct ColonnaAttesa {
    // The column letter; larghezza is its width as the sheet stores it.
    char colonna;
    double larghezza;
    // allineataColonna means the column, its heading and its first data cell are all "left", and
    // otherwise none is set; aCapo and centrataInAltezza describe only the heading cell in row 5.
    bool allineataColonna, aCapo, centrataInAltezza;
};
// Eleven columns A to K; B to E and G to H are the narrow mark columns, and only G and H have
// headings that do not wrap.
constexpr ColonnaAttesa colonneAttese[] = {
    {'A', 11.14, false, true, false}, {'B', 4.14, true, true, true},   {'C', 4.14, true, true, true},
    {'D', 4.14, true, true, true},    {'E', 4.14, true, true, true},   {'F', 13.71, false, true, true},
    {'G', 2, true, false, true},      {'H', 2, true, false, true},     {'I', 14.29, false, true, true},
    {'J', 14.29, false, true, true},  {'K', 14.29, false, true, false},
};

// Builds a cell reference, e.g. ('A', 6) gives "A6".
QString riferimento(char colonna, int riga) { return QStringLiteral("%1%2").arg(QChar(colonna)).arg(riga); }

// The value for ScegliLingua, the expected single sheet name, and the eleven headings of row 5.
struct Lingua {
    int16_t lingua;
    QString foglio;
    QStringList intestazioni;
};

class CartellaPerLingua : public CartellaCodiciTest, public ::testing::WithParamInterface<Lingua> {};

// The expected layout: rows 1 to 3 hold the titles merged across A:K, row 4 is empty, row 5 holds
// the bold headings, and data starts at row 6.
TEST_P(CartellaPerLingua, TheSheetIsLaidOutWithTheHeadingsOfTheLanguage)
{
    ScegliLingua(GetParam().lingua);
    // The rows are written out of order (2, 1, 3) to show the sort, and location 3 is a free one.
    // Setting Note to NULL for location 2 leaves K7 an empty cell rather than an empty text.
    esportaDopo({{2, "200", "X X ", "=1+1", "Ada"},
                 {1, "100", " X  ", "D'Amico", "Bea", "box 1", 0, false, "X", "X"},
                 {3, "---------"}},
                "UPDATE Codici SET Note = NULL WHERE LocMem = 2", {});

    const CartellaXlsx x(file());
    EXPECT_EQ(x.fogli(), QStringList{GetParam().foglio});
    EXPECT_EQ(x.uniti(), (QStringList{"A1:K1", "A2:K2", "A3:K3"}));
    EXPECT_EQ(x.riga(1).first(), "42 - Condominio Aurora");
    EXPECT_EQ(x.riga(2).first(), "via Roma 12");
    EXPECT_EQ(x.riga(3).first(), "20100 Milano MI");
    EXPECT_EQ(x.riga(4), QStringList(11, QString()));
    EXPECT_EQ(x.riga(5), GetParam().intestazioni);
    for (const ColonnaAttesa& c : colonneAttese) {
        SCOPED_TRACE(std::string(1, c.colonna));
        EXPECT_DOUBLE_EQ(x.larghezza(c.colonna), c.larghezza);
        EXPECT_TRUE(x.cella(riferimento(c.colonna, 5)).grassetto);
        EXPECT_FALSE(x.cella(riferimento(c.colonna, 6)).grassetto);
    }
    // Each character of the channel string fills one of B to E, so " X  " puts "X" only in C and
    // blanks elsewhere.
    EXPECT_EQ(x.riga(6), (QStringList{"1", " ", "X", " ", " ", "100", "X", "X", "D'Amico", "Bea", "box 1"}));
    EXPECT_EQ(x.riga(7), (QStringList{"2", "X", " ", "X", " ", "200", "", "", "=1+1", "Ada", ""}));
    EXPECT_EQ(x.riga(8), (QStringList{"3", " ", " ", " ", " ", "---------", "", "", "", "", ""}));
    EXPECT_EQ(x.ultimaRiga(), 8);
    // The location in column A is a numeric cell on every data row.
    for (int riga = 6; riga <= 8; ++riga)
        EXPECT_EQ(x.cella(riferimento('A', riga)).tipo, CellaXlsx::Numero) << riga;
    EXPECT_EQ(x.cella("I6").tipo, CellaXlsx::Testo);
    EXPECT_EQ(x.cella("I7").tipo, CellaXlsx::Testo);
    EXPECT_EQ(x.cella("K7").tipo, CellaXlsx::Vuota);
}

// Italian names its sheet "Codici"; the other three languages use "Codes".
INSTANTIATE_TEST_SUITE_P(
    QuattroLingue, CartellaPerLingua,
    ::testing::Values(
        Lingua{1, "Codici", {"Locazione Memoria", "CHA", "CHB", "CHC", "CHD", "Codice Trasmettitore", "V", "C",
                             "Cognome Utente", "Nome Utente", "Informazioni Aggiuntive"}},
        Lingua{2, "Codes", {"Memory Location", "CHA", "CHB", "CHC", "CHD", "Transmitter Code", "V", "C",
                            "User Surname", "User Name", "Extra Information"}},
        Lingua{3, "Codes", {"Adresse Mémoire", "CHA", "CHB", "CHC", "CHD", "Code Emetteur", "V", "C",
                            "Nom Utilisateur", "Prenom Utilisateur", "Informations Adjonctives"}},
        Lingua{4, "Codes", {"Speicherplatz", "CHA", "CHB", "CHC", "CHD", "Sender-Code", "V", "C",
                            "Benutzer Nachname", "Benutzer Vorname", "Zusätzliche Informationen"}}));

TEST_F(CartellaCodiciTest, ColumnsHaveTheirWidthsAndTheHeadingsTheirAlignment)
{
    esporta(RigheSemplici(1), file());
    const CartellaXlsx x(file());

    for (const ColonnaAttesa& a : colonneAttese) {
        SCOPED_TRACE(std::string(1, a.colonna));
        // An empty expected value means no horizontal alignment is written for that column,
        // heading or cell.
        const QString allineamento = a.allineataColonna ? "left" : "";
        EXPECT_DOUBLE_EQ(x.larghezza(a.colonna), a.larghezza);
        EXPECT_EQ(x.formatoColonna(a.colonna).orizzontale, allineamento);
        const CellaXlsx intestazione = x.cella(riferimento(a.colonna, 5));
        EXPECT_EQ(intestazione.aCapo, a.aCapo);
        EXPECT_EQ(intestazione.verticale, a.centrataInAltezza ? "center" : "");
        EXPECT_EQ(intestazione.orizzontale, allineamento);
        EXPECT_EQ(x.cella(riferimento(a.colonna, 6)).orizzontale, allineamento);
    }
}

TEST_F(CartellaCodiciTest, EveryRowIsWrittenInLocationOrderFreeLocationsIncluded)
{
    // Locations 3, 1, 2 and 4 come out as sheet rows 6 to 9 in order 1 to 4, so the last row is 5
    // heading rows plus 4, which is 9.
    esporta({{3, "300", "   X", "Verdi"},
             {1, "100", "X X ", "Rossi", "Ada", "box 1", 0, false, "X", "X"},
             {2, "---------"},
             {4, "---------"}},
            file());

    const CartellaXlsx x(file());
    EXPECT_EQ(x.ultimaRiga(), 9);
    EXPECT_EQ(x.riga(6), (QStringList{"1", "X", " ", "X", " ", "100", "X", "X", "Rossi", "Ada", "box 1"}));
    EXPECT_EQ(x.riga(7), (QStringList{"2", " ", " ", " ", " ", "---------", "", "", "", "", ""}));
    EXPECT_EQ(x.riga(8), (QStringList{"3", " ", " ", " ", "X", "300", "", "", "Verdi", "", ""}));
    EXPECT_EQ(x.riga(9), (QStringList{"4", " ", " ", " ", " ", "---------", "", "", "", "", ""}));
    EXPECT_EQ(scritte, 4);
}

// One exported value: campo is the field the UPDATE sets, and colonna, tipo and letto say which
// cell of row 6 it lands in and how it reads back.
struct Valore {
    const char* caso;
    QString campo;
    QVariant scritto;  // stored in the row at location 1
    char colonna;
    CellaXlsx::Tipo tipo;
    QString letto;
};

class ValoriEsportati : public CartellaCodiciTest, public ::testing::WithParamInterface<Valore> {};

TEST_P(ValoriEsportati, EachValueKeepsItsKind)
{
    const Valore& v = GetParam();
    // The UPDATE has no WHERE, but the list holds only location 1, so the value always lands in
    // sheet row 6.
    esportaDopo({{1, "100", "X   "}}, "UPDATE Codici SET " + v.campo + " = ?", {v.scritto});

    const CellaXlsx cella = CartellaXlsx(file()).cella(riferimento(v.colonna, 6));
    EXPECT_EQ(cella.tipo, v.tipo);
    EXPECT_EQ(cella.valore, v.letto);
}

INSTANTIATE_TEST_SUITE_P(
    Tipi, ValoriEsportati,
    ::testing::Values(Valore{"a location is a number", "LocMem", 7, 'A', CellaXlsx::Numero, "7"},
                      Valore{"a text like a formula stays a text", "CogUte", "=1+1", 'I', CellaXlsx::Testo, "=1+1"},
                      Valore{"a text like a sum stays a text", "Note", "+A1*2", 'K', CellaXlsx::Testo, "+A1*2"},
                      Valore{"an apostrophe stays in the text", "CogUte", "D'Amico", 'I', CellaXlsx::Testo, "D'Amico"},
                      Valore{"markup stays text", "NomeUte", "<b>&amp;", 'J', CellaXlsx::Testo, "<b>&amp;"},
                      Valore{"a code keeps its leading zeros", "CodTrasm", "000123", 'F', CellaXlsx::Testo, "000123"},
                      Valore{"a Null text is an empty cell", "Note", QVariant(), 'K', CellaXlsx::Vuota, ""},
                      Valore{"a Null mark is an empty cell", "CodVirt", QVariant(), 'G', CellaXlsx::Vuota, ""}),
    [](const auto& info) {
        QString nome = QString::fromLatin1(info.param.caso);
        // Runs of characters other than letters and digits become "_", since gtest parameter names
        // allow only those, e.g. "a Null text is an empty cell" becomes
        // "a_Null_text_is_an_empty_cell".
        nome.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        return nome.toStdString();
    });

TEST_F(CartellaCodiciTest, TitleRowsJoinTheStoredCustomerDataKeepingTheSeparatorsOfEmptyFields)
{
    aggiungiInstallazione(7, "Bar Sport", 2);  // no address, no town, no province
    // Only the post code is filled, so row 3 shows which separators stay around empty fields.
    DbInstall->execute("UPDATE Installazioni SET Cap = '00100' WHERE ID = 7");
    auto riga = DbInstall->openRecordset("SELECT * FROM Installazioni WHERE ID = ?", {7});
    esporta(RigheSemplici(1), file(), ClienteEsportato::Da(*riga));

    const CartellaXlsx x(file());
    EXPECT_EQ(x.cella("A1").valore, "7 - Bar Sport");
    // An empty address and an empty number still keep their joining space, giving " ".
    EXPECT_EQ(x.cella("A2").valore, " ");
    // The post code is followed by two spaces: one before the empty town and one before the empty
    // province.
    EXPECT_EQ(x.cella("A3").valore, "00100  ");
}

TEST_F(CartellaCodiciTest, AnExistingFileIsReplacedByTheWholeWorkbook)
{
    // A file that is not a workbook already stands at the target.
    DataFolder::write(file(), "vecchio");
    esporta(RigheSemplici(2), file());

    // 7 is 5 heading rows plus the 2 rows written, so the old file was replaced.
    EXPECT_EQ(CartellaXlsx(file()).ultimaRiga(), 7);
    // Hidden files are listed too, so no temporary or leftover file may remain beside the
    // workbook.
    EXPECT_EQ(QDir(dati.path()).entryList({"Rossi.xlsx*"}, QDir::Files | QDir::Hidden), QStringList{"Rossi.xlsx"});
}

// A disk that fills up while the workbook is written, at a few points: in the library's packing
// of the workbook, and earlier in the parts it writes to temporary files and packs without
// looking (it then reports success for a workbook cut short). The export either fails, naming the
// file and leaving the one there byte for byte, or writes a whole workbook.
TEST_F(CartellaCodiciTest, AFullDiskNeverPutsACutOffWorkbookInPlace)
{
    // A thousand rows make the workbook larger than the smaller limits allow.
    ScriviCodici(lavoro(), RigheSemplici(1000));
    const QByteArray vecchio = "il foglio di prima";
    // Four limits in bytes; 8 << 20 is 8388608, the only one the test expects to succeed.
    for (const rlim_t limite : {rlim_t(4096), rlim_t(16384), rlim_t(40000), rlim_t(8 << 20)}) {
        // Each round starts from the same old content, so a failed round can be checked byte for
        // byte.
        DataFolder::write(file(), vecchio);
        // The export runs in a child process under the limit, and the parent only sees its outcome
        // in esito.
        const EsitoFiglio esito = InFiglioConLimite(limite, [this] {
            auto db = dao::Database::open(lavoro());
            auto rs = db->openRecordset("SELECT * FROM Codici ORDER BY LocMem", {}, dao::RecordsetType::Snapshot);
            ScriviCartellaCodici(file(), cliente, *rs);
        });
        ASSERT_TRUE(esito.finito) << limite;
        EXPECT_EQ(QDir(dati.path()).entryList({"Rossi.xlsx*"}, QDir::Files | QDir::Hidden), QStringList{"Rossi.xlsx"});
        if (esito.riuscito) {
            EXPECT_EQ(limite, rlim_t(8 << 20));
            // 1005 is 5 heading rows plus the 1000 written rows.
            EXPECT_EQ(CartellaXlsx(file()).ultimaRiga(), 1005);
        } else {
            // On failure the message names the target, and the old file is still there unchanged.
            EXPECT_TRUE(esito.errore.contains(file())) << limite << ": " << esito.errore.toStdString();
            EXPECT_EQ(DataFolder::read(file()), vecchio) << limite;
        }
    }
}

// A workbook that comes out cut off, or a folder in its place, is named with its cause in the user's
// language.
TEST_F(CartellaCodiciTest, AWorkbookNotWrittenWholeIsToldInTheUsersLanguage)
{
    const QString scritto = dati.path("scritto.xlsx");
    // The bytes begin like a zip archive but are cut short.
    DataFolder::write(scritto, "PK\x03\x04 tagliato");
    // Language 4 makes the expected messages German.
    ImpostaLingua(4);
    try {
        VerificaCartellaIntera(scritto, file());
        ADD_FAILURE() << "a cut-off workbook passed";
    } catch (const os::FileError& e) {
        // Only the start is compared; the message continues with the temporary folder's disk.
        EXPECT_TRUE(e.description().startsWith("'" + file() + "': die Arbeitsmappe konnte nicht vollständig "
                                               "geschrieben werden: der Datenträger des temporären Ordners '"))
            << e.description().toStdString();
    }
    QFile::remove(scritto);
    // The file is removed first, so the folder takes its exact path.
    QDir().mkpath(scritto);  // a folder where the written workbook should be: its cause, never "Success"
    try {
        VerificaCartellaIntera(scritto, file());
        ADD_FAILURE() << "a folder passed for a workbook";
    } catch (const os::FileError& e) {
        EXPECT_EQ(e.description().toStdString(), ("'" + file() + "': an Stelle der Datei steht ein Ordner").toStdString());
    }
    // Language 1 is restored so that later tests do not inherit German.
    ImpostaLingua(1);
}

}  // namespace
