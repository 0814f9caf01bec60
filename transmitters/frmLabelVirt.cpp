/*
 * Lets the user type a label of at most 16 characters and reports it once through Chiudi before
 * unloading. With primo_ set the window can only be left with OK: ANNULLA is hidden, the box
 * starts empty and both the close box and Escape are refused; otherwise the box starts with
 * label_.
 */
#include "transmitters/frmLabelVirt.h"

#include "core/BasLingua.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLabelVirt::frmLabelVirt()
{
    setSizeTwips(3855, 1125);
    setFixedBorder(true);
    lblLabelVirt = new QLabel(this);
    txtLabelVirt = new QLineEdit(this);
    txtLabelVirt->setMaxLength(16);
    cmdOk = new QPushButton(this);
    cmdAnnulla = new QPushButton(this);
    ui::AtTwips(lblLabelVirt, 120, 120, 1000, 285);
    ui::AtTwips(txtLabelVirt, 1140, 90, 2520, 315);
    ui::AtTwips(cmdOk, 1140, 480, 1200, 375);
    ui::AtTwips(cmdAnnulla, 2460, 480, 1200, 375);
    setDefaultButton(cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, [this] { chiudiCon(1, txtLabelVirt->text()); });
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { chiudiCon(-1, QString()); });
}

void frmLabelVirt::Form_Load()
{
    setWindowTitle(capTitoloAssegnaEtichetta);
    lblLabelVirt->setText(capAssegnaEtichetta);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    cmdAnnulla->setVisible(!primo_);
    txtLabelVirt->setText(primo_ ? QString() : label_);
}

void frmLabelVirt::chiudiCon(int16_t modo, const QString& etichetta)
{
    // Chiudi takes its arguments by non-const reference, so the text is copied into a local that
    // can bind to it.
    QString testo = etichetta;
    Q_EMIT Chiudi(modo, testo);
    Unload();
}

bool frmLabelVirt::Form_QueryUnload(ui::CloseReason reason)
{
    // Closes from anything but the close box go through without a signal.
    if (reason != ui::CloseReason::CloseBox)
        return true;
    if (primo_)
        return false;
    // The close box when not primo_ reports as ANNULLA does, -1 with an empty label; locals again
    // because the signal takes references.
    int16_t modo = -1;
    QString vuota;
    Q_EMIT Chiudi(modo, vuota);
    return true;
}

void frmLabelVirt::keyPressEvent(QKeyEvent* event)
{
    // Escape acts as ANNULLA only while that button is shown, so with primo_ it falls through to
    // the base handling.
    if (event->key() == Qt::Key_Escape && cmdAnnulla->isVisible())
        cmdAnnulla->click();
    else
        ui::ChildWindow::keyPressEvent(event);
}
