// The result browser, opened from a search's VISUALIZZA and driven as a user: SUCC. and PREC., the
// position label, the grid's current row, the installation's boxes.
#include "core/Password.h"
#include "link/PinDigest.h"
#include "platform/dao/RecordsetModel.h"
#include "platform/os/Files.h"
#include "tests/support/InizioVisibile.h"
#include "tests/view/RicercaFixture.h"
#include "view/frmRicCodSost.h"
#include "view/frmRicCodice.h"
#include "view/frmRicGlb.h"
#include "view/frmVisRic.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QTableView>

namespace {

// Keeps every browser that visualizza opened, so the destructor can delete any still alive when a
// test stops early, such as after a failed ASSERT.
class VisRic : public Ricerca {
protected:
    // A browser still open at the test's end goes with it, and so does its folder of copies.
    ~VisRic() override
    {
        // A QPointer reads null once its browser has been destroyed, and deleting null does
        // nothing, so each browser is deleted at most once.
        for (const QPointer<frmVisRic>& b : browser_)
            delete b.data();
    }
    // VISUALIZZA on the search window, and the browser once its first installation is loaded.
    QPointer<frmVisRic> visualizza(FinestraRicerca* ricerca)
    {
        // QAbstractButton::click does nothing on a disabled button, so VISUALIZZA must be enabled
        // for the browser to open.
        EXPECT_TRUE(ricerca->cmdVisualizza->isEnabled());
        ricerca->cmdVisualizza->click();
        // Held as a QPointer so that a browser that closes itself, as in the deleted-file test,
        // reads null instead of dangling.
        QPointer<frmVisRic> b = ricerca->objVisRic;
        browser_.push_back(b);
        EXPECT_TRUE(b && b->isVisible());
        // The search window stays disabled while its browser is open; the first test checks that
        // CHIUDI gives it back.
        EXPECT_FALSE(ricerca->formEnabled());
        // The first installation loads when tmrLoad fires. Firing it here runs that load before
        // the browser is returned, so callers see it filled.
        if (b)
            b->tmrLoad.fire();
        return b;
    }
    // Clicks the button; when a pause starts, checks it (the window disabled, the grid empty and
    // grey) and waits for its end. Returns whether there was one.
    static bool premi(frmVisRic* b, QPushButton* tasto)
    {
        // Started before the click, so the elapsed time covers the whole pause and not only the
        // wait below.
        QElapsedTimer orologio;
        orologio.start();
        tasto->click();
        // A move inside the same installation leaves the window enabled, so there is no pause to
        // check.
        if (b->formEnabled())
            return false;
        // During a pause the grid has no model, so it shows no rows.
        EXPECT_EQ(b->dbgrdDati->model(), nullptr);
        EXPECT_TRUE(b->dbgrdDati->styleSheet().contains("#C0C0C0"));
        // qWaitFor runs the event loop so the pause can end; the window must be enabled again
        // within 5 s.
        EXPECT_TRUE(QTest::qWaitFor([b] { return b->formEnabled(); }, 5000));
        EXPECT_GE(orologio.elapsed(), 500);
        EXPECT_TRUE(b->dbgrdDati->styleSheet().contains("#FFC080"));
        return true;
    }
    // The label has two lines: the installation's position and the match's, e.g.
    // "Installazione...1/3" and "Codice..........1/1". The second line is headed Locazione for
    // user-text searches. An empty label gives an empty list, and value(n) on it gives an empty
    // string.
    static QStringList posizione(const frmVisRic* b) { return b->lblProgInst->text().split('\n', Qt::SkipEmptyParts); }
    // The current row of the grid, by a field of the code list.
    static QString corrente(const frmVisRic* b, int colonna = 0)
    {
        // With no current cell, as when the grid has no model, the result is empty. Column 0 is
        // the memory location, and the first test reads the code from column 5.
        const QModelIndex cella = b->dbgrdDati->currentIndex();
        return cella.isValid() ? b->dbgrdDati->model()->index(cella.row(), colonna).data().toString() : QString();
    }
    // A 24LC64 installation holding the code 55 at `trovate` among locations 1 to 10.
    void installazioneCon55(int32_t id, const std::vector<int>& trovate, const QString& pin = {})
    {
        std::vector<Riga> righe;
        // With trovate {2, 5, 9}, locations 2, 5 and 9 get 55, and location 3 gets 103. A location
        // named twice in trovate still gets one row.
        for (int loc = 1; loc <= 10; ++loc)
            righe.push_back(Codice(loc, std::count(trovate.begin(), trovate.end(), loc) ? "55" : QString::number(100 + loc)));
        installazione(id, righe, pin);
    }

private:
    std::vector<QPointer<frmVisRic>> browser_;
};

}  // namespace

