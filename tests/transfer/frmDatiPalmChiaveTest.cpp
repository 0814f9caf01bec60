// The memory window with a virtual-code key in the programmer: the reading, and SALVA of the key.
#include "app/Avvio.h"
#include "codes/frmAddCod.h"
#include "platform/Causa.h"
#include "sim/ChiaveSim.h"
#include "tests/support/FileTenuto.h"
#include "tests/support/Immutabile.h"
#include "tests/transfer/CodiciFixture.h"
#include "tests/transfer/MemoriaFixture.h"
#include "transfer/frmDifferenze.h"
#include "transfer/frmImpData.h"
#include "transmitters/DbChiave.h"
#include "transmitters/frmLabelVirt.h"
#include "transmitters/frmMessVirt.h"

#include <QDir>
#include <QTest>
#include <optional>

namespace {

const QList<Loc> DueCodici{{1001, true, false, false, false, 9}, {1002, false, true, false, false, 4}};

using MemoryWindowKey = MemoriaChiaveTest;

// What keeps the key in the programmer from being registered at a reading, or its codes from being
// had once it is: set up while the object `prepara` returns lives (nullptr: not possible here).
struct CausaChiave {
    const char* caso;
    const char* file;  // the file the box names, in the folder of the keys; %1 is the key's ID
    platform::Causa causa;
    bool registrata;  // the key was registered before the reading
    const QString& esito;  // what the box says of the key, after the file and its cause
    std::function<std::shared_ptr<void>(const QString& file)> prepara;
};

// The folder of the keys refuses writing.
std::shared_ptr<void> VirtualiInSolaLettura(const QString& file)
{
    auto cartella = std::make_shared<Immutabile>(QFileInfo(file).path());
    return cartella->rifiuta() ? cartella : nullptr;
}

// Another program holds `file` past the program's wait, which is short for the databases opened
// meanwhile and for those `apri` opens before the hold.
std::shared_ptr<void> Tenuto(const QString& file, FileTenuto::Presa presa, const std::function<void()>& apri = {})
{
    struct Presa {
        AttesaBreve attesa{200};
        std::optional<FileTenuto> tenuto;
    };
    auto tenuto = std::make_shared<Presa>();
    if (apri)
        apri();
    tenuto->tenuto.emplace(file, QString(), presa);
    return tenuto->tenuto->tiene() ? tenuto : nullptr;
}

// The key list held by another program, the program's own opened again with the short wait.
std::shared_ptr<void> ListaTenuta(const QString& file, FileTenuto::Presa presa)
{
    ChiudiListaVirtuali();
    return Tenuto(file, presa, ApriListaVirtuali);
}

}  // namespace

TEST_F(MemoryWindowKey, ReadingRegistersANewKeyAsksItsLabelAndClosingDropsItsCopy)
{
    archivio(7, DueCodici);
    memoria(DueCodici, 7);
    chiave.plug(sim::VirtualKey::fresh(21, 300000, 300099));
    frmDatiPalm* w = apri();
    EXPECT_EQ(DbLstVirt->scalar(QStringLiteral("SELECT count(*) FROM Lista WHERE ID = 21")).toInt(), 1);
    EXPECT_TRUE(QFile::exists(PercorsoDbKey(21)));
    EXPECT_TRUE(QFile::exists(copiaChiave()));
    auto* etichetta = aperta<frmLabelVirt>();
    ASSERT_TRUE(etichetta);
    EXPECT_FALSE(w->formEnabled());
    QTest::keyClicks(etichetta->txtLabelVirt, QStringLiteral("VILLA"));
    QTest::mouseClick(etichetta->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(chiave.key().label(), QStringLiteral("VILLA           "));

    w->cmdChiudi->click();
    EXPECT_FALSE(QFile::exists(copiaChiave()));
    EXPECT_TRUE(QFile::exists(PercorsoDbKey(21)));
}

TEST_F(MemoryWindowKey, KeyFoundWhileTheComparisonWindowWaitsDisablesThatWindow)
{
    archivio(7, DueCodici);
    memoria({{1001, true, false, false, false, 9}, {1999, false, true, false, false, 4}}, 7);
    inserisciChiave(22, 400000, 400049, QStringLiteral("UFFICIO"));
    frmDatiPalm* w = apri();
    auto* confronto = aperta<frmDifferenze>();
    ASSERT_TRUE(confronto);
    EXPECT_TRUE(confronto->formEnabled());  // enabled again after the key work
    EXPECT_FALSE(w->formEnabled());         // waits for the comparison
    EXPECT_TRUE(QFile::exists(copiaChiave()));
    EXPECT_FALSE(aperta<frmLabelVirt>());
}

// SALVA cannot put the key's working copy in the place of the key's file, which another program
// (a backup tool) reads past the wait: the box names the file in use and says that the memory was
// written and the archive not, and the window stays. Giving up then (ANNULLA) leaves no working
// copy of the key behind, and the key's file as it was.
TEST_F(MemoryWindowKey, GivingUpAfterASalvaThatCouldNotStoreTheKeysFileDropsTheKeysCopy)
{
    archivio(7, DueCodici);
    memoria(DueCodici, 7);
    inserisciChiave(23, 500000, 500049, QStringLiteral("CANTIERE"));
    frmDatiPalm* w = apri();
    ASSERT_TRUE(QFile::exists(copiaChiave()));
    const QString fileChiave = PercorsoDbKey(23);
    const QByteArray prima = DataFolder::read(fileChiave);
    {
        AttesaBreve attesa(200);
        FileTenuto altroProgramma(fileChiave, {}, FileTenuto::Presa::Lettura);
        ASSERT_TRUE(altroProgramma.tiene()) << altroProgramma.errore().toStdString();
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "'" + fileChiave + "': " + platform::TestoCausa(platform::Causa::InUso));
        w->cmdSalva->click();
        boxes.verify();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(boxes.shown().at(0).text.contains(msgMemoriaScrittaArchivioNo.arg(TogliAmp(capSalva)))) << boxes.shown().at(0).text.toStdString();
    }
    ASSERT_EQ(frmDatiPalm::Aperta(), w);

    ui::MsgBoxScript boxes;  // nothing was changed: no question
    w->cmdChiudi->click();
    EXPECT_FALSE(w->isLoaded());
    EXPECT_FALSE(QFile::exists(copiaChiave()));
    EXPECT_EQ(DataFolder::read(fileChiave), prima);
}

