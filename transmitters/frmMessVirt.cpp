/*
 * Keeps one notice window for the whole program, reached only through the static Mostra, Chiudi
 * and Aperto. Mostra creates the instance when none exists, loads it, sets the text and places and
 * shows it above the caller; Chiudi unloads it and Aperto tells whether it is loaded.
 */
#include "transmitters/frmMessVirt.h"

#include "core/BasLingua.h"
#include "platform/ui/Placement.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// A QPointer turns null once the window is deleted, so the next Mostra builds a new one.
QPointer<frmMessVirt> istanza;
}

frmMessVirt::frmMessVirt()
{
    setSizeTwips(4860, 1020);
    setFixedBorder(true);
    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont font = Label1->font();
    font.setPointSizeF(9.75);
    font.setBold(true);
    Label1->setFont(font);
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
}

void frmMessVirt::Form_Load()
{
    setWindowTitle(capMessaggio);
    Label1->setText(msgChiaveRilevata);
}

void frmMessVirt::Mostra(ui::ChildWindow* chiamante, const QString& testo)
{
    if (!istanza)
        istanza = new frmMessVirt;
    istanza->Load();
    // An empty testo leaves the label's text as it is, the key-detection text that Form_Load sets.
    if (!testo.isEmpty())
        istanza->Label1->setText(testo);
    // Without a caller the notice is placed over the host area.
    const QRect sopra = chiamante ? chiamante->windowRect() : ui::HostArea();
    istanza->place(ui::ThirdDown(sopra, istanza->windowSize()));
    istanza->Show();
    // Lets the notice draw before the caller goes on with its long work.
    QCoreApplication::processEvents();
}

void frmMessVirt::Chiudi()
{
    if (istanza)
        istanza->Unload();
}

frmMessVirt* frmMessVirt::Aperto() { return istanza && istanza->isLoaded() ? istanza.data() : nullptr; }
