#include "reports/frmStampaInCorso.h"

#include "core/BasLingua.h"
#include "platform/ui/Placement.h"

#include <QLabel>
#include <QPointer>

namespace {
QPointer<frmStampaInCorso> istanza;
}

frmStampaInCorso::frmStampaInCorso()
{
    setSizeTwips(3480, 720);
    setFixedBorder(true);
    lblStampa = ui::AtTwips(new QLabel(this), 120, 120, 3375, 375);
    QFont font = lblStampa->font();
    font.setPointSizeF(9.75);
    font.setBold(true);
    lblStampa->setFont(font);
}

void frmStampaInCorso::Form_Load()
{
    setWindowTitle(capStampaInCorso);
    lblStampa->setText(capStampaInCorso.toUpper());
}

void frmStampaInCorso::Mostra(const ui::ChildWindow& finestra)
{
    if (!Aperto())
        istanza = new frmStampaInCorso;
    istanza->Show();  // first: its frame is known once it is shown; nothing is drawn before it is placed
    istanza->place(ui::ThirdDown(finestra.windowRect(), istanza->windowSize()));
    // The printing window's timer goes with it: the notice ends with the window it stands over.
    disconnect(istanza->conLaFinestra_);
    istanza->conLaFinestra_ = connect(&finestra, &ui::ChildWindow::unloaded, istanza.data(), &frmStampaInCorso::Chiudi);
    // Drawn now, without the event loop: running it here would run the commands queued behind
    // STAMPA under the print command, on what they free.
    QWidget* cornice = istanza->parentWidget() ? istanza->parentWidget() : istanza.data();
    cornice->repaint();
}

void frmStampaInCorso::Chiudi()
{
    if (Aperto())
        istanza->Unload();
}

frmStampaInCorso* frmStampaInCorso::Aperto() { return istanza && istanza->isLoaded() ? istanza.data() : nullptr; }
