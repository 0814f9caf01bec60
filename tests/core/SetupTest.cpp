#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "core/Setup.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/DataFolder.h"
#include "tests/support/DiscoPieno.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtEndian>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace {

class SetupTest : public ::testing::Test {
protected:

    QByteArray read(const QString& name) const
    {
        QFile file(dir.path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void write(const QString& name, const QByteArray& contents) const
    {
        QFile file(dir.path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    void writeSetup(const QByteArray& lines) const { write("Setup.ini", lines); }

    DataFolder dir{false};
};

QByteArray records(const QList<int32_t>& values, int valueBytes)
{
    QByteArray bytes(values.size() * 128, '\x55');  // the rest of a record is not significant
    for (int i = 0; i < values.size(); ++i) {
        if (valueBytes == 2)
            qToLittleEndian(static_cast<int16_t>(values[i]), bytes.data() + i * 128);
        else
            qToLittleEndian(values[i], bytes.data() + i * 128);
    }
    return bytes;
}

}  // namespace

TEST_F(SetupTest, NewSetupHoldsTheDefaultsAndTheDefaultPrintersIndex)
{
    printer::TestCatalogue printers({"Laser", "Office"}, 1);
    CreaSetup();
    EXPECT_EQ(read("Setup.ini"),
              "'----------------------------------------------------\r\n"
              "' SETUP DI CONFIGURAZIONE PER QUORIX\r\n"
              "'----------------------------------------------------\r\n"
              "COM=1\r\nGIORNI=100\r\nNOTI=SI\r\nLINGUA=\r\nPRN=1\r\nDIRLAVORO="
                  + dir.path().toUtf8() + "\r\n");
}

TEST_F(SetupTest, NewSetupWithoutPrintersHoldsMinusOne)
{
    printer::TestCatalogue none({}, -1);
    CreaSetup();
    EXPECT_EQ(LeggiSetup("PRN"), "-1");
}

TEST_F(SetupTest, ExistingSetupIsNotReplaced)
{
    writeSetup("COM=3\r\n");
    CreaSetup();
    EXPECT_EQ(read("Setup.ini"), "COM=3\r\n");
}

TEST_F(SetupTest, ReadingKeys)
{
    writeSetup("' comment\r\nnoti=NO\r\nNOTI=SI\r\nGIORNI=  60  \r\nLINGUA=\r\nDIRLAVORO=/a=b\r\n"
               "COM=2\r\nCOM=5\r\nPRN=x\nXPRN=7\r\n");
    const struct { const char* key; const char* value; } cases[] = {
        {"GIORNI", "60"},      // blanks around the value go
        {"NOTI", "SI"},        // the lower-case line does not match
        {"noti", "NO"},
        {"LINGUA", ""},
        {"DIRLAVORO", "/a=b"}, // the value runs from the first "="
        {"COM", "2"},          // the first line wins
        {"PRN", "x"},          // a lone LF ends a line too
        {"GIORNO", ""},        // no line
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeggiSetup(c.key), c.value) << c.key;
}

TEST_F(SetupTest, ReadingKeysAsNumbers)
{
    const struct { const char* value; int16_t number; } cases[] = {
        {"", 0}, {"abc", 0}, {"  60  ", 60}, {"2", 2}, {"-1", -1}, {"3x", 3},
        {"2.5", 2}, {"3.5", 4}, {"1e2", 100}, {"99999", 32767},
    };
    for (const auto& c : cases) {
        writeSetup(QByteArray("LINGUA=") + c.value + "\r\n");
        EXPECT_EQ(LeggiSetupIntero("LINGUA"), c.number) << c.value;
    }
}

TEST_F(SetupTest, ReadingWithoutSetupNamesTheFile)
{
    try {
        LeggiSetup("COM");
        FAIL() << "no error";
    } catch (const os::FileError& e) {
        EXPECT_TRUE(e.description().contains("Setup.ini")) << e.what();
    }
}

TEST_F(SetupTest, ReplacingAKeyRewritesEveryLineHoldingItAndLeavesNoTemporaryFile)
{
    writeSetup("COM=1\r\nGIORNI=100\r\nXCOM=4\r\nLINGUA=\r\n");
    ScriviSetup("COM", "COM=3");
    EXPECT_EQ(read("Setup.ini"), "COM=3\r\nGIORNI=100\r\nCOM=3\r\nLINGUA=\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"Setup.ini"}));
}

// A setting, or several of one choice, is saved by writing Setup.ini once: one rename puts it in
// place, and the folder is synced after it, so the settings are on disk together when ScriviSetup
// returns.
TEST_F(SetupTest, SettingsAreWrittenOnceAndTheirFolderSyncedAfterTheRename)
{
    const struct { const char* caso; std::function<void()> scrivi; const char* dopo; } casi[] = {
        {"one setting", [] { ScriviSetup("COM", "COM=3"); }, "COM=3\r\nLINGUA=\r\n"},
        {"several, one of them new", [] { ScriviSetup({{"NOTI", "NOTI=NO"}, {"COM", "COM=4"}}); },
         "COM=4\r\nLINGUA=\r\nNOTI=NO\r\n"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        writeSetup("COM=1\r\nLINGUA=\r\n");
        QStringList passi;
        os::setDiskObserver([&](os::DiskStep step, const QString& path) {
            passi << (step == os::DiskStep::Renamed ? "renamed " : "synced ") + path;
        });
        c.scrivi();
        os::setDiskObserver({});
        EXPECT_EQ(passi, QStringList({"synced " + dir.path("Setup.ini"), "renamed " + dir.path("Setup.ini"),
                                      "synced " + QDir(dir.path()).absolutePath()}));
        EXPECT_EQ(read("Setup.ini"), c.dopo);
    }
}

// A folder where Setup.ini should be is said as such, naming it, in the user's language.
TEST_F(SetupTest, AFolderInPlaceOfSetupIniIsSaidAsSuch)
{
    ImpostaLingua(4);
    const auto italiano = qScopeGuard([] { ImpostaLingua(1); });
    QDir().mkpath(dir.path("Setup.ini"));
    try {
        LeggiSetup("COM");
        FAIL() << "no error";
    } catch (const os::FileError& e) {
        EXPECT_EQ(e.description(), "'" + dir.path("Setup.ini") + "': an Stelle der Datei steht ein Ordner");
    }
}

// Settings saved on a full disk name the file the user knows, Setup.ini, never the scratch copy
// it is rewritten through; Setup.ini stays as it was.
TEST_F(SetupTest, SettingsSavedOnAFullDiskNameSetupIni)
{
    const QByteArray prima = "COM=1\r\n" + QByteArray(8000, '-') + "\r\n";
    writeSetup(prima);
    const EsitoFiglio esito = InFiglioConLimite(4096, [] { ScriviSetup("COM", "COM=3"); });
    ASSERT_TRUE(esito.finito);
    EXPECT_FALSE(esito.riuscito);
    EXPECT_TRUE(esito.errore.startsWith("'" + dir.path("Setup.ini") + "': ")) << esito.errore.toStdString();
    EXPECT_FALSE(esito.errore.contains("Setup.tmp")) << esito.errore.toStdString();
    EXPECT_EQ(read("Setup.ini"), prima);
}

// A setting saved for a key the file lacks (an older or edited file) is stored, and read back.
TEST_F(SetupTest, AKeyWithoutALineGetsItsLineAtTheEnd)
{
    writeSetup("GIORNI=100\r\nnoti=NO\r\n");
    ScriviSetup("COM", "COM=2");
    ScriviSetup("NOTI", "NOTI=SI");
    EXPECT_EQ(read("Setup.ini"), "GIORNI=100\r\nnoti=NO\r\nCOM=2\r\nNOTI=SI\r\n");
    EXPECT_EQ(LeggiSetupIntero("COM"), 2);
    EXPECT_EQ(LeggiSetup("NOTI"), "SI");
}

// A file of an older program holds the index alone: the start goes by it and stores the name of
// the printer it found beside it, in the same write of Setup.ini.
TEST_F(SetupTest, PrinterCheckAtStart)
{
    const struct {
        const char* prn;
        QStringList printers;
        int defaultIndex;
        int16_t stampante;
        const char* prnAfter;
        const char* current;
        const char* nameAdded;
    } cases[] = {
        {"1", {"Laser", "Office"}, 0, 1, "1", "Office", "STAMPANTE=Office\r\n"},  // a valid index is kept
        {"5", {"Laser", "Office"}, 1, 1, "1", "Office", "STAMPANTE=Office\r\n"},  // beyond the printers: the default's
        {"-1", {"Laser", "Office"}, 0, 0, "0", "Laser", "STAMPANTE=Laser\r\n"},   // a printer installed since
        {"", {"Laser", "Office"}, 1, 0, "", "Laser", "STAMPANTE=Laser\r\n"},      // empty reads as 0, a valid index
        {"0", {}, -1, -1, "0", "", ""},                                            // no printer: -1, PRN kept
        {"3", {}, -1, -1, "3", "", ""},
    };
    for (const auto& c : cases) {
        printer::TestCatalogue printers(c.printers, c.defaultIndex);
        writeSetup(QByteArray("COM=1\r\nPRN=") + c.prn + "\r\nLINGUA=2\r\n");
        int scritture = 0;
        os::setDiskObserver([&](os::DiskStep step, const QString&) { scritture += step == os::DiskStep::Renamed; });
        VerificaStampante();
        os::setDiskObserver({});
        EXPECT_LE(scritture, 1) << "PRN=" << c.prn << ": the index and the name in one write";
        EXPECT_EQ(Stampante, c.stampante) << "PRN=" << c.prn;
        EXPECT_EQ(read("Setup.ini"), QByteArray("COM=1\r\nPRN=") + c.prnAfter + "\r\nLINGUA=2\r\n" + c.nameAdded);
        EXPECT_EQ(printer::currentDeviceName(), c.current) << "PRN=" << c.prn;
    }
}

// The printer the user chose is found by its name at the next start, wherever printers added or
// removed have put it; its index follows it into PRN. One no longer installed is said, the default
// printer stands in, and its name stays for when it is back.
TEST_F(SetupTest, TheNextStartPrintsToTheChosenPrinterOrSaysItIsGone)
{
    ImpostaLingua(1);
    const struct {
        const char* caso;
        QStringList printers;
        const char* stored;  // PRN and STAMPANTE as the program left them
        int16_t stampante;
        const char* after;
        const char* current;
        QString said;
    } cases[] = {
        {"a printer added before it", {"Laser", "Nuova", "Office"}, "PRN=1\r\nSTAMPANTE=Office\r\n", 2,
         "PRN=2\r\nSTAMPANTE=Office\r\n", "Office", {}},
        {"a printer before it removed", {"Office", "Archivio"}, "PRN=1\r\nSTAMPANTE=Office\r\n", 0,
         "PRN=0\r\nSTAMPANTE=Office\r\n", "Office", {}},
        {"in its place", {"Laser", "Office"}, "PRN=1\r\nSTAMPANTE=Office\r\n", 1, "PRN=1\r\nSTAMPANTE=Office\r\n",
         "Office", {}},
        {"a name with an equals sign", {"Laser", "Ufficio=2"}, "PRN=0\r\nSTAMPANTE=Ufficio%3D2\r\n", 1,
         "PRN=1\r\nSTAMPANTE=Ufficio%3D2\r\n", "Ufficio=2", {}},
        {"removed", {"Laser", "Archivio"}, "PRN=1\r\nSTAMPANTE=Office\r\n", 0, "PRN=0\r\nSTAMPANTE=Office\r\n",
         "Laser",
         "La stampante scelta, Office, non è più installata: finché non torna o non se ne sceglie un'altra con "
         "Imposta Stampante, si stampa sulla stampante Laser."},
        {"no printer at all", {}, "PRN=1\r\nSTAMPANTE=Office\r\n", -1, "PRN=1\r\nSTAMPANTE=Office\r\n", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        printer::TestCatalogue printers(c.printers, 0);
        writeSetup(QByteArray("COM=1\r\n") + c.stored + "LINGUA=1\r\n");
        {
            ui::MsgBoxScript boxes;
            if (!c.said.isEmpty())
                boxes.expect(ui::Answer::OK, c.said);
            VerificaStampante();
        }
        EXPECT_EQ(Stampante, c.stampante);
        EXPECT_EQ(printer::currentDeviceName(), c.current);
        EXPECT_EQ(read("Setup.ini"), QByteArray("COM=1\r\n") + c.after + "LINGUA=1\r\n");
    }
}

TEST_F(SetupTest, ValidPrinterIndexes)
{
    printer::TestCatalogue printers({"Laser", "Office"}, 0);
    EXPECT_TRUE(StampanteValida(1));
    EXPECT_FALSE(StampanteValida(2));
    EXPECT_EQ(IndiceStampanteDefault(), 0);
    printer::setCurrent(1);
    EXPECT_EQ(IndiceStampanteDefault(), 1);
}

TEST_F(SetupTest, MandatoryFields)
{
    write("Archivi/Impost.reg", records({0, 1, 0, 0, 1, 0, 0, 1, 1}, 2));
    CaricaCampiObbl();
    EXPECT_EQ(CampiObbl, (FlagsCampiObbl{0, 1, 0, 0, 1, 0, 0, 1, 1}));

    ScriviCampiObbl({1, 1, 0, 0, 0, 0, 0, 0, 1});
    const QByteArray file = read("Archivi/Impost.reg");
    ASSERT_EQ(file.size(), 9 * 128);  // the existing file keeps its length
    EXPECT_EQ(file.mid(0, 2), QByteArray("\x01\x00", 2));
    EXPECT_EQ(file.mid(128, 2), QByteArray("\x01\x00", 2));
    EXPECT_EQ(file.mid(8 * 128, 2), QByteArray("\x01\x00", 2));
    CaricaCampiObbl();
    EXPECT_EQ(CampiObbl, (FlagsCampiObbl{1, 1, 0, 0, 0, 0, 0, 0, 1}));

    QFile::remove(dir.path("Archivi/Impost.reg"));
    CaricaCampiObbl();  // no Impost.reg: only the name
    EXPECT_EQ(CampiObbl, (FlagsCampiObbl{1, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SetupTest, ShortOrDamagedRecordFilesAreReportedByName)
{
    // As before any language is loaded, whatever an earlier test in this process loaded.
    const QString loaded = std::exchange(msgFileDanneggiato, QString());
    const auto restore = qScopeGuard([&] { msgFileDanneggiato = loaded; });
    const QByteArray nineFlags = records({1, 0, 0, 0, 0, 0, 0, 0, 0}, 2);
    const struct { const char* file; QByteArray contents; } cases[] = {
        {"Impost.reg", ""},
        {"Impost.reg", nineFlags.left(8 * 128 + 1)},       // the ninth flag cut in half
        {"Impost.reg", records({1, 0, 0, 0, 0, 0, 0, 0, 256}, 2)},
        {"Impost.reg", records({-1, 0, 0, 0, 0, 0, 0, 0, 0}, 2)},
        {"Idprog.reg", ""},
        {"Idprog.reg", QByteArray("\x05\x00\x00", 3)},
        {"Idprog.reg", records({0}, 4)},
        {"Idprog.reg", records({-7}, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        write(QStringLiteral("Archivi/") + c.file, c.contents);
        try {
            QStringLiteral("Impost.reg") == c.file ? CaricaCampiObbl() : IncIdProg(1);
            ADD_FAILURE() << "read as if sound: " << c.contents.toHex().constData();
        } catch (const os::FileError& e) {
            EXPECT_TRUE(e.description().contains(c.file)) << e.what();
            // read before the language is loaded: the Italian text
            EXPECT_TRUE(e.description().contains("File mancante o danneggiato!")) << e.what();
        }
        EXPECT_EQ(read(QStringLiteral("Archivi/") + c.file), c.contents);  // nothing lost
        EXPECT_EQ(CampiObbl, (FlagsCampiObbl{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
}

TEST_F(SetupTest, NextInstallationNumberFile)
{
    write("Archivi/Idprog.reg", QByteArray("\x05\x00\x00\x00", 4));  // a record written short
    EXPECT_EQ(LeggiIdProg(), 5);
    IncIdProg(5);
    const QByteArray file = read("Archivi/Idprog.reg");
    ASSERT_EQ(file.size(), 128);
    EXPECT_EQ(file.left(4), QByteArray("\x06\x00\x00\x00", 4));
    ScriviIdProg(70000);
    EXPECT_EQ(LeggiIdProg(), 70000);
}

TEST_F(SetupTest, NewInstallationNumbersSkipThoseInTheArchive)
{
    {
        auto archivio = dao::Database::create(dir.path("Archivi/LstInstall.pgm"));
        archivio->createTable("Installazioni", {dao::FieldDef::of("ID", dao::FieldType::Long)});
        for (int id : {3, 5, 6, 7, 32767})
            archivio->execute("INSERT INTO Installazioni (ID) VALUES (?)", {id});
    }
    ApriLstInstall();
    const struct { int32_t stored; int16_t proposed; } cases[] = {
        {1, 1}, {3, 4}, {5, 8}, {8, 8},
    };
    for (const auto& c : cases) {
        ScriviIdProg(c.stored);
        EXPECT_EQ(NuovoIdInst(), c.proposed) << c.stored;
        EXPECT_EQ(LeggiIdProg(), c.stored);  // proposing changes nothing
    }
    ScriviIdProg(5);
    EXPECT_EQ(NuovoIdInst(), 8);
    IncIdProg(8);  // past the number taken: once 8 is deleted, it is not offered again
    EXPECT_EQ(LeggiIdProg(), 9);
    IncIdProg(4);  // the counter moved on meanwhile: it moves on by one
    EXPECT_EQ(LeggiIdProg(), 10);

    for (int32_t stored : {32767, 32768}) {
        ScriviIdProg(stored);
        EXPECT_THROW(NuovoIdInst(), std::overflow_error) << stored;
    }
}
