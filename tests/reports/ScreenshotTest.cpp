// Pictures of the printer choice and the printing notice in each language, saved beside the
// build (build/screenshots) for people to look at. Run under Xvfb with QT_QPA_PLATFORM=xcb for
// the real window decorations.
#include "app/MDIForm1.h"
#include "core/frmLingua.h"
#include "platform/printer/Printers.h"
#include "reports/frmImpStampa.h"
#include "reports/frmStampaInCorso.h"
#include "tests/support/ProgrammaAvviato.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(Screenshot, PrinterChoiceAndPrintingNoticeInEachLanguage)
{
    const QString cartella = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(cartella);
    const char* nomi[] = {"italiano", "english", "francais", "deutsch"};
    for (int lingua = 1; lingua <= 4; ++lingua) {
        ProgrammaAvviato programma;
        printer::TestCatalogue stampanti({"PDF", "Ufficio - LaserJet 4250 secondo piano"}, 1);
        programma.avvia();
        MDIForm1* finestra = programma.principale();
        finestra->resize(900, 560);
        for (frmLingua* scelta : FinestreAperte<frmLingua>()) {
            scelta->optLingua[lingua - 1]->click();
            scelta->cmdOk->click();
        }
        finestra->mnuImpStampa->trigger();
        frmImpStampa* scelta = frmImpStampa::Aperta();
        ASSERT_TRUE(scelta);
        frmStampaInCorso::Mostra(*scelta);
        const QRect sotto = scelta->windowRect();
        frmStampaInCorso::Aperto()->place(QPoint(sotto.left(), sotto.bottom() + 20));
        QCoreApplication::processEvents();
        EXPECT_TRUE(finestra->grab().save(cartella + QStringLiteral("/printer-%1.png").arg(nomi[lingua - 1])));
        frmStampaInCorso::Chiudi();
        if (lingua == 1) {  // the open list shows long names whole
            scelta->cmbStampanti->showPopup();
            QCoreApplication::processEvents();
            EXPECT_TRUE(scelta->cmbStampanti->view()->window()->grab().save(cartella + QStringLiteral("/printer-list.png")));
            scelta->cmbStampanti->hidePopup();
        }
    }
}