TEST_F(VisRic, SuccAndPrecWalkEveryMatchOfEveryInstallationAndPassOverThoseWithoutOne)
{
    struct Passo {
        const char* tasto;  // "" opening, "S" SUCC., "P" PREC.
        const char* installazione;
        const char* codice;
        const char* loc;  // the grid's current row
        // pausa is premi's expected result. It is true when the move crosses to another
        // installation, which loads behind a pause.
        bool succ, prec, pausa;
    };
    const struct {
        const char* nome;
        std::vector<std::vector<int>> trovate;  // per installation 1, 2, ...: its locations with 55
        // These are rewritten without 55 after the search, so the search still lists them but the
        // browser finds no match in them.
        std::vector<int32_t> svuotate;         // code files that lose 55 after the search
        std::vector<Passo> passi;
    } casi[] = {
        {"one installation, one match", {{4}}, {}, {{"", "1/1", "1/1", "4", false, false, false}}},
        {"one installation, three matches",
         {{2, 5, 9}},
         {},
         {{"", "1/1", "1/3", "2", true, false, false},
          {"S", "1/1", "2/3", "5", true, true, false},
          {"S", "1/1", "3/3", "9", false, true, false},
          {"P", "1/1", "2/3", "5", true, true, false},
          {"P", "1/1", "1/3", "2", true, false, false}}},
        {"two installations, the first with two matches",
         {{1, 3}, {6}},
         {},
         {{"", "1/2", "1/2", "1", true, false, false},
          {"S", "1/2", "2/2", "3", true, true, false},
          {"S", "2/2", "1/1", "6", false, true, true},
          {"P", "1/2", "2/2", "3", true, true, true},
          {"P", "1/2", "1/2", "1", true, false, false}}},
        {"an installation that lost its match is passed over both ways",
         {{1}, {2}, {3}},
         {2},
         {{"", "1/3", "1/1", "1", true, false, false},
          {"S", "3/3", "1/1", "3", false, true, true},
          {"P", "1/3", "1/1", "1", true, false, true}}},
        {"the first installation lost its match", {{1}, {2}}, {1}, {{"", "2/2", "1/1", "2", false, false, false}}},
        {"every installation lost its match", {{1}, {2}}, {1, 2}, {{"", nullptr, nullptr, nullptr, false, false, false}}},
    };
    // Every case builds its installations from scratch and deletes them at its end, so ids 1, 2
    // and 3 never carry over between cases.
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        for (size_t i = 0; i < caso.trovate.size(); ++i)
            installazioneCon55(int32_t(i + 1), caso.trovate[i]);
        auto ricerca = apri<frmRicCodice>();
        cerca(ricerca, "55");
        // This runs after cerca, whose result list already names these installations. In the
        // passed-over case, installation 2 is emptied. SUCC. from 1 then lands on 3/3 and PREC.
        // from 3 lands on 1/3, both after a pause.
        for (int32_t id : caso.svuotate)
            installazioneCon55(id, {});
        QPointer<frmVisRic> b = visualizza(ricerca);
        ASSERT_TRUE(b);
        for (const Passo& passo : caso.passi) {
            SCOPED_TRACE(std::string("step ") + passo.tasto + " to " + (passo.loc ? passo.loc : "nothing"));
            const QString tasto = QString::fromLatin1(passo.tasto);
            if (!tasto.isEmpty()) {
                EXPECT_EQ(premi(b, tasto == "S" ? b->cmdSucc : b->cmdPrec), passo.pausa);
            }
            // A null installation means the browser found nothing to show, so the label, the grid
            // and the ID box must all be empty.
            if (passo.installazione) {
                EXPECT_EQ(posizione(b), QStringList({QStringLiteral("Installazione...") + passo.installazione,
                                                     QStringLiteral("Codice..........") + passo.codice}));
                // The current row is the match's location, and column 5 of that same row holds the
                // searched code.
                EXPECT_EQ(corrente(b), passo.loc);
                EXPECT_EQ(corrente(b, 5), "55");
            } else {
                EXPECT_EQ(b->lblProgInst->text(), "");
                EXPECT_EQ(b->dbgrdDati->model(), nullptr);
                EXPECT_EQ(b->txtDati[0]->text(), "");
            }
            EXPECT_EQ(b->cmdSucc->isEnabled(), passo.succ);
            EXPECT_EQ(b->cmdPrec->isEnabled(), passo.prec);
        }
        b->cmdChiudi->click();
        EXPECT_TRUE(ricerca->formEnabled());
        ricerca->Unload();
        DbInstall->execute("DELETE FROM Installazioni");
    }
}