// A memory read as a new installation carries a key that cannot be registered, or whose codes cannot
// be had: one critical box names the file and the cause and says what became of the key; the window
// stays with the codes read, and SALVA stores them into the new installation. A key that was not
// registered leaves neither its file nor its row behind; one registered before stays as it was.
TEST_F(MemoryWindowKey, AKeyThatCannotBeRegisteredLeavesTheReadingToSalva)
{
    const QList<Loc> tre{{1001, true, false, false, false, 9}, {1002, false, true}, {1003, false, false, true}};
    const CausaChiave casi[] = {
        {"a folder of keys that refuses writing", "Key%1.pgm", platform::Causa::Permesso, false, msgChiaveNonRegistrata,
         VirtualiInSolaLettura},
        {"a folder standing at the key's file", "Key%1.pgm", platform::Causa::Cartella, false, msgChiaveNonRegistrata,
         [](const QString& file) -> std::shared_ptr<void> { return QDir().mkpath(file) ? std::make_shared<int>() : nullptr; }},
        {"the key list read by another program", "LstVirt.pgm", platform::Causa::InUso, false, msgChiaveNonRegistrata,
         [](const QString& file) { return ListaTenuta(file, FileTenuto::Presa::Lettura); }},
        {"a registered key's file held by another program", "Key%1.pgm", platform::Causa::InUso, true,
         msgCodiciChiaveNonDisponibili, [](const QString& file) { return Tenuto(file, FileTenuto::Presa::Esclusiva); }},
        {"a registered key in a folder that refuses writing", "Key%1.pgm", platform::Causa::Permesso, true,
         msgCodiciChiaveNonDisponibili, VirtualiInSolaLettura},
        // The list cannot tell whether the key is registered: the box says neither.
        {"a registered key, the key list held by another program", "LstVirt.pgm", platform::Causa::InUso, true,
         msgCodiciChiaveNonDisponibiliQui, [](const QString& file) { return ListaTenuta(file, FileTenuto::Presa::Esclusiva); }},
    };
    int32_t numero = 40;
    for (const CausaChiave& caso : casi) {
        SCOPED_TRACE(caso.caso);
        ++numero;
        const int32_t idKey = numero + 100;
        memoria(tre, numero);
        inserisciChiave(idKey, idKey * 1000, idKey * 1000 + 49, QStringLiteral("CANTIERE"));
        InfoKey info;
        if (caso.registrata) {
            ASSERT_TRUE(CreaDbChiave(idKey, info, nullptr));
        }
        const QByteArray chiavePrima = caso.registrata ? DataFolder::read(PercorsoDbKey(idKey)) : QByteArray();
        const QString file = dati.archivi(QStringLiteral("Virtuali/") + QString::fromLatin1(caso.file).replace("%1", QString::number(idKey)));
        {
            const std::shared_ptr<void> causa = caso.prepara(file);
            if (!causa)
                continue;
            ui::MsgBoxScript boxes;
            boxes.expect(ui::Answer::OK, msgInstNonCatalogata);
            boxes.expect(ui::Answer::OK);
            apri();
            frmImpData* nuova = aperta<frmImpData>();
            ASSERT_TRUE(nuova);
            nuova->txtNome->setText(QStringLiteral("Garage"));
            nuova->cmdOk->click();
            boxes.verify();
            ASSERT_EQ(boxes.shown().size(), 2u);
            const ui::ShownDialog& detto = boxes.shown().at(1);
            EXPECT_EQ(detto.icon, ui::Icon::Critical);
            EXPECT_EQ(detto.text.toStdString(), ("'" + QDir::toNativeSeparators(file) + "': "
                                                 + platform::TestoCausa(caso.causa) + "\r\n\r\n" + caso.esito)
                                                    .toStdString());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmDatiPalm* w = frmDatiPalm::Aperta();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->formEnabled());
        EXPECT_FALSE(frmMessVirt::Aperto());
        EXPECT_EQ(righeGriglia(w), 3);
        EXPECT_FALSE(QFile::exists(copiaChiave()));
        EXPECT_EQ(DbLstVirt->scalar(QStringLiteral("SELECT count(*) FROM Lista WHERE ID = ?"), {idKey}).toInt(),
                  caso.registrata ? 1 : 0);
        EXPECT_EQ(QFileInfo(PercorsoDbKey(idKey)).isFile(), caso.registrata);
        if (caso.registrata) {
            EXPECT_TRUE(DataFolder::read(PercorsoDbKey(idKey)) == chiavePrima);
        }

        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgDatiTrasferiti);
        w->cmdSalva->click();
        boxes.verify();
        EXPECT_FALSE(frmDatiPalm::Aperta());
        const auto archiviate = LeggiCodici(dati.archivi(QStringLiteral("Dati%1.pgm").arg(numero)));
        ASSERT_EQ(archiviate.size(), 3u);
        EXPECT_EQ(archiviate.at(2).cod, QStringLiteral("1003"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A registered key whose working copy cannot be made (a folder with files of the user's standing at
// Key.$$$, which no start deletes): the box names that folder, and the window goes on without the
// key, as when it cannot be registered. AGGIUNGI then opens the add-codes dialog without the key's
// codes and no second box; the folder stays as it was.
TEST_F(MemoryWindowKey, AKeyWhoseCopyCannotBeMadeLeavesAddingCodesWithoutTheKey)
{
    archivio(7, DueCodici);
    memoria(DueCodici, 7);
    inserisciChiave(24, 600000, 600049, QStringLiteral("NEGOZIO"));
    InfoKey info;
    ASSERT_TRUE(CreaDbChiave(24, info, nullptr));
    ASSERT_TRUE(QDir().mkpath(copiaChiave()));
    DataFolder::write(copiaChiave() + "/Appunti.txt", "mine");
    frmDatiPalm* w = nullptr;
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(copiaChiave()) + "': "
                                         + platform::TestoCausa(platform::Causa::Cartella));
        w = apri();
        boxes.verify();
        EXPECT_TRUE(boxes.shown().at(0).text.endsWith(msgCodiciChiaveNonDisponibili)) << boxes.shown().at(0).text.toStdString();
    }
    ASSERT_EQ(frmDatiPalm::Aperta(), w);
    ui::MsgBoxScript nessunBox;
    w->cmdAddCod->click();
    auto* aggiunta = aperta<frmAddCod>();
    ASSERT_TRUE(aggiunta);
    EXPECT_EQ(aggiunta->IdKey, 0);
    aggiunta->cmdAnnulla->click();
    EXPECT_TRUE(w->formEnabled());
    EXPECT_EQ(DataFolder::read(copiaChiave() + "/Appunti.txt"), "mine");
}

// The same failure while the comparison window waits for the user: the comparison window, which the
// key work disabled, is enabled again and the memory window waits for it.
TEST_F(MemoryWindowKey, AKeyThatCannotBeRegisteredWhileTheComparisonWaitsGivesTheComparisonBack)
{
    archivio(7, DueCodici);
    memoria({{1001, true, false, false, false, 9}, {1999, false, true, false, false, 4}}, 7);
    inserisciChiave(22, 400000, 400049, QStringLiteral("UFFICIO"));
    const QString file = PercorsoDbKey(22);
    ASSERT_TRUE(QDir().mkpath(file));
    ui::MsgBoxScript boxes;
    boxes.expect(ui::Answer::OK, "'" + QDir::toNativeSeparators(file) + "': " + platform::TestoCausa(platform::Causa::Cartella));
    frmDatiPalm* w = apri();
    boxes.verify();
    ASSERT_EQ(frmDatiPalm::Aperta(), w);
    auto* confronto = aperta<frmDifferenze>();
    ASSERT_TRUE(confronto);
    EXPECT_TRUE(confronto->formEnabled());
    EXPECT_FALSE(w->formEnabled());
    EXPECT_FALSE(QFile::exists(copiaChiave()));
    EXPECT_EQ(DbLstVirt->scalar(QStringLiteral("SELECT count(*) FROM Lista")).toInt(), 0);
}
