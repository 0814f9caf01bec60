/*
 * Builds the customer-data labels and boxes at their twip places, captions them in the current
 * language and moves or hides them for Lingua. It also limits the edit boxes to the archive's
 * field sizes, checks the mandatory ones and sets their tab order. DidascalieCliente sets the
 * captions before it calls DisponiCampiCliente, which measures label text. DisponiCampiCliente
 * works from the widgets' current places, so it expects the design layout: in English a second
 * call shortens the street box by another 100 twips.
 */
#include "codelist/DisposizioneCliente.h"

#include "core/Archivi.h"
#include "core/BasLingua.h"
#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

namespace {

// Pixel helpers: a widget's right edge; a horizontal move that keeps y; a placement that puts the
// right edge at `right`.
int rightOf(const QWidget* w) { return w->x() + w->width(); }
void setLeft(QWidget* w, int left) { w->move(left, w->y()); }
void alignRight(QWidget* w, int right) { setLeft(w, right - w->width()); }

// The house number opens the street row, under the installation number.
void numeroInTesta(const CampiCliente& c)
{
    // The number label takes the ID label's right edge, and the number box takes the ID box's left
    // edge, i.e. the ID column.
    alignRight(c.lblNum, rightOf(c.lblID));
    setLeft(c.txtNum, c.txtID->x());
}

void nascondiProvincia(const CampiCliente& c)
{
    c.lblProv->hide();
    c.txtProv->hide();
}

}  // namespace

void DisponiCampiCliente(const CampiCliente& c, int16_t lingua)
{
    using ui::TwipsToPx;
    switch (lingua) {
    // The order of these steps matters. The street box is aligned to the province box's design
    // right edge before the province is moved below. The town label follows the number label,
    // which numeroInTesta has already moved.
    case 2: {
        numeroInTesta(c);
        c.txtVia->resize(c.txtVia->width() - TwipsToPx(100), c.txtVia->height());
        alignRight(c.txtVia, rightOf(c.txtProv));
        setLeft(c.lblVia, c.txtVia->x() - c.lblVia->width() - TwipsToPx(30));
        alignRight(c.lblCitta, rightOf(c.lblNum));
        setLeft(c.txtCitta, c.txtNum->x());
        setLeft(c.lblProv, rightOf(c.txtCitta) + TwipsToPx(150));
        setLeft(c.txtProv, rightOf(c.lblProv) + TwipsToPx(50));
        alignRight(c.txtCap, rightOf(c.txtVia));
        setLeft(c.lblCap, c.txtCap->x() - c.lblCap->width() - TwipsToPx(50));
        break;
    }
    // The street label and box take the town's column.
    case 3: {
        numeroInTesta(c);
        alignRight(c.lblVia, rightOf(c.lblCitta));
        setLeft(c.txtVia, c.txtCitta->x());
        // The number box, now on the street row, ends where the street label's text begins.
        const int inizioTesto = rightOf(c.lblVia) - c.lblVia->sizeHint().width();
        // The box can only shrink. Suppose the text starts at 220, txtNum.x is 72 and
        // TwipsToPx(60) is 4: the width becomes min(current, 144).
        c.txtNum->resize(std::min(c.txtNum->width(), inizioTesto - TwipsToPx(60) - c.txtNum->x()), c.txtNum->height());
        nascondiProvincia(c);
        break;
    }
    // German keeps the design places and only loses the province. Italian and any other value
    // change nothing.
    case 4:
        nascondiProvincia(c);
        break;
    default:
        break;
    }
}

namespace {

// Base is the background of a line edit's text area.
void coloraSfondo(QWidget* w, const QColor& colore)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colore);
    w->setPalette(p);
}

// A value the program puts into the box shows from its first character: setText leaves the
// cursor, and with it the part of a long value that is shown, at the end. What the user types has
// the box modified, and what the user does in the box (moving, selecting) has the focus there:
// both are left alone.
void MostraDallInizio(QLineEdit* casella)
{
    // setText clears the modified flag, so text set by the program goes back to position 0. Once
    // the user has typed, the flag stays set and the cursor is left where it is.
    const auto allInizio = [casella] {
        if (!casella->isModified())
            casella->setCursorPosition(0);
    };
    QObject::connect(casella, &QLineEdit::textChanged, casella, allInizio);
    // The same value put in again moves the cursor to the end without changing the text.
    QObject::connect(casella, &QLineEdit::cursorPositionChanged, casella, [casella, allInizio] {
        if (!casella->hasFocus())
            allInizio();
    });
}

}  // namespace

