// The boundary of event handlers: an error raised by a click is shown and the window goes on.
#include "core/BasLingua.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBoxScript.h"
#include "platform/ui/Protetto.h"
#include "tests/support/QtPrint.h"

#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A window whose button runs the step it is given, through the boundary as every window does.
struct Finestra {
    Finestra()
    {
        // The title is the name the general error text quotes; the untitled test clears it to get
        // the shorter text without it.
        pulsante.setWindowTitle(QStringLiteral("Eliminazione Codici"));
        QObject::connect(&pulsante, &QPushButton::clicked, [this] {
            // riuscito is false after a click whose step threw and whose error was shown, and true
            // after one that ran to the end.
            riuscito = ui::Protetto([this] {
                passo();
                // Counted only after passo returns, so a throwing step leaves passiCompiuti
                // unchanged.
                ++passiCompiuti;
            });
        });
        pulsante.show();
        pulsante.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&pulsante));
    }
    void clic() { QTest::mouseClick(&pulsante, Qt::LeftButton); }

    QPushButton pulsante{QStringLiteral("OK")};
    std::function<void()> passo;
    bool riuscito = false;
    int passiCompiuti = 0;
};

}  // namespace

TEST(EventBoundary, AnErrorFromAClickIsShownInTheProgramsWordsAndTheWindowGoesOn)
{
    const QString imprevisto = QStringLiteral("Errore imprevisto in \"Eliminazione Codici\": l'operazione si è interrotta.");
    const QString danneggiato = QStringLiteral("Unrecognized database format 'Dati7.pgm': the file is damaged.");
    // DaoError with ErrUnrecognizedFormat and FileError show their own message. Other DaoError
    // codes and any other exception show the general text naming the window.
    const struct {
        const char* caso;
        std::function<void()> lancia;
        QString mostrato;
    } casi[] = {
        {"the engine's own text", [] { throw dao::DaoError(dao::ErrNoCurrentRecord, "No current record."); }, imprevisto},
        {"an engine error", [] { throw dao::DaoError(dao::ErrEngine, "Invalid argument."); }, imprevisto},
        {"a damaged file", [&] { throw dao::DaoError(dao::ErrUnrecognizedFormat, danneggiato); }, danneggiato},
        {"a file", [] { throw os::FileError("'Dati7.pgm': no space left"); }, "'Dati7.pgm': no space left"},
        {"any other", [] { throw std::overflow_error("Overflow"); }, imprevisto},
    };
    // Language 1 is the one whose words imprevisto holds.
    ImpostaLingua(1);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Finestra finestra;
        // A new script for each case, so shown() holds only the boxes of this case.
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, c.mostrato);
        finestra.passo = c.lancia;
        finestra.clic();  // an exception leaving the handler would end the test here
        EXPECT_FALSE(finestra.riuscito);
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].text, c.mostrato);
        EXPECT_EQ(finestra.passiCompiuti, 0);

        finestra.passo = [] {};
        finestra.clic();  // the window goes on: the next click runs its step
        EXPECT_TRUE(finestra.riuscito);
        EXPECT_EQ(finestra.passiCompiuti, 1);
        // Still one box: the click that succeeds shows none.
        EXPECT_EQ(script.shown().size(), 1u);
    }
}

TEST(EventBoundary, TheProgramsWordsFollowItsLanguage)
{
    const struct {
        int16_t lingua;
        const char* mostrato;
    } lingue[] = {
        {2, "Unexpected error in \"Eliminazione Codici\": the operation stopped."},
        {3, "Erreur inattendue dans « Eliminazione Codici » : l'opération s'est interrompue."},
        {4, "Unerwarteter Fehler in \"Eliminazione Codici\": Der Vorgang wurde abgebrochen."},
    };
    // Each language words the general text its own way, quoting the title with its own marks (« »
    // in French).
    for (const auto& l : lingue) {
        ImpostaLingua(l.lingua);
        Finestra finestra;
        ui::MsgBoxScript script;
        script.expect(ui::Answer::OK, QString::fromUtf8(l.mostrato));
        finestra.passo = [] { throw dao::DaoError(dao::ErrNoCurrentRecord, "No current record."); };
        finestra.clic();
    }
    // Back to language 1 for the untitled window, whose text leaves out the quoted name.
    ImpostaLingua(1);
    Finestra senzaTitolo;
    senzaTitolo.pulsante.setWindowTitle({});
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, QStringLiteral("Errore imprevisto: l'operazione si è interrotta."));
    senzaTitolo.passo = [] { throw dao::DaoError(dao::ErrNoCurrentRecord, "No current record."); };
    senzaTitolo.clic();
}

TEST(EventBoundary, AnErrorAHandlerLetsThroughIsShownByTheApplicationAndGoesNoFurther)
{
    QPushButton pulsante(QStringLiteral("OK"));
    int clic = 0;
    // Connected directly, not through ui::Protetto, so the exception leaves the slot itself and
    // must be caught above it.
    QObject::connect(&pulsante, &QPushButton::clicked, [&] {
        // Only the first click throws, so clic reaching 2 shows the second click still reached the
        // handler.
        if (++clic == 1)
            throw os::FileError("'Setup.ini': damaged");
    });
    pulsante.show();
    ui::MsgBoxScript script;
    script.expect(ui::Answer::OK, "'Setup.ini': damaged");
    QTest::mouseClick(&pulsante, Qt::LeftButton);
    ASSERT_EQ(script.shown().size(), 1u);
    QTest::mouseClick(&pulsante, Qt::LeftButton);  // the button still works
    EXPECT_EQ(clic, 2);
}
