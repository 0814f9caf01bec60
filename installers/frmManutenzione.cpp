#include "installers/frmManutenzione.h"

#include "core/BasLingua.h"
#include "core/Conversioni.h"
#include "core/Setup.h"
#include "installers/Manutenzione.h"
#include "platform/os/Files.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Protetto.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int GiorniMinimi = 1;
constexpr int GiorniMassimi = 1000;
constexpr int TwipsPerCarattere = 80;

// A number of days as the text box shows it: a whole number kept within 1 to 1000, so that a
// huge setting (GIORNI=1000000) reads as 1000, never in exponent form cut by the box's length.
QString numeroComeTesto(double valore)
{
    return QString::number(static_cast<int>(std::clamp(std::round(valore), double(GiorniMinimi), double(GiorniMassimi))));
}

}  // namespace

QPointer<frmManutenzione> frmManutenzione::aperta_;

frmManutenzione::frmManutenzione()
{
    setSizeTwips(4680, 1755);
    setFixedBorder(true);
    setMovable(false);
    Label1 = ui::AtTwips(new QLabel(this), 240, 240, 2280, 255);
    txtGiorni = ui::AtTwips(new QLineEdit(this), 2520, 200, 615, 285);
    txtGiorni->setMaxLength(4);
    txtGiorni->installEventFilter(this);
    Label2 = ui::AtTwips(new QLabel(this), 3360, 240, 1200, 255);
    chkNoti = ui::AtTwips(new QCheckBox(this), 240, 720, 4200, 255);
    cmdOk = ui::AtTwips(new QPushButton(this), 120, 1200, 855, 375);
    cmdAnnulla = ui::AtTwips(new QPushButton(this), 1080, 1200, 1215, 375);
    setCancelButton(cmdAnnulla);
    connect(txtGiorni, &QLineEdit::textChanged, this, &frmManutenzione::txtGiorni_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmManutenzione::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, [this] { Unload(); });
}

void frmManutenzione::Mostra()
{
    if (!Aperta())
        aperta_ = new frmManutenzione;
    aperta_->Show();
    aperta_->txtGiorni->setFocus();
}

frmManutenzione* frmManutenzione::Aperta()
{
    return aperta_ && aperta_->isLoaded() ? aperta_.data() : nullptr;
}

void frmManutenzione::Form_Load()
{
    place(ui::AtFractions(ui::HostArea(), windowSize(), 3, 4));
    CaricaLingua();
    QString giorni, noti;
    try {
        giorni = LeggiSetup(QStringLiteral("GIORNI"));
        noti = LeggiSetup(QStringLiteral("NOTI"));
    } catch (const std::exception&) {
        // Setup.ini unreadable: shown as for missing settings; OK reports the file.
    }
    txtGiorni->setText(numeroComeTesto(ValoreNumerico(giorni)));
    chkNoti->setChecked(noti == QStringLiteral("SI"));
}

void frmManutenzione::CaricaLingua()
{
    setWindowTitle(capSetupManutenzione);
    Label1->setText(capAvvisaDopo);
    Label2->setText(capGiorni);
    chkNoti->setText(capNotificaAuto);
    cmdOk->setText(capOk);
    cmdAnnulla->setText(capAnnulla);
    // The first line follows the length of the caption in every language.
    const int larghezza = static_cast<int>(capAvvisaDopo.size()) * TwipsPerCarattere;
    ui::AtTwips(Label1, 240, 240, larghezza, 255);
    ui::AtTwips(txtGiorni, 240 + larghezza, 200, 615, 285);
    ui::AtTwips(Label2, 240 + larghezza + 615 + TwipsPerCarattere, 240, 1200, 255);
}

// Digits only, kept within 1 to 1000; setting the text runs this again.
void frmManutenzione::txtGiorni_Change()
{
    const QString testo = txtGiorni->text();
    if (testo.isEmpty())
        return;
    const QString cifre = SoloCifre(testo);
    if (cifre != testo) {
        txtGiorni->setText(cifre);
        return;
    }
    const double valore = ValoreNumerico(cifre);
    if (valore < GiorniMinimi)
        txtGiorni->setText(QString::number(GiorniMinimi));
    else if (valore > GiorniMassimi)
        txtGiorni->setText(QString::number(GiorniMassimi));
    txtGiorni->end(false);
}

bool frmManutenzione::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtGiorni && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int tasto = static_cast<QKeyEvent*>(event)->key();
        if (tasto == Qt::Key_Up || tasto == Qt::Key_Down) {
            if (event->type() == QEvent::KeyPress) {
                const double passo = tasto == Qt::Key_Up ? 1 : -1;
                txtGiorni->setText(numeroComeTesto(ValoreNumerico(txtGiorni->text()) + passo));
            } else {
                txtGiorni->end(false);
            }
            return true;
        }
    }
    return ui::ChildWindow::eventFilter(watched, event);
}

// The days and the notice are stored together with the marks they give, or not at all: the scan
// marks the archive under the days typed, Setup.ini takes both settings in one write, and only then
// are the marks committed. A failure of either step leaves Setup.ini and the marks as they were (the
// settings put back when the commit fails after them) and keeps the window with what was typed.
void frmManutenzione::cmdOk_Click()
{
    if (txtGiorni->text().isEmpty()) {
        ui::MsgBox(msgInserireGiorni, ui::Buttons::OK, ui::Icon::Exclamation);
        txtGiorni->setFocus();
        return;
    }
    const QList<RigaSetup> impostazioni = {
        {QStringLiteral("GIORNI"), QStringLiteral("GIORNI=") + txtGiorni->text()},
        {QStringLiteral("NOTI"), chkNoti->isChecked() ? QStringLiteral("NOTI=SI") : QStringLiteral("NOTI=NO")},
    };
    std::optional<QByteArray> setupPrima;  // Setup.ini as it was, once the settings may have reached it
    try {
        const QByteArray prima = ContenutoSetup();
        VerificaManutenzioniConGiorni(static_cast<int16_t>(ValoreNumerico(txtGiorni->text())), [&] {
            setupPrima = prima;  // before the write: one that fails after its rename has changed the file
            ScriviSetup(impostazioni);
        });
    } catch (const std::exception& e) {
        nonMemorizzate(e, setupPrima);
        return;
    }
    Unload();
}

// An archive that cannot be marked (another program holding it past the wait, a full disk) or a
// Setup.ini that cannot be written is named; no list of due installations comes from marks left
// unwritten. Settings already stored go back, and are said as kept only when Setup.ini still holds
// them.
void frmManutenzione::nonMemorizzate(const std::exception& e, const std::optional<QByteArray>& setupPrima)
{
    if (setupPrima) {
        try {
            if (ContenutoSetup() != *setupPrima)
                RipristinaSetup(*setupPrima);
        } catch (const os::FileReplacedError&) {
            // put back, only the sync of its folder failed: Setup.ini holds the settings of before
        } catch (const std::exception& ripristino) {
            ui::MostraErrore(e, msgImpostazioniSenzaLista.arg(ui::TestoErrore(ripristino)), ui::Icon::Critical);
            return;
        }
    }
    ui::MostraErrore(e, msgImpostazioniNonMemorizzate, ui::Icon::Critical);
}
