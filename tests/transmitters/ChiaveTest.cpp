// The virtual-code key: its requests against the simulated key, its databases and its windows.
#include "platform/Causa.h"
#include "platform/os/Clock.h"
#include "platform/os/Files.h"
#include "tests/transmitters/KeyFixture.h"
#include "transmitters/ComandiChiave.h"
#include "transmitters/DbChiave.h"
#include "transmitters/frmChiaveVirt.h"
#include "link/Trasferimento.h"
#include "transmitters/frmLabelVirt.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <utility>


TEST_F(KeyTest, IdRepliesAreAcceptedOnlyWhenWellFormed)
{
    struct Case {
        const char* name;
        QStringList replies;
        int32_t expected;
        int sends;
    };
    // The queued replies are used first; once they run out, the simulated key answers with its ID
    // 7. Malformed replies are sent again up to three times in all. NoKey and an ID with its top
    // bit set are answered after a single send.
    const Case cases[] = {
        {"the key's ID", {}, 7, 1},
        {"no key in the programmer", {NoKey}, 0, 1},
        {"0D80 with another digit", {"0D8000000000000100", "0D8000000000000100", "0D8000000000000100"}, -1, 3},
        {"ID reply not ending 04", {"0D0200000000000700", "0D0200000000000700", "0D0200000000000700"}, -1, 3},
        {"a bad reply, then a good one", {"0D0100000000000704"}, 7, 2},
        {"ID with its top bit set", {"0D0200008000000104"}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared so keyRequests counts only this case's "02" sends.
        sim.clearLog();
        chiave.queueReplies(QStringLiteral("02"), c.replies);
        EXPECT_EQ(LeggiIdKey(), c.expected);
        EXPECT_EQ(keyRequests(QStringLiteral("02")), c.sends);
    }
}

TEST_F(KeyTest, RangeCountersAndLabelReads)
{
    // The fixture key covers codes 1000-1099, which is the 100 codes the database tests expect.
    EXPECT_EQ(LeggiCodInizioKey(), 1000);
    EXPECT_EQ(LeggiCodFineKey(), 1099);
    chiave.queueReplies(QStringLiteral("00"), {"0D000000100003E804", "0D000000100003E804", "0D000000100003E804"});
    EXPECT_EQ(LeggiCodInizioKey(), -1);  // the ninth digit must be 0

    int32_t primo = 0, secondo = 0;
    chiave.queueReplies(QStringLiteral("03"), {"0D030000FFFF000504"});
    // Both counters come back through the out parameters from a single "03" reply.
    LeggiContatoriKey(primo, secondo);
    EXPECT_EQ(primo, 0);
    EXPECT_EQ(secondo, 5);

    // The label is always 16 characters, padded with spaces.
    EXPECT_EQ(LeggiEtichettaKey(), QStringLiteral("CANTIERE        "));
    // Block 1 silent: nothing more is asked. The third block answered for another address three
    // times: the label comes back as blocks 1, 2 and 4.
    const auto block = [](const char* address) {
        // Builds a predicate that matches the label-read request for one block address, so a fault
        // can hit just that block.
        return [address](const sim::Request& r) { return r.packet.startsWith(QStringLiteral("0504") + address); };
    };
    sim.addFault({block("0760"), sim::FaultKind::Silence, 0, 3});
    sim.clearLog();
    EXPECT_EQ(LeggiEtichettaKey(), QString());
    // The three sends are the silent first block being tried three times.
    EXPECT_EQ(richieste(), 3);
    sim.addFault({block("0768"), sim::FaultKind::WrongEcho, 0, 3});
    // Dropping the third block of four characters leaves "CANT" + "IERE" + "    ", which is 12
    // characters.
    EXPECT_EQ(LeggiEtichettaKey(), QStringLiteral("CANTIERE    "));
    key = chiave.key();
    chiave.plug(sim::VirtualKey::fresh(8, 1, 10));
    EXPECT_EQ(LeggiEtichettaKey(), EtichettaVergine());
}

TEST_F(KeyTest, LabelWriteCleansPadsAndChecksTheKey)
{
    // The non-ASCII character becomes a space and the text is padded to 16. The cleaned text is
    // written back into the argument, and the key is written only because its ID is 7.
    QString label = QString(QChar(0xE9)) + QStringLiteral("AB");
    EXPECT_TRUE(EtichettaSeKey(label, 7));
    EXPECT_EQ(label, QStringLiteral(" AB") + QString(13, QLatin1Char(' ')));
    EXPECT_EQ(chiave.key().label(), label);

    QString longLabel = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    EXPECT_TRUE(ScriviEtichettaKey(longLabel));
    EXPECT_EQ(chiave.key().label(), QStringLiteral("ABCDEFGHIJKLMNOP"));

    QString other = QStringLiteral("XY");
    // When the ID does not match, neither the argument nor the key's label changes.
    EXPECT_FALSE(EtichettaSeKey(other, 99));
    EXPECT_EQ(other, QStringLiteral("XY"));
    EXPECT_EQ(chiave.key().label(), QStringLiteral("ABCDEFGHIJKLMNOP"));

    // An ID read that failed now and failed before (-1 both times) is no match.
    const QString garbled = QStringLiteral("0D8000000000000100");
    chiave.queueReplies(QStringLiteral("02"), {garbled, garbled, garbled});
    sim.clearLog();
    // No "05" write is sent when the ID read fails.
    EXPECT_FALSE(EtichettaSeKey(other, -1));
    EXPECT_EQ(keyRequests(QStringLiteral("05")), 0);
    EXPECT_EQ(chiave.key().label(), QStringLiteral("ABCDEFGHIJKLMNOP"));
}

TEST_F(KeyTest, RefusedAndSilentReservationsAreLogged)
{
    // The fixed clock makes the date and time in each log line predictable.
    os::TestClock clock(QDate(2010, 3, 5), QTime(14, 7, 31));
    key.program(1005);
    chiave.plug(key);
    // 1005 is already programmed, so the reservation is refused on all three "06" sends, and each
    // refusal adds a line to ErrorKey.pgm.
    EXPECT_FALSE(UsaCodKey(1005));
    EXPECT_EQ(keyRequests(QStringLiteral("06")), 3);
    sim.addFault({[](const sim::Request& r) { return r.packet.startsWith(QStringLiteral("0506")); },
                  sim::FaultKind::Silence, 0, 3});
    EXPECT_FALSE(UsaCodKey(815));
    const QStringList lines = QString::fromUtf8(DataFolder::read(dati.archivi(QStringLiteral("ErrorKey.pgm")))).split("\r\n");
    ASSERT_EQ(lines.size(), 5);  // three refusals, one silence, and the empty text after the last CR LF
    EXPECT_EQ(lines[0], QStringLiteral("05-03-2010 - 14:07:31 RIS. KEY Cod 1005 - 0D080002000003ED04"));
    EXPECT_EQ(lines[3], QStringLiteral("05-03-2010 - 14:07:31 RIS. KEY Cod 815 - Nessuna risposta"));
    EXPECT_TRUE(UsaCodKey(1010));
    // A free code is reserved: the key and StatoCodKey both report state 1.
    EXPECT_EQ(chiave.key().state(1010), '1');
    EXPECT_EQ(StatoCodKey(1010), QStringLiteral("1"));
}

TEST_F(KeyTest, FreshKeyIsRegisteredWithoutReadingItsMemory)
{
    InfoKey info;
    sim.clearLog();
    ASSERT_TRUE(CreaDbChiave(7, info, nullptr));
    EXPECT_EQ(info.liberi, 100);
    EXPECT_EQ(info.etichetta, QStringLiteral("CANTIERE        "));
    // On an unused key only the four label blocks are read, and every one of the 100 codes is
    // stored as "0".
    EXPECT_EQ(keyRequests(QStringLiteral("04")), 4);  // the label only, no bitmap word
    const auto s = states(7);
    EXPECT_EQ(s.size(), 100);
    EXPECT_EQ(s.values().count(QStringLiteral("0")), 100);
    EXPECT_EQ(listRows(), 1);
    EXPECT_TRUE(EsisteDbKey(7));
}

TEST_F(KeyTest, UsedKeyStatesComeFromTheBitmaps)
{
    key.reserve(1000);
    key.reserve(1031);
    key.program(1008);
    key.reserve(1040);
    key.program(1040);
    chiave.plug(key);
    InfoKey info;
    ASSERT_TRUE(CreaDbChiave(7, info, nullptr));
    const auto s = states(7);
    EXPECT_EQ(s[1000], "1");
    EXPECT_EQ(s[1001], "0");
    EXPECT_EQ(s[1031], "1");
    EXPECT_EQ(s[1008], "2");
    EXPECT_EQ(s[1040], "2");
    // Four codes are used (1000, 1031, 1008 and 1040), so 100 - 4 = 96 stay "0". A code that is
    // both reserved and programmed is stored as "2".
    EXPECT_EQ(s.values().count(QStringLiteral("0")), 96);
}

TEST_F(KeyTest, UsedKeyLongerThanTheBitmapsGetsItsFirst2016Codes)
{
    key = sim::VirtualKey::fresh(9, 5000, 7999);
    key.reserve(5000);
    chiave.plug(key);
    InfoKey info;
    ASSERT_TRUE(CreaDbChiave(9, info, nullptr));
    // The range holds 3000 codes, but only 2016 rows are made: 63 words of 32 codes each.
    EXPECT_EQ(states(9).size(), 2016);
}

TEST_F(KeyTest, UnreadableBitmapWordLeavesNoHalfRegisteredKey)
{
    key.reserve(1000);
    chiave.plug(key);
    chiave.breakWord(0x0004);
    DataFolder::write(PercorsoDbKey(7), "orphan");
    InfoKey info;
    // The broken word makes registration fail. The existing file is left byte for byte and no list
    // row is added.
    EXPECT_FALSE(CreaDbChiave(7, info, nullptr));
    EXPECT_EQ(listRows(), 0);
    EXPECT_EQ(DataFolder::read(PercorsoDbKey(7)), QByteArray("orphan"));
    EXPECT_EQ(QDir(QFileInfo(PercorsoDbKey(7)).path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"Key7.pgm", "LstVirt.pgm"}))
        << "nothing half made stays beside the key's file";

    // With the word readable again, the orphan file is replaced by a complete database.
    chiave.repairWords();
    ASSERT_TRUE(CreaDbChiave(7, info, nullptr));
    EXPECT_EQ(states(7).size(), 100);
    EXPECT_EQ(listRows(), 1);
}

