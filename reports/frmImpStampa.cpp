/*
 * A single printer-choice window: Mostra creates it only when no loaded one exists, and Form_Load
 * labels it and fills the list from the printer catalogue, or disables OK when there is no
 * printer. OK first stores the selected index and name through ScriviStampanteScelta inside
 * ui::Protetto. Only when that store succeeds does it make the index the current printer and
 * unload the window. Escape and ANNULLA unload it without storing anything.
 */
#include "reports/frmImpStampa.h"

#include "core/BasLingua.h"
#include "core/Setup.h"
#include "platform/Causa.h"
#include "platform/printer/Printers.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Protetto.h"
#include "platform/ui/Placement.h"
#include "reports/Stampa.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// QPointer clears itself when the window is destroyed; Aperta also requires the window to be
// loaded, so an unloaded but still-living window is replaced.
QPointer<frmImpStampa> frmImpStampa::aperta_;

frmImpStampa::frmImpStampa()
{
    setSizeTwips(3930, 1530);
    setFixedBorder(true);
    lblSelStampa = ui::AtTwips(new QLabel(this), 0, 240, 1095, 375);
    lblSelStampa->setAlignment(Qt::AlignRight | Qt::AlignTop);
    cmbStampanti = ui::AtTwips(new QComboBox(this), 1200, 240, 2655, 315);
    cmdOk = ui::AtTwips(new QPushButton(this), 120, 960, 855, 495);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1080, 960, 1215, 495);
    connect(cmdOk, &QPushButton::clicked, this, &frmImpStampa::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmImpStampa::Mostra()
{
    // A window that is already loaded is shown again and refocused instead of being duplicated.
    if (!Aperta())
        aperta_ = new frmImpStampa;
    aperta_->Show();
    aperta_->cmbStampanti->setFocus();
}

frmImpStampa* frmImpStampa::Aperta() { return aperta_ && aperta_->isLoaded() ? aperta_.data() : nullptr; }

void frmImpStampa::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 4));
    setWindowTitle(capImpostazioneStampante);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    lblSelStampa->setText(capStampante + QLatin1Char(':'));
    if (NessunaStampante()) {
        cmdOk->setEnabled(false);
        return;
    }
    CaricaStampanti();
}

// List entry i is printer i of the collection: the list is never sorted.
void frmImpStampa::CaricaStampanti()
{
    cmbStampanti->addItems(printer::catalogue().deviceNames());
    const QString corrente = printer::currentDeviceName();
    // findText gives -1 when the stored name is not in the list, which leaves no entry selected.
    cmbStampanti->setCurrentIndex(cmbStampanti->findText(corrente, Qt::MatchExactly));
    // The open list is as wide as the longest name.
    cmbStampanti->view()->setMinimumWidth(cmbStampanti->view()->sizeHintForColumn(0) + cmbStampanti->iconSize().width());
    // An empty current name means no printer was ever chosen, so no message is shown.
    if (cmbStampanti->currentIndex() < 0 && !corrente.isEmpty()) {
        // Removed since it was chosen; with no list at all, the printing system did not answer.
        const platform::Causa causa = cmbStampanti->count() > 0 ? platform::Causa::StampanteRimossa : platform::Causa::StampaNonAttiva;
        ui::MsgBox(QStringLiteral("'%1': %2").arg(corrente, platform::TestoCausa(causa)));
    }
}

void frmImpStampa::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        cmdAnnulla->click();
    else
        ui::ChildWindow::keyPressEvent(event);
}

void frmImpStampa::cmdOk_Click()
{
    const int indice = cmbStampanti->currentIndex();
    // With no entry selected (index -1), OK stores nothing and only closes the window.
    if (indice >= 0) {
        if (!ui::Protetto([&] { ScriviStampanteScelta(static_cast<int16_t>(indice), cmbStampanti->currentText()); },
                          msgImpostazioniMemorizzateConErrore, msgImpostazioniNonMemorizzate))
            return;  // the choice stays unstored and unapplied; ANNULLA leaves
        // This is applied after the store, so a failed store leaves both the stored choice and the
        // current printer unchanged.
        printer::setCurrent(indice);
    }
    Unload();
}
