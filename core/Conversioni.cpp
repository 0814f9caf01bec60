#include "core/Conversioni.h"

#include <stdexcept>

namespace {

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

}  // namespace

int32_t Hex2Long(const QString& s)
{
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