// The key's file failing once it has taken its place (a disk that reports an error only at the sync
// of its folder) is the key's: the key is registered, its file with its row, without a box.
TEST_F(KeyTest, AKeyFileThatFailsOnceInPlaceRegistersTheKey)
{
    const QString file = PercorsoDbKey(7);
    bool fallito = false;
    os::setDiskObserver([&](os::DiskStep passo, const QString& percorso) {
        // std::exchange makes only the first rename of the key file throw.
        if (passo == os::DiskStep::Renamed && percorso == file && !std::exchange(fallito, true))
            throw os::FileError("'" + file + "': " + platform::CausaSistema(EIO));
    });
    InfoKey info;
    const int32_t attiva = AttivaChiave(7, info, nullptr);
    os::setDiskObserver({});
    EXPECT_TRUE(fallito);
    EXPECT_EQ(attiva, 7);
    EXPECT_EQ(listRows(), 1);
    EXPECT_EQ(states(7).size(), 100);
}

TEST_F(KeyTest, AlignmentRewritesOnlyWhenCountsDisagree)
{
    InfoKey info;
    ASSERT_TRUE(CreaDbChiave(7, info, nullptr));
    // Agreement: nothing is read beyond the counts.
    sim.clearLog();
    InfoChiave(info);
    ASSERT_TRUE(AllineaDbChiave(7, info, nullptr));
    // Only the label's four "04" reads are made; no bitmap word is read.
    EXPECT_EQ(keyRequests(QStringLiteral("04")), 4);

    // Codes reserved and programmed since, and a row left "L": the database follows the key.
    {
        auto db = dao::Database::open(PercorsoDbKey(7));
        db->execute(QStringLiteral("UPDATE Codici SET Stato = 'L' WHERE Codice = 1050"));
    }
    key.reserve(1003);
    key.program(1090);
    chiave.plug(key);
    // InfoChiave refreshes the counts in info from the key; AllineaDbChiave compares them with the
    // database.
    InfoChiave(info);
    ASSERT_TRUE(AllineaDbChiave(7, info, nullptr));
    const auto s = states(7);
    EXPECT_EQ(s[1003], "1");
    EXPECT_EQ(s[1090], "2");
    // The row set to "L" is put back to "0", because the key has that code free.
    EXPECT_EQ(s[1050], "0");

    // A word that cannot be read leaves its codes as they were and reports the failure.
    key.reserve(1070);
    key.reserve(1005);
    chiave.plug(key);
    chiave.breakWord(0x0008);
    InfoChiave(info);
    EXPECT_FALSE(AllineaDbChiave(7, info, nullptr));
    const auto after = states(7);
    EXPECT_EQ(after[1005], "1");  // word 0 was read
    EXPECT_EQ(after[1070], "0");  // word 8 (codes 1064-1095) was not
}