// Places are in twips: labels at top 1860, boxes at 1800. Null entries of `grigie` are skipped.
// The grey is the window's Button colour at the time of the call. The third label and the keys box
// stay hidden until the caller shows them.
void CreaRigaMemoria(QWidget* finestra, const std::array<QLabel**, 3>& etichette, const std::array<QLineEdit**, 2>& caselle,
                     CasellaTastiRx** tastiRx,
                     const std::array<QLineEdit*, 12>& grigie)
{
    *etichette[0] = EtichettaCliente(finestra, 0, 1860, 2055);
    *etichette[1] = EtichettaCliente(finestra, 3600, 1860, 1335);
    *etichette[2] = EtichettaCliente(finestra, 7080, 1860, 1095);
    *caselle[0] = CasellaCliente(finestra, 2160, 1800, 1095);
    *caselle[1] = CasellaCliente(finestra, 5040, 1800, 1935);
    *tastiRx = ui::AtTwips(new CasellaTastiRx(finestra), 8280, 1800, 615, 300);
    for (QLineEdit* casella : grigie) {
        if (!casella)
            continue;
        casella->setReadOnly(true);
        coloraSfondo(casella, finestra->palette().color(QPalette::Button));
    }
    for (QLineEdit** casella : {caselle[0], caselle[1]}) {
        (*casella)->setReadOnly(true);
        coloraSfondo(*casella, finestra->palette().color(QPalette::Button));
    }
    (*etichette[2])->hide();
    (*tastiRx)->hide();
}

// Read-only, so typing cannot change the mark; only Mostra sets its text.
CasellaTastiRx::CasellaTastiRx(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
}

void CasellaTastiRx::Mostra(const QString& tastiRx)
{
    // Any non-empty mark counts as disabled keys, whatever its text.
    const bool disabilitati = !tastiRx.isEmpty();
    setText(disabilitati ? capTastiRxOff : capTastiRxOn);
    coloraSfondo(this, disabilitati ? QColor(0xFF, 0x80, 0x80) : QColor(0x80, 0xFF, 0x80));
}

// When Commutabile is false, the double click is dropped without reaching the base handler.
// Otherwise the ON caption becomes the mark "X", and anything else becomes no mark. Mostra runs
// before the signal, so receivers already see the new caption.
void CasellaTastiRx::mouseDoubleClickEvent(QMouseEvent*)
{
    if (!Commutabile)
        return;
    const QString tastiRx = text() == capTastiRxOn ? QStringLiteral("X") : QString();
    Mostra(tastiRx);
    Q_EMIT Commutata(tastiRx);
}

