/*
 * Composes a printed document by recording each drawing as a closure on the current page, with
 * twips converted to the device's dots when the drawing is made. EndDoc replays every page into a
 * PDF with the device's layout and hands it to the printer catalogue. The QPrinter device is
 * created when first needed and is aimed again at the current printer and orientation while no
 * document is open; a document in progress keeps the device as it was at its first drawing.
 * closeDocument ends every document, whether it is sent, refused or abandoned.
 */
#include "platform/printer/Printer.h"

#include "platform/printer/Printers.h"
#include "platform/Causa.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>

namespace printer {

namespace {

constexpr double TwipsPerInch = 1440;

QColor fromBgr(int32_t bgr)
{
    // Red comes from the low byte, e.g. 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QPageLayout::Orientation pageOrientation(Orientation orientation)
{
    return orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

Printer& Printer::current()
{
    // Never destroyed: its QPrinter must not outlive the application object at exit.
    static Printer* const theOne = new Printer;
    return *theOne;
}

Printer::Printer() : font_(QStringLiteral("Courier New"))
{
    font_.setPointSizeF(10);
}

Printer::~Printer() = default;

// The device of the current printer, directed anew at the current printer between documents.
QPrinter& Printer::device()
{
    // While a document is open the device stays as it is, so all its pages share the first
    // drawing's printer and orientation; between documents a new choice of printer or orientation
    // takes effect here.
    if (!device_ || !documentOpen()) {
        const QString name = currentDeviceName();
        if (name.isEmpty())
            throw platform::Error(platform::TestoCausa(platform::Causa::NessunaStampante));
        if (!device_)
            device_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        catalogue().configure(*device_, name);
        device_->setPageOrientation(pageOrientation(orientation_));
    }
    return *device_;
}

// Twips to dots: 720 twips at 600 dpi are 300 dots. It goes through device(), so it throws when
// there is no printer.
double Printer::toDotsX(double twips) { return twips * device().logicalDpiX() / TwipsPerInch; }
double Printer::toDotsY(double twips) { return twips * device().logicalDpiY() / TwipsPerInch; }

void Printer::setOrientation(Orientation orientation)
{
    orientation_ = orientation;
}

void Printer::setFontName(const QString& name) { font_.setFamily(name); }
void Printer::setFontSize(double points) { font_.setPointSizeF(points); }
void Printer::setFontBold(bool bold) { font_.setBold(bold); }
void Printer::setDrawWidth(int dots) { drawWidth_ = std::max(1, dots); }

double Printer::ScaleWidth()
{
    QPrinter& d = device();
    // The reverse conversion: a printable width of 4800 dots at 600 dpi is 11520 twips.
    return d.pageRect(QPrinter::DevicePixel).width() * TwipsPerInch / d.logicalDpiX();
}

double Printer::ScaleHeight()
{
    QPrinter& d = device();
    return d.pageRect(QPrinter::DevicePixel).height() * TwipsPerInch / d.logicalDpiY();
}

double Printer::TextWidth(const QString& text)
{
    QPrinter& d = device();
    return QFontMetricsF(font_, &d).horizontalAdvance(text) * TwipsPerInch / d.logicalDpiX();
}

// The text is not used: every text measures one line height of the font.
double Printer::TextHeight(const QString&)
{
    QPrinter& d = device();
    return QFontMetricsF(font_, &d).height() * TwipsPerInch / d.logicalDpiY();
}

void Printer::Print(const QString& text)
{
    // The font is copied so that later font changes do not reach this drawing; the ascent is added
    // because drawText places the baseline, while CurrentY marks the top of the line.
    const QFont font = font_;
    const QPointF baseline(toDotsX(x_), toDotsY(y_) + QFontMetricsF(font, &device()).ascent());
    draw([font, baseline, text](QPainter& p) {
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(baseline, text);
    });
    // The line height is added even for empty text, so Print() moves down one blank line.
    y_ += TextHeight(text);
    x_ = 0;
}

void Printer::Print() { Print(QString()); }

void Printer::Line(double x1, double y1, double x2, double y2)
{
    const QLineF line(toDotsX(x1), toDotsY(y1), toDotsX(x2), toDotsY(y2));
    // The width is in device dots and is used as it is, not converted from twips.
    const QPen pen(Qt::black, drawWidth_);
    draw([line, pen](QPainter& p) {
        p.setPen(pen);
        p.drawLine(line);
    });
    x_ = x2;
    y_ = y2;
}

void Printer::Box(double x1, double y1, double x2, double y2)
{
    // Normalised so that corners given in any order make a box with a positive size.
    const QRectF box = QRectF(QPointF(toDotsX(x1), toDotsY(y1)), QPointF(toDotsX(x2), toDotsY(y2))).normalized();
    const QPen pen(Qt::black, drawWidth_);
    const QBrush inside = fillStyle_ == FillStyle::Solid ? QBrush(fromBgr(fillColor_)) : QBrush(Qt::NoBrush);
    draw([box, pen, inside](QPainter& p) {
        p.setPen(pen);
        p.setBrush(inside);
        p.drawRect(box);
    });
    x_ = x2;
    y_ = y2;
}

void Printer::draw(Drawing drawing)
{
    // The first drawing opens the document and its first page.
    if (pages_.empty())
        pages_.emplace_back();
    pages_.back().push_back(std::move(drawing));
}

void Printer::NewPage()
{
    // A NewPage before any drawing leaves a blank first page and makes documentOpen true.
    if (pages_.empty())
        pages_.emplace_back();
    pages_.emplace_back();
    x_ = 0;
    y_ = 0;
}

void Printer::EndDoc()
{
    // The document is over whatever the printer makes of it: a refused one is not kept for the next.
    try {
        // With no pages nothing is submitted, yet the title and position are still cleared below.
        if (documentOpen())
            catalogue().submit(currentDeviceName(), title_, pdf());
    } catch (...) {
        // A refused or failed submission still ends the document before the error is passed on.
        closeDocument();
        throw;
    }
    closeDocument();
}

// The document as a PDF of the device's pages, resolution and title.
QByteArray Printer::pdf()
{
    QPrinter& d = device();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter, declared after the writer, ends first when this block closes, finishing the
        // PDF before the buffer is read.
        QPdfWriter writer(&buffer);
        // Same resolution and layout as the device, so the dot coordinates recorded from its
        // metrics fall at the same places in the PDF.
        writer.setResolution(d.resolution());
        writer.setPageLayout(d.pageLayout());
        writer.setTitle(title_);
        writer.setCreator(QCoreApplication::applicationName());
        QPainter painter;
        if (!painter.begin(&writer))
            throw nonPuoStampare(currentDeviceName());
        for (std::size_t page = 0; page < pages_.size(); ++page) {
            // Every page after the first starts on a new PDF page, including pages that have no
            // drawings.
            if (page > 0)
                writer.newPage();
            for (const Drawing& drawing : pages_[page])
                drawing(painter);
        }
    }
    return buffer.data();
}

void Printer::KillDoc() { closeDocument(); }

void Printer::closeDocument()
{
    // Emptying pages_ makes documentOpen false, so the next device() call reconfigures the
    // printer.
    pages_.clear();
    title_.clear();
    x_ = 0;
    y_ = 0;
}

}  // namespace printer