TEST_F(KeyTest, KeyListRowWithoutItsFileIsDroppedAndTheKeyRegisteredAgain)
{
    InfoKey info;
    ASSERT_TRUE(CreaDbChiave(7, info, nullptr));
    QFile::remove(PercorsoDbKey(7));
    // EsisteDbKey also drops the list row whose file is missing, so AttivaChiave registers the key
    // again from the start.
    EXPECT_FALSE(EsisteDbKey(7));
    EXPECT_EQ(listRows(), 0);
    EXPECT_EQ(AttivaChiave(7, info, nullptr), 7);
    EXPECT_EQ(listRows(), 1);
    EXPECT_EQ(states(7).size(), 100);
}

TEST_F(KeyTest, OneCodeRangeAndUnreadableKeyInAttivaChiave)
{
    chiave.plug(sim::VirtualKey::fresh(3, 42, 42));
    InfoKey info;
    EXPECT_EQ(AttivaChiave(3, info, nullptr), 3);
    // A range of a single code (42 to 42) gives exactly one row.
    EXPECT_EQ(states(3).size(), 1);

    // Three malformed "01" replies: AttivaChiave shows msgProblemiChiave, returns 0 and creates no
    // database file.
    chiave.queueReplies(QStringLiteral("01"), {"0D010000100000000004", "0D010000100000000004", "0D010000100000000004"});
    boxes.expect(ui::Answer::OK, msgProblemiChiave);
    info = InfoKey();
    EXPECT_EQ(AttivaChiave(5, info, nullptr), 0);
    EXPECT_FALSE(QFileInfo::exists(PercorsoDbKey(5)));
}