QLabel* EtichettaCliente(QWidget* finestra, int left, int top, int width)
{
    // Labels are 255 twips high, and the boxes made below are 300.
    auto* l = ui::AtTwips(new QLabel(finestra), left, top, width, 255);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLineEdit* CasellaCliente(QWidget* finestra, int left, int top, int width)
{
    auto* casella = ui::AtTwips(new QLineEdit(finestra), left, top, width, 300);
    MostraDallInizio(casella);
    return casella;
}

// Label i goes with box i. For example, label 0 ends at 655 + 375 = 1030, and box 0 starts 50
// twips later at 1080. Every box is read-only, and the ID box shows its number on the right.
void CreaCampiCliente(QWidget* finestra, const std::array<QLabel**, 10>& etichette,
                      const std::array<QLineEdit**, 10>& caselle)
{
    // left, top, width of each label; left, top, width of each box (all 300 high)
    const int posEtichette[10][3] = {{655, 60, 375},   {1890, 60, 975},  {415, 420, 615},   {6960, 420, 375},
                                     {415, 780, 615},  {1800, 780, 495}, {6960, 780, 495},  {175, 1140, 855},
                                     {5640, 1140, 495}, {30, 1485, 1030}};
    const int posCaselle[10][3] = {{1080, 0, 735},    {2880, 0, 3975},   {1080, 360, 5775}, {7440, 360, 735},
                                   {1080, 720, 615},  {2400, 720, 4455}, {7560, 720, 615},  {1080, 1080, 4455},
                                   {6240, 1080, 1935}, {1080, 1440, 4455}};
    for (size_t i = 0; i < 10; ++i) {
        const auto& e = posEtichette[i];
        *etichette[i] = EtichettaCliente(finestra, e[0], e[1], e[2]);
        const auto& c = posCaselle[i];
        *caselle[i] = CasellaCliente(finestra, c[0], c[1], c[2]);
        (*caselle[i])->setReadOnly(true);
    }
    (*caselle[0])->setAlignment(Qt::AlignRight);
}

void DidascalieRigaMemoria(QLabel* locDisp, QLabel* tipoMem, QLabel* tastiRx)
{
    locDisp->setText(capLocazioniDisponibili + QLatin1Char(':'));
    tipoMem->setText(capTipoMemoria + QLatin1Char(':'));
    tastiRx->setText(capTastiRx);
}

// ID's caption is upper-cased. Num and Prov get no colon. The layout must run after the captions,
// because the French layout reads the street label's text width.
void DidascalieCliente(const EtichetteCliente& etichette, const CaselleCliente& caselle)
{
    enum { ID, Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti };
    etichette[ID]->setText((capId + QLatin1Char(':')).toUpper());
    const std::pair<int, const QString*> conDuePunti[] = {{Nome, &capInstallazione}, {Via, &capIndirizzo},
                                                          {Cap, &capCAP},            {Citta, &capCitta},
                                                          {Persona, &capPersona},    {Tel, &capTel},
                                                          {Commenti, &capCommenti}};
    for (const auto& [i, testo] : conDuePunti)
        etichette[size_t(i)]->setText(*testo + QLatin1Char(':'));
    etichette[Num]->setText(capNumero);
    etichette[Prov]->setText(capPv);
    DisponiCampiCliente({etichette[ID], caselle[ID], etichette[Via], caselle[Via], etichette[Num], caselle[Num],
                         etichette[Cap], caselle[Cap], etichette[Citta], caselle[Citta], etichette[Prov], caselle[Prov]},
                        Lingua);
}

// The nine names follow the box order of CaselleDatiCliente, so box i gets the size of field
// campi[i].
void LimitaCaselleCliente(const CaselleDatiCliente& caselle)
{
    static const char* const campi[] = {"Nome", "Indir", "Num", "Cap", "Citta", "Prov", "Nominativo", "Tel", "Commenti"};
    dao::Database& archivio = ArchivioInstallazioni();
    for (size_t i = 0; i < caselle.size(); ++i)
        caselle[i]->setMaxLength(archivio.field(QStringLiteral("Installazioni"), QLatin1String(campi[i])).size);
}

bool ProvinciaMostrata() { return Lingua != 3 && Lingua != 4; }

// Boxes are tested in CampiObbl order, so the first empty mandatory box wins. The province is
// skipped when it is hidden, even if it is flagged mandatory. A box holding only blanks is not
// empty.
int CampoObbligatorioMancante(const CaselleDatiCliente& caselle)
{
    const QString* messaggi[] = {&msgObblNome,     &msgObblVia,      &msgObblNumero,   &msgObblCap,     &msgObblCitta,
                                 &msgObblProvincia, &msgObblPersona, &msgObblTelefono, &msgObblCommenti};
    constexpr size_t provincia = 5;
    for (size_t i = 0; i < caselle.size(); ++i) {
        if (i == provincia && !ProvinciaMostrata())
            continue;
        if (CampiObbl[i] == 1 && caselle[i]->text().isEmpty()) {
            ui::MsgBox(*messaggi[i]);
            caselle[i]->setFocus();
            return int(i);
        }
    }
    return -1;
}

// Italian and German use the base order, and `poi` follows the last customer box. setTabOrder
// links each widget to the next, pair by pair.
void OrdineTabCliente(const CaselleDatiCliente& c, QList<QWidget*> poi)
{
    enum { Nome, Via, Num, Cap, Citta, Prov, Persona, Tel, Commenti };
    QList<QWidget*> ordine{c[Nome], c[Via], c[Num], c[Cap], c[Citta], c[Prov], c[Persona], c[Tel], c[Commenti]};
    if (Lingua == 2)
        ordine = {c[Nome], c[Num], c[Via], c[Citta], c[Prov], c[Cap], c[Persona], c[Tel], c[Commenti]};
    else if (Lingua == 3)
        ordine = {c[Nome], c[Num], c[Via], c[Cap], c[Citta], c[Prov], c[Persona], c[Tel], c[Commenti]};
    ordine << poi;
    for (int i = 1; i < ordine.size(); ++i)
        QWidget::setTabOrder(ordine[i - 1], ordine[i]);
}
