// Pictures of the main window in each language, with its five menus opened out below it, saved
// beside the build (build/screenshots) for people to look at. Run under Xvfb with
// QT_QPA_PLATFORM=xcb for the real window decorations.
#include "core/Setup.h"
#include "app/MDIForm1.h"
#include "core/frmInfo.h"
#include "core/frmLingua.h"
#include "tests/support/ProgrammaAvviato.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QImage finestraConMenu(MDIForm1* finestra)
{
    const QPixmap principale = finestra->grab();
    QList<QPixmap> menu;
    int larghezza = 0, altezza = 0;
    for (QMenu* m : {finestra->mnuFile, finestra->mnuInstall, finestra->mnuDatiPalm, finestra->mnuStrumenti,
                     finestra->mnuHelp}) {
        m->adjustSize();
        menu << m->grab();
        larghezza += menu.back().width() + 8;
        altezza = std::max(altezza, menu.back().height());
    }
    // The title bar belongs to the window manager: its text is written above the window.
    constexpr int titolo = 28;
    QImage immagine(std::max(principale.width(), larghezza), titolo + principale.height() + altezza + 8,
                    QImage::Format_RGB32);
    immagine.fill(Qt::white);
    QPainter p(&immagine);
    p.fillRect(0, 0, principale.width(), titolo, QColor(60, 60, 70));
    p.setPen(Qt::white);
    p.drawText(QRect(8, 0, principale.width() - 16, titolo), Qt::AlignVCenter, finestra->windowTitle());
    p.drawPixmap(0, titolo, principale);
    int x = 0;
    for (const QPixmap& m : menu) {
        p.drawPixmap(x, titolo + principale.height() + 8, m);
        x += m.width() + 8;
    }
    return immagine;
}

}  // namespace

TEST(Screenshot, MainWindowInEachLanguage)
{
    const QString cartella = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(cartella);
    const char* nomi[] = {"italiano", "english", "francais", "deutsch"};
    for (int lingua = 1; lingua <= 4; ++lingua) {
        ProgrammaAvviato programma;
        programma.avvia();
        MDIForm1* finestra = programma.principale();
        finestra->resize(1000, 640);
        QCoreApplication::processEvents();
        if (lingua == 1) {  // the first start, with the language window open
            EXPECT_TRUE(finestra->grab().save(cartella + QStringLiteral("/first-start.png")));
        }
        for (frmLingua* scelta : FinestreAperte<frmLingua>()) {
            scelta->optLingua[lingua - 1]->click();
            scelta->cmdOk->click();
        }
        finestra->tmrDateTime.fire();  // the date of the status bar follows within a second
        const QImage immagine = finestraConMenu(finestra);
        ASSERT_FALSE(immagine.isNull());
        EXPECT_TRUE(immagine.save(cartella + QStringLiteral("/main-%1.png").arg(nomi[lingua - 1])));
        if (lingua == 1) {  // the about box, then the password entry, over the main window
            finestra->mnuAbout->trigger();
            QCoreApplication::processEvents();
            EXPECT_TRUE(finestra->grab().save(cartella + QStringLiteral("/about.png")));
            FinestreAperte<frmInfo>().value(0)->cmdOk->click();
            finestra->mnuAb_DiPass->trigger();
            QCoreApplication::processEvents();
            EXPECT_TRUE(finestra->grab().save(cartella + QStringLiteral("/password.png")));
        }
    }
}