TEST_F(KeyTest, ConfirmingChosenCodes)
{
    InfoKey info;
    ASSERT_TRUE(CreaDbChiave(7, info, nullptr));
    auto db = dao::Database::open(PercorsoDbKey(7));
    // State 'L' marks the codes chosen for confirmation, and ConfermaCodVirt asks the key to
    // reserve only those.
    db->execute(QStringLiteral("UPDATE Codici SET Stato = 'L' WHERE Codice IN (1001, 1002, 1003, 1004)"));
    auto rs = db->openRecordset(QStringLiteral("SELECT * FROM Codici ORDER BY Codice"));
    const auto stato = [&](int code) {
        return db->scalar(QStringLiteral("SELECT Stato FROM Codici WHERE Codice = ?"), {code}).toString();
    };

    sim.clearLog();
    EXPECT_TRUE(ConfermaCodVirt(*rs, QStringLiteral("1010")));  // not chosen: no request
    EXPECT_EQ(keyRequests(QStringLiteral("06")), 0);

    EXPECT_TRUE(ConfermaCodVirt(*rs, QStringLiteral("1001")));
    EXPECT_EQ(stato(1001), "1");

    key = chiave.key();
    key.program(1002);
    chiave.plug(key);
    EXPECT_FALSE(ConfermaCodVirt(*rs, QStringLiteral("1002")));  // programmed meanwhile
    // The code is refused and its row takes the key's state "2".
    EXPECT_EQ(stato(1002), "2");

    chiave.refuseReservations(1003, 12);  // refused on every send of both rounds: Retry, then Cancel
    boxes.expect(ui::Answer::Retry, msgCodiceNonPrenotato1).expect(ui::Answer::Cancel, QStringLiteral("1003"));
    EXPECT_FALSE(ConfermaCodVirt(*rs, QStringLiteral("1003")));
    // After Cancel the chosen code goes back to "0".
    EXPECT_EQ(stato(1003), "0");

    chiave.refuseReservations(1004, 1);  // refused once: reserved on the next send
    EXPECT_TRUE(ConfermaCodVirt(*rs, QStringLiteral("1004")));
    EXPECT_EQ(stato(1004), "1");
    EXPECT_EQ(chiave.key().state(1004), '1');

    CodKeyUsato(7, 1001);
    EXPECT_EQ(states(7)[1001], "2");
    // CodKeyUsato sets the code to "2" in the key's database.
    CodKeyUsato(99, 1001);  // no database for that key: nothing happens
}