TEST_F(VisRic, TheInstallationIsShownAsStoredAndReadWithoutBeingWrittenOrHeldOpen)
{
    const struct {
        const char* nome;
        int16_t tipoMem;
        const char* tastiRx;
        // Free locations are the capacity minus the rows plus the free rows. With 250 rows, 10 of
        // them free, a 24LC64 gives 1000 − 250 + 10 = 760; three 24LC16 rows give 300 − 3 = 297.
        int righe, libere;  // rows of the code list, of which free ("---------")
        const char* tipo;
        // An empty string means the receiver-key boxes are hidden, as for the 24LC16. On a 24LC64,
        // TastiRX "X" shows OFF, and " " or "" shows ON.
        const char* tasti;  // "" hidden
        const char* locazioniLibere;
    } casi[] = {
        {"24LC16", 1, "X", 3, 0, "300 codici   (24LC16)", "", "297"},
        {"24LC64, receiver keys disabled", 2, "X", 3, 0, "1000 codici   (24LC64)", "OFF", "997"},
        {"24LC64, receiver keys enabled", 2, " ", 3, 0, "1000 codici   (24LC64)", "ON", "997"},
        {"250 rows, 10 free", 2, "", 250, 10, "1000 codici   (24LC64)", "ON", "760"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        aggiungiInstallazione(7, "Rossi Impianti", caso.tipoMem);
        DbInstall->execute("UPDATE Installazioni SET Indir = 'Via Roma', Citta = 'Torino', Tel = NULL, TastiRX = ? "
                           "WHERE ID = 7",
                           {QString::fromLatin1(caso.tastiRx)});
        std::vector<Riga> righe;
        for (int loc = 1; loc <= caso.righe; ++loc)
            righe.push_back(Codice(loc, loc <= caso.libere ? QStringLiteral("---------") : QString::number(1000 + loc)));
        // Only the last row holds 4242, so the browser opens on it and the current row equals the
        // row count.
        righe.back().cod = "4242";
        const QString file = dati.archivi("Dati7.pgm");
        ScriviCodici(file, righe);
        // These bytes are compared after the browser closes, showing that browsing wrote nothing
        // to the file.
        const QByteArray prima = DataFolder::read(file);
        auto ricerca = apri<frmRicCodice>();
        cerca(ricerca, "4242");
        QPointer<frmVisRic> b = visualizza(ricerca);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->windowTitle(), "Visualizzazione ricerca");
        EXPECT_EQ(b->txtDati[0]->text(), "7");
        EXPECT_EQ(b->txtDati[1]->text(), "Rossi Impianti");
        EXPECT_EQ(b->txtDati[2]->text(), "Via Roma");
        EXPECT_EQ(b->txtDati[5]->text(), "Torino");
        EXPECT_EQ(b->txtDati[8]->text(), "");  // a field without a value
        EXPECT_EQ(b->txtDati[10]->text(), "01-01-2020");
        EXPECT_EQ(b->txtDati[9]->text(), caso.tipo);
        EXPECT_EQ(b->txtDati[12]->text(), caso.locazioniLibere);
        EXPECT_EQ(b->txtTastiRx->isVisible(), *caso.tasti != 0);
        EXPECT_EQ(b->lblTastiRx->isVisible(), *caso.tasti != 0);
        if (*caso.tasti) {
            EXPECT_EQ(b->txtTastiRx->text(), caso.tasti);
        }
        EXPECT_EQ(corrente(b), QString::number(caso.righe));
        // Ten columns, none of them editable, over the code list.
        QAbstractItemModel* griglia = b->dbgrdDati->model();
        ASSERT_EQ(griglia->columnCount(), 10);
        EXPECT_EQ(griglia->headerData(0, Qt::Horizontal).toString(), "Locazione Memoria");
        EXPECT_EQ(griglia->headerData(6, Qt::Horizontal).toString(), "V");
        EXPECT_EQ(griglia->headerData(9, Qt::Horizontal).toString(), capInfoAggiuntive);
        // Only column 8 of the first row is probed for editability.
        EXPECT_FALSE(griglia->flags(griglia->index(0, 8)) & Qt::ItemIsEditable);
        // The archive file is free for the editor, the view or a deletion meanwhile.
        EXPECT_FALSE(dao::isOpen(file));
        os::copyFile(file, dati.archivi("Copia.pgm"));
        b->cmdChiudi->click();
        EXPECT_EQ(DataFolder::read(file), prima);
        ricerca->Unload();
        DbInstall->execute("DELETE FROM Installazioni");
    }
}

