/*
 * Stores and checks the main and database passwords as salted PBKDF2-HMAC-SHA256 digests through
 * OpenSSL. CodificaPassword writes prefix, iteration count, salt and digest separated by '$';
 * leggiForma parses that text back, and VerificaPassword recomputes the digest with the stored
 * salt and count. The main-password functions read and rewrite the first line of FilePass. The
 * database-password functions edit the "Database" row of table Password through DbInstall, which
 * must be open.
 */
#include "core/Password.h"

#include "core/Globali.h"
#include "platform/dao/Dao.h"
#include "platform/os/Files.h"
#include "platform/os/Text.h"

#include <QFile>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace {

// The work factor written into new forms only; verification uses the count stored in the text, so
// forms made with another count still check.
constexpr int iterazioni = 200000;
constexpr int lunghezzaSale = 16;
constexpr int lunghezzaDigest = 32;
const QString prefisso = QStringLiteral("pbkdf2-sha256");

QByteArray digest(const QString& password, const QByteArray& sale, int iter)
{
    const QByteArray testo = password.toUtf8();
    // The 32-byte buffer PBKDF2 fills; if OpenSSL reports failure this throws instead of returning
    // the zeroed buffer.
    QByteArray out(lunghezzaDigest, '\0');
    if (PKCS5_PBKDF2_HMAC(testo.constData(), static_cast<int>(testo.size()),
                          reinterpret_cast<const unsigned char*>(sale.constData()), static_cast<int>(sale.size()),
                          iter, EVP_sha256(), lunghezzaDigest, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

struct FormaLetta {
    int iter = 0;
    QByteArray sale, digest;
};

bool leggiForma(const QString& stored, FormaLetta& forma)
{
    const QStringList parti = stored.split(u'$');
    if (parti.size() != 4 || parti[0] != prefisso)
        return false;
    bool ok = false;
    forma.iter = parti[1].toInt(&ok);
    forma.sale = QByteArray::fromBase64(parti[2].toLatin1());
    forma.digest = QByteArray::fromBase64(parti[3].toLatin1());
    // Valid only with an integer count above zero, a non-empty salt and a digest of exactly 32
    // bytes; for example "pbkdf2-sha256$0$..." is rejected for its count.
    return ok && forma.iter > 0 && !forma.sale.isEmpty() && forma.digest.size() == lunghezzaDigest;
}

const QString dieciSpazi(10, u' ');

// The line ends in CR LF and the file is written through the atomic writer, so Dati0.pgm holds
// just this one line.
void scriviPassPrinc(const QString& riga) { os::writeFileAtomic(FilePass, riga.toUtf8() + "\r\n"); }

// The first line of Dati0.pgm; false when the file is missing or holds no line.
bool primaRiga(QString& riga)
{
    QFile file(FilePass);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // An empty file counts as missing; a non-empty file whose first line is empty gives "", which
    // is neither ten blanks nor a valid form.
    if (bytes.isEmpty())
        return false;
    riga = os::textLines(os::decodeText(bytes)).value(0);
    return true;
}

const QString tipoDatabase = QStringLiteral("Database");

std::unique_ptr<dao::Recordset> rigaDatabase(dao::Database& db)
{
    auto rs = db.openRecordset(QStringLiteral("SELECT * FROM Password WHERE Tipo = ?"), {tipoDatabase});
    // With no "Database" row this throws the DAO no-current-record error, so callers see it as a
    // failed record read.
    if (rs->eof())
        throw dao::DaoError(dao::ErrNoCurrentRecord, QStringLiteral("No current record."));
    return rs;
}

void scriviPassDb(const QString& pwd, const QString& hash)
{
    auto rs = rigaDatabase(*DbInstall);
    rs->edit();
    rs->setValue(QStringLiteral("PWD"), pwd);
    rs->setValue(QStringLiteral("HASH"), hash);
    rs->update();
}

}  // namespace

// For example "abc" becomes "abc" plus seven blanks, and a twelve-character text keeps its first
// ten. So texts that differ only after the tenth character, or only in trailing blanks, give the
// same password.
QString PassDieci(const QString& typed) { return (typed + dieciSpazi).left(10); }

QString CodificaPassword(const QString& password)
{
    QByteArray sale(lunghezzaSale, '\0');
    // A fresh 16-byte salt on every call, which is why one password stored twice gives two texts;
    // if no random bytes are available it throws.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sale.data()), lunghezzaSale) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    return QStringLiteral("%1$%2$%3$%4")
        .arg(prefisso, QString::number(iterazioni), QString::fromLatin1(sale.toBase64()),
             QString::fromLatin1(digest(password, sale, iterazioni).toBase64()));
}

bool FormaPasswordValida(const QString& stored)
{
    FormaLetta forma;
    return leggiForma(stored, forma);
}

bool VerificaPassword(const QString& stored, const QString& password)
{
    FormaLetta forma;
    if (!leggiForma(stored, forma))
        return false;
    const QByteArray calcolato = digest(password, forma.sale, forma.iter);
    // Constant-time comparison of all 32 bytes; leggiForma has already required the stored digest
    // to be exactly that long.
    return CRYPTO_memcmp(calcolato.constData(), forma.digest.constData(), lunghezzaDigest) == 0;
}

StatoPassPrinc LeggiStatoPassPrinc()
{
    QString riga;
    if (!primaRiga(riga))
        return StatoPassPrinc::Mancante;
    // Ten blanks are tested before the form, since they mean "no password" and are not a stored
    // form.
    if (riga == dieciSpazi)
        return StatoPassPrinc::Nessuna;
    return FormaPasswordValida(riga) ? StatoPassPrinc::Impostata : StatoPassPrinc::Danneggiata;
}

bool VerificaPassPrinc(const QString& typed)
{
    QString riga;
    // A missing or empty file fails every typed text. A file of ten blanks also fails, because
    // blanks are not a stored form.
    return primaRiga(riga) && VerificaPassword(riga, PassDieci(typed));
}

// The text is padded before hashing, which is why VerificaPassPrinc pads the same way before
// comparing.
void ImpostaPassPrinc(const QString& typed) { scriviPassPrinc(CodificaPassword(PassDieci(typed))); }

void TogliPassPrinc() { scriviPassPrinc(dieciSpazi); }

QString AggiornaPasswordDb(dao::Database& db)
{
    const QString tabella = QStringLiteral("PASSWORD");
    // HASH is added as a 100-character text that accepts an empty value; a table that already has
    // it is left alone, so the field is added only once across starts.
    if (!db.hasField(tabella, QStringLiteral("HASH"))) {
        db.appendField(tabella, dao::FieldDef::text(QStringLiteral("HASH"), 100, false));
        db.setAllowZeroLength(tabella, QStringLiteral("HASH"), true);
    }
    auto rs = db.openRecordset(QStringLiteral("SELECT * FROM Password WHERE Tipo = ?"), {tipoDatabase});
    // No "Database" row means no password, so PassDb becomes "".
    if (rs->eof())
        return {};
    const QString pwd = rs->text(QStringLiteral("PWD"));
    // Only a non-empty PWD with an empty HASH is converted; every other row returns its PWD as it
    // stands.
    if (!pwd.isEmpty() && rs->text(QStringLiteral("HASH")).isEmpty()) {
        // A password written in clear by an earlier version: keep only its digest.
        rs->edit();
        rs->setValue(QStringLiteral("HASH"), CodificaPassword(pwd));
        rs->setValue(QStringLiteral("PWD"), MarcaPassDb);
        rs->update();
        return MarcaPassDb;
    }
    return pwd;
}

QString ImpostaPassDb(const QString& typed)
{
    // An empty text clears both fields; VerificaPassDb then accepts only the empty text.
    if (typed.isEmpty()) {
        scriviPassDb(QString(), QString());
        return {};
    }
    // Hashed without padding, unlike the main password.
    scriviPassDb(MarcaPassDb, CodificaPassword(typed));
    return MarcaPassDb;
}

bool VerificaPassDb(const QString& typed)
{
    // Throws when DbInstall has no "Database" row, and dereferences DbInstall, so the archive must
    // be open.
    auto rs = rigaDatabase(*DbInstall);
    const QString hash = rs->text(QStringLiteral("HASH"));
    if (hash.isEmpty())
        return typed.isEmpty();  // a password set as the empty text
    return VerificaPassword(hash, typed);
}

void TogliPassDb() { scriviPassDb(QString(), QString()); }
