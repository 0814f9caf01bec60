/*
 * Lays out the customer boxes by reading each widget's current pixel position and moving the
 * others relative to it. The steps inside a case therefore depend on their order and on the boxes
 * still being where the design put them, and a second call shifts them again.
 */
#include "transfer/DisposizioneCliente.h"

#include "platform/ui/Twips.h"

#include <QWidget>

namespace {

int rightOf(const QWidget* w) { return w->x() + w->width(); }
void setLeft(QWidget* w, int left) { w->move(left, w->y()); }
void alignRight(QWidget* w, int right) { setLeft(w, right - w->width()); }

// The house number opens the street row, under the installation number.
void numeroInTesta(const CampiCliente& c)
{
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
    case 2: {
        numeroInTesta(c);
        // The street box is 100 twips narrower than its current width before it is right-aligned
        // with the province box. The street label is then placed from that new left edge.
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
    case 3:
        numeroInTesta(c);
        // The street label ends where the town label ends, and the street box starts with the town
        // box.
        alignRight(c.lblVia, rightOf(c.lblCitta));
        setLeft(c.txtVia, c.txtCitta->x());
        nascondiProvincia(c);
        break;
    case 4:
        nascondiProvincia(c);
        break;
    default:
        break;
    }
}