TEST_F(VisRic, ThePositionLabelIsBoldFixedPitchSoItsNumbersLineUp)
{
    installazioneCon55(1, {1});
    auto ricerca = apri<frmRicCodice>();
    cerca(ricerca, "55");
    QPointer<frmVisRic> b = visualizza(ricerca);
    // QFontInfo reports the font actually matched on this system, so the checks hold for what is
    // drawn and not only for what was asked for.
    const QFontInfo carattere(b->lblProgInst->font());
    EXPECT_TRUE(carattere.fixedPitch());
    EXPECT_TRUE(carattere.bold());
    EXPECT_EQ(carattere.family(), "Liberation Mono");
    b->cmdChiudi->click();
    ricerca->Unload();
}

TEST_F(VisRic, LongCustomerDataShowFromTheirFirstCharacterInEveryInstallation)
{
    // Both installations get the same long values, so the second pass checks the boxes after SUCC.
    // has loaded another installation into them.
    for (const int32_t id : {1, 2}) {  // the same long values again in the second
        installazioneCon55(id, {1});
        datiLunghi(id);
    }
    auto ricerca = apri<frmRicCodice>();
    cerca(ricerca, "55");
    QPointer<frmVisRic> b = visualizza(ricerca);
    ASSERT_TRUE(b);
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta);
        for (const int i : {1, 4, 5, 11})
            EXPECT_EQ(InizioNonVisibile(b->txtDati[size_t(i)]), "");
        // The first press moves to installation 2. On the second pass SUCC. is disabled, so the
        // click does nothing and premi returns false.
        premi(b, b->cmdSucc);
    }
    b->cmdChiudi->click();
    ricerca->Unload();
}

TEST_F(VisRic, UserTextsFindExactlyTheRowsTheSearchFound)
{
    // The cases below show Utente's three texts matching as surname, name and additional info.
    // Searching Σοφια in name and additional info finds row 5 through σοφια and row 6 through
    // ΣΟΦΙΑ.
    installazione(1, {Utente(1, "D'Amico", "", ""), Utente(2, "Rossi", "", "d'amico"), Utente(3, "x' OR 'a'='a", "", ""),
                      Utente(4, "Amico", "", "D'Amico Anna"), Utente(5, "NICCOLÒ", "", "σοφια"),
                      Utente(6, "Niccolò", "ΣΟΦΙΑ", "")});
    auto ricerca = apri<frmRicGlb>();
    // Whole fields are compared regardless of case. "D'Amico" finds rows 1 and 2 but not row 4,
    // whose additional info only begins with it and whose surname is Amico.
    const struct {
        const char* testo;
        QList<QCheckBox*> caselle;
        QStringList locazioni;  // the rows SUCC. walks through
    } casi[] = {
        {"D'Amico", {ricerca->chkCognome, ricerca->chkInfAgg}, {"1", "2"}},
        {"D'AMICO", {ricerca->chkInfAgg}, {"2"}},
        {"x' OR 'a'='a", {ricerca->chkCognome, ricerca->chkNome}, {"3"}},
        {"niccolò", {ricerca->chkCognome}, {"5", "6"}},
        {"Σοφια", {ricerca->chkNome, ricerca->chkInfAgg}, {"5", "6"}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo);
        cerca(ricerca, caso.testo, caso.caselle);
        QPointer<frmVisRic> b = visualizza(ricerca);
        ASSERT_TRUE(b);
        QStringList visitate{corrente(b)};
        // The second line counts the matching locations; for "D'Amico" it reads
        // Locazione.......1/2.
        EXPECT_EQ(posizione(b).value(1), "Locazione.......1/" + QString::number(caso.locazioni.size()));
        while (b->cmdSucc->isEnabled()) {
            // All matches are in installation 1, so no press may cause a pause.
            EXPECT_FALSE(premi(b, b->cmdSucc));
            visitate << corrente(b);
        }
        EXPECT_EQ(visitate, caso.locazioni);
        b->cmdChiudi->click();
    }
    ricerca->Unload();
}

