// The single-code dialog: its typing filter, its presence test by memory type, and what it stores.
#include "codes/frmMemCod.h"
#include "core/BasLingua.h"
#include "platform/ui/MsgBoxScript.h"
#include "tests/support/QtPrint.h"
#include "tests/transfer/CodiciFixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Fixture with its own data folder, the open dialog, and the results Chiudi carried in order;
// language 1 is set before each test.
class MemCodTest : public ::testing::Test {
protected:
    void SetUp() override { ImpostaLingua(1); }

    // Opens the dialog on location `loc` of a list holding `righe`; Chiudi's results go to `esiti`.
    frmMemCod* apri(int16_t tipo, int16_t loc, const std::vector<Riga>& righe)
    {
        // Writes the list before the dialog opens, and sets memory type, location and file before
        // Show.
        ScriviCodici(file(), righe);
        dlg = new frmMemCod;
        dlg->TipoMem = tipo;
        dlg->LocMem = loc;
        dlg->FileName = file();
        // Chiudi passes its result by reference; the tests see 1 when a code was stored and 0 when
        // the dialog closed without storing.
        QObject::connect(dlg, &frmMemCod::Chiudi, [this](int16_t& modal) { esiti.push_back(modal); });
        dlg->Show();
        return dlg;
    }
    void scrivi(const QString& codice, const QString& canali)
    {
        QTest::keyClicks(dlg->txtCodPart, codice);
        // canali must have four characters; each 'X' clicks that channel's checkbox, so "X   "
        // ticks only the first.
        for (int i = 0; i < 4; ++i)
            if (canali.at(i) == 'X')
                dlg->ckCh[i]->click();
    }
    QString file() const { return dati.archivi(QStringLiteral("Dati.$$$")); }

    DataFolder dati;
    QPointer<frmMemCod> dlg;
    std::vector<int16_t> esiti;
};

}  // namespace

