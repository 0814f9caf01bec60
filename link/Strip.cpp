/*
 * Moves a receiver's 16-digit strip into and out of its per-installation database. Saving swaps
 * the mode digits into channel order, decodes each channel's mode and time, and writes rows NumCH
 * 1 to 4. Reading starts from the default strip, overlays whatever the rows hold, and swaps back
 * to memory order.
 */
#include "link/Strip.h"

#include "core/Archivi.h"
#include "platform/dao/Dao.h"

namespace {

const QString SqlStrip = QStringLiteral("SELECT * FROM Strip ORDER BY NumCH");

// Only the low byte is kept, so 300 (0x12C) is written as "2C".
QString Hex2(int value) { return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

QString PercorsoStrip(int32_t id) { return PercorsoArchivi(QStringLiteral("Strip%1.pgm").arg(id)); }

QString ScambiaModi(const QString& strip)
{
    QString s = strip;
    // Texts shorter than four digits come back unchanged.
    if (s.size() >= 4) {
        std::swap(s[0], s[1]);
        std::swap(s[2], s[3]);
    }
    return s;
}

QChar CifraModo(int16_t modo)
{
    switch (modo) {
    case 1: return QLatin1Char('4');
    case 2: return QLatin1Char('2');
    default: return QLatin1Char('1');
    }
}

void LeggiCanale(const QString& testo, int16_t& modo, int16_t& tempo)
{
    // An empty text leaves the mode unchanged and reads a time of 0.
    switch (testo.isEmpty() ? 0 : testo.at(0).toLatin1()) {
    case '1': modo = 0; break;
    case '4': modo = 1; break;
    case '2': modo = 2; break;
    default: break;
    }
    tempo = static_cast<int16_t>(testo.mid(1, 2).toInt(nullptr, 16));
}

void CreaDbStrip(const QString& path)
{
    dao::Database::createWhole(path, [](dao::Database& db) {
        db.createTable(QStringLiteral("Strip"), {dao::FieldDef::of(QStringLiteral("NumCH"), dao::FieldType::Integer),
                                                 dao::FieldDef::of(QStringLiteral("TpCH"), dao::FieldType::Integer),
                                                 dao::FieldDef::of(QStringLiteral("TmrCH"), dao::FieldType::Integer),
                                                 dao::FieldDef::text(QStringLiteral("ComCH"), 40, false)});
    });
}

void SalvaStrip(const QString& path, const QString& strip)
{
    const QString s = ScambiaModi(strip);
    auto db = dao::Database::open(path);
    auto rs = db->openRecordset(SqlStrip);
    const bool vuota = rs->eof();
    int16_t modo = 0;  // one variable for the four channels: an unknown digit repeats the previous mode
    for (int c = 0; c < 4; ++c) {
        int16_t tempo = 0;
        // After the swap, channel c's mode digit is at position c and its time at 4+2c. For
        // example, channel B (c=1) reads digit 1 and digits 5-6.
        LeggiCanale(s.mid(c, 1) + s.mid(4 + 2 * c, 2), modo, tempo);
        if (vuota) {
            rs->addNew();
            rs->setValue(QStringLiteral("NumCH"), c + 1);
        } else {
            rs->findFirst(QStringLiteral("NumCH = ?"), {c + 1});
            if (rs->noMatch())
                continue;
            rs->edit();
        }
        rs->setValue(QStringLiteral("TpCH"), modo);
        rs->setValue(QStringLiteral("TmrCH"), tempo);
        rs->update();
    }
    rs->close();
    db->close();
}

QString StringaStrip(const QString& path)
{
    QString s = ScambiaModi(StripDefault);
    auto db = dao::Database::open(path);
    auto rs = db->openRecordset(SqlStrip, {}, dao::RecordsetType::Snapshot);
    for (int numCh = 1; numCh <= 4; ++numCh) {
        rs->findFirst(QStringLiteral("NumCH = ?"), {numCh});
        if (rs->noMatch())
            continue;
        const int tp = rs->value(QStringLiteral("TpCH")).toInt();
        // A mode outside 0 to 2 keeps the default digit, while the time is written regardless.
        if (tp >= 0 && tp <= 2)
            s[numCh - 1] = CifraModo(static_cast<int16_t>(tp));
        // Channel numCh's time sits at 2+2·numCh: channel 1 at digits 4-5, channel 4 at digits
        // 10-11. The swap leaves these positions alone.
        s.replace(2 + 2 * numCh, 2, Hex2(rs->value(QStringLiteral("TmrCH")).toInt()));
    }
    rs->close();
    db->close();
    // Swaps back to memory order for the caller.
    return ScambiaModi(s);
}