TEST_F(VisRic, InstallationsBehindAnotherPinStayHiddenOnceTheDatabasePasswordIsOn)
{
    // CalcolaPin(9) gives the digest of a PIN the session does not hold, so installations 1 and 3
    // sit behind another PIN.
    const QString altro = CalcolaPin(9);
    installazioneCon55(1, {1}, altro);
    installazioneCon55(2, {2});
    installazioneCon55(3, {3}, altro);
    auto ricerca = apri<frmRicCodice>();
    cerca(ricerca, "55");  // no password: all three listed
    QPointer<frmVisRic> b = visualizza(ricerca);
    ASSERT_EQ(posizione(b).value(0), "Installazione...1/3");
    // The password is set while the browser already stands on installation 1; the next move is the
    // first to apply it.
    PassDb = ImpostaPassDb("segreta");
    // SUCC. crosses to installation 2, so the move pauses; the numbering keeps the search's three
    // results.
    EXPECT_TRUE(premi(b, b->cmdSucc));
    EXPECT_EQ(posizione(b).value(0), "Installazione...2/3");
    EXPECT_FALSE(b->cmdSucc->isEnabled());  // 3 has another PIN
    EXPECT_FALSE(b->cmdPrec->isEnabled());  // and so has 1
    b->cmdChiudi->click();
    // A new browser on the same results starts at the first one it may show.
    b = visualizza(ricerca);
    EXPECT_EQ(b->txtDati[0]->text(), "2");
    b->cmdChiudi->click();
    // The PIN kept for the session opens them again.
    ImpostaPinSessione(altro);
    b = visualizza(ricerca);
    EXPECT_EQ(posizione(b).value(0), "Installazione...1/3");
    EXPECT_TRUE(b->cmdSucc->isEnabled());
    b->cmdChiudi->click();
    ricerca->Unload();
}

TEST_F(VisRic, ACodeFileDeletedAfterTheSearchIsToldAndTheBrowserClosesBackToTheSearch)
{
    installazioneCon55(1, {1});
    installazioneCon55(2, {2});
    auto codici = apri<frmRicCodice>();
    cerca(codici, "55");
    QPointer<frmVisRic> b = visualizza(codici);
    ASSERT_TRUE(b);
    const QString file = dati.archivi("Dati2.pgm");
    // Installation 2's file is removed after the search, while the browser stands on installation
    // 1.
    os::removeIfPresent(file);
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(file) + "': file o cartella non trovati");
    // A plain click rather than premi, because the browser may be destroyed once the box is
    // answered.
    b->cmdSucc->click();
    // Either the browser is destroyed, leaving the QPointer null, or it is no longer loaded.
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.isNull() || !b->isLoaded(); }, 5000));
    EXPECT_TRUE(codici->formEnabled());
    EXPECT_TRUE(codici->cmdVisualizza->isEnabled());
    codici->Unload();
}

TEST_F(VisRic, AReplacedCodeIsFoundInItsOwnFieldOnly)
{
    // Installation 1 holds 4242 both as location 1's code and as location 2's replaced code; only
    // location 2 may match.
    installazione(1, {Codice(1, "4242"), Codice(2, "500", "4242")});
    installazione(2, {Codice(1, "600", "4242")});
    auto ricerca = apri<frmRicCodSost>();
    cerca(ricerca, "4242");
    {  // the second code file made again before replaced codes existed
        const QString file = dati.archivi(NomeDatiInstallazione(2));
        os::removeIfPresent(file);
        // The old file was removed first, so the new one starts empty.
        auto db = dao::Database::create(file);
        QList<dao::FieldDef> campi = CampiCodici();
        // Drops every column whose name starts with CHG, and CodiceCHG too, so this file has no
        // replaced-code field.
        campi.removeIf([](const dao::FieldDef& f) { return f.name.startsWith("CHG") || f.name == "CodiceCHG"; });
        db->createTable("Codici", campi);
        // Here 4242 is only the transmitted code, which a replaced-code search must not match.
        db->execute("INSERT INTO Codici (LocMem, CodTrasm, U_Man) VALUES (1, '4242', ' ')");
    }
    QPointer<frmVisRic> b = visualizza(ricerca);
    ASSERT_TRUE(b);
    // Both installations are listed, but only installation 1 matches, at location 2, and SUCC.
    // stays disabled because installation 2 has no match.
    EXPECT_EQ(posizione(b), QStringList({"Installazione...1/2", "Codice..........1/1"}));
    EXPECT_EQ(corrente(b), "2");
    EXPECT_FALSE(b->cmdSucc->isEnabled());
    b->cmdChiudi->click();
    ricerca->Unload();
}