TEST_F(MemCodTest, PresenceDependsOnTheMemoryType)
{
    struct Caso {
        const char* nome;
        int16_t tipo;
        QString codice, canali;
        bool presente;
    };
    // Location 1 holds 123 on the first channel, and location 2, where the dialog opens, is free.
    const std::vector<Riga> lista{{1, "123", "X   "}, {2, CodiceVuoto}};
    const std::vector<Caso> casi{
        {"24LC16 same code, same channel", 1, "123", "X   ", true},
        {"24LC16 same code, other channel", 1, "123", " X  ", false},
        {"24LC16 no channel counts as present", 1, "555", "    ", true},
        {"24LC64 same code, any channel", 2, "123", "   X", true},
        {"installers' list as 24LC64", 3, "123", "    ", true},
        {"24LC64 new code without channels", 2, "555", "    ", false},
        {"leading zeros are the same code", 2, "000123", "    ", true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        esiti.clear();
        apri(caso.tipo, 2, lista);
        scrivi(caso.codice, caso.canali);
        // Created per case, so each case's expected box is checked within that case.
        ui::MsgBoxScript boxes;
        if (caso.presente)
            boxes.expect(ui::Answer::OK, msgCodiceGiaInLista);
        dlg->cmdOK->click();
        const Riga dopo = LeggiCodici(file()).at(1);
        if (caso.presente) {
            // A present code shows the box, keeps the dialog open and stores nothing; only Cancel
            // closes it, with 0.
            EXPECT_TRUE(dlg && dlg->isVisible());
            EXPECT_TRUE(esiti.empty());
            EXPECT_EQ(dopo.cod, CodiceVuoto);
            dlg->cmdAnnulla->click();
            EXPECT_EQ(esiti, std::vector<int16_t>{0});
        } else {
            EXPECT_EQ(esiti, std::vector<int16_t>{1});
            // A new code is stored at location 2 with its channels and the to-be-written mark, and
            // Chiudi carries 1.
            EXPECT_EQ(dopo, (Riga{2, caso.codice, caso.canali, {}, {}, {}, 0, true}));
        }
        QCoreApplication::processEvents();
    }
}

TEST_F(MemCodTest, TypingKeepsDigitsAndStopsAtTheLargestCode)
{
    apri(2, 1, {{1, CodiceVuoto}});
    // The letter and the dash are dropped as they are typed, leaving the nine digits 149999999.
    QTest::keyClicks(dlg->txtCodPart, QStringLiteral("1a4999-9999"));
    EXPECT_EQ(dlg->txtCodPart->text(), QStringLiteral("149999999"));
    EXPECT_TRUE(dlg->lblMessage->text().isEmpty());
    dlg->txtCodPart->clear();
    // The ninth digit would make 150000000, above the largest code, so it is refused and the
    // notice gives the limit.
    QTest::keyClicks(dlg->txtCodPart, QStringLiteral("150000000"));
    EXPECT_EQ(dlg->txtCodPart->text(), QStringLiteral("15000000"));
    EXPECT_EQ(dlg->lblMessage->text(), msgSuperatoMaxCodici + QStringLiteral("149999999!"));
    QTest::keyClick(dlg->txtCodPart, Qt::Key_Backspace);
    EXPECT_TRUE(dlg->lblMessage->text().isEmpty());  // any character key clears the notice
}

TEST_F(MemCodTest, APastedCodeKeepsItsDigitsAndIsStoredAsPlainDecimal)
{
    apri(2, 1, {{1, CodiceVuoto}, {2, "12", "X   "}});
    // A pasted text also loses its non-digits but keeps every digit: "0a12" becomes "012" and
    // "12a3" becomes "123".
    dlg->txtCodPart->setText(QStringLiteral("0a12"));  // pasted: never code 0, nor 12 read from "12a3"
    EXPECT_EQ(dlg->txtCodPart->text(), QStringLiteral("012"));
    {
        ui::MsgBoxScript boxes;
        boxes.expect(ui::Answer::OK, msgCodiceGiaInLista);  // "012" is the 12 of location 2
        dlg->cmdOK->click();
    }
    dlg->txtCodPart->setText(QStringLiteral("12a3"));
    EXPECT_EQ(dlg->txtCodPart->text(), QStringLiteral("123"));
    dlg->txtCodPart->setText(QStringLiteral("00123"));
    dlg->cmdOK->click();
    EXPECT_EQ(LeggiCodici(file()).at(0).cod, QStringLiteral("123"));
}

TEST_F(MemCodTest, ZeroIsRefusedAndAMissingLocationStoresNothing)
{
    // The free row carries a surname and a number that storing a code must leave as they are.
    apri(2, 1, {{1, CodiceVuoto, "    ", "*BIANCHI", {}, {}, 7}});
    scrivi(QStringLiteral("0"), QStringLiteral("    "));
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->lblMessage->text(), msgNumCodiceZero);
    EXPECT_TRUE(esiti.empty());
    dlg->txtCodPart->setText(QStringLiteral("42"));
    dlg->cmdOK->click();
    EXPECT_EQ(LeggiCodici(file()).at(0), (Riga{1, "42", "    ", "*BIANCHI", {}, {}, 7, true}));  // the rest kept

    esiti.clear();
    // Location 5 does not exist in a one-row list, so OK closes with 0 and the list is unchanged.
    apri(2, 5, {{1, CodiceVuoto}});
    scrivi(QStringLiteral("42"), QStringLiteral("X   "));
    dlg->cmdOK->click();
    EXPECT_EQ(esiti, std::vector<int16_t>{0});
    EXPECT_EQ(LeggiCodici(file()).at(0).cod, CodiceVuoto);
}

TEST_F(MemCodTest, OneChannelFor24LC16AndCloseBoxCancels)
{
    apri(1, 1, {{1, CodiceVuoto}});
    // With the 24LC16 only one channel may be ticked: ticking the third disables the others until
    // it is unticked.
    dlg->ckCh[2]->click();
    EXPECT_FALSE(dlg->ckCh[0]->isEnabled());
    EXPECT_FALSE(dlg->ckCh[3]->isEnabled());
    dlg->ckCh[2]->click();
    EXPECT_TRUE(dlg->ckCh[0]->isEnabled());
    EXPECT_TRUE(dlg->closeBox());
    EXPECT_EQ(esiti, std::vector<int16_t>{0});
}
