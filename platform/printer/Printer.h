#pragma once
// The printer object: a document is composed on the current printer (Printers.h) with a pen
// that has a current position, in twips from the top left corner of the printable area.
//
//   printer::Printer& p = printer::Printer::current();
//   p.setOrientation(printer::Orientation::Landscape);
//   p.setFontName("COURIER NEW");
//   p.setFontSize(14);
//   p.setCurrentX((p.ScaleWidth() - p.TextWidth(title)) / 2);
//   p.Print(title);                        // then CurrentX is 0 and CurrentY one line lower
//   p.Line(200, p.CurrentY(), 5000, p.CurrentY());
//   p.NewPage();
//   p.setTitle(title);                     // the job's name in the printer's queue
//   p.EndDoc();                            // sends the document; KillDoc() abandons it
//
// The document begins with the first drawing and is sent to the printer as a whole at EndDoc,
// so an abandoned one never reaches it. Measurements use the printer's own font metrics. A
// printer that cannot print, or a printing system that refuses the document, raises
// platform::Error with a description for the user that names the printer and the reason.
#include <QFont>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace printer {

enum class Orientation { Portrait = 1, Landscape = 2 };
enum class FillStyle { Solid = 0, Transparent = 1 };

class Printer {
public:
    static Printer& current();

    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // Page layout of the document: the one in force at its first drawing holds for all its pages.
    void setOrientation(Orientation orientation);
    Orientation orientation() const { return orientation_; }

    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    QString FontName() const { return font_.family(); }
    double FontSize() const { return font_.pointSizeF(); }
    bool FontBold() const { return font_.bold(); }

    double CurrentX() const { return x_; }
    double CurrentY() const { return y_; }
    void setCurrentX(double twips) { x_ = twips; }
    void setCurrentY(double twips) { y_ = twips; }

    // The printable area of a page, in twips.
    double ScaleWidth();
    double ScaleHeight();
    // The size of a text in the current font, in twips; the height is the font's line height.
    double TextWidth(const QString& text);
    double TextHeight(const QString& text);

    // Prints the text with its top left corner at the current position, then moves to the start
    // of the next line (CurrentX 0, CurrentY one text height lower). Print() prints an empty line.
    void Print(const QString& text);
    void Print();

    // Line width of lines and box outlines, in the printer's dots (1 by default).
    void setDrawWidth(int dots);
    int DrawWidth() const { return drawWidth_; }
    // Inside of boxes: solid in the fill colour, or transparent (the default).
    void setFillStyle(FillStyle style) { fillStyle_ = style; }
    // A colour as 0x00BBGGRR (blue in the high byte, red in the low one).
    void setFillColor(int32_t bgr) { fillColor_ = bgr; }

    // A black line, or a box with a black outline and the fill style's inside, between two
    // points; the current position moves to the second point.
    void Line(double x1, double y1, double x2, double y2);
    void Box(double x1, double y1, double x2, double y2);

    // Ends the page; the current position goes back to the top left corner.
    void NewPage();
    // The name of the document's job in the printer's queue; the document ended or abandoned
    // takes it along, the next one starts untitled.
    void setTitle(const QString& title) { title_ = title; }
    QString title() const { return title_; }

    // Sends the document to the current printer and returns once the printer has taken it; a
    // refusal raises the error. Either way the document is over. A document with nothing drawn
    // is not sent.
    void EndDoc();
    // Abandons the document: nothing of it is printed.
    void KillDoc();
    bool documentOpen() const { return !pages_.empty(); }

private:
    using Drawing = std::function<void(QPainter&)>;
    QPrinter& device();
    double toDotsX(double twips);
    double toDotsY(double twips);
    void draw(Drawing drawing);
    QByteArray pdf();
    void closeDocument();

    std::unique_ptr<QPrinter> device_;
    std::vector<std::vector<Drawing>> pages_;  // the document composed so far, page by page
    Orientation orientation_ = Orientation::Portrait;
    QString title_;
    QFont font_;
    double x_ = 0;
    double y_ = 0;
    int drawWidth_ = 1;
    FillStyle fillStyle_ = FillStyle::Transparent;
    int32_t fillColor_ = 0;
};

}  // namespace printer