TEST_F(KeyTest, KeyCheckWindowShowsTheKeyAndChangesItsLabel)
{
    key = sim::VirtualKey::fresh(7, 100, 199);
    for (uint32_t c = 100; c < 110; ++c)
        key.reserve(c);
    chiave.plug(key);  // never labelled
    frmChiaveVirt::ApriDaMenu();
    frmChiaveVirt* w = frmChiaveVirt::Istanza();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmdOk->isEnabled());
    // OK stays disabled until the key has been read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->cmdOk->isEnabled(); }));
    EXPECT_EQ(w->txtEtichetta->text(), QString());
    EXPECT_EQ(w->txtInt->text(), QStringLiteral("100 - 199"));
    EXPECT_EQ(w->txtCodVirtDisp->text(), QStringLiteral("90"));

    QTest::mouseDClick(w->txtEtichetta, Qt::LeftButton);
    // The label dialog disables the check window while it is open.
    EXPECT_FALSE(w->formEnabled());
    auto* dialog = openWindow<frmLabelVirt>();
    ASSERT_TRUE(dialog);
    QTest::keyClicks(dialog->txtLabelVirt, QStringLiteral("ABC"));
    QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    EXPECT_TRUE(w->formEnabled());
    // The typed label is padded to 16 and written to the key, and the box shows what the key now
    // holds.
    EXPECT_EQ(w->txtEtichetta->text(), QStringLiteral("ABC") + QString(13, QLatin1Char(' ')));
    EXPECT_EQ(chiave.key().label(), w->txtEtichetta->text());

    {  // while a transfer holds the link the label cannot be changed
        TrasferimentoInCorso trasferimento;
        // While the transfer holds the link, the box is disabled and a double click opens no
        // dialog.
        EXPECT_FALSE(w->txtEtichetta->isEnabled());
        QTest::mouseDClick(w->txtEtichetta, Qt::LeftButton);
        EXPECT_FALSE(openWindow<frmLabelVirt>());
        EXPECT_TRUE(w->formEnabled());
    }
    EXPECT_TRUE(w->txtEtichetta->isEnabled());

    // Another key plugged in since: nothing is written.
    chiave.plug(sim::VirtualKey::fresh(8, 1, 2));
    QTest::mouseDClick(w->txtEtichetta, Qt::LeftButton);
    dialog = openWindow<frmLabelVirt>();
    ASSERT_TRUE(dialog);
    boxes.expect(ui::Answer::OK, msgProblemiChiave);
    QTest::keyClicks(dialog->txtLabelVirt, QStringLiteral("Z"));
    QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    // The write to a key with another ID is refused, and the box keeps the old label.
    EXPECT_EQ(w->txtEtichetta->text(), QStringLiteral("ABC") + QString(13, QLatin1Char(' ')));
    w->Unload();
}

TEST_F(KeyTest, KeyCheckEntryRefusesWithoutAKey)
{
    chiave.unplug();
    boxes.expect(ui::Answer::OK, msgNessunaChiave);
    frmChiaveVirt::ApriDaMenu();
    // With no key plugged in, no window is created.
    EXPECT_FALSE(frmChiaveVirt::Istanza());
}

TEST_F(KeyTest, FirstLabelDialogOnlyClosesWithOk)
{
    auto* dialog = new frmLabelVirt;
    // On the first label, Cancel is hidden and the close box is refused, so only OK closes the
    // dialog. OK reports mode 1 with an empty text.
    dialog->setPrimo(true);
    int16_t modo = 0;
    QString testo = QStringLiteral("unchanged");
    QObject::connect(dialog, &frmLabelVirt::Chiudi, [&](int16_t& m, QString& e) {
        modo = m;
        testo = e;
    });
    dialog->Show();
    EXPECT_FALSE(dialog->cmdAnnulla->isVisible());
    EXPECT_FALSE(dialog->closeBox());
    EXPECT_EQ(modo, 0);
    QTest::mouseClick(dialog->cmdOk, Qt::LeftButton);
    EXPECT_EQ(modo, 1);
    EXPECT_EQ(testo, QString());

    auto* change = new frmLabelVirt;
    change->setLabel(QStringLiteral("OLD"));
    QObject::connect(change, &frmLabelVirt::Chiudi, [&](int16_t& m, QString& e) {
        modo = m;
        testo = e;
    });
    change->Show();
    EXPECT_EQ(change->txtLabelVirt->text(), QStringLiteral("OLD"));
    // The close box on the change dialog is accepted and reports mode -1 with an empty text.
    EXPECT_TRUE(change->closeBox());
    EXPECT_EQ(modo, -1);
    EXPECT_EQ(testo, QString());
}
