/*
 * Conversions of hexadecimal, decimal and date text, plus digit filtering and today's date in
 * words. Each function works only on its argument, except DataEstesa, which reads the clock and
 * the current language's day and month names. FiltroNumerico edits a text box in place.
 * LeggiRegistro reports through a return code and an out-parameter.
 */
#include "core/Conversioni.h"

#include "core/BasLingua.h"
#include "platform/os/Associations.h"
#include "platform/os/Clock.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// For example, "1G" reads as the digits 1 and 0, giving 16.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return 0;  // not a hexadecimal digit
}

bool isCifra(QChar c)
{
    return c >= u'0' && c <= u'9';
}

}  // namespace

int32_t Hex2Long(const QString& s)
{
    // The 64-bit total cannot wrap before the check, since INT32_MAX * 16 + 15 still fits. For
    // example, "80000000" reaches 2147483648 on its last digit and throws.
    int64_t total = 0;
    for (QChar c : s) {
        total = total * 16 + hexDigitValue(c);
        if (total > INT32_MAX)
            throw std::overflow_error("Overflow");
    }
    return static_cast<int32_t>(total);
}

double Hex2Dbl(const QString& s)
{
    double total = 0;
    for (QChar c : s)
        total = total * 16 + hexDigitValue(c);
    return total;
}

double ValoreNumerico(const QString& s)
{
    // This matches only a prefix: " 12.5abc" captures " 12.5", which is trimmed to 12.5. "1e"
    // captures just "1", because an exponent needs digits.
    static const QRegularExpression numero(
        QStringLiteral(R"(^\s*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?)"));
    const auto match = numero.match(s);
    return match.hasMatch() ? match.captured().trimmed().toDouble() : 0.0;
}

QString InvertiData(const QString& s)
{
    // For example, "03-15-2024" becomes "15-" + "03-" + "2024" = "15-03-2024". There is no length
    // check: shorter text is cut the same way.
    return s.mid(3, 3) + s.left(3) + s.right(4);
}

QString InvertiData2(const QString& s)
{
    return InvertiData(s);
}

QString SoloCifre(const QString& s)
{
    QString cifre;
    for (QChar c : s) {
        if (isCifra(c))
            cifre += c;
    }
    return cifre;
}

QString BitDispari(double x)
{
    // For x = 3, 1.5 differs from 1, giving "1". For x = 4, 2 equals 2, giving "0".
    return x / 2 != std::floor(x / 2) ? QStringLiteral("1") : QStringLiteral("0");
}

QString DataEstesa()
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday); % 7 maps Sunday to 0, so index 0 holds Sunday.
    const QString* const giorni[] = {&nomGiorno1, &nomGiorno2, &nomGiorno3, &nomGiorno4,
                                     &nomGiorno5, &nomGiorno6, &nomGiorno7};  // from Sunday
    const QString* const mesi[] = {&nomMese1, &nomMese2, &nomMese3, &nomMese4, &nomMese5, &nomMese6,
                                   &nomMese7, &nomMese8, &nomMese9, &nomMese10, &nomMese11, &nomMese12};
    const QDate oggi = os::clock().today();
    return QStringLiteral("%1, %2 %3 %4")
        .arg(*giorni[oggi.dayOfWeek() % 7], QString::number(oggi.day()).rightJustified(2, u'0'),
             *mesi[oggi.month() - 1], QString::number(oggi.year()));
}

QString TogliAmp(const QString& s)
{
    return QString(s).remove(u'&');
}

void FiltroNumerico(QLineEdit* box)
{
    if (!box)
        return;
    const QString text = box->text();
    // p is the index of the first non-digit, or the text's size when there is none. Placing the
    // caret at p leaves it where the removed character was.
    const auto p = std::find_if_not(text.begin(), text.end(), isCifra) - text.begin();
    if (p == text.size())
        return;
    box->setText(text.left(p) + text.mid(p + 1));
    box->setCursorPosition(static_cast<int>(p));
}

int32_t LeggiRegistro(const QString& extension, QString& value)
{
    value = os::defaultApplicationFor(extension);
    // 1 means no application is associated with the extension.
    return value.isEmpty() ? 1 : 0;
}
